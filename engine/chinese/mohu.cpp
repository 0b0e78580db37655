// Fuzzy pinyin (mohu): the record's pair mask with its setter and query, the initial-letter
// variants of a syllable, and the final rule that lets an/en/in match their -ng partners.
#include <string.h>

#include "chinese/cp_syllable.h"

namespace {

// Keeps a pair mask on the record and applies fuzzy matching to single syllables. Setting a new
// mask drops the build cache in pinyin mode, and readers get the mask through a gate on database
// and input mode. Initial variants are built by rule number without consulting the mask, while the
// final rule tests bits 6 to 8 of the mask it is handed.
enum {
  kRuleZh = 0,
  kRuleCh = 1,
  kRuleSh = 2,
  kRuleNL = 3,
  kRuleRL = 4,
  kRuleFH = 5,
  kRuleItself = 9,
  kBitAnAng = 6,
  kBitEnEng = 7,
  kBitInIng = 8,
  kMaskBits = 16,
};

// The first letter of rules 3-5 swapped with its partner; 0 when it has none.
u8 SwappedFirst(u8 rule, u8 first) {
  // Indexed by rule - kRuleNL, so the rows must stay in rule order. L is in two rows: rule 3 turns
  // it into N, rule 4 into R.
  static const u8 kPairs[][2] = {{'N', 'L'}, {'R', 'L'}, {'F', 'H'}};
  const u8 *pair = kPairs[rule - kRuleNL];
  if (first == pair[0]) return pair[1];
  if (first == pair[1]) return pair[0];
  return 0;
}

}  // namespace

u16 LX5_CP_SpellingMohuMask(const LX5CPEngineRecord *record) {
  bool applies = record->ldbNumber == LX5CPLdbSimplified && record->inputMode == LX5CPModePinyin;
  // The stored mask survives a mode change; it just reads as 0 until both conditions hold again.
  return applies ? record->mohuPairMask : 0;
}

LX5STATUS LX5CPSetMohuPairs(LX5CPEngineRecord *record, u16 mask) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (mask == record->mohuPairMask) return LX5_OK;
  // Only pinyin lists are made with the mask.
  if (record->inputMode == LX5CPModePinyin) {
    LX5_CP_ClearBuildCache(record);
    record->changeFlags.contextChanged = 1;
  }
  record->mohuPairMask = mask;
  return LX5_OK;
}

LX5Bool LX5CPIsMohuPairEnabled(LX5CPEngineRecord *record, u32 bit) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK || bit >= kMaskBits) return 0;
  return (LX5Bool)((record->mohuPairMask >> bit) & 1);
}

// Returns the variant's length, or 0 when the rule doesn't apply. The variant gets no terminator,
// may need length + 1 bytes and must not overlap the syllable.
u8 _LX5_CP_MohuSyllableVariant(u8 rule, const u8 *syllable, u8 length, u8 *variant) {
  if (length == 0) return 0;
  switch (rule) {
    case kRuleZh:
    case kRuleCh:
    case kRuleSh: {
      static const u8 kInitials[] = {'Z', 'C', 'S'};
      if (length < 2 || syllable[0] != kInitials[rule]) return 0;
      variant[0] = syllable[0];
      // The rule works both ways: "Zhang" (5) becomes "Zang" (4), and "Zang" becomes "Zhang".
      if (syllable[1] == 'h') {
        memcpy(variant + 1, syllable + 2, length - 2u);
        return (u8)(length - 1);
      }
      variant[1] = 'h';
      memcpy(variant + 2, syllable + 1, length - 1u);
      return (u8)(length + 1);
    }
    case kRuleNL:
    case kRuleRL:
    case kRuleFH: {
      u8 first = SwappedFirst(rule, syllable[0]);
      if (first == 0) return 0;
      variant[0] = first;
      memcpy(variant + 1, syllable + 1, length - 1u);
      return length;
    }
    case kRuleItself:
      memcpy(variant, syllable, length);
      return length;
    default:
      return 0;
  }
}

// Returns how many letters to search by, or 0 if the pair is off: "Zhang" gives 4, "Zhan" also 4.
u8 _LX5_CP_MohuFinalMatch(u16 mohuMask, const u8 *syllable, u8 length) {
  u8 vowel;
  u8 prefix;
  if (length >= 3 && syllable[length - 1] == 'g' && syllable[length - 2] == 'n') {
    vowel = syllable[length - 3];
    prefix = (u8)(length - 1);  // "ang" is searched as "an"
  } else if (length >= 2 && syllable[length - 1] == 'n') {
    vowel = syllable[length - 2];
    prefix = length;
  } else {
    return 0;
  }
  u8 bit;
  // Folds case, as the vowel may be the syllable's capital first letter, as in "An".
  switch (vowel | 0x20) {
    case 'a':
      bit = kBitAnAng;
      break;
    case 'e':
      bit = kBitEnEng;
      break;
    case 'i':
      bit = kBitInIng;
      break;
    default:
      return 0;
  }
  return (mohuMask >> bit) & 1 ? prefix : 0;
}
