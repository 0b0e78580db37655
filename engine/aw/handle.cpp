// The handle check that opens every alphabetic-engine call, the ensure-language call and
// the context hash that keys the reselection history.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_hash_step.h"

namespace {

// Separates the context words inside the hash.
const u32 kContextWordSeparator = 183;

// Copies the first two bytes of the structure, so the marker has to stay at its very start.
u16 symbInfoMarker(const LX5WordSymbInfo *info) {
  u16 marker;
  memcpy(&marker, info, sizeof(marker));
  return marker;
}

}  // namespace

// Works inwards from handle to state to symbol info, testing each pointer before reading through
// it and each marker before going deeper.
LX5STATUS _LX5AWCheckHandle(LX5AWHandle *handle) {
  if (handle == nullptr) return LX5_ERR_NULL;
  if (handle->wMarker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  LX5AWEngineState *state = handle->pState;
  if (state == nullptr) return LX5_ERR_NULL;
  if (state->wMarker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  if (state->pSymbInfo == nullptr) return LX5_ERR_NULL;
  if (symbInfoMarker(state->pSymbInfo) != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  return LX5_OK;
}

LX5STATUS _LX5AWEnsureLanguage(LX5AWHandle *handle, u32 ldbNumber) {
  LX5AWEngineState *state = handle->pState;
  if (!state->bLDBEnabled) return LX5_ERR_NOT_INITIALISED;
  // The number alone is not enough: without the loaded marker the database is activated again.
  if (ldbNumber == state->dwLdbNumberLoading && handle->wLdbLoadedMarker == LX5InitMarker) {
    return LX5_OK;
  }
  return _LX5AWLdbActivate(handle, ldbNumber);
}

// A separator goes in before each word, so the words ab, c and a, bc feed different sequences.
// Empty words count too. Zero words and too large an n both give 0.
u32 _LX5AWHashContextWords(LX5AWHandle *handle, u32 n) {
  if (n > LX5AWContextWordCount) return 0;
  const LX5AWEngineState *state = handle->pState;
  u32 h = 0;
  for (u32 slot = 0; slot < n; ++slot) {
    const LX5AWContextWord &word = state->contextWords[slot];
    h = lx5HashStep(h, kContextWordSeparator);
    u16 length = word.wLength <= LX5AWWordCapacity ? word.wLength : LX5AWWordCapacity;
    for (u16 i = 0; i < length; ++i) h = lx5HashStep(h, word.wUnits[i]);
  }
  return h;
}
