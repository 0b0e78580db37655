// The database search of one input segment for the list build: it activates the language,
// resets the marks of the language model and of the built list, and runs the module-8,
// key or spelling-correction search; it reports how many words the list took.
#include "aw/aw_internal.h"

namespace {

const u32 kNoListWord = 0xFFFFFF;
const u32 kMaxSegmentEnd = 64;
const u8 kMaxAdded = 255;

void resetSuccessors(LMSuccessorCursors &successors) {
  successors.iHighest = -2147483647 - 1;
  successors.iLowest = 2147483647;
  for (LMSuccessorCursor &cursor : successors.cursors) cursor.bValid = 0;
}

i32 offeredWords(const LX5AWEngineState *state) {
  return state->pActiveHeader != nullptr ? state->pActiveHeader->iInsertionCounter : -1;
}

}  // namespace

void _LX5AWLdbSearch(LX5AWHandle *handle, u32 ldbNumber, u16 first, u16 length, u8 *added,
                     u8 compoundKind, u8 correction, u8 nextWord) {
  LX5AWEngineState *state = handle->pState;
  const i32 before = offeredWords(state);
  if (added != nullptr) *added = 0;
  if ((u32)first + length > kMaxSegmentEnd || (ldbNumber & 0xFF) == 0 || length == 0 ||
      !state->bLDBEnabled || _LX5AWEnsureLanguage(handle, ldbNumber) != LX5_OK) {
    return;
  }

  resetSuccessors(state->ldb.successors);
  if (nextWord && state->bContextLM) _LX5AWLdbPredictNextWords(handle, ldbNumber, 1);
  state->dwListWordPosition = 0;
  state->dwListWordCurrent = state->dwListWordCount != 0 ? state->dwListWordNumbers[0]
                                                         : kNoListWord;
  // The hits ask their marks in any order: one byte a word, made for these cursors.
  _LX5AWLdbMakeNextWordMarks(handle);

  const u8 flags = state->bBuildSearchFlags;
  if (state->ldb.bModule8Active) {
    _LX5AWLdbHCSearch(handle, first, length, compoundKind, correction);
  } else if (flags == 0 || (flags & LX5AWSearchLdbTapToo) != 0) {
    _LX5AWLdbTapSearch(handle, first, length, compoundKind, correction);
  } else {
    _LX5AWLdbSpellSearch(handle, first, length, compoundKind, correction);
  }
  const LdbCharTable &table = state->ldb.charTable;
  if (table.bLowerCount > 0 && table.bUpperCount > 0) state->bLdbCaseSearch = 1;

  const i32 after = offeredWords(state);
  if (added != nullptr && before >= 0 && after > before) {
    *added = after - before > kMaxAdded ? kMaxAdded : (u8)(after - before);
  }
}
