// System start of the alphabetic engine: the state initialisation with its registration in
// the symbol buffer, the handle set-up, and the build-parameter check.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/aw_settings.h"
#include "core/lx5_symb_int.h"

namespace {

// Brings an engine state and a handle into their starting condition. _LX5AWEngineStateInit clears
// the state, sets up the symbol buffer and enters the state in that buffer's module table;
// LX5AWSysInit runs it first and only then clears the handle, links it to the state and prepares
// the selection list. LX5AWCheckCompileParameters stands apart and compares the caller's
// capacities and structure sizes with those of this build.
const u8 kMinListSize = 16;
const u8 kMaxListSize = 32;

// Slot 0 when free or already ours, else slot 1 likewise; -1 when both hold other states.
int chooseModuleSlot(LX5WordSymbInfo *info, LX5AWEngineState *state) {
  for (int slot = LX5AWPrimarySlot; slot <= LX5AWSecondarySlot; ++slot) {
    void *held = info->moduleTable[slot];
    if (held == nullptr || held == state) return slot;
  }
  return -1;
}

}  // namespace

LX5STATUS _LX5AWEngineStateInit(LX5AWEngineState *state, LX5WordSymbInfo *symbInfo, u8 reset,
                                u8 listSize) {
  if (state == nullptr) return LX5_ERR_NULL;
  // With reset 0 a state that already carries the marker is kept as it is, and symbInfo and
  // listSize are not even looked at.
  if (reset == 0 && state->wMarker == LX5InitMarker) return LX5_OK;
  if (symbInfo == nullptr) return LX5_ERR_NULL;
  // Both limits are allowed, 16 and 32. The checks come before the memset, so a refused call
  // leaves the state untouched.
  if (listSize < kMinListSize || listSize > kMaxListSize) return LX5_ERR_RANGE;

  memset(state, 0, sizeof(*state));
  state->pASDB = nullptr;
  state->pCDB = nullptr;
  state->pRUDB = nullptr;
  state->pSymbInfo = symbInfo;

  LX5STATUS status = _LX5WordSymbSetup(symbInfo);
  if (status != LX5_OK) return status;

  int slot = chooseModuleSlot(symbInfo, state);
  if (slot < 0) return LX5_ERR_FAIL;
  symbInfo->moduleTable[slot] = state;

  state->dwListSize = listSize;
  _LX5AWApplyDefaultSettings(state);
  state->bStemResetPending = 1;
  state->bCharHashesEmptyFrom = LX5MaxSymbs;  // what the buffer held before is not known
  state->dwDlmIterSnapshot = 0xFFFFFFFFu;
  state->smartEdit.pText = nullptr;

  // Written last: after a failure further up the marker is still 0 from the memset, so the next
  // call with reset 0 runs the whole initialisation again.
  state->wMarker = LX5InitMarker;
  return LX5_OK;
}

LX5STATUS LX5AWSysInit(LX5AWHandle *handle, LX5AWEngineState *state, LX5WordSymbInfo *symbInfo,
                       u8 reset, u8 listSize, u32 integratorValue) {
  if (handle == nullptr || state == nullptr) return LX5_ERR_NULL;
  LX5STATUS status = _LX5AWEngineStateInit(state, symbInfo, reset, listSize);
  if (status != LX5_OK) return status;

  memset(handle, 0, sizeof(*handle));
  handle->dwIntegratorValue = integratorValue;
  handle->wMarker = LX5InitMarker;
  handle->wLdbLoadedMarker = 0;
  handle->pState = state;

  _LX5AWSelLstSetupPool(handle, 0, 0);
  _LX5AWSelLstClear(handle);
  _LX5AWTraceSysInit(handle);
  return LX5_OK;
}

i32 LX5AWCheckCompileParameters(u8 *typeSizes[LX5BuildParamTypeCount], u16 *symbRecordSize,
                                u32 *symbInfoSize, u8 *firstWordCapacity, u8 *secondWordCapacity,
                                u16 *wordInfoSize, u16 *handleSize, u32 *stateSize) {
  // The bits found by the core check are kept and the ones below are added to them; -1 means a
  // failed check and is passed on before anything is compared here.
  i32 mask = LX5_CheckCompileParameters(typeSizes, symbRecordSize, symbInfoSize);
  if (mask == -1 || firstWordCapacity == nullptr || secondWordCapacity == nullptr ||
      wordInfoSize == nullptr || handleSize == nullptr || stateSize == nullptr) {
    return -1;
  }
  // Each mismatch sets its own bit and also overwrites the caller's value with the one of this
  // build, so the caller can read the expected value. If only the handle size differs, 0x100000 is
  // added.
  if (*firstWordCapacity != LX5AWWordCapacity) {
    *firstWordCapacity = LX5AWWordCapacity;
    mask |= 0x20000;
  }
  if (*secondWordCapacity != LX5AWWordCapacity) {
    *secondWordCapacity = LX5AWWordCapacity;
    mask |= 0x40000;
  }
  if (*wordInfoSize != sizeof(LX5AWWordInfo)) {
    *wordInfoSize = (u16)sizeof(LX5AWWordInfo);
    mask |= 0x80000;
  }
  if (*handleSize != sizeof(LX5AWHandle)) {
    *handleSize = (u16)sizeof(LX5AWHandle);
    mask |= 0x100000;
  }
  if (*stateSize != sizeof(LX5AWEngineState)) {
    *stateSize = (u32)sizeof(LX5AWEngineState);
    mask |= 0x200000;
  }
  return mask;
}
