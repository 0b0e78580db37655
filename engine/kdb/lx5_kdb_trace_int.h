// Engine-internal stages of trace input: path filtering, the tap test, the analysis steps
// that find keys, anchors and symbol groups along the path, and trace symbol writing.
#ifndef KV4_LX5_KDB_TRACE_INT_H
#define KV4_LX5_KDB_TRACE_INT_H

#include "core/lx5_base.h"
#include "kdb/lx5_kdb.h"

// A trace coordinate as an unsigned value: points left of or above the keyboard carry
// negative layout coordinates, which are cut at 0 before they become unsigned.
inline u32 _LX5KDB_TraceToUnsigned(f32 v) {
  if (!(v > 0.0f)) return 0;
  return v < 4294967040.0f ? (u32)v : 0xFFFFFFFFu;
}

// Distance between two trace points in their own units.
inline f32 _LX5KDB_TraceDistance(const LX5KDBTracePoint &a, const LX5KDBTracePoint &b) {
  const f32 dx = a.x - b.x;
  const f32 dy = a.y - b.y;
  return _LX5_Sqrt(dx * dx + dy * dy);
}

// A point's key id names a key: not 0xFFFF (none), 0xFFFE (off the layout) or 0xFFFD
// (above the shift-gesture margin).
inline bool _LX5KDB_IsTraceKey(u16 keyId) { return keyId < 0xFFFD; }

// The smaller screen size of a median key, the basis of the filtering and corner lengths.
f32 _LX5KDB_ScreenKeySize(const LX5KDBInfo *kdb);
// The smaller median key dimension in layout units (at least 1), the basis of the sampling,
// anchor and merging lengths.
f32 _LX5KDB_TraceKeyUnit(const LX5KDBInfo *kdb);

// Operations on the point array shared by the analysis steps: sequence numbers 100 x
// (i + 1), a stable sort by them, removal of the marked points, and a point appended with
// every other field cleared (false when the array holds 250 points).
void _LX5KDB_NumberTracePoints(LX5KDBTracePoint *points, u32 count);
void _LX5KDB_SortTracePoints(LX5KDBTracePoint *points, u32 count);
void _LX5KDB_CompactTracePoints(LX5KDBTracePoint *points, u32 *count);
bool _LX5KDB_AppendTracePoint(LX5KDBTracePoint *points, u32 *count, f32 x, f32 y, u16 keyId,
                              u32 sequence, u32 keyDistance);
// Segment lengths as layout distances to the next point (0 for the last), and cleared.
void _LX5KDB_SetTraceSegments(LX5KDBTracePoint *points, u32 count);
void _LX5KDB_ClearTraceSegments(LX5KDBTracePoint *points, u32 count);

// Signed deviation from a straight line, in degrees, of the turn between the vectors
// u = V - P and w = V - N at a vertex V: 0 straight on, +-180 a reversal.
f32 _LX5KDB_TraceTurn(f32 ux, f32 uy, f32 wx, f32 wy);
// The same at vertex (vx, vy) between (px, py) before it and (nx, ny) after it.
f32 _LX5KDB_TraceDeviation(f32 px, f32 py, f32 vx, f32 vy, f32 nx, f32 ny);

// A raw sample with the touch noise taken out, in screen units; the work array of one
// trace holds LX5KDBSmoothCapacity of them (on the filter's stack).
struct LX5KDBSmoothSample {
  f32 x;
  f32 y;
  i32 time;
};
constexpr u32 LX5KDBSmoothCapacity = 1024;

// The n raw samples with their touch noise taken out: each replaced by a local fit of the
// neighbours within reach of the noise measured on the path, then kept only a distance
// apart that also grows with the noise (the first and the last always kept; a clean path's
// samples stay as they are). The count written into out, at most LX5KDBSmoothCapacity and
// at least 1 when n is not 0; times are those of the samples (0 without times). *noise:
// the noise left in the samples written, in screen units (0 for a path too short to tell).
u32 _LX5KDB_SmoothTrace(const LX5KDBInfo *kdb, const LX5KDBTraceSample *in, const i32 *times,
                        u32 n, LX5KDBSmoothSample *out, f32 *noise);

// The host's samples as a simplified polyline of at most capacity points in layout units.
// 1 (no points) when capacity is below 10. The samples' touch noise is taken out first
// (_LX5KDB_SmoothTrace). *droppedSamples (may be null) receives the number of smoothed
// samples left out because the points were full.
LX5STATUS _LX5KDB_FilterTrace(LX5KDBInfo *kdb, LX5KDBTracePoint *out, u32 *outCount,
                              u32 capacity, const LX5KDBTraceSample *in, const i32 *times, u32 n,
                              u32 *droppedSamples);

// Whether the filtered path is short enough to be a tap; its centre when it is.
bool _LX5KDB_TraceIsTap(LX5KDBInfo *kdb, const LX5KDBTracePoint *points, u32 count,
                        f32 *centreX, f32 *centreY);
// Enters a tap-like path as a tap at its centre (true, with the tap's status in *result).
bool _LX5KDB_ProcessTraceAsTap(LX5KDBInfo *kdb, u8 lockIndex, const LX5KDBTracePoint *points,
                               u32 count, LX5STATUS *result, u16 *functionKeyChar);
// Runs the analysis steps over the filtered path in place; yields the path length.
LX5STATUS _LX5KDB_AnalyseTrace(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count,
                               f32 *pathLength);

// Key sampling: keys under the points, key crossings and closest approaches, keyless
// points thinned and dropped.
void _LX5KDB_AssignTraceKeys(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_FillKeylessSegments(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_TrimTraceKeys(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_InsertAllKeyCrossings(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
// The points where the segment from points[p] to points[q] enters further keys, appended
// after the last point; the number appended.
u32 _LX5KDB_InsertKeyCrossings(LX5KDBInfo *kdb, u32 p, u32 q, LX5KDBTracePoint *points,
                               u32 *count);
// The point between points[p] and points[n] nearest to the core of points[p]'s key,
// appended after the last point; 1 when one was appended. Sets points[p]'s key distance.
u32 _LX5KDB_InsertClosestApproach(LX5KDBInfo *kdb, u32 p, u32 n, LX5KDBTracePoint *points,
                                  u32 *count);
void _LX5KDB_InsertClosestApproaches(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_DropKeylessPoints(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);

// Anchors and corners: the end points and the corners of the path, then thinned.
void _LX5KDB_InitTracePoints(LX5KDBTracePoint *points, u32 count);
void _LX5KDB_AnchorEndpoints(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_MeasureTraceTurns(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count,
                               f32 *pathLength);
void _LX5KDB_DetectCorners(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_ReduceCornerGroups(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_MergeCloseAnchors(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_DropAnchorsNearEnds(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_PruneWeakCorners(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);

// Merging and grouping: one point per key cluster, then the symbol groups.
// Marks for deletion the points on one key within [start, start + length) but one.
void _LX5KDB_MergeKeyRun(LX5KDBTracePoint *points, u32 count, u32 start, u32 length, u16 keyId,
                         bool preferAnchors);
void _LX5KDB_MergeNearbyPoints(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_MergeSameKeyRuns(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count);
void _LX5KDB_MarkSymbolGroups(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 count);

// Symbol writing: every point entered like a tap on its key, all symbols of the trace in
// one key group with one trace id. 89 when the work area was reused meanwhile, 5 when the
// buffer filled up before the last point, or the status of a failed key press.
LX5STATUS _LX5KDB_WriteTraceSymbols(LX5KDBInfo *kdb, const LX5KDBTracePoint *points, u32 count,
                                    u8 lockIndex, f32 pathLength);
// The smallest trace id 1..255 no symbol carries; 1 when all are taken.
u8 _LX5KDB_NextTraceId(const LX5WordSymbInfo *info);
// Reduces the symbol just written for a pass-through point to its key, and merges it into
// the symbol before it when the point's group asks for that.
void _LX5KDB_FinishTraceSymbol(LX5WordSymbInfo *info, const LX5KDBTracePoint *point);
void _LX5KDB_SetAmbiguousMode(LX5KDBInfo *kdb);
void _LX5KDB_SetMultitapMode(LX5KDBInfo *kdb);

#endif
