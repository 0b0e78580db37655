// Predicates the scorers and fills ask of a spelling and a found phrase: completion types,
// keys corrected, a trailing initial, aligned syllables, Chinese ids.
#include "chinese/cp_filter.h"
#include "chinese/cp_ldb.h"
#include "chinese/methods/cs_matching.h"

namespace {

// Added to a start symbol, this gives its character: LX5CPSymbBpmfStartFirst itself lands on
// LX5CPUnitBpmfStart.
const u16 kBpmfStartUnitOffset = LX5CPUnitBpmfStart - LX5CPSymbBpmfStartFirst;  // 0xF145

// The character a spelling symbol stands for on a key; 0 for none.
u16 SymbolChar(u32 mode, u8 c) {
  // Double pinyin is settled first, so its codes never reach the pinyin and bpmf tests below.
  if (mode == LX5CPModeDoublePinyin) {
    return LX5_CP_IsDpInitial(c) || LX5_CP_IsDpFinal(c) ? (u16)(LX5CPUnitDpBase + c) : 0;
  }
  if (mode == LX5CPModeBpmf && LX5_CP_IsBpmfStart(c)) c = (u8)(c - LX5CPSymbBpmfStartBit);
  // Setting bit 0x20 turns an ASCII capital into its small letter, as 0x5A 'Z' into 0x7A 'z'.
  if (mode == LX5CPModePinyin && LX5_CP_IsPinyinStart(c)) c = (u8)(c | 0x20);
  if (LX5_CP_IsBpmfLetter(c)) return (u16)(LX5CPUnitBpmf + (c - LX5CPSymbBpmfFirst));
  if (LX5_CP_IsBpmfStart(c)) return (u16)(kBpmfStartUnitOffset + c);
  return c;
}

// A symbol that continues a pinyin or bpmf syllable.
bool Continues(u8 c) { return LX5_CP_IsPinyinLetter(c) || LX5_CP_IsBpmfLetter(c); }
bool IsSeparator(u8 c) { return c == LX5CPSymbApostrophe || c == LX5CPSymbTilde; }

// Looks at the first alternative alone, in both cases, so a hit on a later alternative counts as a
// correction.
bool FirstAltHolds(const LX5Symb &symb, u16 c) {
  const LX5SymbAlt &alt = symb.alts[0];
  for (u8 k = 0; k < _LX5AltCharCount(alt); ++k) {
    if (alt.lower[k] == c || alt.upper[k] == c) return true;
  }
  return false;
}

}  // namespace

void LX5_CP_FindCompletionType(const LX5CPSyllableFilter *filter, const u16 *ids, u8 length,
                               bool endsWithInitial, u8 *partly, u8 *lastPartly, u8 *longer) {
  *partly = 0;
  *lastPartly = 0;
  *longer = 0;
  // Without ids all three flags stay 0.
  if (ids == nullptr) return;
  *longer = filter->syllableCount < length;
  // Keeps the index inside the entries; the test for the last syllable below still uses the full
  // count.
  u8 positions = filter->syllableCount < LX5CPFilterSyllables ? filter->syllableCount
                                                              : (u8)LX5CPFilterSyllables;
  for (u8 i = 0; i < positions && i < length; ++i) {
    const LX5CPSyllableEntry &entry = filter->entries[i];
    for (u8 r = 0; r < _LX5_CP_RangeCount(&entry); ++r) {
      const LX5CPIdRange &range = entry.ranges[r];
      // Ids from start up to partialStart are full matches, those from partialStart up to end
      // partial ones. With the range 10, 14, 20 the id 12 sets no flag and 15 does.
      if (ids[i] < range.partialStart || ids[i] >= range.end) continue;
      // A last syllable typed in part is wanted only when the spelling ends in an initial.
      if (i + 1 == filter->syllableCount && !endsWithInitial) {
        *lastPartly = 1;
      } else {
        *partly = 1;
      }
    }
  }
}

u8 LX5_CP_RegionalCorrectedCount(const LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                                 const LX5Symb *first, u8 count, u8 *matched) {
  // Spelling and keys advance together, but a tilde uses up no key. The walk ends with the shorter
  // side, and what is left over is not counted. For "ni" typed as n and o, one letter is on its
  // key and one is corrected.
  u8 corrected = 0;
  u8 onKey = 0;
  u8 used = 0;
  for (u8 i = 0; i < length && used < count; ++i) {
    u8 y = spelling[i];
    if (y == LX5CPSymbTilde) continue;
    const LX5Symb &symb = first[used++];
    if (y == LX5CPSymbApostrophe) {
      if (!_LX5_CS_IsDelimiterSymb(symb)) ++corrected;
    } else if (LX5_CP_IsToneSet(y) || LX5_CP_IsResolvedTone(y)) {
      if (!_LX5_CS_IsToneSymb(symb)) ++corrected;
    } else {
      u16 c = SymbolChar(record->inputMode, y);
      // Letters alone raise the matched count; delimiters and tones that fit raise neither count.
      // A symbol without a character counts as corrected.
      if (c != 0 && FirstAltHolds(symb, c)) {
        ++onKey;
      } else {
        ++corrected;
      }
    }
  }
  if (matched != nullptr) *matched = onKey;
  return corrected;
}

bool LX5_CP_EndsWithInitial(u32 mode, const u8 *spelling, u8 length) {
  // One closing apostrophe is looked past.
  if (length != 0 && spelling[length - 1] == LX5CPSymbApostrophe) --length;
  if (length == 0) return false;
  u8 c = spelling[length - 1];
  if (mode == LX5CPModeDoublePinyin) return LX5_CP_IsDpInitial(c);
  // The 'h' is there for zh, ch and sh, which are still initials after their second letter.
  return LX5_CP_IsPinyinStart(c) || c == 'h' || LX5_CP_IsBpmfStart(c);
}

bool LX5_CP_SyllablesAligned(const u8 *a, u8 aLength, const u8 *b, u8 bLength) {
  // Compares the shape and not the letters: at each step both symbols must continue a syllable or
  // neither. "Ni" and "Ha" align, but "Ni" and "Hao" do not, since the 'o' goes on inside the
  // syllable.
  u8 i = 0;
  u8 j = 0;
  while (true) {
    while (i < aLength && IsSeparator(a[i])) ++i;
    while (j < bLength && IsSeparator(b[j])) ++j;
    if (i == aLength) break;
    if (j == bLength || Continues(a[i]) != Continues(b[j])) return false;
    ++i;
    ++j;
  }
  // A is used up: B must not go on inside the syllable or with its tone.
  return j == bLength || !(Continues(b[j]) || LX5_CP_IsToneSet(b[j]));
}

bool LX5_CP_PhraseIsAllChn(const LX5CPEngineRecord *record, u8 position, const u16 *ids,
                           u8 count) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  bool phonetic = _LX5_CP_IsPhoneticMode(record);
  // Phonetic ids from firstSymbolId upwards are not Chinese; stroke ids are bounded by the number
  // of SIDs in the slot. An empty phrase passes.
  u16 bound = phonetic ? slot->firstSymbolId : slot->strokeSidCount;
  for (u8 i = 0; i < count; ++i) {
    if (ids[i] >= bound) return false;
  }
  return true;
}
