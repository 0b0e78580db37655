// Attaching the host's RUDB buffer (reset when it is empty or does not match its header and
// checksum) and emptying it into ten regions of a marker and one free block each.
#include "userdata/rudb_store.h"

namespace {

// Writes the empty layout of a buffer whose size field is set.
void resetBuffer(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pRUDB;
  u32 area = _LX5AWRUDBArea(buffer);
  u32 share = area / RudbRegionCount;
  _LX5AWRUDBPutField(handle, RudbOffUserCount, 0);
  _LX5AWRUDBPutField(handle, RudbOffReorderCount, 0);
  _LX5AWRUDBPutField(handle, RudbOffThreshold, RudbResetThreshold);
  _LX5AWRUDBPutField(handle, RudbOffFree, (u16)(area - RudbRegionCount));
  u16 ignored = 0;
  for (u32 i = 0; i < RudbRegionCount; ++i) {
    u32 start = share * i;
    u32 length = i + 1 < RudbRegionCount ? share : area - start;
    _LX5AWRUDBPutField(handle, RudbOffRegions + 2 * i, (u16)start);
    ignored = _LX5AWRUDBWriteHeader(handle, start, 1, RudbKindFree, ignored);
    ignored = _LX5AWRUDBWriteHeader(handle, start + 1, (u16)(length - 1), RudbKindFree, ignored);
  }
  _LX5AWRUDBPutField(handle, RudbOffChecksum, _LX5AWRUDBChecksum(handle));
  _LX5AWRUDBPutField(handle, RudbOffUpdates, 0);
  _LX5AWRUDBClearCursor(state);
}

}  // namespace

LX5STATUS LX5AWRUDBReset(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (handle->pState->pRUDB == nullptr) return LX5_ERR_NO_UDB;
  RudbWriteScope scope(handle->pState);
  resetBuffer(handle);
  return scope.Finish(LX5_OK);
}

LX5STATUS LX5AWRUDBInit(LX5AWHandle *handle, u16 *buffer, u16 size, LX5AWDBWriteCallback callback) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if ((buffer == nullptr) != (size == 0)) return LX5_ERR_NULL;
  LX5AWEngineState *state = handle->pState;
  if (buffer != nullptr && state->pDLMImage != nullptr) return LX5_ERR_CONFLICT;
  if (buffer != nullptr && size < RudbMinSize) return LX5_ERR_BUFFER_SIZE;

  // A buffer attached over another simply replaces it.
  handle->pRUDBWriteCallback = callback;
  state->pRUDB = (u8 *)buffer;
  RudbWriteScope scope(state);
  if (buffer != nullptr) {
    _LX5AWRUDBClearCursor(state);
    const u8 *bytes = state->pRUDB;
    bool empty = _LX5AWRUDBGetField(bytes, RudbOffUserCount) == 0 &&
                 _LX5AWRUDBGetField(bytes, RudbOffReorderCount) == 0;
    bool otherSize = _LX5AWRUDBGetField(bytes, RudbOffSize) != size;
    if (empty || otherSize ||
        _LX5AWRUDBChecksum(handle) != _LX5AWRUDBGetField(bytes, RudbOffChecksum)) {
      _LX5AWRUDBPutField(handle, RudbOffSize, size);
      // Every position is taken modulo the stored size, so a size the writer did not store
      // leaves a buffer that cannot be used.
      if (_LX5AWRUDBGetField(bytes, RudbOffSize) != size) {
        state->pRUDB = nullptr;
        state->bUDBEnabled = 0;
        LX5STATUS failed = scope.Finish(LX5_OK);
        return failed != LX5_OK ? failed : LX5_ERR_FAIL;
      }
      resetBuffer(handle);
    }
  }
  state->bUDBEnabled = buffer != nullptr ? 1 : 0;
  return scope.Finish(LX5_OK);
}
