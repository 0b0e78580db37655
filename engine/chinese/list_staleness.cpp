// Whether the built phrase list still stands: the phrase stores' update counters against
// those the last build saw, the record's stale marks and a pending trace rebuild.
#include "chinese/cp_internal.h"
#include "core/lx5_byte_io.h"

namespace {

const u32 kUpdateCounterAt = 4;

bool StoreChanged(const LX5CPUdbDescriptor &descriptor) {
  const u8 *image = descriptor.image.get();
  if (image == nullptr) return false;
  u32 counter = 0;
  _LX5_ReadU32(image, kUpdateCounterAt, &counter);
  return counter != descriptor.buildSeenCounter;
}

}  // namespace

LX5STATUS LX5_CP_CheckListStale(const LX5CPEngineRecord *record) {
  if (StoreChanged(record->udb) || StoreChanged(record->mdb) ||
      record->changeFlags.contextChanged != 0 || record->changeFlags.listRebuild != 0) {
    return LX5_ERR_LIST_UNAVAILABLE;
  }
  if (record->trace.pending != 0) return LX5_ERR_REBUILD_FIRST;
  return LX5_OK;
}
