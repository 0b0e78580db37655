// The record checks that open every Chinese engine call, and the mode test the engine's
// files share.
#include "chinese/cp_internal.h"

LX5STATUS _LX5_CP_CheckRecord(const LX5CPEngineRecord *record) {
  if (record == nullptr || record->systemMarker != LX5InitMarker) {
    return LX5_ERR_NOT_INITIALISED;
  }
  return LX5_OK;
}

LX5STATUS _LX5_CP_CheckRecordFull(const LX5CPEngineRecord *record) {
  LX5STATUS status = _LX5_CP_CheckRecord(record);
  if (status != LX5_OK) return status;
  return record->ldbMarker == LX5InitMarker ? LX5_OK : LX5_ERR_NOT_INITIALISED;
}

bool _LX5_CP_IsPhoneticMode(const LX5CPEngineRecord *record) {
  if (record == nullptr) return false;
  return record->inputMode == LX5CPModePinyin || record->inputMode == LX5CPModeBpmf ||
         record->inputMode == LX5CPModeDoublePinyin;
}
