// The word engine's hooks into symbol changes, until the word engine is built.
// They give the neutral answer: nothing is locked.
#include "aw/lx5_aw_symb_hooks.h"

// TODO(kv4): lock the chosen list word into the input (needs the selection list).
void _LX5AWLockWordFromCore(LX5AWEngineState *state, u8 punctuation, u8 adding) {
  (void)state;
  (void)punctuation;
  (void)adding;
}
