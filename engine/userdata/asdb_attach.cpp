// Attaching the host's ASDB buffer (with the check of a stored one) and its reset to the
// empty layout of six buckets.
#include <string.h>

#include "userdata/asdb_store.h"

namespace {

// The number the loaded language's record had, 0 when it has none.
u16 loadedRecordCount(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  u32 language = state->dwLdbNumberLoading;
  if ((language & 0xFF) == 0) return 0;
  u32 record = _LX5AWASDBFindLanguage(state->pASDB, language);
  return record != 0 ? _LX5AWASDBGet16(state->pASDB, record + AsdbRecordCount) : 0;
}

}  // namespace

LX5STATUS LX5AWASDBReset(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  u8 *buffer = state->pASDB;
  if (buffer == nullptr) return LX5_ERR_NO_ASDB;
  // A damaged buffer must not be walked by the set-up of a language that this loads.
  bool sound = _LX5AWASDBLayoutSound(buffer);
  if (!sound) state->pASDB = nullptr;
  (void)_LX5AWEnsureLanguage(handle, state->dwPrimaryLdb);
  state->pASDB = buffer;
  u16 noted = loadedRecordCount(handle);

  u32 size = _LX5AWASDBGet16(buffer, AsdbOffSize);
  u32 area = size - AsdbHeaderBytes;
  _LX5AWASDBPut16(handle, AsdbOffEntryCount, 0);
  _LX5AWASDBPut16(handle, AsdbOffFree, (u16)(area - AsdbResetReserve));
  static const u8 kZeros[AsdbLanguageRecordBytes] = {};
  for (u32 i = 0; i < AsdbLanguageCount; ++i) {
    _LX5AWASDBWrite(handle, buffer + _LX5AWASDBLanguageRecordAt(i), kZeros,
                    AsdbLanguageRecordBytes);
    _LX5AWASDBPut32(handle, AsdbOffLanguageList + 4 * i, 0);
  }
  u32 share = area / AsdbBucketCount;
  for (u32 i = 0; i < AsdbBucketCount; ++i) {
    u32 start = share * i;
    u32 length = i + 1 < AsdbBucketCount ? share : area - share * (AsdbBucketCount - 1);
    _LX5AWASDBPut16(handle, AsdbOffBuckets + 2 * i, (u16)start);
    _LX5AWASDBWriteRecordHeader(handle, start, AsdbKindFreeByte, 0, 0, 0);
    _LX5AWASDBWriteFree(handle, start + 1, length - 1, 0);
  }
  _LX5AWASDBPut16(handle, AsdbOffChecksum, _LX5AWASDBChecksum(handle));
  _LX5AWASDBClearCursor(state);

  if (noted != 0) _LX5AWASDBSetupLdbSubstitutions(handle, state->dwLdbNumberLoading, 1);
  (void)LX5AWSetUserDefinedAutoSubstitution(handle);
  (void)LX5AWSetLDBAutoSubstitution(handle);
  return LX5_OK;
}

LX5STATUS LX5AWASDBInit(LX5AWHandle *handle, LX5AWASDBBuffer *buffer, u16 size,
                        LX5AWDBWriteCallback callback) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if ((buffer == nullptr) != (size == 0)) return LX5_ERR_NULL;
  // Above the largest size a reset bucket's free run would not fit its 13-bit length.
  if (buffer != nullptr && (size < LX5AWASDBMinSize || size > LX5AWASDBMaxSize)) {
    return LX5_ERR_BUFFER_SIZE;
  }

  LX5AWEngineState *state = handle->pState;
  handle->pASDBWriteCallback = callback;
  state->pASDB = buffer;
  if (buffer != nullptr) {
    _LX5AWASDBClearCursor(state);
    // A stored buffer is kept only when its size, layout and checksum all hold.
    if (_LX5AWASDBGet16(buffer, AsdbOffSize) != size || !_LX5AWASDBLayoutSound(buffer) ||
        _LX5AWASDBGet16(buffer, AsdbOffChecksum) != _LX5AWASDBChecksum(handle)) {
      _LX5AWASDBPut16(handle, AsdbOffSize, size);
      LX5AWASDBReset(handle);
    }
    _LX5AWASDBSetupLdbSubstitutions(handle, state->dwLdbNumberLoading, 0);
    (void)LX5AWSetUserDefinedAutoSubstitution(handle);
  } else {
    _LX5AWASDBSetupLdbSubstitutions(handle, state->dwLdbNumberLoading, 0);
  }
  (void)LX5AWSetLDBAutoSubstitution(handle);
  state->bASDBEnabled = 1;
  return LX5_OK;
}
