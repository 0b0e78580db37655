// The 65599 hash that keys words, names and exchange records throughout the engine.
#include "core/lx5_base.h"
#include "core/lx5_hash_step.h"

u32 _LX5_Hash(const u8 *data, u32 length) {
  u32 h = 0;
  for (u32 i = 0; i < length; ++i) h = lx5HashStep(h, data[i]);
  return h;
}

u32 _LX5_HashSymbs(const u16 *units, u32 count) {
  u32 h = 0;
  for (u32 i = 0; i < count; ++i) h = lx5HashStep(h, units[i]);
  return h;
}
