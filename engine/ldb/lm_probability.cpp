// The probability of a word after the current context: the n-gram orders from the longest
// usable context down, with back-off, then the class model; for a word and for a list entry.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_base.h"

namespace {

const u16 kDot = 46;

struct ContextLookup {
  u8 found;
  u8 order;
  f32 logProb;
  f32 backOff;  // the back-off terms of the longer contexts known without the word
};

// The orders from the longest usable context down to one word; with a cache, each context
// is found once for all the words scored after it.
ContextLookup lookUp(LX5AWHandle *handle, u32 wordId, LMScoreCache *cache) {
  ContextLookup result = {0, 0, 0.0f, 0.0f};
  LX5AWEngineState *state = handle->pState;
  LdbLM &lm = state->ldb.lm;
  if (!state->bContextBasedPrediction || !lm.bNgramModel ||
      handle->wLdbLoadedMarker != LX5InitMarker) {
    return result;
  }
  if (cache == nullptr) {
    const u32 usable = _LX5AWLdbLMUsableContextLength(handle);
    for (u32 k = usable - 1; k >= 1; --k) {
      const u32 key = state->lmContext.dwKeys[k - 1];
      _LX5AWLdbLMNgramProb(handle, k, key, wordId, result.backOff, &result.logProb,
                           &result.found);
      if (result.found) {
        result.order = (u8)(k + 1);
        break;
      }
      result.backOff += _LX5AWLdbLMCachedBackOff(handle, lm.orders[lm.bOrderCount - 1 - k], key);
    }
    return result;
  }
  if (!cache->bUsableKnown) {
    cache->dwUsable = _LX5AWLdbLMUsableContextLength(handle);
    cache->bUsableKnown = 1;
  }
  for (u32 k = cache->dwUsable - 1; k >= 1; --k) {
    LMContextSuccessors &context = cache->contexts[k - 1];
    if (!cache->bContextKnown[k - 1]) {
      const u32 key = state->lmContext.dwKeys[k - 1];
      _LX5AWLdbLMFindContext(handle, k, key, &context);
      context.fBackOff = _LX5AWLdbLMCachedBackOff(handle, lm.orders[lm.bOrderCount - 1 - k], key);
      cache->bContextKnown[k - 1] = 1;
    }
    _LX5AWLdbLMContextProb(handle, &context, wordId, result.backOff, &result.logProb,
                           &result.found);
    if (result.found) {
      result.order = (u8)(k + 1);
      break;
    }
    result.backOff += context.fBackOff;
  }
  return result;
}

// e to the power of a word's summed back-off; the words no context holds share theirs.
f32 backOffScale(f32 backOff, LMScoreCache *cache) {
  if (cache == nullptr) return _LX5_Pow(kLMLogBase, backOff);
  if (!cache->bScaleKnown || cache->fScaleBackOff != backOff) {
    cache->fScaleBackOff = backOff;
    cache->fScale = _LX5_Pow(kLMLogBase, backOff);
    cache->bScaleKnown = 1;
  }
  return cache->fScale;
}

u16 saturated(u32 value) { return value > 0xFFFF ? (u16)0xFFFF : (u16)value; }

}  // namespace

f32 _LX5AWLdbLMPowerOf(LMPowerCache *cache, f32 exponent) {
  u32 bits;
  memcpy(&bits, &exponent, sizeof(bits));
  // The exponents are quantised values: their high bits differ, so a multiplicative hash.
  static_assert(LMPowerPlaces == 1024, "the hash keeps ten bits");
  const u32 place = (bits * 2654435761u) >> 22;
  uint64_t &marks = cache->qwUsed[place / 64];
  const uint64_t used = 1ull << (place % 64);
  if ((marks & used) == 0 || cache->dwBits[place] != bits) {
    cache->fPower[place] = _LX5_Pow(kLMLogBase, exponent);
    cache->dwBits[place] = bits;
    marks |= used;
  }
  return cache->fPower[place];
}

u32 _LX5AWLdbLMUsableContextLength(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  const u32 n = state->ldb.lm.bOrderCount;
  for (u32 i = 0; i + 1 < n && i < LMContextSlots; ++i) {
    const u32 id = state->lmContext.dwIds[i];
    if (id >= kLMIdUnknown && id != kLMIdNumber) return i + 1;
    const LMContextSlot &slot = state->lmContext.contextSlots[i];
    if (slot.wLength == 1 && slot.wUnits[0] == kDot) return i + 2;
  }
  return n;
}

void _LX5AWLdbLMWordProbability(LX5AWHandle *handle, u32 ldbNumber, u32 wordId, f32 *p32,
                                u8 *order) {
  *p32 = 0.0f;
  *order = 0;
  if (_LX5AWEnsureLanguage(handle, ldbNumber) != LX5_OK) return;
  const ContextLookup found = lookUp(handle, wordId, nullptr);
  if (found.found) {
    *order = found.order;
    *p32 = _LX5_Pow(kLMLogBase, found.logProb) * kLMFullProbability;
    return;
  }
  u32 reversedWord = 0;
  u32 reversedTransition = 0;
  (void)_LX5AWLdbLMClassProb(handle, wordId, handle->pState->lmContext.wNewestClass, p32,
                             &reversedWord, &reversedTransition);
  *p32 *= _LX5_Pow(kLMLogBase, found.backOff);
}

void _LX5AWLdbLMScoreOf(LX5AWHandle *handle, u32 ldbNumber, const SelLstWord &entry,
                        LMScoreCache *cache, LMEntryScore *score) {
  score->fBaseScore = entry.fBaseScore;
  score->bLMOrder = 0;
  score->wLMValueA = 0;
  score->wLMValueB = 0;
  if (_LX5AWEnsureLanguage(handle, ldbNumber) != LX5_OK) return;
  const u32 wordId = entry.dwLdbWordNumber - 1;
  const ContextLookup found = lookUp(handle, wordId, cache);
  if (found.found) {
    const f32 power = cache != nullptr
                          ? _LX5AWLdbLMPowerOf(&handle->pState->ldb.lm.powers, found.logProb)
                                       : _LX5_Pow(kLMLogBase, found.logProb);
    score->fBaseScore = power * kLMFullProbability;
    score->bLMOrder = found.order;
    return;
  }
  LX5AWEngineState *state = handle->pState;
  if (state->ldb.bModule8Active) {
    score->fBaseScore = entry.fSourceScore;
  } else {
    u32 reversedWord = 0;
    u32 reversedTransition = 0;
    (void)_LX5AWLdbLMClassProb(handle, wordId, state->lmContext.wNewestClass,
                               &score->fBaseScore, &reversedWord, &reversedTransition,
                               cache != nullptr ? &state->ldb.lm.powers : nullptr);
    // 16-bit values reverse to 2^17 less the value, which the entry's fields cannot hold.
    score->wLMValueA = saturated(reversedTransition);
    score->wLMValueB = saturated(reversedWord);
  }
  score->fBaseScore *= backOffScale(found.backOff, cache);
}

void _LX5AWLdbLMScoreEntry(LX5AWHandle *handle, u32 ldbNumber, SelLstWord *entry) {
  LMEntryScore score;
  _LX5AWLdbLMScoreOf(handle, ldbNumber, *entry, nullptr, &score);
  entry->fBaseScore = score.fBaseScore;
  entry->bLMOrder = score.bLMOrder;
  entry->wLMValueA = score.wLMValueA;
  entry->wLMValueB = score.wLMValueB;
}
