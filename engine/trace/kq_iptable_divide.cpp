// Creation of an IP with path division: a long stretch between the previous IP and the new
// one is cut where the path crosses or nearly touches itself, or at its sharpest bend.
#include "trace/kq_path.h"
#include "trace/kq_searchdb.h"

namespace {

const i32 kDivideAfter = 18;       // stretches of at most this many points stay whole
const f32 kCurvedRatio = 2.0f;     // length over chord above this: the stretch is curved
const i16 kCrossingReason = 100;   // added to the reason of a division at a crossing
const i16 kBendReason = 200;       // added to the reason of a division at the sharpest bend

bool negative(i16 v) { return v < 0; }

// Makes and inserts a PathDiv IP at a division point; null when the store ran out.
KQIPData *divideAt(KQCIPTable *table, const KQPathPoint *point, i16 reason) {
  KQIPData *ip = KQCIPTable_NewIP(table, KQPoint{point->x, point->y}, KQIPPathDiv, table->wIPCount,
                                  point->time, point->index, point->index, reason);
  if (ip == &table->ipOverflow) return nullptr;
  KQCIPTable_InsertIP(table, ip);
  return ip;
}

// The distance from a point to the nearest path point between two path indexes.
u16 nearestOnPath(KQCPath *path, const KQPathPoint *point, i16 from, i16 to) {
  if (from > to) {
    const i16 t = from;
    from = to;
    to = t;
  }
  const KQPoint p{point->x, point->y};
  u16 best = 0xFFFF;
  for (i16 j = from; j <= to; ++j) {
    const KQPathPoint *q = KQCPath_GetPoint(path, j);
    if (q == nullptr) continue;
    const KQPoint qp{q->x, q->y};
    const u16 d = _KQPoint_distance8(&p, &qp);
    if (d < best) best = d;
  }
  return best;
}

// Divides the stretch from the previous IP's last point to point `first`; false when the
// store ran out.
bool divide(KQCIPTable *table, const KQIPData *previous, i16 first, i16 reason) {
  TraceContext *context = table->pContext;
  KQCPath *path = context->pPath;
  const i16 from = previous->m_PathEnd;
  KQPathPoint *start = KQCPath_GetPoint(path, from);
  KQPathPoint *end = KQCPath_GetPoint(path, first);
  if (start == nullptr || end == nullptr) return true;

  table->wDivPointCount = 0;
  start->flags = 0;
  KQCIPTable_AddDivPoint(table, start);
  const KQPoint startPos{start->x, start->y};
  const KQPoint endPos{end->x, end->y};
  const u16 chord = _KQPoint_distance8(&startPos, &endPos);
  const u16 length = KQCPath_Length8(path, from, first);
  const bool curved = (f32)length / (f32)chord > kCurvedRatio;

  // Every reversal of the x or the y direction is a division point.
  const i16 s = (i16)(first < from + 3 ? first : from + 3);
  const KQPathPoint *mostBent = KQCPath_GetPoint(path, s);
  for (i16 j = (i16)(s + 1); j <= first - 3; ++j) {
    KQPathPoint *p = KQCPath_GetPoint(path, j);
    KQPathPoint *earlier = KQCPath_GetPoint(path, (i16)(j - 1));
    if (p == nullptr || earlier == nullptr) break;
    p->flags = 0;
    if (mostBent == nullptr || p->bend > mostBent->bend) mostBent = p;
    bool xMarked = false;
    if (negative(p->dx) != negative(earlier->dx)) {
      earlier->flags = earlier->dx >= 0 ? 1 : 2;
      xMarked = true;
      KQCIPTable_AddDivPoint(table, earlier);
    }
    if (negative(p->dy) != negative(earlier->dy)) {
      const u16 yFlag = earlier->dy >= 0 ? 4 : 8;
      earlier->flags = xMarked ? (u16)(earlier->flags | yFlag | 0x10) : yFlag;
      KQCIPTable_AddDivPoint(table, earlier);
    }
  }
  end->flags = 0;
  KQCIPTable_AddDivPoint(table, end);

  // Segments between division points that cross, or whose end comes near another.
  KQPathPoint **points = table->pDivPoints;
  const i32 segments = table->wDivPointCount - 1;
  const i32 nearLimit = 64 * context->metrics.halfKeyWidth;
  bool made = false;
  if (segments > 2) {
    for (i32 k = 0; k <= segments - 3; ++k) {
      i32 m = k + 2;
      while (m <= segments - 1) {
        const KQPoint a1{points[k]->x, points[k]->y}, a2{points[k + 1]->x, points[k + 1]->y};
        const KQPoint b1{points[m]->x, points[m]->y}, b2{points[m + 1]->x, points[m + 1]->y};
        KQPoint crossing{0, 0};
        const i16 code = _KQPoint_intersectionPoint(&context->metrics, &crossing, &a1, &a2, &b1, &b2);
        i32 at = -1;
        if (code == 5) {
          at = m - 1;
        } else if (code >= 1 && code <= 4) {
          const KQPathPoint *endPoint = code == 1   ? points[k]
                                        : code == 2 ? points[k + 1]
                                        : code == 3 ? points[m]
                                                    : points[m + 1];
          const bool onB = code <= 2;  // the end of a lies near b, or the end of b near a
          const KQPathPoint *o1 = onB ? points[m] : points[k];
          const KQPathPoint *o2 = onB ? points[m + 1] : points[k + 1];
          if (nearestOnPath(path, endPoint, o1->index, o2->index) <= nearLimit) at = m;
        }
        if (at < 0) {
          ++m;
          continue;
        }
        if (divideAt(table, points[at], (i16)(reason + kCrossingReason)) == nullptr) return false;
        made = true;
        // The scan goes on from the division, skipping the segments next to it.
        k = at;
        m = at + 3;
      }
    }
  }

  if (!made && curved && mostBent != nullptr) {
    i16 t = mostBent->index;
    const i16 u = (i16)((first - from) / 5);
    const KQPathPoint *point = mostBent;
    if (t < from + u || t > first - u) {
      t = (i16)((first + from) / 2);
      point = KQCPath_GetPoint(path, t);
    }
    if (point != nullptr && divideAt(table, point, (i16)(reason + kBendReason)) == nullptr) return false;
  }
  return true;
}

}  // namespace

KQIPData *KQCIPTable_AddIP(KQCIPTable *table, KQPoint point, i32 kind, i16 index, i32 time,
                           i16 first, i16 last, i16 reason, u8 divideOn) {
  KQIPData *ip = KQCIPTable_NewIP(table, point, kind, index, time, first, last, reason);
  if (ip == &table->ipOverflow || !divideOn) return ip;
  if (table->wIPCount > 0) {
    const KQIPData *previous = table->pIPTable[table->wIPCount - 1];
    KQIPData *lastDouble =
        table->wDoubleCount > 0 ? table->pDoubleTable[table->wDoubleCount - 1] : nullptr;
    bool whole = previous->m_IPType == KQIPExit || first - previous->m_PathEnd <= kDivideAfter;
    if (!whole && lastDouble != nullptr &&
        KQCIPTable_CanJoinDouble(table, lastDouble, ip)) {
      ip->m_GroupId = 0;  // only asked; the insertion decides
      whole = true;
    }
    if (!whole && !divide(table, previous, first, reason)) return &table->ipOverflow;
  }
  ip->m_IPIndex = table->wIPCount;
  return ip;
}
