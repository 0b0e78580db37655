// The trace matcher's rescoring of a list against the recorded path, until the matcher is
// built: it leaves the list as it is and reports that it did not rescore it.
#include "aw/aw_internal.h"

// TODO(kv4): score every list word against the trace and write its fTraceScore.
bool _LX5AWTraceRescoreSelLst(LX5AWHandle *handle) {
  (void)handle;
  return false;
}
