// The context database as a word source, until it is built: nothing offered.
#include "userdata/ud_internal.h"

// TODO(kv4): offer the words that followed the context word in the ring.
LX5STATUS _LX5AWCDBAddCandidates(LX5AWHandle *handle, u16 start, u16 length, u32 compoundType) {
  (void)handle;
  (void)start;
  (void)length;
  (void)compoundType;
  return LX5_OK;
}
