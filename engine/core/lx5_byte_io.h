// Engine-internal cursor readers and writers of big-endian integers, of the little-endian
// integers of stores kept in caller records, and of the 5-byte packed decimal float. Each
// returns the position after the value; the caller guarantees room.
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

u32 _LX5_ReadU16LE(const u8 *buf, u32 pos, u16 *out);
u32 _LX5_ReadU32LE(const u8 *buf, u32 pos, u32 *out);
u32 _LX5_WriteU16LE(u8 *buf, u32 pos, u16 value);
u32 _LX5_WriteU32LE(u8 *buf, u32 pos, u32 value);

#endif
