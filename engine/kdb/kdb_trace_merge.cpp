// Trace point merging and symbol grouping: one point per cluster on a key, then which
// pass-through points form symbols of their own and which join the symbol before them.
#include "kdb/lx5_kdb_trace_int.h"

// TODO(kv4): same-key points within two key units of path merged into one.
void _LX5KDB_MergeNearbyPoints(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): runs of consecutive points on one key merged into one.
void _LX5KDB_MergeSameKeyRuns(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  (void)points;
  (void)count;
}

// TODO(kv4): group markers of the pass-through points between anchors.
void _LX5KDB_MarkSymbolGroups(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 count) {
  (void)kdb;
  (void)points;
  (void)count;
}
