// Engine-internal calls of the learning layer that the word engine makes: the learned model's
// readiness for prediction.
#ifndef KV4_UD_INTERNAL_H
#define KV4_UD_INTERNAL_H

#include "aw/lx5_aw.h"

// 1 when context-based prediction is on and the learned model holds at least 100 bigram
// contexts; reads the engine state without a handle check.
u8 _LX5AWDLMIsPredictionReady(LX5AWHandle *handle);

#endif
