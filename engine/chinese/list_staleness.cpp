// Whether the built phrase list still stands: the stores' update counters against those the
// last build took over, the record's stale marks and a pending trace rebuild.
#include "chinese/cp_internal.h"
#include "core/lx5_byte_io.h"

namespace {

const u32 kUpdateCounterAt = 4;

u32 UpdateCounter(const u8 *image) {
  u32 counter = 0;
  _LX5_ReadU32(image, kUpdateCounterAt, &counter);
  return counter;
}

}  // namespace

bool LX5_CP_StoreChanged(const LX5CPUdbDescriptor &descriptor) {
  const u8 *image = descriptor.image.get();
  return image != nullptr && UpdateCounter(image) != descriptor.buildSeenCounter;
}

void LX5_CP_RememberStoreCounters(LX5CPEngineRecord *record) {
  LX5CPUdbDescriptor *stores[2] = {&record->udb, &record->mdb};
  for (LX5CPUdbDescriptor *store : stores) {
    const u8 *image = store->image.get();
    if (image != nullptr) store->buildSeenCounter = UpdateCounter(image);
  }
}

LX5STATUS LX5_CP_CheckListStale(const LX5CPEngineRecord *record) {
  if (LX5_CP_StoreChanged(record->udb) || LX5_CP_StoreChanged(record->mdb) ||
      record->changeFlags.contextChanged != 0 || record->changeFlags.listRebuild != 0) {
    return LX5_ERR_LIST_UNAVAILABLE;
  }
  if (record->trace.pending != 0) return LX5_ERR_REBUILD_FIRST;
  return LX5_OK;
}
