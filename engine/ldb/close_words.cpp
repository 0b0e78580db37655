// Close words: the words of a language's list that have the length of a spelling, take
// their letters from the input symbols behind it and differ from it in few places; with
// the cache that answers a repeated spelling at the same input position.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_base.h"
#include "core/lx5_char_services.h"

namespace {

// At most one mismatch among the first three letters, two among the first six, and so on.
bool closeEnough(const u16 *spelling, const u16 *letters, u16 count, u32 language, bool *exact) {
  u32 mismatches = 0;
  for (u16 p = 0; p < count; ++p) {
    u16 stored = letters[p];
    if (spelling[p] == stored || spelling[p] == _LX5_SymToOtherLocale(stored, language)) continue;
    ++mismatches;
    if (p + 3u < 3u * mismatches) return false;
  }
  *exact = mismatches == 0;
  return true;
}

void clearAnswer(LdbCloseAnswer *answer) {
  answer->status = LX5_ERR_NO_MORE_ENTRIES;
  answer->exactFound = 0;
  answer->exactIndex = 0;
  answer->found = 0;
}

// The walk over the list; *answered tells whether the answer came from the list.
LX5STATUS findClose(LX5AWHandle *handle, u32 ldbNumber, const u16 *spelling, u16 count,
                    u16 firstPosition, LdbCloseAnswer *answer, bool *answered) {
  LX5AWEngineState *state = handle->pState;
  clearAnswer(answer);
  *answered = false;
  if ((ldbNumber & 0xFF) == 0 || !state->bLDBEnabled || count == 0 ||
      count > LdbMaxLookupLength) {
    return LX5_ERR_NO_MORE_ENTRIES;
  }
  LX5STATUS status = _LX5AWEnsureLanguage(handle, ldbNumber);
  if (status != LX5_OK) return status;
  state->wMinWordLength = 0;
  state->wMaxWordLength = LdbMaxLookupLength;
  if (_LX5AWLdbPrepareCloseWordSets(handle, spelling, firstPosition, count, 0, 0) != 0) {
    return LX5_ERR_FAIL;
  }

  const bool hasCase = !_LX5AWActiveLangIsCaseless(handle);
  LX5STATUS result = LX5_ERR_NO_MORE_ENTRIES;
  _LX5AWLdbWalkWords(handle, [&](const u16 *letters, u16, u32 number) {
    bool exact = false;
    if (hasCase && closeEnough(spelling, letters, count, ldbNumber, &exact)) {
      result = LX5_FOUND;
      u8 i = answer->found++;
      answer->wordNumbers[i] = number + 1;
      // Every word the sets admit has the spelling's length, also one as long as the stream
      // count (which has no terminator position after it to report).
      u16 *record = answer->words + i * LdbCloseWordUnits;
      record[0] = count;
      record[1] = 0;
      memcpy(record + 2, letters, count * sizeof(u16));
      if (exact && !answer->exactFound) {
        answer->exactFound = 1;
        answer->exactIndex = i;
      }
    }
    return answer->found == LdbMaxCloseWords;
  });
  answer->status = result;
  *answered = !state->ldb.output.bDamaged;
  return result;
}

LdbCloseAnswer answerOf(u16 *words, u32 *wordNumbers) {
  LdbCloseAnswer answer;
  answer.words = words;
  answer.wordNumbers = wordNumbers;
  clearAnswer(&answer);
  return answer;
}

void giveAnswer(const LdbCloseAnswer &answer, u8 *exactFound, u8 *found, u8 *exactIndex) {
  *exactFound = answer.exactFound;
  *found = answer.found;
  *exactIndex = answer.exactIndex;
}

}  // namespace

LX5STATUS _LX5AWLdbFindCloseWordsUncached(LX5AWHandle *handle, u32 ldbNumber,
                                          const u16 *spelling, u16 count, u16 firstPosition,
                                          u16 *words, u8 *exactFound, u32 *wordNumbers,
                                          u8 *found, u8 *exactIndex) {
  LdbCloseAnswer answer = answerOf(words, wordNumbers);
  bool answered = false;
  LX5STATUS status =
      findClose(handle, ldbNumber, spelling, count, firstPosition, &answer, &answered);
  giveAnswer(answer, exactFound, found, exactIndex);
  return status;
}

LX5STATUS _LX5AWLdbFindCloseWords(LX5AWHandle *handle, u32 ldbNumber, const u16 *spelling,
                                  u16 count, u16 firstPosition, u16 *words, u8 *exactFound,
                                  u32 *wordNumbers, u8 *found, u8 *exactIndex) {
  LdbCloseAnswer answer = answerOf(words, wordNumbers);
  if (count == 0) {
    giveAnswer(answer, exactFound, found, exactIndex);
    return LX5_ERR_NO_MORE_ENTRIES;
  }
  LX5AWEngineState *state = handle->pState;
  u32 hash = _LX5_HashSymbs(spelling, count);
  if (_LX5AWLdbCloseCacheLookup(state, ldbNumber, hash, count, firstPosition, &answer)) {
    giveAnswer(answer, exactFound, found, exactIndex);
    return answer.status;
  }
  bool answered = false;
  LX5STATUS status =
      findClose(handle, ldbNumber, spelling, count, firstPosition, &answer, &answered);
  // As for the find-word cache, refusals and failures are never kept.
  if (answered) _LX5AWLdbCloseCacheStore(state, ldbNumber, hash, count, firstPosition, answer);
  giveAnswer(answer, exactFound, found, exactIndex);
  return status;
}
