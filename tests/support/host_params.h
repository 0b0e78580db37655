// The host's side of the build-parameter checks: the 14 type sizes, the symbol record size
// and the symbol buffer size of a host that matches the engine.
#ifndef KV4_TESTS_HOST_PARAMS_H
#define KV4_TESTS_HOST_PARAMS_H

#include "core/lx5_core.h"

struct HostParams {
  u8 sizes[LX5BuildParamTypeCount] = {1, 2, 4, 4, 1, 2, 4, 4, 2, 1, 4, 4, 4, 4};
  u8 *pointers[LX5BuildParamTypeCount];
  u16 symbRecordSize = sizeof(LX5Symb);
  u32 symbInfoSize = sizeof(LX5WordSymbInfo);
  HostParams() {
    for (int i = 0; i < LX5BuildParamTypeCount; ++i) pointers[i] = &sizes[i];
  }
  i32 check() { return LX5_CheckCompileParameters(pointers, &symbRecordSize, &symbInfoSize); }
};

#endif
