// The word engine's hooks that the symbol buffer calls before each change of the input.
// Engine-internal.
#ifndef KV4_LX5_AW_SYMB_HOOKS_H
#define KV4_LX5_AW_SYMB_HOOKS_H

#include "core/lx5_types.h"

struct LX5AWEngineState;

// Lets an alphabetic engine registered in the buffer lock its chosen list word into the
// input before a symbol is added (adding 1) or the input is cleared or shortened.
void _LX5AWLockWordFromCore(LX5AWEngineState *state, u8 punctuation, u8 adding);

#endif
