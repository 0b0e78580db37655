// Writing angle and rotation: the angle a symbol was written at, its ink box, and the
// rotation hint a recognised candidate gives for the next page.
#include "hwr_internal.h"

i32 estimateWritingAngle(VarnekPoint *points, const VarnekArcRecord *arcs, i32 arcCount,
                         i32 *histogram, VarnekPoint *centroid) {
  // TODO(kv4): direction histogram, peaks and the axis-alignment search; 0 leaves the points.
  (void)points;
  (void)arcs;
  (void)arcCount;
  (void)histogram;
  (void)centroid;
  return 0;
}

void symbolInkBox(const VarnekArcWorkArea *work, i32 symbol, const HwrCentre *centre,
                  i32 angle, VarnekBox *out) {
  // TODO(kv4): measure the points rotated by angle about centre; measured as written here.
  (void)centre;
  (void)angle;
  i32 minX = 0x7FFF, minY = 0x7FFF, maxX = -32768, maxY = -32768;
  const VarnekSymbolArcs &arcs = work->symbols[symbol];
  for (i32 a = 0; a < arcs.arcCount; ++a) {
    const VarnekArcRecord &arc = work->arcs[arcs.firstArc + (u32)a];
    for (i32 p = 0; p < arc.pointCount; ++p) {
      const VarnekPoint &point = work->points[arc.firstPoint + (u32)p];
      if (point.x < minX) minX = point.x;
      if (point.x > maxX) maxX = point.x;
      if (point.y < minY) minY = point.y;
      if (point.y > maxY) maxY = point.y;
    }
  }
  out->x = (i16)minX;
  out->y = (i16)minY;
  out->width = (u16)(maxX - minX);
  out->height = (u16)(maxY - minY);
}

i32 candidateRotationHint(const VarnekRecognizerState *state, const VarnekStringCandidate *list,
                          i32 index) {
  // TODO(kv4): the angle between the prototype's mean rotation and the symbol's.
  (void)list;
  (void)index;
  return state->pageStartAngle;
}
