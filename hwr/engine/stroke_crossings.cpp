// Stroke crossings and part splits: how often the pen path crosses itself, and where a shape
// falls into a first-written part beside or above the rest.
#include "hwr_core.h"

namespace {

const i32 kMaxPathPoints = 255;  // a coded shape holds fewer codes
const i32 kLeastSplitPoints = 7;
const i32 kClusterRounds = 10;
const i32 kSplitCandidates = 6;
const u8 kUnassigned = 255;

// Points of a pen path: codes in writing order across stroke ends, and whether each ends its
// stroke.
struct Path {
  u8 code[kMaxPathPoints];
  bool strokeEnd[kMaxPathPoints];
  i32 count;

  i32 X(i32 i) const { return pointCodeX(code[i]); }
  i32 Y(i32 i) const { return pointCodeY(code[i]); }
};

void ReadPath(const VarnekShapeReader *from, i32 limit, const VarnekBoundDatabase *db, Path *path) {
  path->count = 0;
  VarnekShapeReader reader = *from;
  for (; reader.stroke != nullptr && path->count < limit; nextShapeStroke(&reader, db)) {
    const i32 n = reader.stroke[0];
    for (i32 i = 1; i <= n && path->count < limit && path->count < kMaxPathPoints; ++i) {
      path->code[path->count] = reader.stroke[i];
      path->strokeEnd[path->count] = i == n;
      ++path->count;
    }
    if (path->count >= kMaxPathPoints) break;
  }
}

i32 Side(const Path &p, i32 a, i32 b, i32 c) {
  return orientationSign(p.X(a), p.Y(a), p.X(b), p.Y(b), p.X(c), p.Y(c));
}

// Sides of c and d against the line a -> b differ; a point on the line is a side of its own.
bool DifferentSides(const Path &p, i32 a, i32 b, i32 c, i32 d) { return Side(p, a, b, c) != Side(p, a, b, d); }

bool StrictlyOpposite(const Path &p, i32 a, i32 b, i32 c, i32 d) {
  const i32 sc = Side(p, a, b, c), sd = Side(p, a, b, d);
  return sc != 0 && sd != 0 && sc != sd;
}

bool StrictlySameSide(const Path &p, i32 a, i32 b, i32 c, i32 d) {
  const i32 sc = Side(p, a, b, c), sd = Side(p, a, b, d);
  return sc != 0 && sc == sd;
}

// num / den to the nearest integer, halves away from zero.
i32 RoundedQuotient(i32 num, i32 den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// Whether segment a -> b (a = i, b = i + 1) crosses segment d -> e (d = j, e = j + 1).
bool SegmentsCross(const Path &p, i32 i, i32 j) {
  const i32 a = i, b = i + 1, d = j, e = j + 1;
  if (StrictlySameSide(p, a, b, d, e) || StrictlySameSide(p, d, e, a, b)) return false;
  const i32 ax = p.X(a), ay = p.Y(a), bx = p.X(b), by = p.Y(b);
  const i32 dx = p.X(d), dy = p.Y(d), ex = p.X(e), ey = p.Y(e);
  const i32 den = (ax - bx) * (dy - ey) - (ay - by) * (dx - ex);
  if (den == 0) return false;  // parallel lines
  const i32 cross1 = ax * by - ay * bx, cross2 = dx * ey - dy * ex;
  const i32 x = RoundedQuotient(cross1 * (dx - ex) - (ax - bx) * cross2, den);
  const i32 y = RoundedQuotient(cross1 * (dy - ey) - (ay - by) * cross2, den);
  auto at = [&](i32 k) { return p.X(k) == x && p.Y(k) == y; };
  const i32 onPoints = at(a) + at(b) + at(d) + at(e);
  if (onPoints == 0) return true;
  if (onPoints == 1) {
    if ((at(d) || at(e)) && StrictlyOpposite(p, a, b, d, e)) return true;
    if ((at(a) || at(b)) && StrictlyOpposite(p, d, e, a, b)) return true;
    if (at(e) && !p.strokeEnd[e] && e + 1 < p.count && DifferentSides(p, a, b, d, e + 1)) return true;
    return at(b) && !p.strokeEnd[b] && b + 1 < p.count && DifferentSides(p, d, e, a, b + 1);
  }
  if (onPoints == 2) {
    // The two segments meet where both strokes go on: a crossing when the paths pass
    // through each other there.
    if (!at(e) || p.code[b] != p.code[e] || p.strokeEnd[b] || p.strokeEnd[e]) return false;
    if (b + 1 >= p.count || e + 1 >= p.count) return false;
    const i32 f = e + 1, g = b + 1;
    return DifferentSides(p, d, b, a, g) && DifferentSides(p, b, f, a, g) &&
           DifferentSides(p, a, b, d, f) && DifferentSides(p, b, g, d, f);
  }
  return false;
}

i32 CountCrossings(const Path &path, i32 limit) {
  i32 count = 0;
  for (i32 i = 0; i + 1 < path.count && i + 1 < limit; ++i) {
    if (path.strokeEnd[i]) continue;  // a pen-up move
    for (i32 j = i + 2; j + 1 < limit && j + 1 < path.count; ++j) {
      if (path.strokeEnd[j]) continue;
      if (SegmentsCross(path, i, j)) ++count;
    }
  }
  return count;
}

inline i32 AxisValue(u8 code, i32 axis) { return axis == HwrSplitAxisX ? pointCodeX(code) : pointCodeY(code); }
inline i32 OtherValue(u8 code, i32 axis) { return axis == HwrSplitAxisX ? pointCodeY(code) : pointCodeX(code); }

// A run of consecutive entries of one group: entries first .. last (empty when last < first).
struct Run {
  i32 first;
  i32 last;
  i32 Size() const { return last >= first ? last - first + 1 : 0; }
};

// A possible split after point k.
struct SplitCandidate {
  i32 point;
  i32 largestBefore;
  i32 secondBefore;
  i32 smallestAfter;
};

}  // namespace

i32 orientationSign(i32 x1, i32 y1, i32 x2, i32 y2, i32 x3, i32 y3) {
  const i32 v = (y2 - y1) * x3 + y1 * x2 + y3 * (x1 - x2) - x1 * y2;
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

i32 countStrokeCrossings(const VarnekShapeReader *reader, i32 limit,
                         const VarnekRecognizerState *state) {
  if (limit < 2 || reader->stroke == nullptr) return 0;
  Path path;
  ReadPath(reader, limit, &state->db, &path);
  if (path.count < 2) return 0;
  return CountCrossings(path, limit);
}

i32 countCurrentStrokeCrossings(const VarnekShapeReader *reader, VarnekRecognizerState *state) {
  if (reader->stroke == nullptr) return 0;
  return countStrokeCrossings(reader, reader->stroke[0], state);
}

i32 findPartSplit(const VarnekShapeRecord *shape, i32 pointCount, i32 axis, i32 *split,
                  VarnekRecognizerState *state) {
  *split = 0;
  if (pointCount < kLeastSplitPoints) return 0;
  VarnekSplitScratch *s = state->core.splitScratch;
  const VarnekBoundDatabase *db = &state->db;

  // The points, and the entries: each segment of a stroke, or the lone point of a stroke.
  i32 points = 0, entries = 0;
  VarnekShapeReader reader;
  for (beginShapeReader(shape->shape, &reader, db); reader.stroke != nullptr; nextShapeStroke(&reader, db)) {
    const i32 n = reader.stroke[0];
    for (i32 i = 1; i <= n && points < HwrMaxCodedPoints; ++i) {
      const u8 code = reader.stroke[i];
      s->code[points] = code;
      s->strokeStart[points] = i == 1 && n >= 2;
      if (entries < HwrMaxCodedPoints && (n == 1 || i < n)) {
        const i32 v = AxisValue(code, axis);
        const i32 w = n == 1 ? v : AxisValue(reader.stroke[i + 1], axis);
        s->lo[entries] = (u8)(v < w ? v : w);
        s->hi[entries] = (u8)(v < w ? w : v);
        s->key[entries] = (u8)(s->lo[entries] + s->hi[entries]);
        s->firstPoint[entries] = (u8)points;
        ++entries;
      }
      ++points;
    }
  }
  if (pointCount > points) pointCount = points;
  if (pointCount < kLeastSplitPoints || entries == 0) return 0;

  // Two groups by 2-means on the keys, from the smallest and the largest key.
  i32 centre[2] = {30, 0};
  for (i32 e = 0; e < entries; ++e) {
    if (s->key[e] <= centre[0]) centre[0] = s->key[e];
    if (s->key[e] > centre[1]) centre[1] = s->key[e];
    s->group[e] = kUnassigned;
  }
  for (i32 round = 0; round < kClusterRounds; ++round) {
    bool changed = false;
    i32 sum[2] = {0, 0}, members[2] = {0, 0};
    for (i32 e = 0; e < entries; ++e) {
      const i32 d0 = s->key[e] - centre[0], d1 = s->key[e] - centre[1];
      const u8 group = d1 * d1 < d0 * d0 ? 1 : 0;
      s->previousGroup[e] = s->group[e];
      s->group[e] = group;
      changed = changed || group != s->previousGroup[e];
      sum[group] += s->key[e];
      ++members[group];
    }
    for (i32 g = 0; g < 2; ++g) {
      if (members[g] > 0) centre[g] = sum[g] / members[g];
    }
    if (!changed) break;
  }
  i32 members[2] = {0, 0};
  for (i32 e = 0; e < entries; ++e) ++members[s->group[e]];
  if (members[0] == 0 || members[1] == 0) return 0;

  // A: the group written first, with its leading run; B: the other, with its trailing run.
  const u8 groupA = s->group[0], groupB = (u8)(1 - groupA);
  Run runA = {0, 0};
  while (runA.last + 1 < entries && s->group[runA.last + 1] == groupA) ++runA.last;
  i32 lastB = entries - 1;
  while (s->group[lastB] != groupB) --lastB;
  Run runB = {lastB, lastB};
  while (runB.first > 0 && s->group[runB.first - 1] == groupB) --runB.first;

  // The middle range spans the entries outside both runs.
  i32 lowMid = 15, highMid = 0;
  i32 maxLoA = 0, minHiB = 30;
  for (i32 e = 0; e < entries; ++e) {
    const bool inRunA = e >= runA.first && e <= runA.last, inRunB = e >= runB.first && e <= runB.last;
    if (inRunA && s->lo[e] > maxLoA) maxLoA = s->lo[e];
    if (inRunB && s->hi[e] < minHiB) minHiB = s->hi[e];
    if (inRunA || inRunB) continue;
    if (s->hi[e] < lowMid) lowMid = s->hi[e];
    if (s->lo[e] > highMid) highMid = s->lo[e];
  }
  auto overlapsMiddle = [&](i32 e) { return s->hi[e] >= lowMid && s->lo[e] <= highMid; };

  // Trim the runs where they reach over the other part or into the middle.
  if (runA.Size() >= 2) {
    if (s->key[runA.first + 1] >= 2 * minHiB) {
      runA.last = runA.first - 1;
    } else {
      for (i32 e = runA.first + 1; e <= runA.last; ++e) {
        if (s->key[e] >= 2 * minHiB || overlapsMiddle(e)) {
          runA.last = e - 1;
          break;
        }
      }
    }
  }
  if (runB.Size() >= 2) {
    if (s->key[runB.last - 1] <= 2 * maxLoA) {
      runB.first = runB.last + 1;
    } else {
      for (i32 e = runB.last - 1; e >= runB.first; --e) {
        if (s->key[e] <= 2 * maxLoA || overlapsMiddle(e)) {
          runB.first = e + 1;
          break;
        }
      }
    }
  }

  const u8 *code = s->code;
  auto v = [&](i32 p) { return AxisValue(code[p], axis); };
  auto other = [&](i32 p) { return OtherValue(code[p], axis); };
  i32 start = 2;
  if (runA.Size() >= 2) {
    const i32 h = s->firstPoint[runA.last];
    start = h;
    if (h + 2 < pointCount &&
        ((v(h + 2) >= v(h + 1) && s->strokeStart[h + 2] != 0) || other(h + 2) < other(h + 1)))
      start = h + 1;
  }
  i32 end = runB.Size() > 0 ? s->firstPoint[runB.first] - 1 : -1;
  if (end < 0 || runB.Size() == members[groupB]) end = pointCount - 4;

  SplitCandidate candidates[kSplitCandidates];
  i32 found = 0;
  for (i32 k = start; k <= end && k + 1 < pointCount && found < kSplitCandidates; ++k) {
    if (s->strokeStart[k] != 0 && s->strokeStart[k + 1] == 0) continue;
    if (!((v(k) <= v(k + 1) && s->strokeStart[k + 1] != 0) || other(k + 1) < other(k))) continue;
    SplitCandidate &c = candidates[found++];
    c = {k, 0, 0, 30};
    for (i32 p = 0; p <= k; ++p) {
      if (v(p) > c.largestBefore) {
        c.secondBefore = c.largestBefore;
        c.largestBefore = v(p);
      } else if (v(p) > c.secondBefore) {
        c.secondBefore = v(p);
      }
    }
    for (i32 p = k + 1; p < pointCount; ++p) {
      if (v(p) < c.smallestAfter) c.smallestAfter = v(p);
    }
  }

  // The candidate with the least cost of points on the wrong side of its threshold.
  i32 winner = -1;
  i32 best = 0;
  for (i32 i = 0; i < found; ++i) {
    const SplitCandidate &c = candidates[i];
    if (c.smallestAfter >= c.largestBefore) {  // a clean split
      winner = i;
      best = 0;
      break;
    }
    const i32 t = c.secondBefore < c.smallestAfter ? 2 * c.smallestAfter : c.largestBefore + c.smallestAfter;
    i32 cost = 0;
    for (i32 p = 0; p < pointCount; ++p) {
      const i32 twice = 2 * v(p);
      if ((p <= c.point && twice > t) || (p > c.point && twice <= t))
        cost += (twice - t) * (twice - t) / 4 + 1;
    }
    if (winner < 0 || cost < best ||
        (cost == best && other(c.point) >= other(candidates[winner].point))) {
      winner = i;
      best = cost;
    }
    if (best == 0) break;
  }
  if (winner < 0) return 0;
  *split = candidates[winner].point;
  if (*split == 0) return 0;
  return (i32)isqrt32((u32)best) * 127 / pointCount;
}
