// Candidate list edits and recognition post-rules: the list operations the rules use and
// the fixed sequence of character rules run on a freshly ranked list.
#include "hwr_core.h"

void applyPostRules(VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  // TODO(kv4): the post-rule sequence with its restriction flag; the list stays as ranked.
  (void)shape;
  (void)state;
}
