// Category databases beside the main one in slots 1-8: opening, closing (the slot order
// rotates so the open slots stay 1 to count - 1), priority, listing, and the slot helpers.
#include <string.h>

#include "chinese/cp_ldb.h"
#include "chinese/methods/cs_internal.h"

namespace {

// The three checks every category call opens with.
LX5STATUS CheckCategoryCall(const LX5CPEngineRecord *record, u32 ldbNumber, u16 categoryId) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (ldbNumber != record->ldbNumber) return LX5_ERR_LANGUAGE;
  if (categoryId < LX5CPFirstCategoryId) return LX5_ERR_CP_DB_VERSION;
  return LX5_OK;
}

// What the list was built from changed.
void DropBuiltList(LX5CPEngineRecord *record) {
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
  LX5_CP_SelectionHistInit(&record->selections);
}

// Zeroes the slot at that position and moves the slots behind it one place down, the freed
// slot area going to the new end.
void CloseSlot(LX5CPEngineRecord *record, u8 position) {
  _LX5_CP_ClearSlot(_LX5_CP_Slot(record, position));
  u8 freed = record->slotOrder[position];
  --record->activeSlotCount;
  for (u8 i = position; i < record->activeSlotCount; ++i) {
    record->slotOrder[i] = record->slotOrder[i + 1];
  }
  record->slotOrder[record->activeSlotCount] = freed;
  DropBuiltList(record);
}

// Obtains, checks and caches the image of the category in the slot at that position.
LX5STATUS OpenSlot(LX5CPEngineRecord *record, u8 position, u16 categoryId) {
  LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  slot->categoryId = categoryId;
  // The read callback learns from the record which category it must serve.
  u16 opening = record->categoryId;
  record->categoryId = categoryId;
  LX5STATUS status = LX5_CP_InitDirectLdbAccess(record, position);
  record->categoryId = opening;
  if (status == LX5_OK) status = LX5_CP_CheckLdb(record, position, categoryId);
  if (status == LX5_OK) status = LX5_CP_CacheLdbData(record, position);
  if (status == LX5_OK && _LX5_CP_IsPhoneticMode(record)) {
    status = LX5_CS_SBIInit(record, record->inputMode, position);
    if (status == LX5_ERR_MODE) status = LX5_ERR_FEATURE_OFF;
  }
  return status;
}

}  // namespace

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

LX5STATUS LX5CPActivateCatDB(LX5CPEngineRecord *record, u32 ldbNumber, u16 categoryId) {
  LX5STATUS status = CheckCategoryCall(record, ldbNumber, categoryId);
  if (status != LX5_OK) return status;
  u8 position = _LX5_CP_FindCatSlot(record, categoryId);
  if (position == LX5CPNoIndex) {
    if (record->activeSlotCount >= LX5CPSlotCount) return LX5_ERR_FULL;
    position = record->activeSlotCount++;
  }
  status = OpenSlot(record, position, categoryId);
  if (status != LX5_OK) {
    CloseSlot(record, position);
    return status;
  }
  DropBuiltList(record);
  return LX5_OK;
}

LX5STATUS LX5CPDeactivateCatDB(LX5CPEngineRecord *record, u32 ldbNumber, u16 categoryId) {
  LX5STATUS status = CheckCategoryCall(record, ldbNumber, categoryId);
  if (status != LX5_OK) return status;
  u8 position = _LX5_CP_FindCatSlot(record, categoryId);
  if (position == LX5CPNoIndex) return LX5_ERR_REBUILD_FIRST;
  CloseSlot(record, position);
  return LX5_OK;
}

LX5STATUS LX5CPSetPriorityCatDB(LX5CPEngineRecord *record, u32 ldbNumber, u16 categoryId,
                                u32 priorityType) {
  LX5STATUS status = CheckCategoryCall(record, ldbNumber, categoryId);
  if (status != LX5_OK) return status;
  u8 position = _LX5_CP_FindCatSlot(record, categoryId);
  if (position == LX5CPNoIndex) return LX5_ERR_CP_DB_VERSION;
  LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  if (slot->priorityType == priorityType) return LX5_ERR_REBUILD_FIRST;
  slot->priorityType = priorityType;
  DropBuiltList(record);
  return LX5_OK;
}

LX5STATUS LX5CPGetActivatedCatID(LX5CPEngineRecord *record, u16 *count, u16 *ids, u16 capacity) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (count == nullptr) return LX5_ERR_PARAM;
  *count = (u16)(record->activeSlotCount - 1);
  if (ids == nullptr) return LX5_OK;
  for (u16 i = 0; i < *count && i < capacity; ++i) {
    ids[i] = _LX5_CP_Slot(record, (u8)(i + 1))->categoryId;
  }
  return LX5_OK;
}
