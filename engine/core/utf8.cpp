// UTF-8 encoding and decoding of single UTF-16 units; the engine meets UTF-8 only in
// keyboard texts and exchange formats, and keeps text as UTF-16 everywhere else.
#include "core/lx5_base.h"

u32 _LX5_Utf8Encode(u16 unit, u8 *out) {
  if (unit < 0x80) {
    out[0] = (u8)unit;
    return 1;
  }
  if (unit < 0x800) {
    out[0] = (u8)(0xC0 | (unit >> 6));
    out[1] = (u8)(0x80 | (unit & 0x3F));
    return 2;
  }
  out[0] = (u8)(0xE0 | (unit >> 12));
  out[1] = (u8)(0x80 | ((unit >> 6) & 0x3F));
  out[2] = (u8)(0x80 | (unit & 0x3F));
  return 3;
}

static bool isContinuation(u8 byte) { return (byte & 0xC0) == 0x80; }

u32 _LX5_Utf8Decode(const u8 *p, const u8 *end, u16 *out) {
  static const u32 kOffsets[5] = {0, 0, 0x3080, 0xE2080, 0x3C82080};
  // Nothing left to read: the lead byte itself would lie past the end.
  if (end != nullptr && p >= end) {
    *out = 0;
    return 0;
  }
  const u8 lead = p[0];
  u32 length = lead <= 0xBF ? 1 : lead <= 0xDF ? 2 : lead <= 0xEF ? 3 : 4;

  if (end != nullptr && p + length > end) {
    *out = 0;
    return (u32)(end - p);
  }
  if (length == 1) {
    // A continuation byte where a lead byte belongs is malformed, not a character.
    *out = isContinuation(lead) ? 0 : lead;
    return 1;
  }
  // Check each continuation byte before the next is read: a NUL or a new lead byte ends a
  // cut sequence there, so a NUL-terminated text is never read past its end.
  u32 value = lead;
  for (u32 i = 1; i < length; ++i) {
    if (!isContinuation(p[i])) {
      *out = 0;
      return i;
    }
    value = value * 64 + p[i];
  }
  value -= kOffsets[length];
  if (value > 0xFFFF) return 0;
  *out = (u16)value;
  return length;
}
