// The key search and the spelling-correction search of an input segment: the walk over the
// words the segment allows, each scored (plain or tolerant hit, or weighted edit distance),
// completed with the input's case, its scores and the language-model marks, and handed to
// the selection list.
#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"

namespace {

const u32 kNoSuccessor = 0xFFFFFF;
const u16 kMaxTapSegment = 32;
const u16 kMaxSpellSegment = 64;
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


// The language slot, source code and lower-casing of the hits of one search.
struct HitSearch {
  u32 ldbNumber;
  u8 languageSlot;
  u8 sourceCode;
  bool lowerCasing;
  bool resetAuxCount;
};

void beginHitSearch(LX5AWHandle *handle, u16 first, int compoundKind, bool resetAuxCount,
                    HitSearch *search, SelLstWord *record) {
  LX5AWEngineState *state = handle->pState;
  search->ldbNumber = state->dwLdbNumberLoading;
  search->languageSlot = search->ldbNumber == state->dwPrimaryLdb ? 1 : 2;
  search->sourceCode = sourceCodeOf(compoundKind);
  search->lowerCasing = (state->bDownshiftAllLDBWords || first != 0) &&
                        state->ldb.charTable.bUpperCount > 0 &&
                        _LX5AWWordLangHasCase(handle, nullptr);
  search->resetAuxCount = resetAuxCount;
  LX5CountedWord empty = {};
  _LX5AWInitSelLstWord(&empty, record);
  record->bLanguageSlot = search->languageSlot;
}

void addHit(LX5AWHandle *handle, const HitSearch &search, const SelLstWord &record, u16 first,
            u16 length, int compoundKind) {
  LX5AWEngineState *state = handle->pState;
  const u32 w = state->ldb.output.dwWordNumber;
  SelLstWord hit = record;
  LX5AWWordInfo &info = hit.info;
  if (search.lowerCasing) {
    for (u16 i = 0; i < info.wWordLen && i < LX5AWWordCapacity; ++i) {
      info.wUnits[i] = _LX5_SymToLowerLocale(info.wUnits[i], search.ldbNumber);
    }
  }
  _LX5AWWordApplyInputCase(handle, &hit, first, (u8)length, 0);
  hit.dwLdbWordNumber = w + 1;
  hit.fBaseScore = kFullProbability / (f32)(w + 1);
  hit.wLMValueA = 0;
  hit.wLMValueB = 0;
  if (search.resetAuxCount) hit.wAuxCount = 0;
  info.wCompletionLen = record.info.wCompletionLen;
  hit.bLdbCommonWord = w < state->ldb.charTable.dwCommonWordLimit ? 1 : 0;
  _LX5AWLdbMarkLMHit(handle, &hit);
  (void)_LX5AWSelLstAddWord(handle, &hit, length, (u32)compoundKind);
}

typedef LX5STATUS (*SetMatcher)(LX5AWHandle *handle, SelLstWord *word, const u16 *indices,
                                u16 first, u16 length);

// Scores the current match, its letters' character indices as the walk found them.
LX5STATUS scoreMatch(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length,
                     SetMatcher match) {
  const LdbReaderState &ldb = handle->pState->ldb;
  u16 letters = word->info.wWordLen;
  if (letters > ldb.charTable.bStreamCount) return LX5_ERR_PHRASE_INVALID;
  u16 indices[LdbMaxStreams];
  for (u16 s = 0; s < letters; ++s) indices[s] = ldb.output.bMatchIndices[s];
  return match(handle, word, indices, first, length);
}

void searchSegment(LX5AWHandle *handle, u16 first, u16 length, int compoundKind, u8 correction,
                   bool spell) {
  LX5AWEngineState *state = handle->pState;
  HitSearch search;
  SelLstWord record;
  // The spelling-correction search keeps the auxiliary count the scorer leaves.
  beginHitSearch(handle, first, compoundKind, !spell, &search, &record);
  if (length == 0 || length > (spell ? kMaxSpellSegment : kMaxTapSegment)) return;
  u8 flags = 0;
  if (spell) {
    // The session is of the spelling-correction kind whatever flags the build left.
    flags = state->bBuildSearchFlags != 0 ? state->bBuildSearchFlags : (u8)LX5AWSearchSpell;
  }
  _LX5AWSearchSessionStart(handle, first, length, correction, flags);

  _LX5AWLdbPrepareAllowedSets(state, first, length, spell ? 1 : 0);
  // Every match is scored, so the walk may leave out those the scorer turns away.
  _LX5AWLdbStartStreamSearch(handle, record.info.wUnits, &record.info.wWordLen,
                             LX5AWWordCapacity, (u8)((spell ? 1 : 0) | LdbWalkScored));
  while (!state->ldb.output.bEnd) {
    record.bSourceCode = search.sourceCode;
    LX5STATUS kept = spell ? _LX5AWLdbSpellScore(handle, &record, first, length)
                           : _LX5AWLdbScoreHit(handle, &record, first, length);
    if (kept == LX5_OK) addHit(handle, search, record, first, length, compoundKind);
    if (spell) {
      _LX5AWLdbNextSpellMatch(handle);
    } else {
      _LX5AWLdbNextMatch(handle);
    }
  }
  _LX5AWSearchSessionEnd(handle);
}

}  // namespace

LX5STATUS _LX5AWLdbScoreHit(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  return scoreMatch(handle, word, first, length, _LX5AWWordTapMatchOnSets);
}

LX5STATUS _LX5AWLdbSpellScore(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  return scoreMatch(handle, word, first, length, _LX5AWWordSpellMatchOnSets);
}

void _LX5AWLdbTapSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                        u8 correction) {
  searchSegment(handle, first, length, compoundKind, correction, false);
}

void _LX5AWLdbSpellSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                          u8 correction) {
  searchSegment(handle, first, length, compoundKind, correction, true);
}

void _LX5AWLdbMarkLMHit(LX5AWHandle *handle, SelLstWord *word) {
  LX5AWEngineState *state = handle->pState;
  if (word->dwLdbWordNumber == 0) return;
  const u32 w = word->dwLdbWordNumber - 1;
  LMSuccessorCursors &successors = state->ldb.successors;
  i32 highest = successors.iHighest < LdbSuccessorCursors - 1 ? successors.iHighest
                                                               : LdbSuccessorCursors - 1;
  i32 lowest = successors.iLowest > 0 ? successors.iLowest : 0;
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
