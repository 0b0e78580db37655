// Category databases beside the main one: closing them all, finding the slot that holds a
// category id, and clearing a slot.
#include <string.h>

#include "chinese/cp_internal.h"

void _LX5_CP_ClearSlot(LX5CPLdbSlot *slot) { memset(slot, 0, sizeof(*slot)); }

void LX5_CP_FreeCategoryDBs(LX5CPEngineRecord *record) {
  for (u8 position = 1; position < LX5CPSlotCount; ++position) {
    _LX5_CP_ClearSlot(_LX5_CP_Slot(record, position));
  }
}

u8 _LX5_CP_FindCatSlot(const LX5CPEngineRecord *record, u16 categoryId) {
  for (u8 position = 0; position < LX5CPSlotCount; ++position) {
    if (_LX5_CP_Slot(record, position)->categoryId == categoryId) return position;
  }
  return LX5CPNoIndex;
}
