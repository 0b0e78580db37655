// The stem-and-suffix search of an input segment: the suffix pass over the reversed input
// into the second list, the suffix tables built from what it found, then the stem pass.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_store.h"
#include "ldb/ldb_module8.h"

namespace {

const u32 kSuffixListMode = 4;
const u8 kUntracedWeight = 255;

// A symbol with trace id 0 is firm whatever its weight; one with a trace is firm only at weight
// 255.
bool isFirm(const LX5Symb &symb) { return symb.traceId == 0 || symb.traceWeight == kUntracedWeight; }

// Adds the suffix's classes to the bitmap by which the stem pass drops links that no found suffix
// shares. Class 19 sets bit 3 of byte 2.
void markClasses(LX5AWHandle *handle, u32 suffixItem) {
  LdbModule8State &m8 = handle->pState->ldb.module8;
  HCLinkIterator it;
  _LX5AWLdbHCLinkStart(handle, &it, suffixItem, LdbHCSuffixTable);
  while (_LX5AWLdbHCLinkNext(handle, &it)) {
    // Classes past the bitmap cannot be told apart: such links never join.
    if (it.wClass < LdbHCClassBits) {
      m8.bClassBitmap[it.wClass >> 3] = (u8)(m8.bClassBitmap[it.wClass >> 3] | (1u << (it.wClass & 7)));
    }
  }
}

// Writes the entry's letters into the pool from its last to its first as character indices;
// false when one of them is not in the character table.
bool poolLetters(const LX5AWEngineState *state, const SelLstWord &entry, u8 *pool) {
  const u16 count = state->ldb.charTable.wCharCount;
  const u16 letters = entry.info.wWordLen;
  for (u16 k = 0; k < letters; ++k) {
    // The suffix pass matched reversed input, so reading backwards restores the normal order:
    // "gni" goes into the pool as i, n, g.
    u16 index = _LX5AWLdbCharIndex(state, entry.info.wUnits[letters - 1 - k]);
    if (index >= count) return false;
    pool[k] = (u8)index;
  }
  return true;
}

}  // namespace

void _LX5AWLdbReverseInput(LX5AWEngineState *state, u16 first, u16 length) {
  // A segment that leaves the symbol array is not touched. Otherwise a second call with the same
  // arguments restores the order, which the search relies on.
  if ((u32)first + length > LX5MaxSymbs) return;
  LX5Symb *symbs = state->pSymbInfo->symbs;
  for (u16 i = 0; i < length / 2; ++i) {
    LX5Symb held = symbs[first + i];
    symbs[first + i] = symbs[first + length - 1 - i];
    symbs[first + length - 1 - i] = held;
  }
}

u8 _LX5AWLdbCountFirmSymbols(const LX5AWEngineState *state, u16 first, u16 count) {
  u8 firm = 0;
  // The 32-bit position keeps first + count from wrapping, and symbols past the array are not
  // counted.
  for (u32 p = first; p < (u32)first + count && p < LX5MaxSymbs; ++p) {
    if (isFirm(state->pSymbInfo->symbs[p])) ++firm;
  }
  return firm;
}

// newLength is the length of the joined word, not of the suffix: a stem of 4 with newLength 7
// takes three indices into units 4 to 6.
void _LX5AWLdbAppendSuffixChars(const LX5AWEngineState *state, SelLstWord *word,
                                const u8 *indices, u16 newLength) {
  const LdbCharTable &table = state->ldb.charTable;
  LX5AWWordInfo &info = word->info;
  for (u16 k = info.wWordLen; k < newLength && k < LX5AWWordCapacity; ++k) {
    u8 index = indices[k - info.wWordLen];
    info.wUnits[k] = index < table.wCharCount ? table.wChars[index] : 0;
  }
  info.wWordLen = newLength < LX5AWWordCapacity ? newLength : LX5AWWordCapacity;
}

// The arguments index the entries of the active list, so the sort must run while the second list
// is active. Equal firm counts are ordered by word number.
int _LX5AWLdbHCSuffixOrder(LX5AWEngineState *state, u32 a, u32 b) {
  const SelLstWord &x = state->pActiveHeader->pEntries[a];
  const SelLstWord &y = state->pActiveHeader->pEntries[b];
  if (x.bCoveredFirmCount != y.bCoveredFirmCount) {
    return x.bCoveredFirmCount < y.bCoveredFirmCount ? 1 : -1;
  }
  if (x.dwLdbWordNumber != y.dwLdbWordNumber) return x.dwLdbWordNumber < y.dwLdbWordNumber ? 1 : -1;
  return 0;
}

// Needs the entries in rising order of firm count, since i and j never move back. Afterwards
// wFirmIndex[k] is the number of suffixes with at most k firm symbols: counts 1, 1, 3 give 0, 2,
// 2, 3, so the suffixes with 2 to 3 firm symbols run from index 2 up to 3.
void _LX5AWLdbHCBuildSuffixTables(LX5AWHandle *handle, const SelLstHeader *suffixes) {
  LX5AWEngineState *state = handle->pState;
  LdbModule8State &m8 = state->ldb.module8;
  memset(m8.bClassBitmap, 0, sizeof(m8.bClassBitmap));
  memset(m8.bOptional, 0, sizeof(m8.bOptional));
  u32 i = 0;
  u32 j = 0;
  u32 count = 0;
  u32 poolEnd = 0;
  for (u32 p = 0; p < suffixes->dwCount; ++p) {
    const SelLstWord &entry = suffixes->pEntries[suffixes->pOrder[p]];
    while (i < entry.bCoveredFirmCount && i + 1 < LdbHCFirmIndexEntries) m8.wFirmIndex[i++] = (u16)count;
    // Covered lengths up to the firm count have no optional symbols and keep 0. With 2 firm
    // symbols and 4 covered, lengths 3 and 4 get 1 and 2.
    if (j < i) j = i;
    while (j < entry.bCoveredInputLen && j <= LdbMaxSegment) {
      ++j;
      if (j < LdbHCOptionalEntries) m8.bOptional[j] = (u8)(j - i);
    }
    const u16 letters = entry.info.wWordLen;
    // When the pool or the table is full the remaining suffixes are dropped; the lines after the
    // loop still close the index.
    if (poolEnd + letters > LdbHCLetterPool || count >= LdbHCMaxSuffixes) break;
    // A suffix with a letter the table does not hold is left out.
    if (!poolLetters(state, entry, m8.bLetterPool + poolEnd)) continue;
    poolEnd += letters;
    m8.wSuffixNumber[count] = (u16)entry.dwLdbWordNumber;
    // The end is exclusive and doubles as the start of the next suffix: lengths 3 and 2 give ends
    // 3 and 5. A skipped suffix must therefore not move poolEnd.
    m8.wSuffixEnd[count] = (u16)poolEnd;
    ++count;
    markClasses(handle, entry.dwLdbWordNumber);
  }
  m8.wFirmIndex[i] = (u16)count;
  m8.bLargestFirmCount = (u8)i;
  m8.dwSuffixCount = count;
}

void _LX5AWLdbHCSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                       u8 correction) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *suffixes = state->pHeaderB;
  if (suffixes == nullptr || suffixes->dwCapacity == 0) return;
  if (length == 0 || (u32)first + length > LdbMaxSegment) return;

  (void)_LX5AWLdbSelectWordList(handle, 1);
  // Reversed input lets the walk match suffixes from the end of the segment.
  _LX5AWLdbReverseInput(state, first, length);
  const bool collected = _LX5AWSelLstUseSecondaryHeader(handle) == LX5_OK;
  if (collected) {
    suffixes->eListMode = kSuffixListMode;
    _LX5AWSelLstClear(handle);
    suffixes->bCollecting = 1;
    _LX5AWLdbHCSearchPass(handle, first, length, compoundKind, correction, 1);
  }
  // Done even if the second list could not be used, because the input must be back in order for
  // the stem pass and the caller.
  _LX5AWLdbReverseInput(state, first, length);
  if (collected) {
    // Must come before the switch to the primary list, as the comparison reads the active one. An
    // empty list gives -1 as the last index.
    _LX5AWSelLstQuickSort(state, 0, (i32)suffixes->dwCount - 1, _LX5AWLdbHCSuffixOrder);
    (void)_LX5AWSelLstUsePrimaryHeader(handle);
  }
  (void)_LX5AWLdbSelectWordList(handle, 0);
  if (!collected) return;

  // The stem pass reads these tables, so they are built first. With no suffixes found they leave
  // room just for stems that stand alone.
  _LX5AWLdbHCBuildSuffixTables(handle, suffixes);
  _LX5AWLdbHCSearchPass(handle, first, length, compoundKind, correction, 0);
}
