// The compatibility of a user phrase store with the main database: the id that ties stored
// ids to the database they came from, and the check that detaches a store of another one.
#include "chinese/cp_ldb.h"
#include "chinese/cp_udb.h"

u16 _LX5_CP_UdbCompatId(const LX5CPEngineRecord *record) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  u32 id = (u32)LX5_CP_LdbReadByte(slot, LX5CPHdrContentVersion) * 4096 |
           (u32)LX5_CP_LdbReadByte(slot, LX5CPHdrContentVersion + 1) * 256;
  if (LX5_CP_LdbReadByte(slot, LX5CPHdrContentVersion + 2) != 0) id |= 128;
  if (slot->strokeBlock != 0) id |= 64;
  if (slot->bpmfBlock != 0) id |= 32;
  if (slot->pinyinBlock != 0) id |= 16;
  id |= (u32)(LX5_CP_LdbReadByte(slot, LX5CPHdrLanguageLow) - LX5CPLdbFirst) * 4;
  id |= (u32)LX5_CP_LdbReadByte(slot, LX5CPHdrContentVersion + 3) >> 6;
  return (u16)id;
}

LX5STATUS LX5_CP_CheckUdbCompat(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor) {
  if (descriptor->image.get() == nullptr) return LX5_OK;
  if (_LX5_CP_UdbReadU16(descriptor, LX5CPUdbCompatAt) == _LX5_CP_UdbCompatId(record)) {
    return LX5_OK;
  }
  descriptor->image.set(nullptr);
  _LX5_CP_UdbChanged(record);
  return LX5_ERR_NO_UDB;
}
