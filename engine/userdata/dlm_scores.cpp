// The learned model's probability of one word after a context: the n-gram score of the
// missing-space split (with its case variant) and the context score of the smart editor.
#include <string.h>

#include "userdata/dlm_learn.h"
#include "userdata/dlm_source.h"
#include "userdata/ud_internal.h"

namespace {

// Scores one given word by backing off from two-word contexts to one-word contexts, within
// category record 0 only. At each order a successor's count gives its probability, and m carries
// the share left for the lower orders. _LX5AWDLMGetNgramScore stops after the contexts and can
// report a case variant, while _LX5AWDLMGetContextScore goes on to the plain word counts. Context
// keys are made from the handle's tokens, so the context must be tokenised before successors are
// asked for.
const f32 kPseudoTotal = 5.0f;
const f32 kMissingContextFactor = 0.3f;

bool scoresOff(const LX5AWEngineState *state) {
  return state->pDLMImage == nullptr || !state->bDLMEnabled || !state->bContextBasedPrediction;
}

// The search of category record 0 without input.
void userSearch(LX5AWHandle *handle, LX5AWDLMSearch *search) {
  _LX5AWDLMInitSearch(handle, search, 0, 0, 0);
  _LX5AWDLMSetSearchCategory(handle, search, 0);
}

// The successors of the context of the newest o tokens; 0 when there are none.
u32 successorsOf(LX5AWHandle *handle, u32 o, u32 tokens, const LX5AWDLMSearch *search,
                 LX5AWDLMSuccessor *successors, u32 *total) {
  *total = 0;
  if (o > tokens) return 0;
  // Contexts of one token lie in table 0, those of two tokens in table 1.
  return _LX5AWDLMKeySuccessors(handle, o - 1, _LX5AWDLMContextKey(handle, o), search,
                                successors, total);
}

u16 boundedLength(u16 length) { return length <= DlmMaxWordLength ? length : (u16)DlmMaxWordLength; }

f32 scoreOf(i8 wordClass, f32 p) {
  // Classes below DlmClassScanned get a flat 1.0, whatever their probability.
  return wordClass < DlmClassScanned ? 1.0f : p * kLMFullProbability;
}

}  // namespace

u8 _LX5AWDLMGetNgramScore(LX5AWHandle *handle, const LX5AWContextWord *contextWord,
                          const LX5AWContextWord *word, f32 *score, u8 *order, u8 wantVariant,
                          LX5AWContextWord *variant) {
  if (scoresOff(handle->pState)) return 0;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  LX5AWDLMSearch search;
  userSearch(handle, &search);
  const u16 length = boundedLength(word->wLength);
  const u32 folded = _LX5AWDLMHashWordFolded(word->wUnits, length);
  const u32 exact = _LX5AWDLMHashWord(word->wUnits, length);
  const u32 tokens =
      _LX5AWDLMTokenizeContext(handle, _LX5AWDLMActiveLanguage(handle), 1, contextWord, 1);

  f32 m = 1.0f;
  bool held = false;
  f32 heldScore = 0.0f;
  u8 heldOrder = 0;
  for (u32 o = LX5AWDLMTrigramOrder; o >= 1; --o) {
    LX5AWDLMSuccessor successors[DlmMaxSuccessors];
    u32 total = 0;
    const u32 count = successorsOf(handle, o, tokens, &search, successors, &total);
    if (count == 0) continue;
    const f32 t = (f32)total;
    // Small totals are padded up to 5 so that scant evidence does not look certain: a total of 3
    // gives w = 2 and d = 5, a total of 8 gives w = 0 and d = 8.
    const f32 w = t < kPseudoTotal ? kPseudoTotal - t : 0.0f;
    const f32 d = t + w;
    f32 s = 0.0f;
    for (u32 k = 0; k < count; ++k) {
      const f32 a = (f32)successors[k].wCount;
      // A word seen 3 times in a total of 4 has d = 5 and gets 3/4 * 3/5 = 0.45 while m is 1.
      const f32 p = a / (a + 1.0f) * (a / d) * m;
      // This gathers the part of a / d that p holds back, 0.15 in the same example, and must take
      // in every successor, so it stands before the match test.
      s = s + 1.0f / (a + 1.0f) * (a / d);
      // The position needs no test for DlmNone, because collecting the successors already dropped
      // slots without a word.
      const u16 position = _LX5AWDLMSlotPosition(image, successors[k].wSlot);
      if (_LX5AWDLMGet32(image, _LX5AWDLMWordAt(position) + DlmWordFoldedHash) != folded ||
          _LX5AWDLMWordLengthAt(image, position) != length) {
        continue;
      }
      const f32 found = scoreOf(_LX5AWDLMWordClassAt(image, position), p);
      *score = found;
      *order = (u8)(o + 1);
      // The exact spelling ends the search at once, even when a variant is already held; a variant
      // length of 0 tells the caller so.
      if (_LX5AWDLMWordHashAt(image, position) == exact) {
        if (wantVariant) variant->wLength = 0;
        return 1;
      }
      // A variant does not end the search, since a lower order may still hold the exact spelling.
      // The best-scoring one over all orders is kept.
      if (wantVariant && (!held || found > heldScore)) {
        held = true;
        heldScore = found;
        heldOrder = (u8)(o + 1);
        u16 units[DlmMaxWordLength];
        const u16 n = _LX5AWDLMCopyWordText(image, position, units);
        variant->wLength = n;
        variant->wReserved = 0;
        memcpy(variant->wUnits, units, sizeof(u16) * n);
      }
    }
    if (w != 0.0f) s = s + w * 0.5f * (1.0f / d);
    if (t >= kPseudoTotal) m = m * s;
  }
  // A later, weaker variant may have overwritten the score and order, so the held pair is put
  // back. When no variant is wanted, a word found only in another case returns 0, and the return
  // value decides, not the score.
  if (wantVariant && held) {
    *score = heldScore;
    *order = heldOrder;
    return 1;
  }
  return 0;
}

void _LX5AWDLMGetContextScore(LX5AWHandle *handle, const u16 *units, u16 length, f32 *score,
                              u8 *order, u8 ownDepth) {
  *score = 0.0f;
  *order = 0;
  if (scoresOff(handle->pState) || units == nullptr) return;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  LX5AWDLMSearch search;
  userSearch(handle, &search);
  length = boundedLength(length);
  const u32 exact = _LX5AWDLMHashWord(units, length);
  const u32 tokens =
      _LX5AWDLMTokenizeContext(handle, _LX5AWDLMActiveLanguage(handle), 1, nullptr, 0);

  f32 m = 1.0f;
  for (u32 o = LX5AWDLMTrigramOrder; o >= 1; --o) {
    // Leaving the word's own occurrence out takes one from every count of this order.
    const i32 own = ownDepth > o ? 1 : 0;
    LX5AWDLMSuccessor successors[DlmMaxSuccessors];
    u32 total = 0;
    const u32 count = successorsOf(handle, o, tokens, &search, successors, &total);
    if (count == 0) {
      // Each order without successors costs a factor of 0.3, so a word found only by its own count
      // after two such orders starts from 0.09.
      m = m * kMissingContextFactor;
      continue;
    }
    const f32 t = (f32)total;
    const f32 w = t < kPseudoTotal ? kPseudoTotal - t : 0.0f;
    const f32 d = t + w - (f32)own;
    f32 s = 0.0f;
    for (u32 k = 0; k < count; ++k) {
      const u16 a = successors[k].wCount;
      const f32 kept = a != 0 ? (f32)((i32)a - own) : 1.0f;
      const f32 p = kept / (kept + 1.0f) * (kept / d) * m;
      s = s + 1.0f / (kept + 1.0f) * (kept / d);
      const u16 position = _LX5AWDLMSlotPosition(image, successors[k].wSlot);
      // When the word's own occurrence is left out, a count of 1 was that occurrence alone and is
      // no evidence.
      if (_LX5AWDLMWordHashAt(image, position) != exact ||
          _LX5AWDLMWordLengthAt(image, position) != length || (own != 0 && a < 2)) {
        continue;
      }
      *score = scoreOf(_LX5AWDLMWordClassAt(image, position), p);
      *order = (u8)(o + 1);
      return;
    }
    if (w != 0.0f) s = s + w * 0.5f * (1.0f / d);
    m = t >= kPseudoTotal ? m * s : m * kMissingContextFactor;
  }

  // An empty word has no record to look up, so the score and order stay 0.
  if (length == 0) return;
  const i32 own = ownDepth != 0 ? 1 : 0;
  const u16 id = _LX5AWDLMSearchCategoryId(image, &search);
  const u32 words = _LX5AWDLMWordCount(image) < DlmWordCapacity ? _LX5AWDLMWordCount(image)
                                                                  : (u32)DlmWordCapacity;
  const u32 total = _LX5AWDLMCategoryTotal(handle, &search);
  // Leaving one out of a total of 1 makes d zero, which the loop handles on its own.
  const f32 d = total != 0 ? (f32)((i32)total - own) : 1.0f;
  for (u32 p = 0; p < words; ++p) {
    if (_LX5AWDLMWordField16(image, p, DlmWordCategory) != id ||
        _LX5AWDLMWordHashAt(image, p) != exact || _LX5AWDLMWordLengthAt(image, p) != length) {
      continue;
    }
    const u16 f = _LX5AWDLMWordField16(image, p, DlmWordFrequency);
    if (own != 0 && f < 2) continue;
    const i8 wordClass = _LX5AWDLMWordClassAt(image, p);
    // A total of one left out leaves nothing to divide by: no score rather than an infinite one.
    if (d == 0.0f && wordClass >= DlmClassScanned) return;
    // With a frequency of 4, a total of 101 and one left out, kept is 3 and d is 100, giving 3/4 *
    // 3/100 = 0.0225 before m.
    const f32 kept = f != 0 ? (f32)((i32)f - own) : 1.0f;
    const f32 probability = d == 0.0f ? 0.0f : kept / (kept + 1.0f) * (kept / d) * m;
    *score = scoreOf(wordClass, probability);
    *order = 1;
    return;
  }
}
