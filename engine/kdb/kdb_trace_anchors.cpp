// Trace anchors and corners: the end points and the corners of the path become anchors,
// which are then thinned to one per corner and none too close to another.
#include "kdb/lx5_kdb_trace_int.h"

// TODO(kv4): the analysis fields of every point set to their starting values.
void _LX5KDB_InitTracePoints(LX5KDBTracePoint *points, u32 count) {
  (void)points;
  (void)count;
}

// TODO(kv4): the first and the last point made anchors.
void _LX5KDB_AnchorEndpoints(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): turn angles, segment lengths and the path length.
void _LX5KDB_MeasureTraceTurns(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count,
                               f32 *pathLength) {
  (void)kdb;
  (void)points;
  (void)count;
  (void)pathLength;
}

// TODO(kv4): corner weights, scores and ids from the turning in a window of points.
void _LX5KDB_DetectCorners(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): one anchor per corner.
void _LX5KDB_ReduceCornerGroups(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): one anchor of those close together on one key.
void _LX5KDB_MergeCloseAnchors(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): no anchor right after the start or right before the end.
void _LX5KDB_DropAnchorsNearEnds(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): weak corners kept only where the path has few strong ones.
void _LX5KDB_PruneWeakCorners(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}
