// The missing-space split of the input, until it is built: no two-word candidate is offered.
#include "aw/sellst_build.h"

// TODO(kv4): the best split of the input into two words with its score.
void _LX5AWSelLstTwoWordSplit(LX5AWHandle *handle, u8 spellMode, u16 segmentStart) {
  (void)handle;
  (void)spellMode;
  (void)segmentStart;
}
