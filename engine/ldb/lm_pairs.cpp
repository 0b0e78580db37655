// Word-pair probabilities: how likely a word is after a leading word and the current
// context, by ids or by text; without a usable n-gram model by the class model or the two
// words' ranks.
#include "aw/aw_internal.h"
#include "core/lx5_base.h"

namespace {

// The second word after the leading word and at most one context word; 1 when an order
// holds the pair.
u8 pairFromModel(LX5AWHandle *handle, u32 ldbNumber, const LMContextSlot *leading,
                 u32 leadingId, u32 wordId, f32 *p32, u8 *order) {
  LX5AWEngineState *state = handle->pState;
  const LdbLM &lm = state->ldb.lm;
  const u32 usable = _LX5AWLdbLMUsableContextLength(handle);
  u32 m = usable < 2 ? usable + 1 : 3;
  if (m > lm.bOrderCount) m = lm.bOrderCount;
  if (m < 2) return 0;
  f32 leadingP32 = 0.0f;
  u8 leadingOrder = 0;
  _LX5AWLdbLMWordProbability(handle, ldbNumber, leadingId, &leadingP32, &leadingOrder);
  u32 keys[LMContextSlots] = {};
  (void)_LX5AWLdbLMWordContextKeys(handle, m - 2, state->dwLdbNumberLoading, lm.bLowerCase,
                                   leading, keys);
  f32 backOff = 0.0f;
  for (u32 k = m - 1; k >= 1; --k) {
    f32 logProb = 0.0f;
    u8 found = 0;
    _LX5AWLdbLMNgramProb(handle, k, keys[k - 1], wordId, backOff, &logProb, &found);
    if (found) {
      *order = (u8)(k + 1);
      *p32 = _LX5_Pow(kLMLogBase, logProb) * leadingP32;
      return 1;
    }
    backOff += _LX5AWLdbLMCachedBackOff(handle, lm.orders[lm.bOrderCount - 1 - k], keys[k - 1]);
  }
  return 0;
}

// Both words of the database: the class model after the leading word's class, else the
// product of the two ranks.
u8 pairWithoutModel(LX5AWHandle *handle, u32 leadingId, u32 wordId, f32 *p32) {
  const LX5AWEngineState *state = handle->pState;
  const u32 words = state->ldb.charTable.dwWordCount;
  if (leadingId >= words || wordId >= words) return 0;
  if (state->bContextPrediction && state->ldb.lm.bClassModel) {
    u32 reversedWord = 0;
    u32 reversedTransition = 0;
    (void)_LX5AWLdbLMClassProb(handle, wordId, _LX5AWLdbLMWordClass(handle, leadingId), p32,
                               &reversedWord, &reversedTransition);
  } else {
    *p32 = kLMFullProbability / (((f32)leadingId + 1.0f) * ((f32)wordId + 1.0f));
  }
  return 1;
}

}  // namespace

u8 _LX5AWLdbIsLMEntriesByIndex(LX5AWHandle *handle, u32 ldbNumber, const LMContextSlot *leading,
                               u32 leadingId, u32 wordId, f32 *p32, u8 *order) {
  *p32 = 0.0f;
  *order = 0;
  if (_LX5AWEnsureLanguage(handle, ldbNumber) != LX5_OK) return 0;
  if (leadingId >= kLMIdUnknown || wordId >= kLMIdUnknown) return 0;
  if (handle->pState->bContextLM) {
    return pairFromModel(handle, ldbNumber, leading, leadingId, wordId, p32, order);
  }
  return pairWithoutModel(handle, leadingId, wordId, p32);
}

u8 _LX5AWLdbIsLMEntriesByWord(LX5AWHandle *handle, const LMContextSlot *leading,
                              const LMContextSlot *word, f32 *p32, u8 *order) {
  LX5AWEngineState *state = handle->pState;
  const LdbLM &lm = state->ldb.lm;
  const u8 lowerCase = lm.bNgramModel ? lm.bLowerCase : 0;
  LMContextSlot leadingCopy = *leading;
  LMContextSlot wordCopy = *word;
  const u32 leadingId = _LX5AWLdbLMTokenId(handle, &leadingCopy, lowerCase, 1);
  const u32 wordId = _LX5AWLdbLMTokenId(handle, &wordCopy, lowerCase, 0);
  *p32 = 0.0f;
  *order = 0;
  if (leadingId >= kLMIdUnknown || wordId >= kLMIdUnknown) return 0;
  if (_LX5AWLdbIsLMActive(handle)) {
    return pairFromModel(handle, state->dwLdbNumberLoading, &leadingCopy, leadingId, wordId, p32,
                         order);
  }
  return pairWithoutModel(handle, leadingId, wordId, p32);
}
