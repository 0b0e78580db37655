// Hexadecimal and decimal digits as UTF-16 units, for the version texts.
#include "core/lx5_base.h"

static const char kHexDigits[] = "0123456789ABCDEF";

void _LX5_PutHexByte(u8 value, u16 *out) {
  out[0] = (u16)kHexDigits[value >> 4];
  out[1] = (u16)kHexDigits[value & 0x0F];
}

u32 _LX5_NumberToDigits(u32 value, u16 *out, u32 *count) {
  u16 reversed[10];
  u32 n = 0;
  do {
    reversed[n++] = (u16)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (u32 i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  *count = n;
  return n;
}
