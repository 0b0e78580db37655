// Matching of input symbols against syllable letters, until it is built: letters are equal
// only when they are the same letter.
#include "chinese/methods/cs_internal.h"

// TODO(kv4): N/L, R/L and F/H under mask bits 3-5 from the table of letters F to R.
LX5Bool LX5_CP_SymbMohuEqual(u16 mohuMask, u8 a, u8 b) {
  (void)mohuMask;
  return a == b;
}
