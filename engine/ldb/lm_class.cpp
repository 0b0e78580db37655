// The class model of the language model: the class of a word, and the probability of a word
// after a word of a given class (its value inside its class times the class transition).
#include "aw/aw_internal.h"
#include "core/lx5_base.h"

namespace {

bool readableWidth(u16 width) { return width == 4 || width == 8 || width == 16; }

u32 classTableBytes(const LdbLM &lm) {
  if (lm.wClassCount == 256) return lm.dwVocabularySize;
  if (lm.wClassCount == 512) return 2 * lm.dwVocabularySize;
  return 0;
}

}  // namespace

u16 _LX5AWLdbLMWordClass(LX5AWHandle *handle, u32 wordId) {
  const LdbLM &lm = handle->pState->ldb.lm;
  // Ids beyond the table (words the model does not cover) fall into class 0.
  if (wordId >= lm.dwVocabularySize) return 0;
  if (lm.wClassCount == 256) return _LX5AWLdbReadU8(handle, lm.dwClassTableOffset + wordId);
  if (lm.wClassCount == 512) return _LX5AWLdbReadU16(handle, lm.dwClassTableOffset + 2 * wordId);
  return 0;
}

LX5STATUS _LX5AWLdbLMClassProb(LX5AWHandle *handle, u32 wordId, u16 previousClass, f32 *p32,
                               u32 *reversedWord, u32 *reversedTransition,
                               LMPowerCache *powers) {
  *p32 = 0.0f;
  *reversedWord = 0;
  *reversedTransition = 0;
  if (handle->wLdbLoadedMarker != LX5InitMarker) return LX5_ERR_NO_PAGE;
  const LX5AWEngineState *state = handle->pState;
  const LdbLM &lm = state->ldb.lm;
  if (!state->bContextPrediction || !lm.bClassModel) {
    *p32 = kLMFullProbability / ((f32)wordId + 1.0f);
    return LX5_OK;
  }

  const u16 wordWidth = lm.wWordValueWidth;
  const u16 transitionWidth = lm.wTransitionWidth;
  const u16 wider = wordWidth > transitionWidth ? wordWidth : transitionWidth;
  // 2^17 for 16-bit values: kept in 32 bits so that it cannot wrap to 0.
  const u32 reversal = 1u << ((wider + 1) & 31);
  const u32 v = lm.dwVocabularySize;
  const u16 wordClass = _LX5AWLdbLMWordClass(handle, wordId);
  const u32 wordValues = lm.dwClassTableOffset + classTableBytes(lm);
  if (!readableWidth(wordWidth)) return LX5_ERR_FAIL;
  u32 h = _LX5AWLdbLMValue(handle, wordValues, v, wordWidth, wordId);
  if (!readableWidth(transitionWidth)) return LX5_ERR_FAIL;
  const u32 transitions = wordValues + (v * wordWidth + 7) / 8;
  const u32 classes = lm.wClassCount;
  u32 o = _LX5AWLdbLMValue(handle, transitions, classes * classes, transitionWidth,
                           previousClass * classes + wordClass);
  if (wordWidth < transitionWidth) h <<= transitionWidth - wordWidth;
  if (transitionWidth < wordWidth) o <<= wordWidth - transitionWidth;

  const f32 divisor = lm.bNgramModel ? lm.fDivisor : -lm.fDivisor;
  const f32 eh = ((f32)h - lm.fOffset) / divisor;
  const f32 eo = ((f32)o - lm.fOffset) / divisor;
  // Both terms are quantised values: few exponents recur over many words.
  const f32 word = powers != nullptr ? _LX5AWLdbLMPowerOf(powers, eh)
                                     : _LX5_Pow(kLMLogBase, eh);
  const f32 transition = powers != nullptr ? _LX5AWLdbLMPowerOf(powers, eo)
                                           : _LX5_Pow(kLMLogBase, eo);
  *p32 = word * kLMFullProbability * transition;
  *reversedWord = reversal - h;
  *reversedTransition = reversal - o;
  return LX5_OK;
}
