// The Chinese engine's build-parameter check: the core check, then the size of the
// Chinese engine record.
#include "chinese/cp_internal.h"

i32 LX5CPCheckCompileParameters(u8 *typeSizes[LX5BuildParamTypeCount], u16 *symbRecordSize,
                                u32 *symbInfoSize, u32 *recordSize) {
  if (recordSize == nullptr) return -1;
  i32 mask = LX5_CheckCompileParameters(typeSizes, symbRecordSize, symbInfoSize);
  if (*recordSize != LX5CPRecordSize) {
    *recordSize = LX5CPRecordSize;
    mask |= 0x10000;
  }
  return mask;
}
