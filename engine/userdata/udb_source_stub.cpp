// The user dictionary as a word source, until it is built: nothing offered.
#include "userdata/ud_internal.h"

// TODO(kv4): offer the user and reorder words of the segment length, scored by frequency.
LX5STATUS _LX5AWUDBAddCandidates(LX5AWHandle *handle, u8 kindFilter, u16 start, u16 length,
                                 u32 compoundType) {
  (void)handle;
  (void)kindFilter;
  (void)start;
  (void)length;
  (void)compoundType;
  return LX5_OK;
}
