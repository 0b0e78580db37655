// The learned model's readiness for next-word prediction and the weight of its scores: the
// learned bigram contexts counted (up to 1,000, cached) and the mixing-weight table.
#include "userdata/dlm_learn.h"
#include "userdata/dlm_source.h"
#include "userdata/ud_internal.h"

namespace {

// Counts the contexts of table 0 whose successors were seen at least twice in the languages now
// set, and turns that number into a yes or no for prediction and a weight for the model's scores.
// Both answers go through _LX5AWDLMCountContexts, which keeps its last result in the engine state
// together with the change counter and the two languages it was taken for. It walks the image
// again when a language differs, or when a count below 1,000 has aged by more than 10 changes.
const u32 kEnoughContexts = 1000;
const u32 kReadyContexts = 100;
const u32 kChangesBeforeRecount = 10;
const u32 kLearnedTotal = 2;

enum : u32 { CachedCount, CachedCounter, CachedPrimary, CachedSecondary };

// The second language of the count: the secondary when one is set, else the primary.
u16 secondLanguage(const LX5AWEngineState *state) {
  return (state->dwSecondaryLdb & 0xFF) != 0 ? (u16)state->dwSecondaryLdb
                                              : (u16)state->dwPrimaryLdb;
}

bool takesLanguage(const LX5AWEngineState *state, const u8 *image, u16 slot) {
  u16 position = _LX5AWDLMSlotPosition(image, slot);
  if (position == DlmNone) return false;
  u16 language = _LX5AWDLMWordField16(image, position, DlmWordLanguage);
  return language == DlmAnyLanguage || language == (u16)state->dwPrimaryLdb ||
         language == secondLanguage(state);
}

// Columns of the weight table: more than 999 contexts, 100 to 999, fewer.
f32 byContexts(u32 n, f32 many, f32 some, f32 few) {
  return n > 999 ? many : n >= kReadyContexts ? some : few;
}

}  // namespace

u8 _LX5AWDLMContextIsLearned(LX5AWHandle *handle, u32 table, u16 context) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  const LX5AWEngineState *state = handle->pState;
  const u32 at = _LX5AWDLMContextAt(table, context);
  // A single successor stored in place was seen once.
  if (_LX5AWDLMGet8(image, at + DlmContextCount) == 0) return 0;
  // Counts are added over all successors whose language fits: two words seen once each make the
  // context learned, one word seen once does not.
  u32 sum = 0;
  DlmSuccessorCursor cursor;
  _LX5AWDLMStartSuccessors(image, table, context, &cursor);
  for (u32 entry = _LX5AWDLMNextSuccessor(image, &cursor); entry != 0;
       entry = _LX5AWDLMNextSuccessor(image, &cursor)) {
    if (!takesLanguage(state, image, _LX5AWDLMGet16(image, entry))) continue;
    sum += _LX5AWDLMGet16(image, entry + 2);
    if (sum >= kLearnedTotal) return 1;
  }
  return 0;
}

u32 _LX5AWDLMCountContexts(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || !state->bDLMEnabled) return 0;
  u32 *cache = state->dwDlmReadyCache;
  const u32 counter = _LX5AWDLMGet32(image, DlmOffChangeCounter);
  const bool sameLanguages = cache[CachedPrimary] == state->dwPrimaryLdb &&
                             cache[CachedSecondary] == state->dwSecondaryLdb;
  if (sameLanguages) {
    // Once 1,000 is reached the number holds however much the model changes, until a language
    // changes or _LX5AWDLMForgetContextCount clears it.
    if (cache[CachedCount] >= kEnoughContexts) return cache[CachedCount];
    // A number taken at counter 40 is still given out at 50 and is recounted at 51.
    if (!(cache[CachedCounter] + kChangesBeforeRecount < counter)) return cache[CachedCount];
  }
  u32 n = 0;
  const u16 contexts = _LX5AWDLMContextCount(image, 0) < DlmContextCapacity
                           ? _LX5AWDLMContextCount(image, 0)
                           : (u16)DlmContextCapacity;
  // Stopping at 1,000 bounds the walk, so the first column of byContexts is met only by a count of
  // exactly 1,000.
  for (u16 c = 0; c < contexts && n < kEnoughContexts; ++c) {
    n += _LX5AWDLMContextIsLearned(handle, 0, c);
  }
  cache[CachedCount] = n;
  cache[CachedCounter] = counter;
  cache[CachedPrimary] = state->dwPrimaryLdb;
  cache[CachedSecondary] = state->dwSecondaryLdb;
  return n;
}

void _LX5AWDLMForgetContextCount(LX5AWHandle *handle) {
  // No language number is 0xFFFFFFFF, so the next question recounts.
  u32 *cache = handle->pState->dwDlmReadyCache;
  cache[CachedCount] = 0;
  cache[CachedCounter] = 0;
  cache[CachedPrimary] = 0xFFFFFFFFu;
  cache[CachedSecondary] = 0xFFFFFFFFu;
}

u8 _LX5AWDLMIsPredictionReady(LX5AWHandle *handle) {
  // The flag is tested first, so no count is made while context-based prediction is off.
  return handle->pState->bContextBasedPrediction &&
                 _LX5AWDLMCountContexts(handle) >= kReadyContexts
             ? 1
             : 0;
}

f32 _LX5AWDLMGetMixWeight(LX5AWHandle *handle, u8 force) {
  const LX5AWEngineState *state = handle->pState;
  const u32 n = _LX5AWDLMCountContexts(handle);
  if (state->pDLMImage == nullptr || !state->bDLMEnabled) return 0.0f;
  if (force) return 0.55f;
  // The first fact that holds decides the row, and the count picks the column: with 250 learned
  // contexts the weight is 0.3 here, 0.4 in the next row and 0.85 in the last.
  if (state->bContextLM) return byContexts(n, 0.32f, 0.3f, 0.25f);
  if (state->bContextPrediction || state->bHcActive) return byContexts(n, 0.5f, 0.4f, 0.3f);
  return byContexts(n, 0.95f, 0.85f, 0.75f);
}
