// The link to an alphabetic engine, whose selection list serves the special phrases; a
// linked engine must have passed its own system start and have a database read callback.
#include "aw/aw_internal.h"
#include "chinese/cp_internal.h"

LX5STATUS LX5CPSetAW(LX5CPEngineRecord *record, LX5AWHandle *handle) {
  LX5STATUS status = _LX5_CP_CheckRecord(record);
  if (status != LX5_OK) return status;
  if (handle != nullptr &&
      (_LX5AWCheckHandle(handle) != LX5_OK || handle->pLdbReadCallback == nullptr)) {
    return LX5_ERR_PARAM;
  }
  record->specialPhraseEngine.set(handle);
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
  return LX5_OK;
}
