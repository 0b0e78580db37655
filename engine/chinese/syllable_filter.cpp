// Spellings to syllable filters: one syllable with its fuzzy-pinyin variants and the final
// rule into a filter entry, and a whole spelling syllable by syllable into a filter.
#include "chinese/cp_syllable.h"

namespace {

const u8 kVariantRules = 10;
const u8 kItself = 9;          // the rule that gives the syllable itself
const u8 kFirstFinalRule = 6;  // pair bits 6-8 are the final rule, not variants
const u8 kVariantCapacity = LX5CPMaxSyllableLetters + 2;

// In double pinyin a lone "Z", "C" or "S" is its own key: its ranges are cut around the
// block of "Zh", "Ch" or "Sh", which stays out of the full part and out of the range.
void SplitAroundH(const LX5CPLdbSlot *slot, u8 initial, LX5CPSyllableEntry *entry) {
  const u8 withH[2] = {initial, 'h'};
  u32 code = 0;
  u32 mask = LX5_CP_PinyinSyllableToBIN(withH, 2, &code);
  u16 first = 0;
  u16 end = 0;
  if (LX5_CP_SearchSylbFromTable(slot, LX5CPSylTablePinyin, true, code, mask, &first, &end) != 0) {
    return;
  }
  u16 blockStart = slot->boundaries[first];
  u16 blockEnd = slot->boundaries[end];
  u8 count = entry->count;
  for (u8 i = 0; i < count; ++i) {
    LX5CPIdRange &range = entry->ranges[i];
    if (range.start > blockStart || range.end < blockEnd) continue;
    u16 oldEnd = range.end;
    range.end = blockStart;
    if (range.partialStart > blockStart) range.partialStart = blockStart;
    if (blockEnd < oldEnd) (void)_LX5_CP_AddRange(entry, blockEnd, blockEnd, oldEnd);
  }
}

// The symbols after a syllable start that continue its syllable.
bool Continues(u8 start, u8 c) {
  return LX5_CP_IsPinyinStart(start) ? LX5_CP_IsPinyinLetter(c) : LX5_CP_IsBpmfLetter(c);
}

bool IsSpellingDelimiter(u8 c) {
  return LX5_CP_IsToneSet(c) || c == LX5CPSymbApostrophe || c == LX5CPSymbTilde;
}

}  // namespace

void _LX5_CP_StartFilter(LX5CPSyllableFilter *filter, u8 position, bool longerPhrases) {
  filter->syllableCount = 0;
  filter->contextLength = 0;
  filter->slot = position;
  filter->sidFlag = 0;
  filter->longerPhrases = longerPhrases ? 1 : 0;
}

bool _LX5_CP_AddRange(LX5CPSyllableEntry *entry, u16 start, u16 partialStart, u16 end) {
  if (entry->count >= LX5CPFilterRanges) return false;
  entry->ranges[entry->count++] = {start, partialStart, end};
  return true;
}

bool _LX5_CP_AddSyllableRanges(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                               const u8 *syllable, u8 length, bool partial,
                               LX5CPSyllableEntry *entry) {
  if (length == 0) return false;
  bool pinyin = !LX5_CP_IsBpmfSymbol(syllable[0]);
  if (pinyin && slot->pinyinBlock != 0 && slot->bpmfBlock != 0) {
    return LX5_CP_PinyinSylToBidRanges(record, slot, syllable, length, partial, entry);
  }
  LX5CPIdRange range;
  if (!LX5_CP_SyllableToPidRange(slot, syllable, length, partial, &range)) return false;
  return _LX5_CP_AddRange(entry, range.start, range.partialStart, range.end);
}

bool LX5_CP_SylToFilter(const LX5CPEngineRecord *record, const u8 *syllable, u8 length,
                        const LX5CPLdbSlot *slot, u16 mohuMask, bool pinyin, bool bothBlocks,
                        bool partial, LX5CPSyllableEntry *entry) {
  entry->count = 0;
  if (length == 0) return false;
  if (!pinyin) {
    LX5CPIdRange range;
    if (!LX5_CP_SyllableToPidRange(slot, syllable, length, partial, &range)) return false;
    return _LX5_CP_AddRange(entry, range.start, range.partialStart, range.end);
  }
  if (length > LX5CPMaxSyllableLetters) return false;

  // The final rule searches "an" (or "ang" without its "g") as a prefix, so both match.
  u8 prefix = _LX5_CP_MohuFinalMatch(mohuMask, syllable, length);
  bool finalRule = prefix != 0;
  u8 searched = finalRule ? prefix : length;
  bool searchPartial = partial || finalRule;
  for (u8 rule = 0; rule < kVariantRules; ++rule) {
    bool used = rule == kItself || (rule < kFirstFinalRule && ((mohuMask >> rule) & 1) != 0);
    if (!used) continue;
    u8 variant[kVariantCapacity];
    u8 variantLength = _LX5_CP_MohuSyllableVariant(rule, syllable, searched, variant);
    if (variantLength < 1 || variantLength > LX5CPMaxSyllableLetters) continue;
    u8 before = entry->count;
    if (bothBlocks) {
      (void)LX5_CP_PinyinSylToBidRanges(record, slot, variant, variantLength, searchPartial, entry);
      continue;
    }
    LX5CPIdRange range;
    if (!LX5_CP_SyllableToPidRange(slot, variant, variantLength, searchPartial, &range)) continue;
    if (!_LX5_CP_AddRange(entry, range.start, range.partialStart, range.end)) continue;
    // Without bpmf the partners of the final rule match as fully as the syllable itself.
    if (finalRule) {
      for (u8 i = before; i < entry->count; ++i)
        entry->ranges[i].partialStart = entry->ranges[i].end;
    }
  }

  u8 lead = syllable[0];
  if (record->inputMode == LX5CPModeDoublePinyin && slot->bpmfBlock == 0 && length == 1 &&
      (lead == 'Z' || lead == 'C' || lead == 'S')) {
    SplitAroundH(slot, lead, entry);
  }
  return entry->count > 0;
}

bool LX5_CP_SpellToFilter(const LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                          u8 position, bool partialInitials, bool partialLast,
                          LX5CPSyllableFilter *filter) {
  _LX5_CP_StartFilter(filter, position, false);
  if (length == 0 || !LX5_CP_IsSyllableStart(spelling[0])) return false;
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  u16 mohuMask = LX5_CP_SpellingMohuMask(record);
  bool bothBlocks = slot->pinyinBlock != 0 && slot->bpmfBlock != 0;
  u8 i = 0;
  while (true) {
    while (i < length && !LX5_CP_IsSyllableStart(spelling[i])) ++i;
    if (i == length) return true;
    u8 start = i++;
    while (i < length && Continues(spelling[start], spelling[i])) ++i;
    u8 letters = (u8)(i - start);
    bool delimited = false;
    while (i < length && IsSpellingDelimiter(spelling[i])) {
      ++i;
      delimited = true;
    }
    u8 next = i;
    while (next < length && !LX5_CP_IsSyllableStart(spelling[next])) ++next;
    bool last = next == length;
    bool initialOnly = letters == 1 || (letters == 2 && spelling[start + 1] == 'h');
    bool partial = (partialLast && last && !delimited) || (partialInitials && initialOnly);
    // A filter holds 16 syllables; a longer spelling cannot be searched.
    if (filter->syllableCount >= LX5CPFilterSyllables ||
        !LX5_CP_SylToFilter(record, spelling + start, letters, slot, mohuMask,
                            LX5_CP_IsPinyinStart(spelling[start]), bothBlocks, partial,
                            &filter->entries[filter->syllableCount])) {
      filter->syllableCount = 0;
      return false;
    }
    ++filter->syllableCount;
  }
}
