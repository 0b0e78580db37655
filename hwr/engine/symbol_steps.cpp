// Symbols of a page: their kinds, the boxes in use, and the incremental recognition that
// recognises each symbol once a later one has begun.
#include <string.h>

#include "hwr_internal.h"

namespace {

const u32 kHangulBits = 0x00C00000;
const u32 kCjkBits = 0x07001F80;

}  // namespace

// One shared bit is enough for the Hangul or CJK kind. Two arcs consult only the CJK bits, three
// only the Hangul bits.
i32 symbolKindFor(u32 sessionCategoryMask, i32 arcCount) {
  if (arcCount >= 3) return (sessionCategoryMask & kHangulBits) ? HwrKindManyArcsHangul : HwrKindManyArcs;
  return (sessionCategoryMask & kCjkBits) ? HwrKindFewArcsCjk : HwrKindFewArcs;
}

// Gives the same kind as symbolKindFor does for three or more arcs.
i32 openArcKind(u32 sessionCategoryMask) {
  return (sessionCategoryMask & kHangulBits) ? HwrKindManyArcsHangul : HwrKindManyArcs;
}

// Without a box array the result is an all-zero box. The index is not checked, so it must lie
// within the array.
void boxInUseAt(const VarnekBox *boxes, u32 index, VarnekBox *out) {
  if (out == nullptr) return;
  if (boxes == nullptr) {
    memset(out, 0, sizeof(*out));
    return;
  }
  *out = boxes[index];
}

// Resumes at the first symbol not yet recorded and stops before end. The count advances only after
// a symbol fully succeeds, so a later call repeats one that failed or was interrupted, even if its
// recognition had finished.
int recognizePendingSymbols(VarnekSession *session, i32 end, u16 maxUnits, u32 startLength,
                            const VarnekInterrupt *interrupt) {
  VarnekRecognizerState *state = session->state;
  VarnekArcWorkArea *work = state->arcWork;
  for (i32 k = state->recognisedSymbols; k < end; ++k) {
    if (state->self != state) return VARNEK_ERR_NO_SESSION;
    int status = checkDatabaseHeader(state->db.image, state->db.imageSize);
    if (status != VARNEK_OK) return status;
    // Each category bit of the session must also be present in the database.
    if ((state->sessionCategoryMask & ~state->db.categoryMask) != 0)
      return VARNEK_ERR_CATEGORY_UNKNOWN;
    if (k >= HwrMaxSymbols) return VARNEK_ERR_TOO_MANY_SYMBOLS;
    // Zero means no limit. With startLength 4 and k = 2, maxUnits must exceed 7, so 8 is the least
    // accepted.
    if (maxUnits != 0 && !(maxUnits > startLength + (u32)k + 1)) return VARNEK_ERR_BUFFER_SMALL;

    work->symbolKind[k] = symbolKindFor(state->sessionCategoryMask, work->symbols[k].arcCount);
    VarnekShapeRecord *shape = symbolShape(work, k);
    if (shape == nullptr || shape->strokeCount == 0) return VARNEK_NOTHING_RECOGNISED;
    status = recognizeSymbol(shape, state);
    if (status != VARNEK_OK) return status;
    if (interrupt != nullptr && interrupt->shouldStop(interrupt->userData) != 0)
      return VARNEK_ERR_INTERRUPTED;
    state->symbolArcCounts[k] = (u16)work->symbols[k].arcCount;
    state->recognisedSymbols = (u16)(k + 1);
  }
  return VARNEK_OK;
}
