// The small byte routines the Chinese engine's files share: big-endian stores, an
// overlap-safe copy, an unsigned comparison, the id test and the trace-input test.
#include <string.h>

#include "chinese/cp_internal.h"
#include "core/lx5_byte_io.h"
#include "core/lx5_symb_int.h"

u8 *LX5_CP_WriteU16(u8 *buffer, u16 value) {
  _LX5_WriteU16(buffer, 0, value);
  return buffer;
}

u8 *LX5_CP_WriteU32(u8 *buffer, u32 value) {
  _LX5_WriteU32(buffer, 0, value);
  return buffer;
}

void LX5_CP_ByteMove(void *destination, const void *source, u32 length) {
  if (length != 0) memmove(destination, source, length);
}

i32 LX5_CP_MemCmp(const void *a, const void *b, u32 length) {
  if (length == 0) return 0;
  int order = memcmp(a, b, length);
  return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

LX5Bool _LX5_CP_AllIdsValid(const u16 *ids, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    if (ids[i] == LX5CPNoId) return 0;
  }
  return 1;
}

bool LX5_CP_InputContainsTrace(const LX5CPEngineRecord *record) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  if (info == nullptr || info->symbCount <= 1) return false;
  return _LX5HasTraceInput(info);
}
