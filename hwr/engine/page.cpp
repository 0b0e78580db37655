// Pages of ink: opening a page with a fresh arc work area, closing it, and the instant
// gesture query of an open page.
#include <string.h>

#include "hwr_internal.h"

// Opens and closes the page that ink is added to, with session->pageOpen as the guard. Opening
// verifies the session, clears the whole arc work area and then links it to the recognizer's
// buffers and rotation estimate; closing resets counters and the input shape but frees nothing.
// The calls must pair up, since opening an open page or closing a closed one returns an error, and
// the gesture query needs an open page.
int varnekCJKBeginArcAddition(VarnekSession *session) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (session->pageOpen) return VARNEK_ERR_PAGE_ALREADY_OPEN;
  status = varnekCJKVerifySession(session);
  if (status != VARNEK_OK) return status;

  VarnekRecognizerState *state = session->state;
  VarnekArcWorkArea *work = state->arcWork;
  // Must come before the assignments below, as it also wipes the pointers and settings they put in
  // place.
  memset(work, 0, sizeof(*work));
  work->shape = &work->inputShape;
  work->candidateBuffer = &state->stringLists->scratch;
  work->boxes = state->boxesInUse;
  state->recognisedSymbols = 0;
  state->candidateCount = 0;
  work->openArcFirstPoint = 0;
  work->symbols[0].firstArc = 0;
  work->minInkHeight = 5;
  work->rotationRemoval = state->rotationLimit > 0 ? 1 : 0;
  work->pageAngle = state->rotationEstimate;
  state->pageStartAngle = state->rotationEstimate;
  // Free writing expects the symbols where the last recognitions placed them.
  if (session->settings->writingMode != VarnekWritingBoxed)
    memcpy(state->boxesInUse, state->estimatedBoxes, sizeof(state->boxesInUse));
  if (session->logWriter != nullptr) {
    logPageStart(session);
    // The last page's arcs join the running total before their counter is cleared: 7 before and 3
    // on the page become 10 and 0.
    session->arcsBeforePage += session->arcsOfPage;
    session->arcsOfPage = 0;
    session->logState = HwrLogIdle;
  }
  session->pageOpen = 1;
  return VARNEK_OK;
}

void closePage(VarnekSession *session) {
  VarnekRecognizerState *state = &session->recognizer;
  VarnekArcWorkArea *work = &state->arcWorkArea;
  session->pageOpen = 0;
  work->pagePoints = 0;
  work->savedPoints = 0;
  work->currentSymbol = 0;
  work->committedArcs = 0;
  work->startedArcs = 0;
  work->openArcPoints = 0;
  work->openArcFirstPoint = 0;
  work->symbols[0].arcCount = 0;
  work->symbols[0].firstArc = 0;
  memset(work->rotationMeasures, 0, sizeof(work->rotationMeasures));
  VarnekShapeRecord *shape = &work->inputShape;
  // Drops the link to the coded shape along with its counts, so that the next user of the record
  // starts from an empty one.
  shape->shape = nullptr;
  shape->strokeCount = 0;
  shape->pointCount = 0;
  shape->sumX = 0;
  shape->sumY = 0;
  shape->styleFlags = 0;
  state->pageWord = 0;
}

int varnekCJKEndArcAddition(VarnekSession *session) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (!session->pageOpen) return VARNEK_ERR_PAGE_NOT_OPEN;
  closePage(session);
  return VARNEK_OK;
}

// Writes *isGesture only once every check has passed; on an error the caller's value stays
// untouched.
int varnekCJKIndicateInstantGesture(VarnekSession *session, i32 *isGesture,
                                    const void *gestureSettings) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (isGesture == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (!session->pageOpen) return VARNEK_ERR_NO_PAGE;
  if (gestureSettings == nullptr) return VARNEK_ERR_NO_SETTINGS;
  *isGesture = 0;  // no instant gestures are recognised
  return VARNEK_OK;
}
