// The small readiness queries of the engine: started, language database loaded, next-word
// prediction possible, context-based prediction available for the primary language.
#include "aw/aw_internal.h"
#include "userdata/ud_internal.h"

u8 LX5AWSys_Init_OK(LX5AWHandle *handle) {
  return handle != nullptr && handle->wMarker == LX5InitMarker ? 1 : 0;
}

u8 LX5AWSys_LDB_OK(LX5AWHandle *handle) {
  if (!LX5AWSys_Init_OK(handle) || handle->pState == nullptr) return 0;
  (void)_LX5AWEnsureLanguage(handle, handle->pState->dwPrimaryLdb);
  return handle->wLdbLoadedMarker == LX5InitMarker ? 1 : 0;
}

u8 LX5AWIsNextWordPredictionSupported(LX5AWHandle *handle) {
  // The learned model's half reads the state unchecked, so a broken handle answers 0 here.
  if (_LX5AWCheckHandle(handle) != LX5_OK) return 0;
  return _LX5AWLdbIsLMActive(handle) || _LX5AWDLMIsPredictionReady(handle) ? 1 : 0;
}

bool _LX5AWContextPredictionAvailable(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  if (!state->bContextBasedPrediction) return false;
  if (_LX5AWEnsureLanguage(handle, state->dwPrimaryLdb) != LX5_OK) return false;
  return state->ldb.lm.bClassModel || state->ldb.lm.bNgramModel;
}
