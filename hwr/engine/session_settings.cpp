// The settings a session runs with: its two settings copies, reading the copy in use and
// changing to new settings with the old ones restored when the change is refused.
#include <string.h>

#include "hwr_internal.h"

void copySessionSettings(VarnekSession *session, VarnekSettingsCopy *copy,
                         const VarnekSessionSettings *settings) {
  copy->settings = *settings;
  const VarnekCategorySelection &from = settings->selection;
  VarnekCategorySelection &to = copy->settings.selection;
  if (from.categories != nullptr) {
    memcpy(copy->categories, from.categories, from.categoryCount * sizeof(i32));
    to.categories = copy->categories;
  }
  if (from.languages != nullptr) {
    memcpy(copy->languages, from.languages, from.languageCount * sizeof(i32));
    to.languages = copy->languages;
  }
  if (session->logWriter != nullptr) logSessionSettings(session, &copy->settings);
}

int varnekCJKGetSessionSettings(VarnekSession *session, const VarnekSessionSettings **out) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (out == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  *out = session->settings;
  return VARNEK_OK;
}

int varnekCJKChangeSessionSettings(VarnekSession *session, const VarnekSessionSettings *settings) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (session->pageOpen) return VARNEK_ERR_PAGE_OPEN;
  status = validateSessionSettings(settings);
  if (status != VARNEK_OK) return status;

  VarnekRecognizerState *state = session->state;
  const u32 oldSelector = session->copySelector;
  const VarnekSessionSettings *old = &session->copies[oldSelector].settings;
  const u32 newSelector = 1 - oldSelector;
  const VarnekSessionSettings *next = &session->copies[newSelector].settings;
  session->copySelector = newSelector;
  copySessionSettings(session, &session->copies[newSelector], settings);

  // What a refused change must give back. The mask setup may clear the masks and rebuild the
  // subset bitmap before it fails, and the old subset list belongs to the caller and may be
  // gone, so the bitmap is kept rather than rebuilt (it counts only with subset entries).
  const VarnekBoundDatabase oldBinding = state->db;
  const u32 oldMask = state->sessionCategoryMask;
  const i32 oldEntries = state->subsetEntries;
  u8 oldBitmap[HwrSubsetBitmapBytes];
  if (oldEntries > 0) memcpy(oldBitmap, state->subsetBitmap, sizeof(oldBitmap));

  status = parseStaticDatabase(&state->db, next->staticDB, next->staticDBSize);
  if (status == VARNEK_OK) status = setupSessionMasks(state, next);
  if (status != VARNEK_OK) {
    state->db = oldBinding;
    state->sessionCategoryMask = oldMask;
    state->subsetEntries = oldEntries;
    if (oldEntries > 0) memcpy(state->subsetBitmap, oldBitmap, sizeof(oldBitmap));
    session->copySelector = oldSelector;
    return status;
  }

  if (next->maxRotation != old->maxRotation || next->writingMode != old->writingMode) {
    memset(state->boxesInUse, 0, sizeof(state->boxesInUse));
    memset(state->estimatedBoxes, 0, sizeof(state->estimatedBoxes));
    state->pageStartAngle = 0;
    state->rotationEstimate = 0;
  }
  session->settings = next;
  state->settings = next;
  if (next->writingMode == VarnekWritingBoxed) {
    state->boxCountInUse = (i32)next->boxCount;
    memcpy(state->boxesInUse, next->boxes, next->boxCount * sizeof(VarnekBox));
    memset(state->estimatedBoxes, 0, sizeof(state->estimatedBoxes));
  }
  state->rotationLimit = next->maxRotation;
  return VARNEK_OK;
}
