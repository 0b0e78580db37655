// Access primitives of the active LDB image: decimal numbers, the checksum range, the
// module chain and the character index.
#include "aw/aw_internal.h"
#include "core/lx5_base.h"
#include "core/lx5_hash_step.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"

// Reads five bytes: a sign, a 16-bit whole part and a 16-bit fraction that is divided by
// 10^digits. With digits 2, the bytes 1, 0, 2, 0, 5 give -(2 + 5/100) = -2.05.
f32 _LX5AWLdbReadDecimal(LX5AWHandle *handle, u32 offset, u8 digits) {
  u8 sign = _LX5AWLdbReadU8(handle, offset);
  f32 value = (f32)_LX5AWLdbReadU16(handle, offset + 1) +
              (f32)_LX5AWLdbReadU16(handle, offset + 3) / _LX5_Pow(10.0f, (f32)digits);
  return sign != 0 ? -value : value;
}

// Continues from the value already in *hash, so successive ranges can be chained; a start at or
// past the image's end leaves it unchanged.
void _LX5AWLdbHashRange(LX5AWHandle *handle, u32 *hash, u32 start, u32 count) {
  u32 size = handle->dwLdbSize;
  if (start >= size) return;
  // Compared by subtraction because start + count could wrap in 32 bits; the test above keeps size
  // - start above zero.
  if (count > size - start) count = size - start;
  const u8 *p = handle->pLdbData + start;
  u32 h = *hash;
  for (u32 i = 0; i < count; ++i) h = lx5HashStep(h, p[i]);
  *hash = h;
}

u8 _LX5AWLdbModuleCount(LX5AWHandle *handle) {
  u8 format = _LX5AWLdbReadU8(handle, LdbOffFormat);
  u8 count = _LX5AWLdbReadU8(handle, LdbOffModuleCount);
  // Formats up to 3 hold the count in the upper six bits, so a byte of 0x16 means 5 modules.
  return format <= LdbFormat ? (u8)(count >> 2) : count;
}

u32 _LX5AWLdbModuleLength(LX5AWHandle *handle, u32 moduleOffset) {
  return _LX5AWLdbReadU24(handle, moduleOffset + 1);
}

u32 _LX5AWLdbFindModule(LX5AWHandle *handle, u8 type) {
  const LdbCharTable &table = handle->pState->ldb.charTable;
  // The chain starts at the offset stored after those of the streams, so the character table must
  // be loaded first.
  u32 p = table.dwStreamOffsets[table.bStreamCount];
  u8 count = _LX5AWLdbModuleCount(handle);
  for (u8 i = 0; i < count; ++i) {
    if (_LX5AWLdbReadU8(handle, p) == type) return p;
    // The length runs from one module's type byte to the next, header included.
    p += _LX5AWLdbModuleLength(handle, p);
  }
  return 0;
}

u16 _LX5AWLdbFindCharLinear(const LX5AWEngineState *state, u16 character) {
  const LdbCharTable &table = state->ldb.charTable;
  for (u16 m = 0; m < table.wCharCount && m < LdbMaxChars; ++m) {
    if (table.wChars[m] == character) return m;
  }
  return 0xFFFF;
}

u16 _LX5AWLdbCharIndex(const LX5AWEngineState *state, u16 character) {
  const LdbCharTable &table = state->ldb.charTable;
  if (character < 256) return table.wCharIndex[character];
  // Characters from 256 up have no direct table; the range test spares most absent ones the linear
  // scan.
  if (table.wHighCount == 0 || character < table.wHighMin || character > table.wHighMax) {
    return 0xFFFF;
  }
  return _LX5AWLdbFindCharLinear(state, character);
}
