// The integer square root of the recognition core: the floor of the square root of a u32,
// found bit by bit without division.
#include "hwr_internal.h"

u32 isqrt32(u32 value) {
  u32 root = 0;
  u32 bit = 1u << 30;  // the highest power of four a u32 holds
  while (bit > value) bit >>= 2;
  while (bit != 0) {
    if (value >= root + bit) {
      value -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}
