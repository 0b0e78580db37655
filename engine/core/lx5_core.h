// Public interface of the engine foundation: version text, build-parameter check and
// (as they arrive) the symbol input buffer and character services.
#ifndef KV4_LX5_CORE_H
#define KV4_LX5_CORE_H

#include "core/lx5_chars.h"
#include "core/lx5_symbinfo.h"
#include "core/lx5_types.h"

enum { LX5BuildParamTypeCount = 14 };

// Compares the host's type sizes (14 pointers), symbol record size and symbol buffer size
// with the engine's, writes the engine's value where they differ and returns a mask of the
// differing positions (bit 14 symbol record, bit 15 buffer); -1 when a pointer is null.
i32 LX5_CheckCompileParameters(u8 *typeSizes[LX5BuildParamTypeCount], u16 *symbRecordSize,
                               u32 *symbInfoSize);

// Writes the engine's 42-unit version text (no terminator). 9 null pointer, 8 capacity < 100.
LX5STATUS LX5GetCodeVersion(u16 *buffer, u16 capacity, u16 *length);

#endif
