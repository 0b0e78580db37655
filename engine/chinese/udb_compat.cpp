// The compatibility of an attached phrase store with the main database, until the stores
// are built: nothing is ever attached, so every store fits.
#include "chinese/cp_internal.h"

// TODO(kv4): compare the store's compatibility id with the database's; detach and give 32.
LX5STATUS LX5_CP_CheckUdbCompat(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor) {
  (void)record;
  (void)descriptor;
  return LX5_OK;
}
