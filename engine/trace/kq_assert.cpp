// The assertion hook of the trace code: invariant texts are handed to it and ignored, so
// no assertion ever stops or changes a run.
#include "trace/kq_context.h"

u8 _KQAssert(const char *text) {
  (void)text;
  return 0;
}
