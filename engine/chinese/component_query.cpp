// The public component query: whether any open database reports a stroke id as a stroke
// component.
#include "chinese/cp_internal.h"
#include "chinese/methods/cs_internal.h"

LX5Bool LX5CPIsComponent(LX5CPEngineRecord *record, u16 strokeId) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return 0;
  for (u8 position = 0; position < record->activeSlotCount; ++position) {
    if (LX5_CP_IsComponent(record, _LX5_CP_Slot(record, position), strokeId)) return 1;
  }
  return 0;
}
