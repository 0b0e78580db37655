// Trace anchors: the end points of the path become anchors beside its corners, and the
// anchors are then thinned to one per corner and none too close to another or to an end.
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_trace_int.h"

namespace {

const f32 kCloseAnchorShare = 0.5f;  // of the key unit
const f32 kEndReachDivisor = 1.25f;
const f32 kStrongCorner = 8.8f;
const f32 kWeakCorner = 4.4f;
const u32 kStrongCornersForPruning = 3;

bool IsAnchor(const LX5KDBTracePoint &point) { return point.weight >= LX5KDBTraceAnchor; }

void DropAnchor(LX5KDBTracePoint &point) {
  point.weight = 0;
  point.cornerId = 0;
}

// The anchors within half a key unit of path after anchor i, and those after it on its key,
// give way to the best of them.
void MergeAnchorsAfter(LX5KDBTracePoint *points, u32 count, u32 i, f32 radius) {
  u32 anchors = 1;
  u32 best = i;
  f32 length = points[i].segmentLength;
  u32 stop = i + 1;
  for (; stop < count; ++stop) {
    const LX5KDBTracePoint &point = points[stop];
    if (length > radius && point.keyId != points[i].keyId) break;
    if (IsAnchor(point)) {
      ++anchors;
      if (point.cornerScore > points[best].cornerScore) best = stop;
    }
    length += point.segmentLength;
  }
  if (anchors < 2) return;
  // The stretch keeps the start when it begins there and the end when it reaches it.
  u32 survivor = i == 0 ? 0 : best;
  if (stop == count) survivor = count - 1;
  for (u32 k = i; k < stop; ++k) {
    if (k != survivor && IsAnchor(points[k])) points[k].weight = 0;
  }
}

}  // namespace

void _LX5KDB_InitTracePoints(LX5KDBTracePoint *points, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    LX5KDBTracePoint &point = points[i];
    point.turnAngle = 0.0f;
    point.segmentLength = 0.0f;
    point.keyId = LX5KDBNoKeyId;
    point.reserved = 0;
    point.sequence = 0xFFFF;
    point.weight = 1;
    point.keyDistance = 0;
    point.cornerScore = 0.0f;
    point.cornerId = 0;
    point.deleteMark = 0;
    point.groupMarker = 0;
    point.reserved2 = 0;
  }
}

void _LX5KDB_AnchorEndpoints(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  if (*count == 0) return;
  points[0].weight += LX5KDBTraceAnchor;
  if (*count > 1) points[*count - 1].weight += LX5KDBTraceAnchor;
}

void _LX5KDB_ReduceCornerGroups(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  const u32 n = *count;
  u8 handled = 0;
  for (u32 i = 0; i + 1 < n; ++i) {
    const u8 id = points[i].cornerId;
    if (id == 0 || id == handled) continue;
    handled = id;
    u32 end = i + 1;
    while (end < n && points[end].cornerId == id) ++end;
    if (end - i < 2) continue;
    u32 kept = i;
    for (u32 k = i + 1; k < end; ++k) {
      if (_LX5_Fabs(points[k].turnAngle) > _LX5_Fabs(points[kept].turnAngle)) kept = k;
    }
    for (u32 k = i; k < end; ++k) {
      if (k != kept) points[k].weight = 0;
    }
    if (points[kept].weight < LX5KDBTraceAnchor) points[kept].weight = LX5KDBTraceAnchor;
  }
}

void _LX5KDB_MergeCloseAnchors(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  const u32 n = *count;
  if (n < 4) return;
  const f32 radius = _LX5KDB_TraceKeyUnit(kdb) * kCloseAnchorShare;
  _LX5KDB_SetTraceSegments(points, n);
  for (u32 i = 0; i + 1 < n; ++i) {
    if (IsAnchor(points[i])) MergeAnchorsAfter(points, n, i, radius);
  }
  _LX5KDB_ClearTraceSegments(points, n);
}

void _LX5KDB_DropAnchorsNearEnds(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  const u32 n = *count;
  if (n < 3) return;
  const f32 reach = _LX5KDB_TraceKeyUnit(kdb) / kEndReachDivisor;
  if (IsAnchor(points[0])) {
    f32 length = 0.0f;
    for (u32 i = 1; i + 1 < n; ++i) {
      length += _LX5KDB_TraceDistance(points[i - 1], points[i]);
      if (length > reach) break;
      if (IsAnchor(points[i])) points[i].weight = 0;
    }
  }
  if (IsAnchor(points[n - 1])) {
    f32 length = 0.0f;
    for (u32 j = n - 2; j >= 1; --j) {
      length += _LX5KDB_TraceDistance(points[j + 1], points[j]);
      if (length > reach) break;
      if (IsAnchor(points[j])) points[j].weight = 0;
    }
  }
}

void _LX5KDB_PruneWeakCorners(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  const u32 n = *count;
  if (n < 4) return;
  u32 first = n;
  u32 last = n;
  for (u32 i = 0; i < n; ++i) {
    if (!IsAnchor(points[i])) continue;
    if (first == n) first = i;
    last = i;
  }
  if (first == n) return;
  u32 strong = 0;
  for (u32 i = 0; i < n; ++i) {
    if (IsAnchor(points[i]) &&
        (i == first || i == last || points[i].cornerScore >= kStrongCorner)) {
      ++strong;
    }
  }
  if (strong >= kStrongCornersForPruning) {
    for (u32 i = first + 1; i < last; ++i) {
      if (IsAnchor(points[i]) && points[i].cornerScore < kWeakCorner) DropAnchor(points[i]);
    }
  }
  // In a run of weak corners each later one is weighed against the run's first, and the
  // weaker of the two goes (the first on a tie).
  u32 run = 0;
  u32 runFirst = 0;
  for (u32 i = 0; i < n; ++i) {
    LX5KDBTracePoint &point = points[i];
    if (i == first || i == last) {
      run = 0;
    } else if (!IsAnchor(point)) {
      continue;
    } else if (point.cornerScore >= kWeakCorner) {
      run = 0;
    } else if (run == 0) {
      run = 1;
      runFirst = i;
    } else {
      ++run;
      if (point.cornerScore >= points[runFirst].cornerScore) {
        DropAnchor(points[runFirst]);
      } else {
        DropAnchor(point);
      }
    }
  }
}
