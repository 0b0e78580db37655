// The user's auto-substitution store (ASDB), until it is built: no shortcut matches.
#include "userdata/ud_internal.h"

// TODO(kv4): walk the bucket of the length and compare each shortcut, copying the stored one.
u16 _LX5AWASDBMatchShortcut(LX5AWHandle *handle, u16 *word, u16 length, u8 exact, u8 copy) {
  (void)handle;
  (void)word;
  (void)length;
  (void)exact;
  (void)copy;
  return 0;
}
