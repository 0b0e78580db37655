// Per-symbol recognition: the cluster-tree search over the database's prototypes that
// fills the symbol candidate list of the current symbol.
#include "hwr_internal.h"

int recognizeSymbol(VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  // TODO(kv4): features, tree descent, prototype scoring, rescoring, allographs, post-rules.
  (void)shape;
  (void)state;
  return VARNEK_NOTHING_RECOGNISED;
}
