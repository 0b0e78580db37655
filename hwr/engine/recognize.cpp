// Recognition of a page: the argument and page checks, the recognition of every symbol not
// yet recognised, and the caller's choice among the results.
#include "hwr_internal.h"

namespace {

u32 UnitCount(const u16 *text) {
  u32 count = 0;
  if (text != nullptr) {
    while (text[count] != 0) ++count;
  }
  return count;
}

int RecognizePage(VarnekSession *session, u16 maxUnits, const VarnekRecognitionSettings *rs,
                  const VarnekInterrupt *interrupt) {
  VarnekRecognizerState *state = session->state;
  const VarnekArcWorkArea *work = state->arcWork;
  if (work->startedArcs > work->committedArcs) return VARNEK_ERR_ARC_STILL_OPEN;
  if (state->self != state) return VARNEK_ERR_NO_SESSION;
  int status = checkDatabaseHeader(state->db.image, state->db.imageSize);
  if (status != VARNEK_OK) return status;
  if ((state->sessionCategoryMask & ~state->db.categoryMask) != 0)
    return VARNEK_ERR_CATEGORY_UNKNOWN;
  if ((rs->boostLevel == 1 || rs->boostLevel == 2) && state->dictionaryCount == 0)
    return VARNEK_ERR_NO_DICTIONARY;

  const u32 startLength = UnitCount(rs->startString);
  const u32 symbols = (u32)work->currentSymbol + 1;
  if ((uint64_t)maxUnits <= (uint64_t)startLength + symbols) return VARNEK_ERR_BUFFER_SMALL;

  // The core polls the record only while this call runs.
  state->interrupt = interrupt;
  status = recognizePendingSymbols(session, (i32)symbols, maxUnits, startLength, interrupt);
  state->interrupt = nullptr;
  if (status == VARNEK_NOTHING_RECOGNISED) return VARNEK_OK;  // no result
  if (status != VARNEK_OK) return status;
  if (interrupt != nullptr && interrupt->shouldStop(interrupt->userData) != 0)
    return VARNEK_ERR_INTERRUPTED;
  // TODO(kv4): combine the symbols' candidate lists into ranked strings, fill the result
  // slots, refresh the rotation estimate and the estimated box, and log the result.
  return VARNEK_OK;
}

}  // namespace

int varnekCJKRecognize(VarnekSession *session, VarnekCandidate *results, u32 maxResults,
                       u16 *resultCount, u16 maxUnits, const VarnekRecognitionSettings *rs,
                       const VarnekInterrupt *interrupt) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (results == nullptr) return VARNEK_ERR_NO_RESULTS;
  if (resultCount == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (!session->pageOpen) return VARNEK_ERR_NO_PAGE;
  if (interrupt != nullptr && interrupt->shouldStop == nullptr)
    return VARNEK_ERR_INCOMPLETE_CALLBACKS;
  if (rs == nullptr) return VARNEK_ERR_NO_SETTINGS;
  if (rs->stringCompleteness > 1 || rs->boostLevel > 3) return VARNEK_ERR_RECOGNITION_SETTINGS;
  if (rs->stringStartMultiStepWordSeparator != 0) return VARNEK_ERR_ARGUMENT_UNSUPPORTED;
  (void)maxResults;

  if (session->logWriter != nullptr) {
    if (session->logState == HwrLogResultPending) logUnacceptedResult(session);
    session->logState = HwrLogIdle;
    logRecognitionSettings(session, rs);
  }
  *resultCount = 0;
  status = RecognizePage(session, maxUnits, rs, interrupt);
  if (status != VARNEK_OK) logRecognitionError(session, status);
  return status;
}

int varnekCJKNoteSelectedCandidate(VarnekSession *session, i32 index) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  VarnekRecognizerState *state = session->state;
  if (index < -1) return VARNEK_ERR_CANDIDATE_INDEX;
  if (state->candidateCount == 0) return VARNEK_ERR_NOTHING_TO_ACT_ON;
  if (index >= state->candidateCount) return VARNEK_ERR_CANDIDATE_INDEX;

  const VarnekStringCandidate *chosen = index >= 0 ? &state->stringLists[index] : nullptr;
  if (state->rotationLimit > 0) {
    state->rotationEstimate =
        chosen == nullptr ? state->pageStartAngle
                          : candidateRotationHint(state, state->stringLists, index);
  }
  if (session->settings->writingMode != VarnekWritingBoxed && state->recognisedSymbols > 0) {
    const i32 symbol = state->recognisedSymbols - 1;
    const u32 box = (u32)state->arcWork->boxIndex[symbol];
    if (chosen == nullptr) state->estimatedBoxes[box] = state->boxesInUse[box];
    else estimateSymbolBox(state, symbol,
                           chosen->length > 0 ? chosen->prototypes[chosen->length - 1] : 0,
                           &state->estimatedBoxes[box]);
  }
  return VARNEK_OK;
}
