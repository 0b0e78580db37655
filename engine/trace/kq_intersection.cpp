// The crossing test of two path segments: whether the path bends enough, where the lines
// meet, and whether that point lies on either segment or within a key width of its ends.
#include "trace/kq_geometry.h"

namespace {

// The point lies within the bounding box of the segment, edges included.
bool withinBox(const KQPoint *p, const KQPoint *s1, const KQPoint *s2) {
  const i16 minX = s1->x < s2->x ? s1->x : s2->x;
  const i16 maxX = s1->x < s2->x ? s2->x : s1->x;
  const i16 minY = s1->y < s2->y ? s1->y : s2->y;
  const i16 maxY = s1->y < s2->y ? s2->y : s1->y;
  return p->x >= minX && p->x <= maxX && p->y >= minY && p->y <= maxY;
}

// 162 is about the distance of two length-115 vectors at a right angle.
const i16 kMinTurn = 162;

}  // namespace

i16 _KQPoint_intersectionPoint(const KQKeyMetrics *m, KQPoint *p, const KQPoint *a1,
                               const KQPoint *a2, const KQPoint *b1, const KQPoint *b2) {
  _KQPoint_SetZero(p);
  const KQVector alongA = _KQVector_MakeFromPoints(a1, a2);
  const KQVector across = _KQVector_MakeFromPoints(a2, b1);
  const KQVector alongB = _KQVector_MakeFromPoints(b1, b2);
  const i16 turn =
      (i16)(_KQPoint_distanceS16(&alongA, &across) + _KQPoint_distanceS16(&across, &alongB));
  if (turn <= kMinTurn) return 0;

  const i32 ax = a2->x - a1->x;
  const i32 ay = a2->y - a1->y;
  const i32 bx = b2->x - b1->x;
  const i32 by = b2->y - b1->y;
  const f64 den = (f64)((int64_t)ax * by - (int64_t)ay * bx);
  if (den == 0.0) return 0;
  const f64 t = (f64)((int64_t)(b1->x - a1->x) * by - (int64_t)(b1->y - a1->y) * bx) / den;
  // Lines that meet far off the keyboard give a point at the edge of the 16-bit range.
  p->x = _KQ_TruncToS16(a1->x + t * ax + 0.5);
  p->y = _KQ_TruncToS16(a1->y + t * ay + 0.5);

  bool onA = withinBox(p, a1, a2);
  bool onB = withinBox(p, b1, b2);
  const u16 da1 = _KQPoint_distance8(p, a1);
  const u16 da2 = _KQPoint_distance8(p, a2);
  const u16 db1 = _KQPoint_distance8(p, b1);
  const u16 db2 = _KQPoint_distance8(p, b2);
  if (!onA) onA = (da1 < da2 ? da1 : da2) <= m->keyWidth8;
  if (!onB) onB = (db1 > db2 ? db1 : db2) <= m->keyWidth8;

  if (onA && onB) return 5;
  if (onA) return db1 < db2 ? 3 : 4;
  if (onB) return da1 < da2 ? 1 : 2;
  return 0;
}
