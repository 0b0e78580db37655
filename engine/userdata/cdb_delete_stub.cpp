// Removal of a word from the context ring, until the context database is built. There is
// no ring, so nothing is removed.
#include "userdata/ud_internal.h"

// TODO(kv4): remove every occurrence of the word from the CDB ring.
LX5STATUS _LX5AWCDBDeleteWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  (void)handle;
  (void)units;
  (void)length;
  return LX5_OK;
}
