// Engine-internal cursor readers and writers of big-endian integers and the 5-byte packed
// decimal float, and little-endian accessors; the caller guarantees room.
#ifndef KV4_LX5_BYTE_IO_H
#define KV4_LX5_BYTE_IO_H

#include "core/lx5_types.h"

u32 _LX5_ReadU8(const u8 *buf, u32 pos, u8 *out);
u32 _LX5_ReadU16(const u8 *buf, u32 pos, u16 *out);
u32 _LX5_ReadU24(const u8 *buf, u32 pos, u32 *out);
u32 _LX5_ReadU32(const u8 *buf, u32 pos, u32 *out);
u32 _LX5_ReadFloat(const u8 *buf, u32 pos, f32 *out);

u32 _LX5_WriteU8(u8 *buf, u32 pos, u8 value);
u32 _LX5_WriteU16(u8 *buf, u32 pos, u16 value);
u32 _LX5_WriteU24(u8 *buf, u32 pos, u32 value);
u32 _LX5_WriteU32(u8 *buf, u32 pos, u32 value);
u32 _LX5_WriteFloat(u8 *buf, u32 pos, f32 value);

// Little-endian values at a place, for the user-data buffers that keep their fields in the
// byte order of the shipped targets; unaligned, byte by byte.
inline u16 _LX5_GetLE16(const u8 *p) { return (u16)(p[0] | (p[1] << 8)); }
inline u32 _LX5_GetLE32(const u8 *p) {
  return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}
inline void _LX5_PutLE16(u8 *p, u16 value) {
  p[0] = (u8)value;
  p[1] = (u8)(value >> 8);
}
inline void _LX5_PutLE32(u8 *p, u32 value) {
  p[0] = (u8)value;
  p[1] = (u8)(value >> 8);
  p[2] = (u8)(value >> 16);
  p[3] = (u8)(value >> 24);
}

#endif
