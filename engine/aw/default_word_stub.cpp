// The default word of the built list, until its rules are built: no default word is chosen
// and none is promoted.
#include "aw/sellst_build.h"

// TODO(kv4): dwDefaultIndex becomes 0 or 1.
void _LX5AWSelLstChooseDefault(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the default-word promotions.
void _LX5AWSelLstDefaultRules(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the reselected word found in the list becomes the default word.
void _LX5AWSelLstFindReselected(LX5AWHandle *handle, u16 segmentStart) {
  (void)handle;
  (void)segmentStart;
}
