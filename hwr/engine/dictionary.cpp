// Word dictionaries: the lookups that let dictionary words steer the candidate strings.
#include "hwr_core.h"

i32 dictionaryMatchString(VarnekRecognizerState *state, const u16 *units, i32 count, u32 *kind,
                          i32 mode) {
  // TODO(kv4): search the attached dictionary's word lists; no word matches until then.
  (void)state;
  (void)units;
  (void)count;
  (void)mode;
  *kind = 0;
  return -1;
}

i32 dictionaryScore(VarnekRecognizerState *state, VarnekStringCandidate *entry, const u16 *units,
                    i32 count, i32 length, i32 mode) {
  // TODO(kv4): score the string's tails against the attached dictionary; none matches.
  (void)state;
  (void)units;
  (void)count;
  (void)length;
  (void)mode;
  entry->dictionaryMatch = 0;
  return -1;
}
