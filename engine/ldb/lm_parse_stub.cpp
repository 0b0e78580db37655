// The language-model step of activation, until the model modules are read.
// It answers that the image carries no usable model.
#include "aw/aw_internal.h"

// TODO(kv4): parse the LM and ALM modules of the active image.
LX5STATUS _LX5AWLdbParseLM(LX5AWHandle *handle, u32 ldbNumber) {
  (void)ldbNumber;
  handle->pState->ldb.bLMParsed = 0;
  handle->pState->ldb.bALMParsed = 0;
  return LX5_OK;
}
