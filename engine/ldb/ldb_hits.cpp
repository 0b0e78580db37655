// What the key and spelling-correction searches do with a kept hit: its language slot and
// source code, the case and scores it is completed with, the language-model marks and the
// insertion into the selection list.
#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"

namespace {

// The largest 24-bit value marks a used-up list. It is above any real number asked for, so the
// walks below stop at once from then on.
const u32 kNoSuccessor = 0xFFFFFF;
const u8 kListWordOrder = 15;
const u8 kFirstCursorOrder = 2;
const f32 kFullProbability = 4294967296.0f;

u8 sourceCodeOf(int compoundKind) {
  if (compoundKind == 2) return LX5AWSrcLdb + LX5AWCompound2Offset;
  if (compoundKind == 3) return LX5AWSrcLdb + LX5AWCompound3Offset;
  return LX5AWSrcLdb;
}

// Moves a successor list forward to the first id at or above w; true when it holds w.
bool successorsHold(LX5AWHandle *handle, LMSuccessorCursor &cursor, u32 w) {
  // The cursor moves forward and does not return, so words must be asked for in rising order. With
  // ids 4, 9 and 12, asking for 7 stops at 9 and says no, 9 then says yes, and 13 uses up the
  // list.
  while (cursor.dwCurrentId < w) {
    if (cursor.dwPosition + 1 >= cursor.dwSuccessorCount) {
      cursor.dwCurrentId = kNoSuccessor;
      break;
    }
    ++cursor.dwPosition;
    cursor.dwCurrentId =
        _LX5AWLdbLMSuccessorId(handle, cursor.pBlock, cursor.dwFirstIndex + cursor.dwPosition);
  }
  return cursor.dwCurrentId == w && w != kNoSuccessor;
}

// The same walk over the word numbers of the list as built before the search.
bool listHolds(LX5AWEngineState *state, u32 w) {
  // The stored count may exceed the array, so it is cut to the capacity before it bounds the walk.
  u32 count = state->dwListWordCount < LX5AWListWordNumberCapacity ? state->dwListWordCount
                                                                   : LX5AWListWordNumberCapacity;
  while (state->dwListWordCurrent < w) {
    if (state->dwListWordPosition + 1 >= count) {
      state->dwListWordCurrent = kNoSuccessor;
      break;
    }
    ++state->dwListWordPosition;
    state->dwListWordCurrent = state->dwListWordNumbers[state->dwListWordPosition];
  }
  return state->dwListWordCurrent == w && w != kNoSuccessor;
}

}  // namespace

// Reads the letters from the search cursors as they stand now, one stream per letter, so it must
// be called before the search moves on from the word. A word longer than the stream count has no
// cursors to read and gives false.
bool _LX5AWLdbHitIndices(const LX5AWHandle *handle, const SelLstWord *word, u16 *indices) {
  const LdbReaderState &ldb = handle->pState->ldb;
  u16 letters = word->info.wWordLen;
  if (letters > ldb.charTable.bStreamCount) return false;
  for (u16 s = 0; s < letters; ++s) indices[s] = ldb.cursors[s].wCharIndex;
  return true;
}

void _LX5AWLdbBeginHitSearch(LX5AWHandle *handle, u16 first, int compoundKind, bool resetAuxCount,
                             LdbHitSearch *search, SelLstWord *record) {
  LX5AWEngineState *state = handle->pState;
  search->ldbNumber = state->dwLdbNumberLoading;
  search->languageSlot = search->ldbNumber == state->dwPrimaryLdb ? 1 : 2;
  search->sourceCode = sourceCodeOf(compoundKind);
  // Lowering applies to a word that does not start at the first symbol, or to all when the setting
  // asks for it, provided that both the table and the language have capitals.
  search->lowerCasing = (state->bDownshiftAllLDBWords || first != 0) &&
                        state->ldb.charTable.bUpperCount > 0 &&
                        _LX5AWWordLangHasCase(handle, nullptr);
  search->resetAuxCount = resetAuxCount;
  LX5CountedWord empty = {};
  _LX5AWInitSelLstWord(&empty, record);
  record->bLanguageSlot = search->languageSlot;
}

void _LX5AWLdbAddHit(LX5AWHandle *handle, const LdbHitSearch &search, const SelLstWord &record,
                     u16 first, u16 length, int compoundKind) {
  LX5AWEngineState *state = handle->pState;
  const u32 w = state->ldb.output.dwWordNumber;
  // Works on a copy, so the caller's record can serve for the next hit.
  SelLstWord hit = record;
  LX5AWWordInfo &info = hit.info;
  if (search.lowerCasing) {
    for (u16 i = 0; i < info.wWordLen && i < LX5AWWordCapacity; ++i) {
      info.wUnits[i] = _LX5_SymToLowerLocale(info.wUnits[i], search.ldbNumber);
    }
  }
  _LX5AWWordApplyInputCase(handle, &hit, first, (u8)length, 0);
  // Stored one higher than the list number, so that 0 can mean a word with no list number;
  // _LX5AWLdbMarkLMHit returns early on 0 and takes the one off again.
  hit.dwLdbWordNumber = w + 1;
  // The score falls with the place in the list: word 0 gets 4294967296, word 3 a quarter of that.
  hit.fBaseScore = kFullProbability / (f32)(w + 1);
  hit.wLMValueA = 0;
  hit.wLMValueB = 0;
  if (search.resetAuxCount) hit.wAuxCount = 0;
  // Taken from the record again, so the case step above has no say in the completion length.
  info.wCompletionLen = record.info.wCompletionLen;
  hit.bLdbCommonWord = w < state->ldb.charTable.dwCommonWordLimit ? 1 : 0;
  _LX5AWLdbMarkLMHit(handle, &hit);
  (void)_LX5AWSelLstAddWord(handle, &hit, length, (u32)compoundKind);
}

void _LX5AWLdbMarkLMHit(LX5AWHandle *handle, SelLstWord *word) {
  LX5AWEngineState *state = handle->pState;
  if (word->dwLdbWordNumber == 0) return;
  const u32 w = word->dwLdbWordNumber - 1;
  LMSuccessorCursors &successors = state->ldb.successors;
  // Both bounds are clipped to the cursor array before they index it.
  i32 highest = successors.iHighest < LdbSuccessorCursors - 1 ? successors.iHighest
                                                               : LdbSuccessorCursors - 1;
  i32 lowest = successors.iLowest > 0 ? successors.iLowest : 0;
  // The highest cursor that holds the word decides the rank, cursor 0 giving 2 and cursor 1 giving
  // 3. Lower cursors are not moved after a match; they catch up when a later word reaches them.
  for (i32 c = highest; c >= lowest; --c) {
    LMSuccessorCursor &cursor = successors.cursors[c];
    if (!cursor.bValid) continue;
    if (successorsHold(handle, cursor, w)) {
      word->bNextWordRank = (u8)(c + kFirstCursorOrder);
      break;
    }
  }
  // A word the list already holds ranks as such, whatever the model says.
  if (listHolds(state, w)) word->bNextWordRank = kListWordOrder;
}
