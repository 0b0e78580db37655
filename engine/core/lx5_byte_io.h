// Engine-internal cursor readers and writers of big-endian integers, of the little-endian
// integers of stores kept in caller records, and of the 5-byte packed decimal float. Each
// returns the position after the value; the caller guarantees room.
#ifndef KV4_LX5_BYTE_IO_H
#define KV4_LX5_BYTE_IO_H

#include "core/lx5_types.h"

// The integer readers are inline: the database walks read through them node by node.
inline u32 _LX5_ReadU8(const u8 *buf, u32 pos, u8 *out) {
  *out = buf[pos];
  return pos + 1;
}
inline u32 _LX5_ReadU16(const u8 *buf, u32 pos, u16 *out) {
  *out = (u16)((buf[pos] << 8) | buf[pos + 1]);
  return pos + 2;
}
inline u32 _LX5_ReadU24(const u8 *buf, u32 pos, u32 *out) {
  *out = ((u32)buf[pos] << 16) | ((u32)buf[pos + 1] << 8) | buf[pos + 2];
  return pos + 3;
}
inline u32 _LX5_ReadU32(const u8 *buf, u32 pos, u32 *out) {
  *out = ((u32)buf[pos] << 24) | ((u32)buf[pos + 1] << 16) | ((u32)buf[pos + 2] << 8) |
         buf[pos + 3];
  return pos + 4;
}
u32 _LX5_ReadFloat(const u8 *buf, u32 pos, f32 *out);

u32 _LX5_WriteU8(u8 *buf, u32 pos, u8 value);
u32 _LX5_WriteU16(u8 *buf, u32 pos, u16 value);
u32 _LX5_WriteU24(u8 *buf, u32 pos, u32 value);
u32 _LX5_WriteU32(u8 *buf, u32 pos, u32 value);
u32 _LX5_WriteFloat(u8 *buf, u32 pos, f32 value);

u32 _LX5_ReadU16LE(const u8 *buf, u32 pos, u16 *out);
u32 _LX5_ReadU32LE(const u8 *buf, u32 pos, u32 *out);
u32 _LX5_WriteU16LE(u8 *buf, u32 pos, u16 value);
u32 _LX5_WriteU32LE(u8 *buf, u32 pos, u32 value);

#endif
