// The session life cycle: the session check, the size and version texts, and beginning,
// verifying and ending a session in the caller's block.
#include <string.h>

#include "hwr_internal.h"

namespace {

const char kProductVersion[] = "STYLORA CJK V06.04.00.00";
const char kApiVersion[] = "STYLORA API V17.01";

// Both pointers must lead to the recognizer inside this very block. A session copied or moved to
// another address fails, because its pointers still lead to the old place.
bool StatePointersValid(const VarnekSession *session) {
  const VarnekRecognizerState *state = &session->recognizer;
  return session->state == state && state->self == state;
}

// The recognizer state's pointers into its own block.
void LinkRecognizerState(VarnekSession *session) {
  // The session's settings pointer must be set before this runs, since it is copied here. The
  // other pointers are addresses within the block and hold only while it stays in place.
  VarnekRecognizerState *state = &session->recognizer;
  state->settings = session->settings;
  state->arcWork = &state->arcWorkArea;
  state->stringLists = &state->stringListArea;
  state->arcWorkArea.shape = &state->arcWorkArea.inputShape;
  state->arcWorkArea.candidateBuffer = &state->stringLists->scratch;
  state->arcWorkArea.boxes = state->boxesInUse;
  // The first slot holds the address of the second, and workPair leads to the first, so a reader
  // passes through two steps.
  state->workPairSlots[0] = &state->workPairSlots[1];
  state->workPair = state->workPairSlots;
}

}  // namespace

// The pointers are checked before the mask, because the mask is read through the state pointer.
int checkSession(const VarnekSession *session) {
  if (session == nullptr) return VARNEK_ERR_SESSION_NULL;
  if (!StatePointersValid(session)) return VARNEK_ERR_NO_SESSION;
  const VarnekRecognizerState *state = session->state;
  // Each category of the session must exist in the database: a mask of binary 101 against a
  // database with 001 leaves 100 and is refused.
  if ((state->sessionCategoryMask & ~state->db.categoryMask) != 0) return VARNEK_ERR_CATEGORY_MASK;
  return VARNEK_OK;
}

const char *varnekCJKGetProductVersion(void) { return kProductVersion; }

const char *varnekCJKGetAPIVersion(void) { return kApiVersion; }

i32 varnekCJKGetSessionSize(void) { return HwrSessionBytes; }

int varnekCJKBeginSession(VarnekSession *session, const VarnekSessionSettings *settings,
                          const void *reserved) {
  if (session == nullptr) return VARNEK_ERR_SESSION_NULL;
  // Ending a session clears this pointer, so the same block can be begun again afterwards.
  if (session->state == &session->recognizer) return VARNEK_ERR_SESSION_BEGUN;
  // Clearing the block also clears the state pointer, so a begin that fails further down leaves a
  // block that checkSession refuses.
  memset(session, 0, sizeof(*session));
  if (reserved != nullptr) return VARNEK_ERR_ARGUMENT_UNSUPPORTED;
  int status = validateSessionSettings(settings);
  if (status != VARNEK_OK) return status;

  session->copySelector = 0;
  session->settings = &session->copies[0].settings;
  copySessionSettings(session, &session->copies[0], settings);
  // Validation also accepts settings with only a dynamic database, but beginning a session needs
  // the static one.
  if (settings->staticDB == nullptr) return VARNEK_ERR_NO_STATIC_DB;

  VarnekRecognizerState *state = &session->recognizer;
  state->dictionaryCount = 0;
  state->restrictAdditions = 0;
  state->rotationLimit = settings->maxRotation;
  // Validation has already refused a null box list and a count above the limit, so the copy is
  // bounded.
  if (settings->writingMode == VarnekWritingBoxed) {
    state->boxCountInUse = (i32)settings->boxCount;
    memcpy(state->boxesInUse, settings->boxes, settings->boxCount * sizeof(VarnekBox));
  }
  LinkRecognizerState(session);

  // The database must be bound before the masks are set up, as they are compared with its
  // categories.
  status = parseStaticDatabase(&state->db, settings->staticDB, settings->staticDBSize);
  if (status != VARNEK_OK) return status;
  state->coreWords[0] = -1;
  state->coreWords[1] = 0;
  state->coreWords[2] = -1;
  state->coreWords[3] = 0;
  memset(state->featureVector, 0xFF, sizeof(state->featureVector));

  // setupSessionMasks refuses a state that does not point to itself, so the mark is set first and
  // withdrawn on failure.
  state->self = state;
  status = setupSessionMasks(state, session->settings);
  if (status != VARNEK_OK) {
    state->self = nullptr;
    return status;
  }
  // Set last: from here on checkSession accepts the session.
  session->state = state;
  return VARNEK_OK;
}

int varnekCJKVerifySession(VarnekSession *session) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  const VarnekRecognizerState *state = session->state;
  if (state->self != state) return VARNEK_ERR_NO_SESSION;
  if ((state->sessionCategoryMask & ~state->db.categoryMask) != 0) return VARNEK_ERR_CATEGORY_MASK;
  return VARNEK_OK;
}

int varnekCJKEndSession(VarnekSession *session) {
  int status = checkSession(session);
  // A session whose categories no longer match its database can still be ended; its pointers have
  // passed the check by then.
  if (status != VARNEK_OK && status != VARNEK_ERR_CATEGORY_MASK) return status;
  if (session->logState == HwrLogResultPending) logUnacceptedResult(session);
  if (session->pageOpen) closePage(session);
  // Later calls that check the session now fail until it is begun again.
  session->state = nullptr;
  return VARNEK_OK;
}
