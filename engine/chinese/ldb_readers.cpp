// In-place reading of a slot's database image: the read-callback request that fills in the
// image's base and size (the readers at absolute offsets are inline in the header).
#include "chinese/cp_ldb.h"
#include "core/lx5_byte_io.h"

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
