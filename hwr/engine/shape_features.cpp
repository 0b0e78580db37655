// The shape feature vector: the 153 measures of a coded input that the dense cluster tree's
// nodes test on the way down.
#include "hwr_core.h"

int computeShapeFeature(u8 *featureVector, i32 number, VarnekShapeRecord *shape,
                        VarnekRecognizerState *state, const i16 *area) {
  // TODO(kv4): the feature groups; every feature stays unknown until then.
  (void)featureVector;
  (void)number;
  (void)shape;
  (void)state;
  (void)area;
  return 0;
}
