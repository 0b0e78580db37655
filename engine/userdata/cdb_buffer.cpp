// The context database's buffer: attaching, detaching and resetting the host's ring of recent
// text.
#include "aw/aw_internal.h"
#include "userdata/cdb_ring.h"
#include "userdata/lx5_userdata.h"

LX5STATUS LX5AWCDBInit(LX5AWHandle *handle, u16 *buffer, u16 size, LX5AWDBWriteCallback callback) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if ((buffer == nullptr) != (size == 0)) return LX5_ERR_NULL;
  LX5AWEngineState *state = handle->pState;
  if (buffer != nullptr) {
    if (size < CdbMinSize || size % 2 != 0) return LX5_ERR_BUFFER_SIZE;
    if (state->pDLMImage != nullptr) return LX5_ERR_CONFLICT;
  }

  // A buffer given while another is attached replaces it: the call attaches the new one, so
  // it answers success.
  state->pCDB = reinterpret_cast<u8 *>(buffer);
  handle->pCDBWriteCallback = callback;
  if (buffer != nullptr) {
    const u8 *cdb = state->pCDB;
    const u32 ring = (size - CdbOffRing) / 2;
    if (_LX5AWCDBGet16(cdb, CdbOffSize) != size ||
        _LX5AWCDBGet16(cdb, CdbOffWriteIndex) >= ring) {
      status = _LX5AWCDBPut16(handle, CdbOffSize, size);
      if (status == LX5_OK) status = LX5AWCDBReset(handle);
    }
  }
  if (status == LX5_OK) status = _LX5AWCDBAddBreak(handle);
  state->bCDBEnabled = buffer != nullptr ? 1 : 0;
  return status;
}

LX5STATUS LX5AWCDBReset(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (handle->pState->pCDB == nullptr) return LX5_ERR_NO_CDB;
  status = _LX5AWCDBCountUpdate(handle, 0);
  if (status == LX5_OK) status = _LX5AWCDBPut16(handle, CdbOffWriteIndex, 0);
  if (status == LX5_OK) status = _LX5AWCDBClearRing(handle);
  if (status == LX5_OK) status = _LX5AWCDBWriteContext(handle);
  return status;
}
