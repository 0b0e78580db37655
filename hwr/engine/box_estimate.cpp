// Box estimation: where free writing expects the next symbol, refined from the size class
// of a recognised character and the ink it was written with.
#include "hwr_internal.h"

void estimateSymbolBox(VarnekRecognizerState *state, i32 symbol, i32 prototype, VarnekBox *out) {
  // TODO(kv4): the box from the prototype's size class; the box in use is kept until then.
  (void)prototype;
  boxInUseAt(state->boxesInUse, (u32)state->arcWork->boxIndex[symbol], out);
}
