// Lookup of a word in the host's outside word lists, until the host word sources are built.
// It finds no word.
#include "userdata/ud_internal.h"

// TODO(kv4): ask the host's MDB callback for the word (exact or lower case).
LX5STATUS _LX5AWMDBFindWord(LX5AWHandle *handle, const u16 *units, u16 count, u8 mode) {
  (void)handle;
  (void)units;
  (void)count;
  (void)mode;
  return LX5_ERR_NO_MORE_ENTRIES;
}
