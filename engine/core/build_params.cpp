// The build-parameter check through which a host verifies it was compiled with the engine's
// type and record sizes, and the engine's code version text.
#include "core/lx5_base.h"
#include "core/lx5_core.h"

namespace {

// The host passes in its own sizes, and each one that differs is overwritten with the engine's
// size and reported as a bit in the returned mask. The version text is built separately, from a
// fixed prefix and the build number in hexadecimal.
const u8 kEngineTypeSizes[LX5BuildParamTypeCount] = {
    sizeof(u8),     sizeof(u16),     sizeof(u32),     sizeof(LX5UInt), sizeof(i8),
    sizeof(i16),    sizeof(i32),     sizeof(LX5Int),  sizeof(LX5Unit), sizeof(LX5Bool),
    sizeof(f32),    sizeof(LX5STATUS), sizeof(LX5LanguageId), sizeof(LX5KdbNumber),
};

const u16 kBuildNumber = 40110;
const char kVersionPrefix[] = "KV4 V09.05.00.03 14:11:29 Jul 10 2013 ";
// The terminator is left out and four hexadecimal digits are added; 40110 is 0x9CAE.
const u16 kVersionLength = sizeof(kVersionPrefix) - 1 + 4;
const u16 kVersionMinCapacity = 100;

}  // namespace

i32 LX5_CheckCompileParameters(u8 *typeSizes[LX5BuildParamTypeCount], u16 *symbRecordSize,
                               u32 *symbInfoSize) {
  if (typeSizes == nullptr || symbRecordSize == nullptr || symbInfoSize == nullptr) return -1;
  for (int i = 0; i < LX5BuildParamTypeCount; ++i) {
    // All pointers are checked before anything is written, so a return of -1 leaves the host's
    // values unchanged.
    if (typeSizes[i] == nullptr) return -1;
  }
  i32 mask = 0;
  for (int i = 0; i < LX5BuildParamTypeCount; ++i) {
    if (*typeSizes[i] != kEngineTypeSizes[i]) {
      *typeSizes[i] = kEngineTypeSizes[i];
      // Bits 0 to 13 follow the order of kEngineTypeSizes, and 14 and 15 are the two records. A
      // wrong u16 and a wrong LX5Symb size give 0x4002.
      mask |= 1 << i;
    }
  }
  if (*symbRecordSize != sizeof(LX5Symb)) {
    *symbRecordSize = (u16)sizeof(LX5Symb);
    mask |= 1 << 14;
  }
  if (*symbInfoSize != sizeof(LX5WordSymbInfo)) {
    *symbInfoSize = (u32)sizeof(LX5WordSymbInfo);
    mask |= 1 << 15;
  }
  return mask;
}

LX5STATUS LX5GetCodeVersion(u16 *buffer, u16 capacity, u16 *length) {
  if (buffer == nullptr || length == nullptr) return LX5_ERR_NULL;
  // The capacity must be at least 100 units even though the text is shorter.
  if (capacity < kVersionMinCapacity) return LX5_ERR_VERSION_BUFFER_SMALL;
  u16 n = 0;
  // No terminator is written; the host has to use the returned length.
  for (const char *c = kVersionPrefix; *c != '\0'; ++c) buffer[n++] = (u16)*c;
  _LX5_PutHexByte((u8)(kBuildNumber >> 8), buffer + n);
  _LX5_PutHexByte((u8)(kBuildNumber & 0xFF), buffer + n + 2);
  *length = kVersionLength;
  return LX5_OK;
}
