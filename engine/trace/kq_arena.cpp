// The trace pool's bump allocator: blocks carved in order from the engine state's pool,
// each behind its block header, never freed; the system start empties the pool.
#include <string.h>

#include "trace/kq_context.h"

void *_KQArena_Alloc(LX5AWEngineState *state, u32 size) {
  u8 *next = state->pTracePoolNext;
  const u8 *end = state->tracePool + LX5AWTracePoolBytes;
  const uint64_t total = KQPoolBlockBytes(size);
  if (next == nullptr || total > (uint64_t)(end - next)) {
    TraceContext *context = _KQContextOf(state);
    if (context != nullptr) context->bPoolExhausted = 1;
    return nullptr;
  }
  memset(next, 0, KQPoolHeaderBytes);
  next[0] = (u8)(size & 0xFF);
  next[1] = (u8)((size >> 8) & 0xFF);
  next[2] = KQPoolBlockTag;
  state->pTracePoolNext = next + total;
  return next + KQPoolHeaderBytes;
}
