// Trace turns and corners: the turn angle and length of every segment of the path, and the
// corners where the turning in a short window stands out from the turning around it.
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_trace_int.h"

namespace {

const u32 kAfterSize = 17;
const u32 kCentreSize = 9;
const u32 kBeforeSize = 17;
const u32 kCentreMiddle = 4;
const f32 kCornerThreshold = 0.88f;
const f32 kSurroundShare = 0.25f;
const u16 kFillerIndex = 0xFFFD;
const u16 kFlushIndex = 0xFFFE;
const u16 kEmptyIndex = 0xFFFF;
// Once this many fillers in a row filled all three windows, more of them change nothing.
const u32 kMaxFillers = kAfterSize + kCentreSize + kBeforeSize;

struct CornerEntry {
  u8 endFlag;
  u16 index;
  f32 value;
  LX5KDBTracePoint *point;  // null for filler, flush and empty entries
};

const CornerEntry kEmptyEntry = {0, kEmptyIndex, 0.0f, nullptr};
const CornerEntry kFillerEntry = {0, kFillerIndex, 0.0f, nullptr};
const CornerEntry kFlushEntry = {0, kFlushIndex, 0.0f, nullptr};

// A cyclic window with the sum of its values and the number of its entries on a point.
template <u32 N>
struct CornerRing {
  CornerEntry entries[N];
  f32 sum;
  u32 pointCount;
  u32 write;

  void Clear() {
    for (CornerEntry &entry : entries) entry = kEmptyEntry;
    sum = 0.0f;
    pointCount = 0;
    write = 0;
  }
  const CornerEntry &Oldest() const { return entries[write]; }
  void Replace(const CornerEntry &fresh) {
    const CornerEntry &old = entries[write];
    sum = sum - old.value + fresh.value;
    pointCount = pointCount - (old.point != nullptr ? 1 : 0) + (fresh.point != nullptr ? 1 : 0);
    entries[write] = fresh;
    write = (write + 1) % N;
  }
};

// Entries flow from the after window through the centre window into the before window;
// each point is judged when it reaches the middle of the centre window.
struct CornerDetector {
  CornerRing<kAfterSize> after;
  CornerRing<kCentreSize> centre;
  CornerRing<kBeforeSize> before;
  u8 counter;
  f32 previous;

  void Reset() {
    after.Clear();
    centre.Clear();
    before.Clear();
    previous = 0.0f;
  }

  void Push(const CornerEntry &fresh) {
    before.Replace(centre.Oldest());
    centre.Replace(after.Oldest());
    after.Replace(fresh);
    Evaluate();
  }

  void Evaluate() {
    const f32 surround = _LX5_Fabs(after.sum / (f32)kAfterSize) +
                         _LX5_Fabs(before.sum / (f32)kBeforeSize);
    f32 score = _LX5_Fabs(centre.sum / (f32)kCentreSize) - surround * kSurroundShare;
    if (score < 0.0f) score = 0.0f;
    score *= score;
    if (score >= kCornerThreshold && previous < kCornerThreshold) {
      ++counter;
      if (counter == 0) counter = 1;  // 0 is never a corner id
    }
    previous = score;
    const CornerEntry &middle = centre.entries[(centre.write + kCentreMiddle) % kCentreSize];
    LX5KDBTracePoint *point = middle.point;
    if (point == nullptr) return;
    point->cornerScore = score;
    if (middle.endFlag) {
      point->cornerId = 0;
    } else if (score >= kCornerThreshold) {
      point->weight += LX5KDBTraceAnchor;
      point->cornerId = counter;
    } else {
      point->weight = 0;
      point->cornerId = 0;
    }
  }

  // Every point still in the after or centre window is moved through the middle.
  void Flush() {
    while (after.pointCount != 0 || centre.pointCount != 0) Push(kFlushEntry);
  }
};

struct ScreenPoint {
  f32 x;
  f32 y;
};

ScreenPoint ScreenOf(const LX5KDBInfo *kdb, const LX5KDBTracePoint &point) {
  const LX5KDBPage *page = kdb->currentPage;
  return {_LX5KDB_LayoutToScreenF(point.x, kdb->offsetX, kdb->keyboardWidth, page->layoutWidth),
          _LX5KDB_LayoutToScreenF(point.y, kdb->offsetY, kdb->keyboardHeight,
                                  page->layoutHeight)};
}

bool SamePlace(ScreenPoint a, ScreenPoint b) { return a.x == b.x && a.y == b.y; }

// The turn at v between p and n; none when v repeats a neighbour, which gives no direction.
f32 TurnAt(ScreenPoint p, ScreenPoint v, ScreenPoint n) {
  if (SamePlace(p, v) || SamePlace(v, n)) return 0.0f;
  return _LX5KDB_TraceDeviation(p.x, p.y, v.x, v.y, n.x, n.y);
}

f32 ScreenDistance(ScreenPoint a, ScreenPoint b) {
  const f32 dx = a.x - b.x;
  const f32 dy = a.y - b.y;
  return _LX5_Sqrt(dx * dx + dy * dy);
}

}  // namespace

void _LX5KDB_MeasureTraceTurns(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count,
                               f32 *pathLength) {
  const u32 n = *count;
  *pathLength = 0.0f;
  for (u32 i = 0; i < n; ++i) {
    LX5KDBTracePoint &point = points[i];
    const bool onLayout = point.keyId != LX5KDBKeyOutsideLayout;
    point.turnAngle = 0.0f;
    if (onLayout && i > 0 && i + 1 < n && points[i - 1].keyId != LX5KDBKeyOutsideLayout &&
        points[i + 1].keyId != LX5KDBKeyOutsideLayout) {
      point.turnAngle = TurnAt(ScreenOf(kdb, points[i - 1]), ScreenOf(kdb, point),
                               ScreenOf(kdb, points[i + 1]));
    }
    point.segmentLength = 0.0f;
    if (onLayout && i + 1 < n && points[i + 1].keyId != LX5KDBKeyOutsideLayout) {
      point.segmentLength = ScreenDistance(ScreenOf(kdb, point), ScreenOf(kdb, points[i + 1]));
      *pathLength += _LX5KDB_TraceDistance(point, points[i + 1]);
    }
  }
}

void _LX5KDB_DetectCorners(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  const u32 n = *count;
  const f32 unit = _LX5KDB_ScreenKeySize(kdb) / 10.0f;
  CornerDetector detector;
  detector.counter = 0;
  detector.Reset();
  for (u32 m = 0; m < n; ++m) {
    LX5KDBTracePoint &point = points[m];
    if (point.keyId == LX5KDBKeyOutsideLayout) {
      // A point off the layout splits the path: what came before is judged on its own.
      detector.Flush();
      detector.Reset();
      point.weight = 0;
      point.cornerId = 0;
      continue;
    }
    const u8 end = m == 0 || m + 1 == n ? 1 : 0;
    detector.Push({end, (u16)m, point.turnAngle, &point});
    // Long straight segments dilute the turning around them.
    f32 rest = point.segmentLength;
    for (u32 fillers = 0; rest > 1.5f * unit && fillers < kMaxFillers; ++fillers) {
      detector.Push(kFillerEntry);
      rest -= unit;
    }
  }
  detector.Flush();
  detector.Reset();
}
