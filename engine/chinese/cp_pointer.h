// A pointer held as 32-bit words: the Chinese engine's records that hold one keep 4-byte
// alignment, so the engine record has its stated size on 64-bit builds too.
#ifndef KV4_CP_POINTER_H
#define KV4_CP_POINTER_H

#include <string.h>

#include "core/lx5_types.h"

template <typename P>
struct LX5CPPointer {
  static_assert(sizeof(P) % sizeof(u32) == 0, "a pointer fills whole words");
  u32 words[sizeof(P) / sizeof(u32)];

  P get() const {
    P pointer;
    memcpy(&pointer, words, sizeof(pointer));
    return pointer;
  }
  void set(P pointer) { memcpy(words, &pointer, sizeof(pointer)); }
};

#endif
