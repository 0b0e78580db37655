// Measures of a symbol's ink for the confusable-character rules: extreme points and dots of
// coded strokes, crossings, and lengths, corners, areas and runs of the raw arcs.
#include "confusable_rules.h"

namespace {

// Measures a symbol at two levels: coded strokes, a count byte followed by point codes, and raw
// arcs, whose pen points lie in the work area. The coded measures reduce a stroke to its extreme
// points and compare those. Span measures start from a successful beginRawArcSpan; trimming and
// monotone runs then narrow that span in place, so later measures on it see only what is left.
// Distances are whole numbers, rounded down.
const i32 kWholeShapeLimit = 1000;  // more points than any shape holds

// The point code of the stroke (count byte first) that ranks first by better, the earliest
// of equals; 0 for a stroke without codes.
template <typename Better>
u8 ExtremePoint(const u8 *stroke, Better better) {
  const i32 n = stroke[0];
  if (n == 0) return 0;
  u8 chosen = stroke[1];
  for (i32 i = 2; i <= n; ++i) {
    if (better(stroke[i], chosen)) chosen = stroke[i];
  }
  return chosen;
}

i32 Distance(const VarnekPoint &a, const VarnekPoint &b) {
  const i32 dx = b.x - a.x, dy = b.y - a.y;
  return (i32)isqrt32((u32)(dx * dx + dy * dy));
}

// Whether a step of dy, dx (screen y down) keeps the walk's wanted directions.
bool StepPasses(i32 dx, i32 dy, i32 ydir, i32 xdir) {
  const i32 up = -dy, right = dx;
  if (ydir != 0 && xdir != 0) return up * ydir >= 0 && right * xdir >= 0;
  if (ydir != 0) return up * ydir > 0;
  return right * xdir > 0;
}

}  // namespace

u8 leftmostPoint(const u8 *stroke) {
  return ExtremePoint(stroke, [](u8 a, u8 b) { return pointCodeX(a) < pointCodeX(b); });
}

u8 topmostPoint(const u8 *stroke) {
  return ExtremePoint(stroke, [](u8 a, u8 b) { return pointCodeY(a) < pointCodeY(b); });
}

u8 rightmostPoint(const u8 *stroke) {
  return ExtremePoint(stroke, [](u8 a, u8 b) { return pointCodeX(a) > pointCodeX(b); });
}

u8 bottommostPoint(const u8 *stroke) {
  return ExtremePoint(stroke, [](u8 a, u8 b) { return pointCodeY(a) > pointCodeY(b); });
}

// A stroke without codes has 0 for each extreme, so both spans are 0 and it counts as a dot.
bool isDotStroke(const u8 *stroke) {
  return pointCodeY(bottommostPoint(stroke)) - pointCodeY(topmostPoint(stroke)) <= 3 &&
         pointCodeX(rightmostPoint(stroke)) - pointCodeX(leftmostPoint(stroke)) <= 3;
}

bool strokeExtremesClose(const u8 *a, const u8 *b) {
  const i32 dB = pointCodeY(bottommostPoint(a)) - pointCodeY(bottommostPoint(b));
  const i32 dT = pointCodeY(topmostPoint(a)) - pointCodeY(topmostPoint(b));
  const i32 dR = pointCodeX(rightmostPoint(a)) - pointCodeX(rightmostPoint(b));
  const i32 dL = pointCodeX(leftmostPoint(a)) - pointCodeX(leftmostPoint(b));
  // A square of at most 15 allows a gap of 3 (9) but not of 4 (16).
  return dB * dB <= 15 || dT * dT <= 15 || dB * dR <= 15 || dT * dL <= 15;
}

i32 countWholeShapeCrossings(const u8 *shape, VarnekRecognizerState *state) {
  VarnekShapeReader reader;
  i32 count;
  u8 first;
  beginShapeStrokeReader(&reader, shape, &state->db, &count, &first);
  return countStrokeCrossings(&reader, kWholeShapeLimit, state);
}

void lastStrokeReader(const u8 *shape, VarnekShapeReader *reader, VarnekRecognizerState *state) {
  beginShapeReader(shape, reader, &state->db);
  while (reader->stroke != nullptr) {
    // Steps a copy, since stepping the reader itself would carry it past the last stroke.
    VarnekShapeReader next = *reader;
    nextShapeStroke(&next, &state->db);
    if (next.stroke == nullptr) return;
    *reader = next;
  }
}

bool beginRawArcSpan(const HwrRuleInk *ink, i32 i, HwrRawArcSpan *span) {
  const VarnekArcWorkArea *work = ink->state->arcWork;
  const VarnekShapeRecord *shape = ink->shape;
  // Raw points can be read only while the work area still holds this very shape; on false the span
  // is left unfilled.
  if (work == nullptr || shape->arcs == nullptr || work->shape != shape) return false;
  const VarnekSymbolArcs &symbol = work->symbols[work->currentSymbol];
  if (i >= symbol.arcCount) return false;
  const VarnekArcRecord &arc = shape->arcs[i];
  span->pointCount = arc.pointCount;
  span->first = 0;
  span->last = arc.pointCount - 1;
  // -1 marks a length not yet measured; rawSpanLength fills it in.
  span->length = -1;
  span->points = &work->points[arc.firstPoint];
  return true;
}

i32 rawSpanLength(HwrRawArcSpan *span) {
  i32 length = 0;
  for (i32 i = span->first; i < span->last; ++i) length += Distance(span->points[i], span->points[i + 1]);
  span->length = length;
  return length;
}

// Drops short end pieces until the steps summed from that end reach a tenth of the length. With
// length 100 and first steps 4, 3 and 20, the sums 4 and 7 fall short and 27 stops the walk, so
// first moves on by two points. The stored length stays that of the untrimmed span.
bool trimRawSpanHooks(HwrRawArcSpan *span) {
  const i32 length = rawSpanLength(span);
  const i32 f0 = span->first, l0 = span->last;
  if (l0 - f0 < 1) return false;
  const VarnekPoint *p = span->points;
  i32 a = Distance(p[f0], p[f0 + 1]);
  if (10 * a < length) {
    i32 i = f0;
    // The quarter bound keeps a slow start from eating the arc, and i + 1 < l0 keeps p[i + 1]
    // inside the span after the step.
    while (10 * a < length && i <= f0 + (l0 - f0) / 4 && i + 1 < l0) {
      ++i;
      a += Distance(p[i], p[i + 1]);
    }
    span->first = i;
  }
  i32 b = Distance(p[l0 - 1], p[l0]);
  if (10 * b < length) {
    i32 j = l0;
    while (10 * b < length && j >= f0 + 3 * (l0 - f0) / 4 && j - 1 > f0) {
      --j;
      b += Distance(p[j - 1], p[j]);
    }
    span->last = j;
  }
  return span->first != f0 || span->last != l0;
}

// Gives 1000 times the cosine between the arms at a point: -1000 runs straight on, 0 is a right
// angle, 1000 doubles back. Arms (3, 0) and (4, 4) give product 288, root 16 and 12000 / 16 = 750.
// Spans under four points return the largest i32.
i32 sharpestRawCorner(const HwrRawArcSpan *span) {
  if (span->last - span->first <= 2) return 2147483647;
  i32 sharpest = -1000;
  bool any = false;
  const VarnekPoint *p = span->points;
  for (i32 k = span->first + 1; k < span->last; ++k) {
    const i32 ax = p[k - 1].x - p[k].x, ay = p[k - 1].y - p[k].y;
    const i32 bx = p[k + 1].x - p[k].x, by = p[k + 1].y - p[k].y;
    // Formed in 32 bits as the rules were tuned; unsigned, so that a long arm wraps.
    const u32 product = (u32)(ax * ax + ay * ay) * (u32)(bx * bx + by * by);
    const i32 root = (i32)isqrt32(product);
    // A repeated point makes an arm of length zero, which has no angle and would divide by zero.
    if (root == 0) continue;
    const i32 cosine = 1000 * (ax * bx + ay * by) / root;
    if (!any || cosine > sharpest) sharpest = cosine;
    any = true;
  }
  return sharpest;
}

// Returns twice the enclosed area, the last term closing the outline back to its first point.
// Points (0, 0), (4, 0), (4, 3) give 12 for a triangle of 6; with y down, positive means
// clockwise.
i32 rawSpanSignedArea(const HwrRawArcSpan *span) {
  const VarnekPoint *p = span->points;
  const i32 f = span->first, l = span->last;
  if (l < f) return 0;
  i32 area = 0;
  for (i32 i = f + 1; i <= l; ++i) area += p[i - 1].x * p[i].y - p[i].x * p[i - 1].y;
  return area + p[l].x * p[f].y - p[f].x * p[l].y;
}

i32 rawSpanMonotoneRun(HwrRawArcSpan *span, i32 ydir, i32 xdir) {
  const VarnekPoint *p = span->points;
  i32 progress = 0, i = span->first;
  for (; i < span->last; ++i) {
    const i32 dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
    if (!StepPasses(dx, dy, ydir, xdir)) break;
    progress += (ydir == -1 ? dy : -dy) + (xdir == 1 ? dx : -dx);
  }
  // Leaves the span at the point where the run broke, so a following call with other directions
  // continues from there.
  span->first = i;
  return progress;
}

// With count 0 the outputs keep their starting limits, maxima below minima; null outputs are
// skipped.
i32 rawPointExtents(i32 count, const VarnekPoint *points, i32 *maxX, i32 *minX, i32 *maxY,
                    i32 *minY) {
  i32 hx = -2147483647 - 1, lx = 2147483647, hy = -2147483647 - 1, ly = 2147483647;
  for (i32 i = 0; i < count; ++i) {
    if (points[i].x > hx) hx = points[i].x;
    if (points[i].x < lx) lx = points[i].x;
    if (points[i].y > hy) hy = points[i].y;
    if (points[i].y < ly) ly = points[i].y;
  }
  if (maxX != nullptr) *maxX = hx;
  if (minX != nullptr) *minX = lx;
  if (maxY != nullptr) *maxY = hy;
  if (minY != nullptr) *minY = ly;
  return hy;
}

bool thirdArcEndsInLeftHook(const HwrRuleInk *ink, const u8 *stroke) {
  const i32 m = stroke[0];
  const u8 e = strokeCode(stroke, m), before = strokeCode(stroke, m - 1);
  const u8 r = strokeCode(stroke, m >= 3 ? m - 2 : 1);
  // The coded test comes first: the end is no lower than the point before it and over one column
  // left of the point two back.
  if (pointCodeY(e) <= pointCodeY(before) && pointCodeX(r) - pointCodeX(e) > 1) return true;
  HwrRawArcSpan span;
  if (!beginRawArcSpan(ink, 2, &span)) return false;
  const i32 q = span.pointCount;
  if (q < 4) return false;
  const VarnekPoint *p = span.points, &end = p[q - 1];
  for (i32 k = 2; k <= q - 3; ++k) {
    const i32 right = p[k].x - end.x;
    // The end must lie over 3 units left of an inner point, and further left than down: from (20,
    // 10), an end at (12, 15) passes with 8 against 5, one at (12, 20) fails.
    if (right > 3 && right > end.y - p[k].y) return true;
  }
  return false;
}
