// Next-word prediction until the walk over the model's contexts is built: nothing is
// predicted and no successor cursor is written.
#include "aw/aw_internal.h"

// TODO(kv4): walk the contexts of the current model context; mode 0 adds the best
// successors, mode 1 writes the successor cursors.
void _LX5AWLdbPredictNextWords(LX5AWHandle *handle, u32 ldbNumber, u8 mode) {
  (void)handle;
  (void)ldbNumber;
  (void)mode;
}
