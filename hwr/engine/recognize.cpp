// Recognition of a page: the argument and page checks, the recognition of every symbol not
// yet recognised, the strings and the estimates they leave, and the caller's choice.
#include "hwr_core.h"

namespace {

// A null text counts as length 0, so an absent start string and an empty one are handled alike.
// The terminating zero unit is not counted.
u32 UnitCount(const u16 *text) {
  u32 count = 0;
  if (text != nullptr) {
    while (text[count] != 0) ++count;
  }
  return count;
}

// The result logged and remembered as waiting to be accepted.
void LogResult(VarnekSession *session, const VarnekCandidate *results, u16 count) {
  // Without a log writer the log state stays as it is, so no result is marked as pending here. A
  // pending result is settled by the next recognition or by the end of the session, which log it
  // as unaccepted.
  if (session->logWriter == nullptr) return;
  logRecognitionResult(session, results, count);
  session->logState = HwrLogResultPending;
  session->lastResultFirstArc = session->arcsBeforePage;
  session->lastResultArcCount = session->arcsOfPage;
}

// After a recognition: the rotation the next page starts from, and in free writing the box
// that the last symbol's character leads the engine to expect.
void RefreshEstimates(VarnekSession *session, u16 count) {
  VarnekRecognizerState *state = session->state;
  // The estimate follows the first candidate. With no candidate it falls back to the angle the
  // page started with.
  if (state->rotationLimit > 0)
    state->rotationEstimate =
        count > 0 ? candidateRotationHint(state, state->stringLists->built, 0) : state->pageStartAngle;
  // Boxed writing takes its boxes from the settings and needs no estimate. The second test also
  // keeps the index below from becoming -1.
  if (session->settings->writingMode == VarnekWritingBoxed || state->recognisedSymbols == 0) return;
  const i32 symbol = state->recognisedSymbols - 1;
  const VarnekSymbolCandidateList &best = state->symbolCandidates[symbol];
  // A zero character in the first place means the symbol has no candidate, and the earlier
  // estimate then stays.
  if (best.character[0] == 0) return;
  const u32 box = (u32)state->arcWork->boxIndex[symbol];
  estimateSymbolBox(state, symbol, best.prototypeIndex[0], &state->estimatedBoxes[box]);
}

// Runs in two stages: the pending symbols are recognised into their candidate lists, then these
// are combined into strings and written out. The state checks come first, so a refused call starts
// neither stage.
int RecognizePage(VarnekSession *session, VarnekCandidate *results, u32 maxResults,
                  u16 *resultCount, u16 maxUnits, const VarnekRecognitionSettings *rs,
                  const VarnekInterrupt *interrupt) {
  VarnekRecognizerState *state = session->state;
  const VarnekArcWorkArea *work = state->arcWork;
  if (work->startedArcs > work->committedArcs) return VARNEK_ERR_ARC_STILL_OPEN;
  if (state->self != state) return VARNEK_ERR_NO_SESSION;
  int status = checkDatabaseHeader(state->db.image, state->db.imageSize);
  if (status != VARNEK_OK) return status;
  if ((state->sessionCategoryMask & ~state->db.categoryMask) != 0)
    return VARNEK_ERR_CATEGORY_UNKNOWN;
  // Levels 1 and 2 need at least one dictionary; levels 0 and 3 pass without one.
  if ((rs->boostLevel == 1 || rs->boostLevel == 2) && state->dictionaryCount == 0)
    return VARNEK_ERR_NO_DICTIONARY;

  const u32 startLength = UnitCount(rs->startString);
  // The current symbol is an index from zero, hence the one added.
  const u32 symbols = (u32)work->currentSymbol + 1;
  // A string must have room for the start string, one unit per symbol and at least one unit more.
  // With a start string of 2 units and 3 symbols, 5 units are refused and 6 pass. The sum is made
  // in 64 bits so that it cannot wrap.
  if ((uint64_t)maxUnits <= (uint64_t)startLength + symbols) return VARNEK_ERR_BUFFER_SMALL;

  // The core polls the record only while this call runs.
  state->interrupt = interrupt;
  status = recognizePendingSymbols(session, (i32)symbols, maxUnits, startLength, interrupt);
  state->interrupt = nullptr;
  // A page that yields nothing is a success with no results: the caller's count was set to zero
  // before this function was entered.
  if (status == VARNEK_NOTHING_RECOGNISED) {
    LogResult(session, results, 0);
    return VARNEK_OK;
  }
  if (status != VARNEK_OK) return status;
  // One more poll between the stages, so that a stop request is honoured before the strings are
  // combined.
  if (interrupt != nullptr && interrupt->shouldStop(interrupt->userData) != 0)
    return VARNEK_ERR_INTERRUPTED;

  // The record was detached after the first stage and is attached again for this one. It is
  // detached before the status is looked at, so an error return does not leave the caller's
  // pointer in the state.
  state->interrupt = interrupt;
  status = combineSymbolCandidates(state, rs, rs->startString, startLength);
  state->interrupt = nullptr;
  if (status != VARNEK_OK) return status;
  const u16 count = writeStringResults(state, results, maxResults, rs->startString, startLength);
  *resultCount = count;
  // This count is the range of indices that varnekCJKNoteSelectedCandidate accepts afterwards.
  state->candidateCount = count;
  RefreshEstimates(session, count);
  LogResult(session, results, count);
  return VARNEK_OK;
}

}  // namespace

// Arguments are checked before anything is written or logged: a call refused here leaves the
// result count untouched, while a later failure leaves it at zero and is logged.
int varnekCJKRecognize(VarnekSession *session, VarnekCandidate *results, u32 maxResults,
                       u16 *resultCount, u16 maxUnits, const VarnekRecognitionSettings *rs,
                       const VarnekInterrupt *interrupt) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (results == nullptr) return VARNEK_ERR_NO_RESULTS;
  if (resultCount == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (!session->pageOpen) return VARNEK_ERR_NO_PAGE;
  // The callback is later called without a further test, so a record lacking it is refused.
  if (interrupt != nullptr && interrupt->shouldStop == nullptr)
    return VARNEK_ERR_INCOMPLETE_CALLBACKS;
  if (rs == nullptr) return VARNEK_ERR_NO_SETTINGS;
  if (rs->stringCompleteness > 1 || rs->boostLevel > 3) return VARNEK_ERR_RECOGNITION_SETTINGS;
  if (rs->stringStartMultiStepWordSeparator != 0) return VARNEK_ERR_ARGUMENT_UNSUPPORTED;

  if (session->logWriter != nullptr) {
    // The earlier result must be logged as unaccepted before the state goes idle, or its outcome
    // would be lost.
    if (session->logState == HwrLogResultPending) logUnacceptedResult(session);
    session->logState = HwrLogIdle;
    logRecognitionSettings(session, rs);
  }
  *resultCount = 0;
  status = RecognizePage(session, results, maxResults, resultCount, maxUnits, rs, interrupt);
  if (status != VARNEK_OK) logRecognitionError(session, status);
  return status;
}

// Replaces the estimates made for the first candidate by those of the candidate the caller chose.
// Index -1 means that none was right; with 3 candidates, -1 to 2 are accepted.
int varnekCJKNoteSelectedCandidate(VarnekSession *session, i32 index) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  VarnekRecognizerState *state = session->state;
  if (index < -1) return VARNEK_ERR_CANDIDATE_INDEX;
  // Without candidates even -1 is refused, as there is nothing to reject.
  if (state->candidateCount == 0) return VARNEK_ERR_NOTHING_TO_ACT_ON;
  if (index >= state->candidateCount) return VARNEK_ERR_CANDIDATE_INDEX;

  const VarnekStringCandidate *chosen = index >= 0 ? &state->stringLists->built[index] : nullptr;
  if (state->rotationLimit > 0) {
    state->rotationEstimate =
        chosen == nullptr ? state->pageStartAngle
                          : candidateRotationHint(state, state->stringLists->built, index);
  }
  if (session->settings->writingMode != VarnekWritingBoxed && state->recognisedSymbols > 0) {
    const i32 symbol = state->recognisedSymbols - 1;
    const u32 box = (u32)state->arcWork->boxIndex[symbol];
    // A rejected result puts the box in use back as the expected one. Otherwise the last prototype
    // of the chosen string gives the estimate, with prototype 0 standing in for an empty string.
    if (chosen == nullptr) state->estimatedBoxes[box] = state->boxesInUse[box];
    else estimateSymbolBox(state, symbol,
                           chosen->length > 0 ? chosen->prototypes[chosen->length - 1] : 0,
                           &state->estimatedBoxes[box]);
  }
  return VARNEK_OK;
}
