// The trace matcher's start on the engine state's pool, until the matcher is built.
// It leaves the pool empty and no context, so trace rescoring is skipped.
#include "aw/aw_internal.h"

// TODO(kv4): carve the TraceContext from the pool.
void _LX5AWTraceSysInit(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  state->pTracePoolNext = state->tracePool;
  state->pTraceContext = nullptr;
}
