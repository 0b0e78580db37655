// Arcs of a page: starting an arc and a new symbol, adding points with their thinning
// rules, cancelling an arc, and committing it with its ink box and coding.
#include <string.h>

#include "hwr_internal.h"

namespace {

// An arc is open while startedArcs is one ahead of committedArcs. Starting raises the first,
// committing raises the second and cancelling lowers the first again; varnekCJKStartNewArc refuses
// a second open arc, so the gap never exceeds one.
bool ArcOpen(const VarnekArcWorkArea *work) { return work->startedArcs > work->committedArcs; }

// The open arc's id sits at startedArcs - 1. ArcOpen is tested first, which keeps that index from
// becoming -1 on a page with no arcs.
bool IsOpenArc(const VarnekArcWorkArea *work, i32 arcId) {
  return ArcOpen(work) && work->arcIds[work->startedArcs - 1] == arcId;
}

// The open page's recognizer state and arc work area, once the session check has passed.
int OpenPage(VarnekSession *session, VarnekRecognizerState **state, VarnekArcWorkArea **work) {
  // The session is checked before pageOpen is read. The two out pointers are set only on
  // VARNEK_OK, so a caller must return on any other status before using them.
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (!session->pageOpen) return VARNEK_ERR_NO_PAGE;
  *state = session->state;
  *work = (*state)->arcWork;
  return VARNEK_OK;
}

// True when next continues the segment before -> last in the same direction, so that it can
// take the place of last. Products are widened: i16 differences can overflow 32 bits.
bool ContinuesSegment(VarnekPoint before, VarnekPoint last, VarnekPoint next) {
  const int64_t dx1 = last.x - before.x, dy1 = last.y - before.y;
  const int64_t dx = next.x - last.x, dy = next.y - last.y;
  if (dx1 == 0 && dx == 0 && dy1 * dy > 0) return true;
  if (dy1 == 0 && dy == 0 && dx1 * dx > 0) return true;
  // Cross products compare the slopes without a division, and the sign tests reject a turn back.
  // After (0,0) and (2,1), the point (6,3) gives 4 * 1 == 2 * 2 and continues the segment; a
  // return to (0,0) also gives equal products, but dx1 * dx is -4.
  return dx * dy1 == dx1 * dy && dx1 * dx > 0 && dy1 * dy > 0;
}

// With rotation removal the page's points are set upright again at every commit, starting
// from the points as written.
void RemoveRotation(VarnekArcWorkArea *work, i32 symbol, VarnekBox *inkBox) {
  // The first savedPoints entries already have an unrotated copy and are restored from it; the
  // rest are new and are copied the other way. With 40 saved of 55, 40 are restored and 15 saved.
  // The count saved must not exceed the total, or the unsigned difference wraps; cancelling keeps
  // this, since it drops only points added after the last commit.
  const u32 saved = (u32)work->savedPoints;
  const u32 total = (u32)work->pagePoints;
  memcpy(work->points, work->unrotatedPoints, saved * sizeof(VarnekPoint));
  memcpy(work->unrotatedPoints + saved, work->points + saved, (total - saved) * sizeof(VarnekPoint));
  work->savedPoints = (i32)total;

  VarnekBox box;
  boxInUseAt(work->boxes, (u32)work->boxIndex[symbol], &box);
  // A box without height gives no usable centre to turn about, so the symbol's unturned ink box
  // supplies it.
  if (box.height == 0) symbolInkBox(work, symbol, nullptr, 0, &box);
  const HwrCentre centre = {box.x + box.width / 2, box.y + box.height / 2};
  symbolInkBox(work, symbol, &centre, -work->pageAngle, inkBox);
  for (i32 s = 0; s <= symbol; ++s) {
    const VarnekSymbolArcs &arcs = work->symbols[s];
    work->rotationMeasures[s] =
        estimateWritingAngle(work->points, &work->arcs[arcs.firstArc], arcs.arcCount,
                             work->angleHistogram, &work->rotationCentres[s]);
  }
}

}  // namespace

// Returns the new point count. An unchanged count means the point was a repeat or replaced the
// last one: (0,0), (2,1) followed by (6,3) stays at two points. The array needs room for one more
// entry, because the bound is checked by the caller.
i32 appendArcPoint(VarnekPoint *arc, i32 count, VarnekPoint point, i32 symbolKind) {
  if (symbolKind != HwrKindManyArcsHangul && count > 0) {
    VarnekPoint *last = &arc[count - 1];
    if (point.x == last->x && point.y == last->y) return count;
    // Two stored points are needed before last[-1] may be read.
    if (count >= 2 && ContinuesSegment(last[-1], *last, point)) {
      *last = point;
      return count;
    }
  }
  arc[count] = point;
  return count + 1;
}

int varnekCJKStartNewArc(VarnekSession *session, i32 arcId) {
  VarnekRecognizerState *state;
  VarnekArcWorkArea *work;
  int status = OpenPage(session, &state, &work);
  if (status != VARNEK_OK) return status;
  // The kind must be known before the first point arrives, because varnekCJKAddPoint passes it on
  // to choose whether points are thinned.
  work->symbolKind[work->currentSymbol] = openArcKind(state->sessionCategoryMask);
  if (ArcOpen(work)) return VARNEK_ERR_ARC_ALREADY_OPEN;
  // No arc is open here, so both arc counters are equal and this limit also bounds the index into
  // arcIds.
  if (work->committedArcs >= HwrMaxPageArcs) return VARNEK_ERR_PAGE_FULL;
  work->arcIds[work->startedArcs] = arcId;
  work->openArcPoints = 0;
  // Arcs lie end to end in the page's point array, so a new one begins at the current total.
  work->openArcFirstPoint = (u32)work->pagePoints;
  work->startedArcs++;
  logArcEvent(session, "A| NEWARC ", arcId);
  return VARNEK_OK;
}

int varnekCJKStartNewSymbol(VarnekSession *session, u32 boxIndex) {
  VarnekRecognizerState *state;
  VarnekArcWorkArea *work;
  int status = OpenPage(session, &state, &work);
  if (status != VARNEK_OK) return status;
  const VarnekSessionSettings *settings = session->settings;
  const bool boxed = settings->writingMode == VarnekWritingBoxed;
  if (!boxed && boxIndex != 0) return VARNEK_ERR_ARGUMENT_UNSUPPORTED;
  // Box indexes count from 0: the box count itself names no box.
  if (boxed && boxIndex >= settings->boxCount) return VARNEK_ERR_BOX_INDEX;
  // A new symbol is begun after its first arc has been started and before that arc is committed.
  if (!ArcOpen(work)) return VARNEK_ERR_NOTHING_TO_ACT_ON;
  // Leaves room for the increment below: the highest index it can produce is HwrMaxSymbols - 1.
  if (work->currentSymbol > HwrMaxSymbols - 2) return VARNEK_ERR_TOO_MANY_SYMBOLS;
  // A symbol without committed arcs is reused, so repeating the call before a commit only changes
  // its box index. Otherwise the next symbol's firstArc is committedArcs, the slot the open arc
  // will take when it is committed.
  if (work->symbols[work->currentSymbol].arcCount > 0) {
    work->currentSymbol++;
    VarnekSymbolArcs &next = work->symbols[work->currentSymbol];
    next.arcCount = 0;
    next.firstArc = (u32)work->committedArcs;
  }
  work->boxIndex[work->currentSymbol] = (i32)boxIndex;
  logNewSymbol(session);
  return VARNEK_OK;
}

int varnekCJKAddPoint(VarnekSession *session, i32 x, i32 y, i32 arcId) {
  VarnekRecognizerState *state;
  VarnekArcWorkArea *work;
  int status = OpenPage(session, &state, &work);
  if (status != VARNEK_OK) return status;
  logPoint(session, arcId, x, y);
  if (!IsOpenArc(work, arcId)) return VARNEK_ERR_ARC_NOT_OPEN;
  // Tested before thinning, so a full page also refuses a point that would merely have replaced
  // the last one.
  if (work->pagePoints >= HwrMaxPagePoints) return VARNEK_ERR_PAGE_FULL;

  const VarnekPoint point = {(i16)x, (i16)y};
  const i32 count = appendArcPoint(&work->points[work->openArcFirstPoint], work->openArcPoints,
                                   point, work->symbolKind[work->currentSymbol]);
  // Grows by one or by nothing, in step with appendArcPoint, which keeps pagePoints equal to
  // openArcFirstPoint + openArcPoints.
  work->pagePoints += count - work->openArcPoints;
  work->openArcPoints = count;
  return VARNEK_OK;
}

int varnekCJKCancelArc(VarnekSession *session, i32 arcId) {
  VarnekRecognizerState *state;
  VarnekArcWorkArea *work;
  int status = OpenPage(session, &state, &work);
  if (status != VARNEK_OK) return status;
  logArcEvent(session, "A| CANCELARC ", arcId);
  if (!IsOpenArc(work, arcId)) return VARNEK_ERR_ARC_NOT_OPEN;
  work->startedArcs--;
  // Lowering the count is enough to discard the points; the next arc starts at this total and
  // overwrites them.
  work->pagePoints -= work->openArcPoints;
  work->openArcPoints = 0;
  // Undo the new symbol that was begun for the cancelled arc; its box index stays.
  if (work->currentSymbol > 0 && work->symbols[work->currentSymbol].arcCount == 0)
    work->currentSymbol--;
  return VARNEK_OK;
}

int varnekCJKCommitArc(VarnekSession *session, i32 arcId) {
  VarnekRecognizerState *state;
  VarnekArcWorkArea *work;
  int status = OpenPage(session, &state, &work);
  if (status != VARNEK_OK) return status;
  // Runs before the new arc is counted. An error ends the commit with the arc still open, while
  // having nothing to recognise is no error here.
  status = recognizePendingSymbols(session, work->currentSymbol, 0, 0, nullptr);
  if (status != VARNEK_OK && status != VARNEK_NOTHING_RECOGNISED) return status;

  const i32 symbol = work->currentSymbol;
  VarnekSymbolArcs &arcs = work->symbols[symbol];
  work->symbolKind[symbol] = symbolKindFor(state->sessionCategoryMask, arcs.arcCount + 1);
  // A symbol recognised by an earlier recognition is recognised again with its new arc.
  if (state->recognisedSymbols == symbol + 1) state->recognisedSymbols = (u16)symbol;
  VarnekBox box;
  boxInUseAt(work->boxes, (u32)work->boxIndex[symbol], &box);
  // The two cases meet at a width of 1000, where both give 5; a width of 1200 gives 6. boxFromInk
  // later receives this as its minimum height.
  work->minInkHeight = box.width <= 1000 ? 5 : box.width / 200;
  if (!IsOpenArc(work, arcId)) return VARNEK_ERR_ARC_NOT_OPEN;
  // The arc stays open after this refusal, so it can still be given points or be cancelled.
  if (work->openArcPoints == 0) return VARNEK_ERR_EMPTY_ARC;

  // The record is filled at committedArcs before that counter moves on, and the open arc's fields
  // are reset only after they have been copied.
  work->arcs[work->committedArcs].pointCount = work->openArcPoints;
  work->arcs[work->committedArcs].firstPoint = work->openArcFirstPoint;
  arcs.arcCount++;
  work->committedArcs++;
  work->openArcFirstPoint = (u32)work->pagePoints;
  work->openArcPoints = 0;

  VarnekBox inkBox;
  if (work->rotationRemoval) RemoveRotation(work, symbol, &inkBox);
  else symbolInkBox(work, symbol, nullptr, 0, &inkBox);
  work->inkBoxes[symbol] = inkBox;
  // The arc is already counted as committed at this point, so an error from the coding does not
  // reopen it.
  status = codeSymbolArcs(work->shape, arcs.arcCount, &work->arcs[arcs.firstArc],
                          work->symbolKind[symbol], work);
  if (status != VARNEK_OK && status != VARNEK_NOTHING_RECOGNISED) return status;
  logArcEvent(session, "A| COMMITARC ", arcId);
  if (session->logWriter != nullptr) session->arcsOfPage++;
  return VARNEK_OK;
}
