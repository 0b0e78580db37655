// The GDB word source of a traced input, until it is built: nothing is offered.
#include "aw/sellst_build.h"

// TODO(kv4): the symbol-plus-space pairs, then the GDB entries.
LX5STATUS _LX5AWGDBAddCandidates(LX5AWHandle *handle, u16 first, u16 length, u32 compoundType) {
  (void)handle;
  (void)first;
  (void)length;
  (void)compoundType;
  return LX5_OK;
}
