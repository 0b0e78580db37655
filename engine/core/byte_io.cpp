// Cursor readers and writers: big-endian for the exchange formats, little-endian for stores
// kept in caller records, and the 5-byte packed decimal float; chained on one position.
#include "core/lx5_base.h"
#include "core/lx5_byte_io.h"

u32 _LX5_WriteU8(u8 *buf, u32 pos, u8 value) {
  buf[pos] = value;
  return pos + 1;
}

u32 _LX5_WriteU16(u8 *buf, u32 pos, u16 value) {
  buf[pos] = (u8)(value >> 8);
  buf[pos + 1] = (u8)value;
  return pos + 2;
}

u32 _LX5_WriteU24(u8 *buf, u32 pos, u32 value) {
  buf[pos] = (u8)(value >> 16);
  buf[pos + 1] = (u8)(value >> 8);
  buf[pos + 2] = (u8)value;
  return pos + 3;
}

u32 _LX5_WriteU32(u8 *buf, u32 pos, u32 value) {
  buf[pos] = (u8)(value >> 24);
  buf[pos + 1] = (u8)(value >> 16);
  buf[pos + 2] = (u8)(value >> 8);
  buf[pos + 3] = (u8)value;
  return pos + 4;
}

namespace {
const f64 kMaxMantissa = 16777215.0;
const int kMaxExponent = 60;
}  // namespace

u32 _LX5_ReadFloat(const u8 *buf, u32 pos, f32 *out) {
  u8 sign;
  u8 exponent;
  u32 mantissa;
  pos = _LX5_ReadU8(buf, pos, &sign);
  pos = _LX5_ReadU8(buf, pos, &exponent);
  pos = _LX5_ReadU24(buf, pos, &mantissa);
  f32 value = (f32)((f64)mantissa * (f64)_LX5_Pow(10.0f, (f32)(i8)exponent));
  *out = sign != 0 ? -value : value;
  return pos;
}

u32 _LX5_WriteFloat(u8 *buf, u32 pos, f32 value) {
  const u8 sign = value < 0.0f ? 1 : 0;
  f64 b = value < 0.0f ? -(f64)value : (f64)value;
  int e = 0;
  // Scale to a mantissa of seven to eight significant digits below 2^24.
  while (b < kMaxMantissa && e > -kMaxExponent) {
    b *= 10.0;
    --e;
  }
  while (b > kMaxMantissa && e < kMaxExponent) {
    b /= 10.0;
    ++e;
  }
  if (!(b <= kMaxMantissa)) b = kMaxMantissa;  // infinity or NaN: keep the u24 conversion defined
  pos = _LX5_WriteU8(buf, pos, sign);
  pos = _LX5_WriteU8(buf, pos, (u8)(i8)e);
  return _LX5_WriteU24(buf, pos, (u32)b);
}

u32 _LX5_ReadU16LE(const u8 *buf, u32 pos, u16 *out) {
  *out = (u16)(buf[pos] | (buf[pos + 1] << 8));
  return pos + 2;
}

u32 _LX5_ReadU32LE(const u8 *buf, u32 pos, u32 *out) {
  *out = buf[pos] | ((u32)buf[pos + 1] << 8) | ((u32)buf[pos + 2] << 16) |
         ((u32)buf[pos + 3] << 24);
  return pos + 4;
}

u32 _LX5_WriteU16LE(u8 *buf, u32 pos, u16 value) {
  buf[pos] = (u8)value;
  buf[pos + 1] = (u8)(value >> 8);
  return pos + 2;
}

u32 _LX5_WriteU32LE(u8 *buf, u32 pos, u32 value) {
  buf[pos] = (u8)value;
  buf[pos + 1] = (u8)(value >> 8);
  buf[pos + 2] = (u8)(value >> 16);
  buf[pos + 3] = (u8)(value >> 24);
  return pos + 4;
}
