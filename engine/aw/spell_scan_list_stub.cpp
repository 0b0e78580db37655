// The spell scan's list of corrections, until the reselection and spell-scan list is built.
// It builds no list.
#include "aw/aw_internal.h"

// TODO(kv4): build the exact input, the user and learned sources, both databases and the
// auto-substitutions for the whole input in one pass, sort, and mark the list built.
LX5STATUS _LX5AWSelLstBuildForSpellScan(LX5AWHandle *handle, u32 language, u8 *listCount,
                                        u8 *defaultIndex) {
  (void)handle;
  (void)language;
  *listCount = 0;
  *defaultIndex = 0;
  return LX5_ERR_NO_MORE_ENTRIES;
}
