// The calls through which the alphabetic engine reaches the trace matcher: the start of
// the trace context at system start, the list rescoring after a trace build and selection.
#ifndef KV4_LX5_TRACE_INT_H
#define KV4_LX5_TRACE_INT_H

#include "core/lx5_types.h"

struct LX5AWHandle;

// Empties the trace pool of the handle's engine state and carves a zeroed TraceContext
// that holds the handle.
void _LX5AWTraceSysInit(LX5AWHandle *handle);

// Scores the active list's words against the recorded trace; 1 when it rescored the list.
u8 _LX5AWTraceRescoreSelLst(LX5AWHandle *handle);

// Tells the trace matcher which list position the user chose.
void _LX5AWTraceSelLstSelWord(LX5AWHandle *handle, u8 position);

#endif
