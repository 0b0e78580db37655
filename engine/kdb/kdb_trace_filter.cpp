// Trace path filtering: the host's samples, their touch noise taken out, become a simplified
// polyline in layout units (straight runs reduced to their ends, hooks cut, wiggles smoothed).
#include <math.h>
#include <string.h>

#include "core/lx5_base.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_trace_int.h"

namespace {

const u32 kMinCapacity = 10;
const f64 kLineTolerance = 0.7;
// A noisy path's samples scatter round the finger's line: a run stays straight while its
// samples lie within this many noise widths of its line (never less than the tolerance
// above), and an end point moves onto the line from at most 1.1 times that distance.
const f64 kTolerancePerNoise = 2.5;
const f64 kProjectionShare = 1.1;
const f32 kWiggleCostLimit = 20.0f;

struct Vec {
  f64 x;
  f64 y;
};

f64 Dist2(Vec a, Vec b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// The keyboard's rectangle on the screen, ends included.
struct Area {
  f64 left, top, right, bottom;
  bool Holds(Vec p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
  Vec Clamp(Vec p) const {
    p.x = p.x < left ? left : p.x > right ? right : p.x;
    p.y = p.y < top ? top : p.y > bottom ? bottom : p.y;
    return p;
  }
};

// Least-squares sums of a run's points and the line they give: y = a + b x, or, for the
// samples of a noisy path, the line that lies nearest to them (the principal axis of the
// points), since noise on x misleads y = a + b x wherever the stroke runs steeply.
struct LineFit {
  bool orthogonal = false;
  f64 count = 0, sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
  void Add(Vec p) {
    count += 1;
    sx += p.x;
    sy += p.y;
    sxy += p.x * p.y;
    sxx += p.x * p.x;
    syy += p.y * p.y;
  }
  f64 Det() const { return count * sxx - sx * sx; }
  f64 Slope() const { return (count * sxy - sx * sy) / Det(); }
  f64 Intercept() const { return (sy * sxx - sx * sxy) / Det(); }

  // The principal axis: the centroid and the unit direction of the largest spread; false
  // when the points do not spread.
  bool Axis(Vec *centre, Vec *direction) const {
    if (count < 2.0) return false;
    *centre = {sx / count, sy / count};
    const f64 a = sxx / count - centre->x * centre->x;
    const f64 c = syy / count - centre->y * centre->y;
    const f64 b = sxy / count - centre->x * centre->y;
    const f64 half = (a - c) / 2.0;
    const f64 largest = (a + c) / 2.0 + _LX5_SqrtD(half * half + b * b);
    Vec v = a >= c ? Vec{largest - c, b} : Vec{b, largest - a};
    const f64 length = _LX5_SqrtD(v.x * v.x + v.y * v.y);
    if (length == 0.0) return false;
    *direction = {v.x / length, v.y / length};
    return true;
  }

  // Whether the run's points give a line to test them against.
  bool Defined() const {
    Vec centre, direction;
    return orthogonal ? Axis(&centre, &direction) : Det() != 0.0;
  }

  f64 Distance(Vec p) const {
    if (orthogonal) {
      Vec centre, direction;
      if (!Axis(&centre, &direction)) return 0.0;
      return fabs((p.x - centre.x) * direction.y - (p.y - centre.y) * direction.x);
    }
    const f64 a = Intercept(), b = Slope();
    return fabs(b * p.x - p.y + a) / _LX5_SqrtD(b * b + 1.0);
  }

  // The point's foot on the line; false where the line leaves the point where it is (no
  // line, or y = a + b x without slope).
  bool Foot(Vec p, Vec *foot) const {
    if (orthogonal) {
      Vec centre, direction;
      if (!Axis(&centre, &direction)) return false;
      const f64 along = (p.x - centre.x) * direction.x + (p.y - centre.y) * direction.y;
      *foot = {centre.x + along * direction.x, centre.y + along * direction.y};
      return true;
    }
    if (Det() == 0.0) return false;
    const f64 b = Slope();
    const f64 a = Intercept();
    if (b == 0.0) return false;
    foot->x = (p.x / b + p.y - a) / (1.0 / b + b);
    foot->y = p.x / b + p.y - foot->x / b;
    return true;
  }
};

// The point's foot on the fitted line, unless there is none or the point would move
// farther than 1.1 times the line tolerance; a point that lay on the keyboard stays on it.
Vec Project(const LineFit &fit, Vec p, const Area &area, f64 tolerance) {
  Vec result = p;
  Vec foot;
  const f64 limit = tolerance * kProjectionShare;
  if (fit.Foot(p, &foot) && Dist2(foot, p) < limit * limit) result = foot;
  return area.Holds(p) ? area.Clamp(result) : result;
}

Vec SampleAt(const LX5KDBSmoothSample *in, u32 i) { return {(f64)in[i].x, (f64)in[i].y}; }
Vec PointAt(const LX5KDBTracePoint *out, u32 i) { return {(f64)out[i].x, (f64)out[i].y}; }

void Append(LX5KDBTracePoint *out, u32 *r, Vec p, i32 time) {
  LX5KDBTracePoint &point = out[(*r)++];
  memset(&point, 0, sizeof(point));
  point.x = (f32)p.x;
  point.y = (f32)p.y;
  point.time = time;
}

// Phase 1: each run of samples that lies on one straight line, within the tolerance, is
// reduced to its ends. Returns the index of the first sample not taken in.
u32 ReduceStraightRuns(const Area &area, LX5KDBTracePoint *out, u32 *r, u32 capacity,
                       const LX5KDBSmoothSample *in, u32 n, f64 tolerance, bool noisy) {
  u32 i = 0;
  while (i < n && *r + 1 <= capacity) {
    if (i == n - 1 || (i == 0 && n <= 2)) {
      Append(out, r, SampleAt(in, i), in[i].time);
      ++i;
      continue;
    }
    LineFit fit;
    fit.orthogonal = noisy;
    Vec reference;
    if (i > 0 && *r > 0) {
      reference = PointAt(out, *r - 1);
      fit.Add(reference);
    } else {
      reference = SampleAt(in, 0);
    }
    const bool startsInside = area.Holds(SampleAt(in, i));
    f64 previous = 0.0;
    u32 last = i;
    LineFit recorded = fit;
    for (u32 j = i; j < n; ++j) {
      const Vec sample = SampleAt(in, j);
      const f64 m = Dist2(reference, sample);
      if (m < previous) break;
      if (j > i && Dist2(SampleAt(in, j - 1), sample) > m) break;
      previous = m;
      if (startsInside && !area.Holds(sample)) break;
      fit.Add(sample);
      if (j > i && fit.Defined()) {
        if (fit.Distance(reference) > tolerance) continue;
        bool straight = true;
        for (u32 k = i; k <= j && straight; ++k) {
          straight = fit.Distance(SampleAt(in, k)) <= tolerance;
        }
        if (!straight) break;
      }
      last = j;
      recorded = fit;
      if (!startsInside && area.Holds(sample)) break;
    }
    const bool firstRun = *r == 0;
    const Vec start =
        Project(recorded, firstRun ? SampleAt(in, 0) : PointAt(out, *r - 1), area, tolerance);
    const Vec end = Project(recorded, SampleAt(in, last), area, tolerance);
    const i32 startTime = firstRun ? in[0].time : out[*r - 1].time;
    const i32 endTime = in[last].time;
    if (i == 0 && last != 0) {
      Append(out, r, start, startTime);
    } else if (*r > 1) {
      LX5KDBTracePoint &previousPoint = out[*r - 1];
      previousPoint.x = (f32)(((f64)previousPoint.x + start.x) / 2.0);
      previousPoint.y = (f32)(((f64)previousPoint.y + start.y) / 2.0);
    }
    Append(out, r, end, endTime);
    i = last + 1;
  }
  return i;
}

void RemovePoints(LX5KDBTracePoint *points, u32 *count, u32 first, u32 removed) {
  memmove(&points[first], &points[first + removed],
          (*count - first - removed) * sizeof(LX5KDBTracePoint));
  *count -= removed;
}

// Phase 2, ends: a tiny first or last segment followed by a much longer one is a hook.
void CutHooks(LX5KDBTracePoint *p, u32 *r, f32 k) {
  while (*r >= 3) {
    const f32 first = _LX5KDB_TraceDistance(p[0], p[1]);
    if (!(first < k && _LX5KDB_TraceDistance(p[1], p[2]) > 2.0f * first)) break;
    RemovePoints(p, r, 1, 1);
  }
  while (*r > 2) {
    const u32 l = *r - 1;
    const f32 last = _LX5KDB_TraceDistance(p[l], p[l - 1]);
    if (!(last < k && _LX5KDB_TraceDistance(p[l - 1], p[l - 2]) > 2.0f * last)) break;
    RemovePoints(p, r, l - 1, 1);
  }
}

f32 Excess(f32 changed, f32 before) {
  const f32 d = _LX5_Fabs(changed) - _LX5_Fabs(before);
  return d > 0.0f ? d : 0.0f;
}

// Phase 2, wiggles: a few short segments between p[m] and p[m + n + 2] become one midpoint
// when that barely changes the turns around them.
void SmoothWiggles(LX5KDBTracePoint *p, u32 *r, f32 k) {
  for (u32 m = 0; m + 3 < *r; ++m) {
    for (;;) {
      u32 n = 0;
      f32 total = 0.0f;
      while (m + (n + 1) + 2 < *r) {
        const f32 segment = _LX5KDB_TraceDistance(p[m + n + 1], p[m + n + 2]);
        if (total + segment > k) break;
        total += segment;
        ++n;
      }
      if (n == 0) break;
      const LX5KDBTracePoint &before = p[m];
      const LX5KDBTracePoint &after = p[m + n + 2];
      if (_LX5KDB_TraceDistance(before, after) < 2.0f * k) break;
      const f32 midX = (p[m + 1].x + p[m + n + 1].x) / 2.0f;
      const f32 midY = (p[m + 1].y + p[m + n + 1].y) / 2.0f;
      const f32 a = _LX5KDB_TraceTurn(p[m + 1].x - before.x, p[m + 1].y - before.y,
                                      p[m + n + 1].x - after.x, p[m + n + 1].y - after.y);
      const f32 b = _LX5KDB_TraceDeviation(before.x, before.y, midX, midY, after.x, after.y);
      f32 cost = Excess(b, a);
      if (m > 0) {
        const LX5KDBTracePoint &previous = p[m - 1];
        const f32 g = _LX5KDB_TraceDeviation(previous.x, previous.y, before.x, before.y,
                                             p[m + 1].x, p[m + 1].y);
        const f32 h =
            _LX5KDB_TraceDeviation(previous.x, previous.y, before.x, before.y, midX, midY);
        cost += Excess(h, g);
      }
      if (m + n + 3 < *r) {
        const LX5KDBTracePoint &next = p[m + n + 3];
        const f32 j = _LX5KDB_TraceDeviation(p[m + n + 1].x, p[m + n + 1].y, after.x, after.y,
                                             next.x, next.y);
        const f32 kk = _LX5KDB_TraceDeviation(midX, midY, after.x, after.y, next.x, next.y);
        cost += Excess(kk, j);
      }
      if (cost > kWiggleCostLimit) break;
      p[m + 1].x = midX;
      p[m + 1].y = midY;
      RemovePoints(p, r, m + 2, n);
    }
  }
}

}  // namespace

f32 _LX5KDB_ScreenKeySize(const LX5KDBInfo *kdb) {
  const LX5KDBPage *page = kdb->currentPage;
  const f32 w = kdb->keyboardWidth == 0 ? (f32)page->medianKeyWidth
                                        : (f32)page->medianKeyWidth * (f32)kdb->keyboardWidth /
                                              (f32)page->layoutWidth;
  const f32 h = kdb->keyboardHeight == 0 ? (f32)page->medianKeyHeight
                                         : (f32)page->medianKeyHeight *
                                               (f32)kdb->keyboardHeight / (f32)page->layoutHeight;
  return w < h ? w : h;
}

f32 _LX5KDB_TraceTurn(f32 ux, f32 uy, f32 wx, f32 wy) {
  const f32 radians = _LX5_Atan2(ux * wy - uy * wx, ux * wx + uy * wy);
  const f32 angle = (f32)((f64)radians * 180.0 / (f64)3.14159274f);
  return angle >= 0.0f ? 180.0f - angle : -(angle + 180.0f);
}

f32 _LX5KDB_TraceDeviation(f32 px, f32 py, f32 vx, f32 vy, f32 nx, f32 ny) {
  return _LX5KDB_TraceTurn(vx - px, vy - py, vx - nx, vy - ny);
}

LX5STATUS _LX5KDB_FilterTrace(LX5KDBInfo *kdb, LX5KDBTracePoint *out, u32 *outCount,
                              u32 capacity, const LX5KDBTraceSample *in, const i32 *times, u32 n,
                              u32 *droppedSamples) {
  *outCount = 0;
  if (droppedSamples != nullptr) *droppedSamples = 0;
  if (n == 0) return LX5_OK;
  if (capacity < kMinCapacity) return LX5_ERR_FAIL;
  u16 width = 0;
  u16 height = 0;
  _LX5KDB_EffectiveSize(kdb, &width, &height);
  const Area area = {(f64)kdb->offsetX, (f64)kdb->offsetY, (f64)kdb->offsetX + width - 1,
                     (f64)kdb->offsetY + height - 1};
  LX5KDBSmoothSample smoothed[LX5KDBSmoothCapacity];
  f32 noise = 0.0f;
  const u32 m = _LX5KDB_SmoothTrace(kdb, in, times, n, smoothed, &noise);
  f64 tolerance = (f64)noise * kTolerancePerNoise;
  if (tolerance < kLineTolerance) tolerance = kLineTolerance;
  u32 r = 0;
  const u32 taken =
      ReduceStraightRuns(area, out, &r, capacity, smoothed, m, tolerance, noise > 0.0f);
  if (droppedSamples != nullptr) *droppedSamples = m - taken;

  const f32 k = _LX5KDB_ScreenKeySize(kdb) / 5.0f;
  CutHooks(out, &r, k);
  SmoothWiggles(out, &r, k);

  const LX5KDBPage *page = kdb->currentPage;
  for (u32 i = 0; i < r; ++i) {
    out[i].x = _LX5KDB_ScreenToLayoutF(out[i].x, kdb->offsetX, kdb->keyboardWidth,
                                       page->layoutWidth);
    out[i].y = _LX5KDB_ScreenToLayoutF(out[i].y, kdb->offsetY, kdb->keyboardHeight,
                                       page->layoutHeight);
  }
  *outCount = r;
  return LX5_OK;
}
