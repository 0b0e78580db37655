// Stroke crossings and part splits: how often the pen path crosses itself, and where a shape
// falls into a first-written part beside or above the rest.
#include "hwr_core.h"

i32 countCurrentStrokeCrossings(const VarnekShapeReader *reader, VarnekRecognizerState *state) {
  // TODO(kv4): count the self-crossings of the reader's current stroke; none until then.
  (void)reader;
  (void)state;
  return 0;
}
