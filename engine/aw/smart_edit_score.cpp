// Smart-editor scoring: when the editor may run, the score of a word or a text after the
// current context under both language models, and the context pushes the scoring makes.
#include <float.h>
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/smart_edit.h"
#include "core/lx5_base.h"
#include "core/lx5_chars.h"
#include "ldb/lm_internal.h"
#include "userdata/ud_internal.h"

namespace {


bool isBlank(u16 unit) { return _LX5_GetSymbolClass(unit) == LX5_SYMB_BLANK; }

// The next blank-separated piece from *at on: its start, and its length (0 at the end).
u16 nextPiece(const u16 *units, u16 length, u16 *at, u16 *start) {
  // For "a  bc" the calls return 1 with start 0, then 2 with start 3, then 0. Callers loop until
  // that 0, so leading, doubled and trailing blanks yield no empty pieces.
  u16 i = *at;
  while (i < length && isBlank(units[i])) ++i;
  *start = i;
  while (i < length && !isBlank(units[i])) ++i;
  *at = i;
  return (u16)(i - *start);
}

// Only the low byte decides; higher bits of the number may be set and still mean no second
// language.
bool noSecondaryLanguage(const LX5AWEngineState *state) {
  return (state->dwSecondaryLdb & 0xFF) == 0;
}

}  // namespace

// Reads the engine state at once, so the handle must have been checked before. The editor needs
// the DLM switched on, but not a loaded image: without one, scoring falls back to the LDB alone.
u8 _LX5AWSmartEditUnavailable(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  if (_LX5AWActiveLangSkipsSpaceRules(handle)) return 1;
  if (state->pRUDB != nullptr || state->pCDB != nullptr) return 1;
  if (!state->bDLMEnabled) return 1;
  return _LX5AWContextPredictionAvailable(handle) ? 0 : 1;
}

bool _LX5AWSmartEditDLMUsable(const LX5AWEngineState *state) {
  return state->pDLMImage != nullptr && state->bDLMEnabled;
}

// Lookup, scoring and context rebuilding all take the database from here. Word numbers are places
// in one database, so mixing two would score the wrong words.
u32 _LX5AWSmartEditLdb(const LX5AWEngineState *state) {
  return state->dwLdbNumberLoading != 0 ? state->dwLdbNumberLoading : state->dwPrimaryLdb;
}

u32 _LX5AWSmartEditFindLdbWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  u32 place = 0;
  u8 exact = 0;
  u8 lowerCase = 0;
  if (_LX5AWLdbFindWord(handle, _LX5AWSmartEditLdb(handle->pState), 1, units, length, &place,
                        &exact, &lowerCase) == LX5_FOUND) {
    return place + 1;
  }
  return SmartEditNotInLdb;
}

f32 _LX5AWSmartEditLog(f32 value) {
  // Also catches NaN: every comparison with it fails.
  if (!(value >= FLT_MIN)) value = FLT_MIN;
  // Infinity is cut here, so the logarithm gets a finite, positive value and one bad score cannot
  // spoil the sum of a path.
  if (value > FLT_MAX) value = FLT_MAX;
  return _LX5_Log(value);
}

f32 _LX5AWSmartEditWordScore(LX5AWHandle *handle, const u16 *units, u16 length, u32 ldbWord,
                             u8 depth, SmartEditLMDetail *detail) {
  LX5AWEngineState *state = handle->pState;
  detail->fLdbProbability = 1.0f;
  detail->fDlmProbability = 1.0f;
  detail->bLdbOrder = 0;
  detail->bDlmOrder = 0;
  detail->bMultiWord = 0;
  // Words without a usable number keep the neutral probability 1.0 and order 0, as do all words
  // while a secondary language is set, so they still get a score.
  if (ldbWord != 0 && ldbWord != SmartEditNotInLdb && ldbWord != SmartEditNoLdbWord &&
      noSecondaryLanguage(state)) {
    _LX5AWLdbLMWordProbability(handle, _LX5AWSmartEditLdb(state), ldbWord - 1,
                               &detail->fLdbProbability, &detail->bLdbOrder);
    // A word found without any context is not allowed to score below a word missing from the
    // database, which has 1.0.
    if (detail->bLdbOrder == 0 && detail->fLdbProbability < 1.0f) detail->fLdbProbability = 1.0f;
  }
  if (_LX5AWSmartEditDLMUsable(state)) {
    _LX5AWDLMGetContextScore(handle, units, length, &detail->fDlmProbability, &detail->bDlmOrder,
                             depth);
    // The two models are added by weight, not multiplied. With weights 0.6 and 0.4 and values 50
    // and 10 the score is 34, so a low value in one model does not wipe out the other.
    return state->fLdbMixWeight * detail->fLdbProbability +
           state->fDlmMixWeight * detail->fDlmProbability;
  }
  return state->fLdbMixWeight * detail->fLdbProbability;
}

f32 _LX5AWSmartEditTextScore(LX5AWHandle *handle, const u16 *units, u16 length, u32 ldbWord,
                             u8 depth, SmartEditLMDetail *detail, u8 *multiWord) {
  bool blanks = false;
  for (u16 i = 0; i < length && !blanks; ++i) blanks = isBlank(units[i]);
  if (!blanks) {
    *multiWord = 0;
    return _LX5AWSmartEditWordScore(handle, units, length, ldbWord, depth, detail);
  }

  // A phrase: each piece after the pieces before it.
  f32 product = 1.0f;
  u16 at = 0;
  u16 start = 0;
  for (u16 n; (n = nextPiece(units, length, &at, &start)) != 0;) {
    // The number passed in belongs to the whole phrase, so each piece needs its own lookup.
    const u32 number = _LX5AWSmartEditFindLdbWord(handle, units + start, n);
    SmartEditLMDetail piece;
    // Each piece is scaled to a share of the full probability, and the product is scaled back once
    // at the end. Pieces at a half and a quarter of it give an eighth, on the same scale as a
    // single word.
    product *= _LX5AWSmartEditWordScore(handle, units + start, n, number, depth, &piece) /
               kLMFullProbability;
    // The pushed pieces stay in the engine's context after the return. The multi-word flag tells
    // the caller to set the context again before scoring anything else.
    _LX5AWSmartEditPushContextText(handle, units + start, n);
    (void)_LX5AWSmartEditRebuildLMContext(handle);
    // Each pushed piece moves the earlier context one place back, so a non-zero depth moves with
    // it: 3 becomes 4 for the second piece. Depth 0 stays 0.
    if (depth != 0) ++depth;
  }
  *multiWord = 1;
  // A product of pieces has no single order, so both are reported as 0, which adds nothing to the
  // confidence of a changed word.
  detail->fLdbProbability = 0.0f;
  detail->fDlmProbability = 0.0f;
  detail->bLdbOrder = 0;
  detail->bDlmOrder = 0;
  detail->bMultiWord = 1;
  return product * kLMFullProbability;
}

f32 _LX5AWSmartEditCandidateScore(LX5AWHandle *handle, const SmartEditCandidate *candidate,
                                  u8 isFirstCandidate, u8 isFirstPath, u8 *ldbOrder,
                                  u8 *dlmOrder, u8 *multiWord) {
  // The word as written leaves its own occurrence out of the learned counts.
  const u8 depth = isFirstCandidate ? (isFirstPath ? 3 : 1) : 0;
  // A completed word keeps its own prior only as the first candidate; further down the list it
  // counts with 1.0.
  const f32 prior =
      candidate->bKind == SmartEditCompletedWord && !isFirstCandidate ? 1.0f : candidate->fPrior;
  SmartEditLMDetail detail;
  const f32 text = _LX5AWSmartEditTextScore(handle, candidate->wUnits, candidate->wLength,
                                            candidate->dwLdbWordNumber, depth, &detail,
                                            multiWord);
  *ldbOrder = detail.bLdbOrder;
  *dlmOrder = detail.bDlmOrder;
  // The logarithm turns the product of word scores along a path into a sum, which is what the path
  // search adds up.
  return _LX5AWSmartEditLog(prior * text);
}

void _LX5AWSmartEditPushContextWord(LX5AWHandle *handle, const u16 *units, u16 length,
                                    u16 completionLength) {
  LX5AWContextWord *words = handle->pState->contextWords;
  // Index 0 is the newest word. The others move back one place and the oldest drops out; the
  // ranges overlap, hence memmove.
  memmove(&words[1], &words[0], (LX5AWContextWordCount - 1) * sizeof(LX5AWContextWord));
  const u16 n = length <= LX5AWWordCapacity ? length : LX5AWWordCapacity;
  words[0].wLength = n;
  words[0].wReserved = completionLength;
  memcpy(words[0].wUnits, units, n * sizeof(u16));
}

// Pieces are pushed in reading order, so the last one ends at index 0: after "in the end" the
// newest word is "end".
void _LX5AWSmartEditPushContextText(LX5AWHandle *handle, const u16 *units, u16 length) {
  u16 at = 0;
  u16 start = 0;
  for (u16 n; (n = nextPiece(units, length, &at, &start)) != 0;) {
    _LX5AWSmartEditPushContextWord(handle, units + start, n, 0);
  }
}

void _LX5AWSmartEditPushListWord(LX5AWHandle *handle, const SelLstWord *word) {
  _LX5AWSmartEditPushContextWord(handle, word->info.wUnits, word->info.wWordLen,
                                 word->info.wCompletionLen);
}

// Pushing a word changes only the word list, so this must follow before the next LDB score is
// taken.
LX5STATUS _LX5AWSmartEditRebuildLMContext(LX5AWHandle *handle) {
  return _LX5AWLdbSetLMContext(handle, _LX5AWSmartEditLdb(handle->pState), nullptr);
}
