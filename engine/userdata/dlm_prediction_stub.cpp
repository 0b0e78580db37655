// The learned model's prediction readiness, until the learned model is built.
// It answers that the model is not ready.
#include "userdata/ud_internal.h"

// TODO(kv4): count the learned bigram contexts (up to 1,000, cached) and compare with 100.
u8 _LX5AWDLMIsPredictionReady(LX5AWHandle *handle) {
  (void)handle;
  return 0;
}
