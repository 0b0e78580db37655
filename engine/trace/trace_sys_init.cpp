// The trace context's system start: the pool is emptied and a zeroed TraceContext carved
// as its first block, holding the handle of the engine that owns the pool.
#include <string.h>

#include "aw/aw_internal.h"
#include "trace/kq_context.h"
#include "trace/lx5_trace_int.h"

void _LX5AWTraceSysInit(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  state->pTracePoolNext = state->tracePool;
  state->pTraceContext = nullptr;
  void *block = _KQArena_Alloc(state, sizeof(TraceContext));
  if (block == nullptr) return;
  TraceContext *context = static_cast<TraceContext *>(block);
  memset(context, 0, sizeof(*context));
  context->pHandle = handle;
  state->pTraceContext = context;
}
