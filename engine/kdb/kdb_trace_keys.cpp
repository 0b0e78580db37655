// Trace key sampling: the key under every point of the path, the keys its segments cross,
// the points nearest to each key, and the points that lie on no key.
#include "kdb/lx5_kdb_trace_int.h"

// TODO(kv4): the key id of every point from the key at its position.
void _LX5KDB_AssignTraceKeys(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): key crossings of the segments that touch a point on no key.
void _LX5KDB_FillKeylessSegments(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): keyless points at the ends removed, keyless runs thinned to their ends.
void _LX5KDB_TrimTraceKeys(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): key crossings of every segment.
void _LX5KDB_InsertAllKeyCrossings(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): the closest approach of every point towards its neighbours' keys.
void _LX5KDB_InsertClosestApproaches(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): every point on no key removed.
void _LX5KDB_DropKeylessPoints(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}
