// The learned model's prediction readiness and mixing weight, until the learned model's
// prediction is built: the model is not ready and weighs nothing.
#include "userdata/ud_internal.h"

// TODO(kv4): count the learned bigram contexts (up to 1,000, cached) and compare with 100.
u8 _LX5AWDLMIsPredictionReady(LX5AWHandle *handle) {
  (void)handle;
  return 0;
}

// TODO(kv4): 0.55 when forced, else by the learned contexts and the build's prediction facts.
f32 _LX5AWDLMGetMixWeight(LX5AWHandle *handle, u8 force) {
  (void)handle;
  (void)force;
  return 0.0f;
}
