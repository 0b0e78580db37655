// Learning into a user phrase store, until the stores are built: nothing is learned.
#include "chinese/cp_internal.h"

// TODO(kv4): find or insert the entry in its zone, making room, and count the learning.
bool LX5_CP_UdbUsePhrase_Base(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                              const u16 *ids, u8 count, u8 system, u8 source, u16 frequency,
                              bool mdb) {
  (void)record;
  (void)descriptor;
  (void)ids;
  (void)count;
  (void)system;
  (void)source;
  (void)frequency;
  (void)mdb;
  return false;
}
