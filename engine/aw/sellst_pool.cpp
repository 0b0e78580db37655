// The selection-list pool: its layout under one or two headers, the header switch and the
// clear of the active list.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_store.h"

namespace {

// In a split pool the first list may take at most half, so the second header is left with at least
// the other half.
const u32 kSplitCapacityMax = LX5AWPoolSize / 2;

// Sets the two defaults after the memset, since zero is not their resting value.
void resetLockedStem(SelLstHeader *header) {
  memset(&header->bLockedStemWord, 0, sizeof(header->bLockedStemWord));
  header->bLockedStemWord.info.bNoCompletion = LX5AWFreshNoCompletion;
  header->bLockedStemWord.info.bWordLanguage = LX5AWUnclassifiedLanguage;
}

// Gives a header the same slice of all four arrays, so one slot number names an entry and its two
// tree nodes. Count, order and tree roots are not set here; _LX5AWSelLstClear sets them for the
// active header.
void placeHeader(LX5AWEngineState *state, SelLstHeader *header, u32 first, u32 capacity) {
  header->dwCapacity = capacity;
  if (capacity == 0) {
    header->pIdentityNodes = nullptr;
    header->pRankNodes = nullptr;
    header->pOrder = nullptr;
    header->pEntries = nullptr;
    return;
  }
  header->pIdentityNodes = &state->identityNodes[first];
  header->pRankNodes = &state->rankNodes[first];
  header->pOrder = &state->dwOrder[first];
  header->pEntries = &state->entries[first];
}

}  // namespace

// A capacityA of 0 asks for the whole pool. With a pool of 256, a split request of 200 is cut to
// 128 and headerB starts at slot 128; a request of 100 leaves headerB 156 slots.
void _LX5AWSelLstSetupPool(LX5AWHandle *handle, u32 capacityA, u8 split) {
  LX5AWEngineState *state = handle->pState;
  u32 requested = capacityA == 0 ? LX5AWPoolSize : capacityA;
  u32 limit = split ? kSplitCapacityMax : LX5AWPoolSize;
  u32 capacity = requested < limit ? requested : limit;

  placeHeader(state, &state->headerA, 0, capacity);
  if (split) {
    placeHeader(state, &state->headerB, capacity, LX5AWPoolSize - capacity);
    state->pHeaderB = &state->headerB;
  } else {
    placeHeader(state, &state->headerB, 0, 0);
    state->pHeaderB = nullptr;
  }
  state->pActiveHeader = &state->headerA;
}

LX5STATUS _LX5AWSelLstUseSecondaryHeader(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  // Refusing an empty headerB keeps the active header from having null arrays.
  if (state->pActiveHeader != &state->headerA || state->headerB.dwCapacity == 0) return 1;
  state->pActiveHeader = &state->headerB;
  return 0;
}

LX5STATUS _LX5AWSelLstUsePrimaryHeader(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  if (state->pActiveHeader != &state->headerB) return 1;
  state->pActiveHeader = &state->headerA;
  return 0;
}

// Positions are relative to the active header, but the bitmap is indexed by pool slot, so both
// headers can share it. Slot 130 is bit 2 of word 4.
void _LX5AWSelLstNoteFilled(LX5AWEngineState *state, u32 from, u32 to) {
  SelLstHeader *header = state->pActiveHeader;
  if (header->dwCapacity == 0) return;
  if (to > header->dwCapacity) to = header->dwCapacity;
  const u32 first = (u32)(header->pEntries - state->entries);
  for (u32 s = first + from; s < first + to; ++s) {
    state->dwPoolSlotsFilled[s / 32] |= 1u << (s % 32);
  }
}

// Wipes the marked slots in runs, then resets the header, its order and its trees.
void _LX5AWSelLstClear(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  u32 capacity = header->dwCapacity;

  // Only slots written since their last wipe can differ from zero; the ones still counted
  // are written whoever wrote them.
  _LX5AWSelLstNoteFilled(state, 0, header->dwCount);
  const u32 first = capacity != 0 ? (u32)(header->pEntries - state->entries) : 0;
  u32 *filled = state->dwPoolSlotsFilled;
  for (u32 p = 0; p < capacity;) {
    const u32 s = first + p;
    if ((filled[s / 32] & (1u << (s % 32))) == 0) {
      ++p;
      continue;
    }
    u32 end = p + 1;
    while (end < capacity && (filled[(first + end) / 32] & (1u << ((first + end) % 32))) != 0) {
      ++end;
    }
    memset(&header->pEntries[p], 0, (end - p) * sizeof(SelLstWord));
    memset(&header->pIdentityNodes[p], 0, (end - p) * sizeof(SelLstTreeNode));
    memset(&header->pRankNodes[p], 0, (end - p) * sizeof(SelLstTreeNode));
    // Clears the marks of the wiped run only; those in the other header's slice must survive.
    for (u32 q = first + p; q < first + end; ++q) filled[q / 32] &= ~(1u << (q % 32));
    p = end;
  }
  header->dwFlags = 0;
  header->dwCount = 0;
  header->pWeakest = nullptr;
  resetLockedStem(header);
  // Position p names slot p again over the whole capacity, because sorting may have permuted it.
  for (u32 p = 0; p < capacity; ++p) header->pOrder[p] = p;
  // An empty tree ends at the shared sentinel, not at null.
  header->pIdentityRoot = &state->sentinel;
  header->pRankRoot = &state->sentinel;
  _LX5AWSelLstClearWordKeys(state);
  _LX5AWSelLstClearIdentity(state);
  state->dwDefaultIndex = LX5AWDefaultIndexNone;
}
