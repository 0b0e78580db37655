// From a syllable to the PIDs of a slot: the syllable tables and their search under a code
// mask, the range of a syllable, and the BID runs of a pinyin syllable in a database that
// orders its PIDs by bpmf.
#include "chinese/cp_syllable.h"

namespace {

const u32 kCrossIndexBits = 9;
const u32 kCrossIndexMask = (1u << kCrossIndexBits) - 1;

bool BothBlocks(const LX5CPLdbSlot *slot) { return slot->pinyinBlock != 0 && slot->bpmfBlock != 0; }

// The first index in [from, count) whose masked code is at least the code.
u16 LowerBound(const LX5CPLdbSlot *slot, u8 table, u16 from, u16 count, u32 code, u32 mask) {
  u16 lo = from;
  u16 hi = count;
  while (lo < hi) {
    u16 mid = (u16)((lo + hi) / 2);
    if ((_LX5_CP_SylTableCode(slot, table, mid) & mask) < code) {
      lo = (u16)(mid + 1);
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Sorts the indexes and merges them into runs of consecutive ones.
void MakeRuns(u16 *indexes, u16 count, LX5CPSyllableRuns *runs) {
  for (u16 i = 1; i < count; ++i) {
    u16 value = indexes[i];
    u16 j = i;
    for (; j > 0 && indexes[j - 1] > value; --j) indexes[j] = indexes[j - 1];
    indexes[j] = value;
  }
  runs->count = 0;
  for (u16 i = 0; i < count; ++i) {
    if (runs->count > 0) {
      u16 last = (u16)(runs->count - 1);
      u16 next = (u16)(runs->starts[last] + runs->lengths[last]);
      if (indexes[i] == next) {
        ++runs->lengths[last];
        continue;
      }
      if (indexes[i] < next) continue;  // the same syllable twice
    }
    runs->starts[runs->count] = indexes[i];
    runs->lengths[runs->count] = 1;
    ++runs->count;
  }
}

// The letters of a pinyin syllable without a trailing resolved tone or apostrophe.
u8 SyllableLetters(const u8 *syllable, u8 length) {
  while (length > 0 && (LX5_CP_IsResolvedTone(syllable[length - 1]) ||
                        syllable[length - 1] == LX5CPSymbApostrophe)) {
    --length;
  }
  return length;
}

}  // namespace

u16 _LX5_CP_SylTableCount(const LX5CPLdbSlot *slot, u8 table) {
  return table == LX5CPSylTablePinyin ? slot->pinyinSyllableCount : slot->bpmfSyllableCount;
}

u32 _LX5_CP_SylTableCode(const LX5CPLdbSlot *slot, u8 table, u16 index) {
  u32 stored = table == LX5CPSylTablePinyin ? slot->pinyinTable[index] : slot->bpmfTable[index];
  if (!BothBlocks(slot)) return stored;
  // The code shifted right by one sits above the 9-bit cross index; bit 0 of a code is 0.
  return (stored >> kCrossIndexBits) << 1;
}

u16 _LX5_CP_SylTableCrossIndex(const LX5CPLdbSlot *slot, u8 table, u16 index) {
  u32 stored = table == LX5CPSylTablePinyin ? slot->pinyinTable[index] : slot->bpmfTable[index];
  return (u16)(stored & kCrossIndexMask);
}

u8 LX5_CP_SearchSylbFromTable(const LX5CPLdbSlot *slot, u8 table, bool partial, u32 code, u32 mask,
                              u16 *first, u16 *end) {
  u16 count = _LX5_CP_SylTableCount(slot, table);
  u16 found = LowerBound(slot, table, 0, count, code, mask);
  if (found == count || (_LX5_CP_SylTableCode(slot, table, found) & mask) != code) {
    return LX5CPNotFound;
  }
  *first = found;
  // The tables are sorted, so the codes that match under the mask form one run.
  *end = partial ? LowerBound(slot, table, found, count, code + (mask & (~mask + 1)), mask)
                 : (u16)(found + 1);
  return 0;
}

bool LX5_CP_SyllableToPidRange(const LX5CPLdbSlot *slot, const u8 *syllable, u8 length,
                               bool partial, LX5CPIdRange *range) {
  if (length == 0) return false;
  u8 table;
  u32 code = 0;
  u32 mask;
  if (LX5_CP_IsBpmfSymbol(syllable[0])) {
    if (slot->bpmfBlock == 0) return false;
    table = LX5CPSylTableBpmf;
    mask = LX5_CP_BpmfSyllableToBIN(syllable, length, &code);
  } else {
    // Pinyin in a database ordered by bpmf goes through its BID runs instead.
    if (slot->pinyinBlock == 0 || slot->bpmfBlock != 0) return false;
    table = LX5CPSylTablePinyin;
    mask = LX5_CP_PinyinSyllableToBIN(syllable, length, &code);
  }
  if (mask == 0) return false;
  u16 first = 0;
  u16 end = 0;
  if (LX5_CP_SearchSylbFromTable(slot, table, partial, code, mask, &first, &end) != 0) {
    return false;
  }
  const u16 *bounds = slot->boundaries;
  bool exact = _LX5_CP_SylTableCode(slot, table, first) == code;
  range->start = bounds[first];
  range->partialStart = exact ? bounds[first + 1] : range->start;
  if (partial) {
    range->end = bounds[end];
  } else {
    if (!exact) return false;
    range->end = range->partialStart;
  }
  return true;
}

bool LX5_CP_GetSyllableIndex(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                             const u8 *syllable, u8 length, bool partial, LX5CPSyllableRuns *full,
                             LX5CPSyllableRuns *partialRuns) {
  full->count = 0;
  partialRuns->count = 0;
  length = SyllableLetters(syllable, length);
  if (!BothBlocks(slot) || length == 0) return false;
  u32 code = 0;
  u32 mask = LX5_CP_PinyinSyllableToBIN(syllable, length, &code);
  if (mask == 0) return false;
  u16 first = 0;
  u16 end = 0;
  if (LX5_CP_SearchSylbFromTable(slot, LX5CPSylTablePinyin, partial, code, mask, &first, &end) !=
      0) {
    return false;
  }
  // In double pinyin a lone "z", "c" or "s" is its own key, apart from "zh", "ch", "sh".
  u8 lead = (u8)(syllable[0] | 0x20);
  bool skipH = record->inputMode == LX5CPModeDoublePinyin && length == 1 &&
               (lead == 'z' || lead == 'c' || lead == 's');
  u16 fullIndexes[LX5CPMaxSyllables];
  u16 partialIndexes[LX5CPMaxSyllables];
  u16 fullCount = 0;
  u16 partialCount = 0;
  u16 bpmfCount = slot->bpmfSyllableCount;
  for (u16 i = first; i < end; ++i) {
    u32 syllableCode = _LX5_CP_SylTableCode(slot, LX5CPSylTablePinyin, i);
    if (skipH && (syllableCode & (1u << 17)) != 0) continue;
    u16 bpmf = _LX5_CP_SylTableCrossIndex(slot, LX5CPSylTablePinyin, i);
    if (bpmf >= bpmfCount) continue;
    if (i == first && syllableCode == code) {
      fullIndexes[fullCount++] = bpmf;
    } else if (partial) {
      partialIndexes[partialCount++] = bpmf;
    }
  }
  MakeRuns(fullIndexes, fullCount, full);
  MakeRuns(partialIndexes, partialCount, partialRuns);
  return full->count + partialRuns->count > 0;
}

bool LX5_CP_PinyinSylToBidRanges(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                                 const u8 *syllable, u8 length, bool partial,
                                 LX5CPSyllableEntry *entry) {
  LX5CPSyllableRuns full;
  LX5CPSyllableRuns partialRuns;
  if (!LX5_CP_GetSyllableIndex(record, slot, syllable, length, partial, &full, &partialRuns)) {
    return false;
  }
  const u16 *bounds = slot->boundaries;
  bool added = false;
  for (u16 r = 0; r < full.count; ++r) {
    u16 start = bounds[full.starts[r]];
    u16 stop = bounds[full.starts[r] + full.lengths[r]];
    added |= _LX5_CP_AddRange(entry, start, stop, stop);
  }
  for (u16 r = 0; r < partialRuns.count; ++r) {
    u16 start = bounds[partialRuns.starts[r]];
    u16 stop = bounds[partialRuns.starts[r] + partialRuns.lengths[r]];
    added |= _LX5_CP_AddRange(entry, start, start, stop);
  }
  return added;
}
