// The host's outside word lists (MDB), until the host word sources are built: no word is
// found and none is offered.
#include "userdata/ud_internal.h"

// TODO(kv4): ask the host's MDB callback for the word (exact or lower case).
LX5STATUS _LX5AWMDBFindWord(LX5AWHandle *handle, const u16 *units, u16 count, u8 mode) {
  (void)handle;
  (void)units;
  (void)count;
  (void)mode;
  return LX5_ERR_NO_MORE_ENTRIES;
}

// TODO(kv4): ask the host's MDB callback for the words of the segment and offer each.
LX5STATUS _LX5AWMDBAddCandidates(LX5AWHandle *handle, u16 start, u16 length, u32 compoundType) {
  (void)handle;
  (void)start;
  (void)length;
  (void)compoundType;
  return LX5_OK;
}
