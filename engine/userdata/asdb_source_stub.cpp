// The user's auto-substitutions as a word source, until the ASDB is built: nothing offered.
#include "userdata/ud_internal.h"

// TODO(kv4): offer the entries whose shortcut fits the typed keys.
LX5STATUS _LX5AWASDBAddCandidates(LX5AWHandle *handle, u16 start, u16 length, u32 compoundType) {
  (void)handle;
  (void)start;
  (void)length;
  (void)compoundType;
  return LX5_OK;
}
