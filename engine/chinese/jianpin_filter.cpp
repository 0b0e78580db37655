// The filter of abbreviated (Jianpin) input: every typed key stands for the initial of one
// syllable, with its n/l, r/l and f/h partners, inside a fixed leading segment only the
// letters that segment allows; typed apostrophes separate and add nothing.
#include "chinese/cp_syllable.h"
#include "chinese/methods/cs_matching.h"
#include "core/lx5_symb_int.h"

namespace {

const u8 kMaxPositions = 16;

struct Partner {
  u8 bit;
  u8 a;
  u8 b;
};
const Partner kPartners[] = {{3, 'N', 'L'}, {4, 'R', 'L'}, {5, 'F', 'H'}};

// The symbols of the fixed leading segment, one per input symbol it covers ("~" consumes no
// input symbol); none without a segment. Abbreviated input is searched only while nothing
// is selected, so the segment starts at input position 0.
struct Segment {
  u8 symbols[LX5CSItemSpelling];
  u8 count = 0;

  explicit Segment(const LX5CSState &cs) {
    if (cs.conditionLength == 0 || cs.conditionLength > LX5CSSegmentSlots) return;
    const LX5CSSegmentItem &item = cs.completeItems[cs.conditionLength - 1];
    u8 length =
        item.spellingLength < LX5CSItemSpelling ? item.spellingLength : (u8)LX5CSItemSpelling;
    for (u8 i = 0; i < length; ++i) {
      if (item.spelling[i] != LX5CPSymbTilde) symbols[count++] = item.spelling[i];
    }
  }
  // The symbol fixed at an input position, 0 when the position is free.
  u8 At(u8 position) const { return position < count ? symbols[position] : 0; }
};

// One-letter pinyin syllables of the upper-case characters of the first alternative.
bool AddPinyinInitials(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                       const LX5SymbAlt &alt, u16 mohuMask, u8 fixed, LX5CPSyllableEntry *entry) {
  u32 added = 0;  // letters already in the entry
  auto add = [&](u8 letter) {
    u32 bit = 1u << (letter - 'A');
    if (added & bit) return;
    added |= bit;
    (void)_LX5_CP_AddSyllableRanges(record, slot, &letter, 1, true, entry);
  };
  for (u8 c = 0; c < _LX5AltCharCount(alt); ++c) {
    u16 unit = alt.upper[c];
    if (unit > 0xFF || !LX5_CP_IsPinyinStart((u8)unit)) continue;
    u8 letter = (u8)unit;
    if (fixed == 0 || fixed == letter) add(letter);
    for (const Partner &pair : kPartners) {
      if ((mohuMask & (1u << pair.bit)) == 0) continue;
      u8 partner = letter == pair.a ? pair.b : letter == pair.b ? pair.a : 0;
      if (partner == 0) continue;
      if (fixed == 0 || LX5_CP_SymbMohuEqual((u16)(1u << pair.bit), partner, fixed)) add(partner);
    }
  }
  return entry->count > 0;
}

// One-symbol bpmf syllables of the bpmf characters of the first alternative.
bool AddBpmfInitials(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                     const LX5SymbAlt &alt, u8 fixed, LX5CPSyllableEntry *entry) {
  for (u8 c = 0; c < _LX5AltCharCount(alt); ++c) {
    u16 unit = alt.lower[c];
    u8 k;
    if (LX5_CP_IsBpmfUnit(unit)) {
      k = (u8)(unit - LX5CPUnitBpmf);
    } else if (LX5_CP_IsBpmfStartUnit(unit)) {
      k = (u8)(unit - LX5CPUnitBpmfStart);
    } else {
      continue;
    }
    if (fixed != 0 && (!LX5_CP_IsBpmfSymbol(fixed) || LX5_CP_BpmfIndex(fixed) != k)) continue;
    u8 symbol = (u8)(LX5CPSymbBpmfStartFirst + k);
    (void)_LX5_CP_AddSyllableRanges(record, slot, &symbol, 1, true, entry);
  }
  return entry->count > 0;
}

}  // namespace

bool LX5_CP_JianpinWSIToFilter(const LX5CPEngineRecord *record, u8 position,
                               LX5CPSyllableFilter *filter) {
  _LX5_CP_StartFilter(filter, position, true);
  const LX5WordSymbInfo *info = record->symbInfo.get();
  if (info == nullptr) return false;
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  u16 mohuMask = LX5_CP_SpellingMohuMask(record);
  bool pinyin = record->inputMode == LX5CPModePinyin;
  Segment segment(record->cs);
  bool afterSeparator = true;  // a separator may not open the input
  u8 symbols = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  u8 count = 0;
  for (u8 p = 0; p < symbols; ++p) {
    const LX5Symb &symb = info->symbs[p];
    if (_LX5_CS_IsDelimiterSymb(symb)) {
      if (afterSeparator) return false;
      afterSeparator = true;
      continue;
    }
    afterSeparator = false;
    if (p >= kMaxPositions || symb.altCount == 0) return false;
    LX5CPSyllableEntry *entry = &filter->entries[count];
    entry->count = 0;
    u8 fixed = segment.At(p);
    bool added = pinyin ? AddPinyinInitials(record, slot, symb.alts[0], mohuMask, fixed, entry)
                        : AddBpmfInitials(record, slot, symb.alts[0], fixed, entry);
    if (!added) return false;
    ++count;
  }
  filter->syllableCount = count;
  return count > 0;
}
