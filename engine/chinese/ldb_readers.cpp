// In-place reading of a slot's database image: the big-endian readers at absolute offsets
// and the read-callback request that fills in the image's base and size.
#include "chinese/cp_ldb.h"
#include "core/lx5_byte_io.h"

u8 LX5_CP_LdbReadByte(const LX5CPLdbSlot *slot, u32 offset) { return slot->base.get()[offset]; }

u16 LX5_CP_LdbReadWord(const LX5CPLdbSlot *slot, u32 offset) {
  u16 value;
  _LX5_ReadU16(slot->base.get(), offset, &value);
  return value;
}

u32 LX5_CP_LdbRead3Byte(const LX5CPLdbSlot *slot, u32 offset) {
  u32 value;
  _LX5_ReadU24(slot->base.get(), offset, &value);
  return value;
}

u32 LX5_CP_LdbReadDWord(const LX5CPLdbSlot *slot, u32 offset) {
  u32 value;
  _LX5_ReadU32(slot->base.get(), offset, &value);
  return value;
}

LX5STATUS LX5_CP_LdbReadMultiBytes(const LX5CPLdbSlot *slot, u32 offset, u32 length,
                                   const u8 **out) {
  (void)length;
  *out = slot->base.get() + offset;
  return LX5_OK;
}

LX5STATUS LX5_CP_InitDirectLdbAccess(LX5CPEngineRecord *record, u8 position) {
  const void *base = nullptr;
  u32 size = 0;
  LX5STATUS status = record->readCallback.get()(record, &base, &size);
  if (status != LX5_OK) return status;
  LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  slot->base.set(static_cast<const u8 *>(base));
  // An image without an address holds nothing the engine may read.
  slot->size = base != nullptr ? size : 0;
  return LX5_OK;
}
