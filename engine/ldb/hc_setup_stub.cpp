// The module-8 (stem and suffix) step of activation, until that search path is built.
// It answers that the image has no module-8 search.
#include "aw/aw_internal.h"

// TODO(kv4): set up the HC and APP modules of the active image.
LX5STATUS _LX5AWLdbSetupHC(LX5AWHandle *handle, u32 ldbNumber) {
  (void)ldbNumber;
  handle->pState->ldb.bModule8Active = 0;
  return LX5_OK;
}
