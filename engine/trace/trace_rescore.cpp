// The word engine's trace hooks: rescoring a list built from one trace against the path,
// and the selection of a rescored list word.
#include "trace/lx5_trace_int.h"

// TODO(kv4): prepare, run the stored trace per language and score every list word.
u8 _LX5AWTraceRescoreSelLst(LX5AWHandle *handle) {
  (void)handle;
  return 0;
}

// TODO(kv4): check the context again and hand the selection to the learning hook.
void _LX5AWTraceSelLstSelWord(LX5AWHandle *handle, u8 position) {
  (void)handle;
  (void)position;
}
