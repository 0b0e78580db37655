// One step of the 65599 hash, usable in constant expressions so that tables keyed by a
// name's hash can be written with the name beside it.
#ifndef KV4_LX5_HASH_STEP_H
#define KV4_LX5_HASH_STEP_H

#include "core/lx5_types.h"

constexpr u32 lx5HashStep(u32 h, u32 element) { return element + 65599u * h; }

constexpr u32 lx5HashName(const char *name) {
  u32 h = 0;
  while (*name != '\0') h = lx5HashStep(h, (u8)*name++);
  return h;
}

#endif
