// The user allograph database: its entries as the recognizer reads them.
#include "hwr_core.h"

u32 allographCount(const VarnekRecognizerState *state) {
  // TODO(kv4): the entry count of the session's validated user allograph database.
  (void)state;
  return 0;
}

bool readAllographEntry(const VarnekRecognizerState *state, u32 index, VarnekAllographEntry *out) {
  // TODO(kv4): read entry index of the session's user allograph database.
  (void)state;
  (void)index;
  (void)out;
  return false;
}
