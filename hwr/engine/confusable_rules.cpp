// Confusable-character rules: the measures of the ink that tell look-alike characters
// apart, and the rules that reorder a fresh candidate list by them.
#include "hwr_core.h"

u8 leftmostPoint(const u8 *stroke) {
  // TODO(kv4): the point code with the smallest x; the code 0 until then.
  (void)stroke;
  return 0;
}

u8 bottommostPoint(const u8 *stroke) {
  // TODO(kv4): the point code with the largest y; the code 0 until then.
  (void)stroke;
  return 0;
}
