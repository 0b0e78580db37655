// Engine-internal stages of trace input: path filtering, the tap test, the analysis steps
// that find keys, anchors and symbol groups along the path, and trace symbol writing.
#ifndef KV4_LX5_KDB_TRACE_INT_H
#define KV4_LX5_KDB_TRACE_INT_H

#include "kdb/lx5_kdb.h"

// A trace coordinate as an unsigned value: points left of or above the keyboard carry
// negative layout coordinates, which are cut at 0 before they become unsigned.
inline u32 _LX5KDB_TraceToUnsigned(f32 v) {
  if (!(v > 0.0f)) return 0;
  return v < 4294967040.0f ? (u32)v : 0xFFFFFFFFu;
}

// Signed deviation from a straight line, in degrees, of the turn between the vectors
// u = V - P and w = V - N at a vertex V: 0 straight on, +-180 a reversal.
f32 _LX5KDB_TraceTurn(f32 ux, f32 uy, f32 wx, f32 wy);
// The same at vertex (vx, vy) between (px, py) before it and (nx, ny) after it.
f32 _LX5KDB_TraceDeviation(f32 px, f32 py, f32 vx, f32 vy, f32 nx, f32 ny);

// The host's samples as a simplified polyline of at most capacity points in layout units.
// 1 (no points) when capacity is below 10. *droppedSamples (may be null) receives the
// number of samples left out because the points were full.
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
