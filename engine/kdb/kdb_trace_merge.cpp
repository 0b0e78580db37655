// Trace point merging and symbol grouping: one point per cluster on a key, then which
// pass-through points form symbols of their own and which join the symbol before them.
#include "kdb/lx5_kdb_trace_int.h"

namespace {

const f32 kNearbyReachUnits = 2.0f;
const u32 kMinGroupedPoints = 8;
const u8 kGroupMarkers = 16;
const u32 kMaxGroupAnchors = 5;
const u32 kKeysPerSplit = 5;
const u32 kNoPoint = 0xFFFFFFFF;

bool IsAnchor(const LX5KDBTracePoint &point) { return point.weight >= LX5KDBTraceAnchor; }

bool IsCandidate(const LX5KDBTracePoint &point, u16 keyId) {
  return point.keyId == keyId && !point.deleteMark;
}

// The point of the run that stands for the key: the path's own end when the run holds it,
// else the one nearest to the key's core.
u32 Survivor(const LX5KDBTracePoint *points, u32 count, u32 start, u32 end, u16 keyId) {
  if (start == 0 && IsCandidate(points[0], keyId)) return 0;
  if (end == count && IsCandidate(points[count - 1], keyId)) return count - 1;
  u32 best = kNoPoint;
  for (u32 i = start; i < end; ++i) {
    if (!IsCandidate(points[i], keyId)) continue;
    if (best == kNoPoint || points[i].keyDistance < points[best].keyDistance) best = i;
  }
  return best;
}

}  // namespace

void _LX5KDB_MergeKeyRun(LX5KDBTracePoint *points, u32 count, u32 start, u32 length, u16 keyId,
                         bool preferAnchors) {
  if (length < 2) return;
  const u32 end = start + length;
  if (preferAnchors) {
    bool anchored = false;
    for (u32 i = start; i < end && !anchored; ++i) {
      anchored = points[i].keyId == keyId && IsAnchor(points[i]);
    }
    if (anchored) {
      for (u32 i = start; i < end; ++i) {
        if (IsCandidate(points[i], keyId) && !IsAnchor(points[i])) points[i].deleteMark = 1;
      }
      return;
    }
  }
  const u32 survivor = Survivor(points, count, start, end, keyId);
  if (survivor == kNoPoint) return;
  for (u32 i = start; i < end; ++i) {
    if (i != survivor && IsCandidate(points[i], keyId)) points[i].deleteMark = 1;
  }
}

void _LX5KDB_MergeNearbyPoints(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  const u32 n = *count;
  const f32 reach = kNearbyReachUnits * _LX5KDB_TraceKeyUnit(kdb);
  _LX5KDB_SetTraceSegments(points, n);
  for (u32 index = 0; index + 1 < n; ++index) {
    if (points[index].deleteMark) continue;
    // The window takes points while the path leaving each of them stays within reach.
    f32 length = 0.0f;
    u32 taken = 0;
    while (index + taken < n && length + points[index + taken].segmentLength <= reach) {
      length += points[index + taken].segmentLength;
      ++taken;
    }
    if (taken >= 2) _LX5KDB_MergeKeyRun(points, n, index, taken, points[index].keyId, true);
  }
  _LX5KDB_ClearTraceSegments(points, n);
  _LX5KDB_CompactTracePoints(points, count);
}

void _LX5KDB_MergeSameKeyRuns(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  const u32 n = *count;
  for (u32 b = 0; b + 1 < n; ++b) {
    if (points[b].deleteMark) continue;
    u32 end = b + 1;
    while (end < n && points[end].keyId == points[b].keyId) ++end;
    if (end - b >= 2) _LX5KDB_MergeKeyRun(points, n, b, end - b, points[b].keyId, true);
  }
  _LX5KDB_CompactTracePoints(points, count);
}

void _LX5KDB_MarkSymbolGroups(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 count) {
  (void)kdb;
  if (count < kMinGroupedPoints) return;
  // The pass-through points between two anchors join into symbols of up to 16 keys.
  for (u32 i = 0; i < count; ++i) {
    if (points[i].weight == 0) continue;
    u32 next = i + 1;
    while (next < count && points[next].weight == 0) ++next;
    if (next - i - 1 > 1) {
      for (u32 k = i + 1; k < next; ++k) points[k].groupMarker = (u8)((k - i - 1) % kGroupMarkers);
    }
  }
  u32 symbols = 0;
  u32 anchors = 0;
  for (u32 i = 0; i < count; ++i) {
    if (points[i].groupMarker == 0) ++symbols;
    if (points[i].weight != 0) ++anchors;
  }
  if (anchors > kMaxGroupAnchors) return;
  // A path of few anchors gets a further symbol for about every five pass-through keys, as
  // long as the buffer's 64 symbols allow.
  u32 m = 0;
  while (m < count && symbols < LX5MaxSymbs) {
    if (points[m].groupMarker == 0) {
      ++m;
      continue;
    }
    u32 run = 0;
    while (m + run < count && points[m + run].groupMarker != 0) ++run;
    if (run > kKeysPerSplit) {
      u32 splits = run / kKeysPerSplit - (run % kKeysPerSplit == 0 ? 1 : 0);
      if (symbols + splits > LX5MaxSymbs) splits = LX5MaxSymbs - symbols;
      const u32 stride = run / (splits + 1);
      for (u32 b = 1; b <= splits; ++b) points[m + stride * b].groupMarker = 0;
      symbols += splits;
    }
    m += run;
  }
}
