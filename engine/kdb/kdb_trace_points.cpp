// The analysed trace point array as the analysis steps share it: ordering numbers, a
// stable sort by them, removal of marked points, inserted points and segment lengths.
#include <string.h>

#include "kdb/lx5_kdb_trace_int.h"

namespace {

const u32 kSequenceStep = 100;

}  // namespace

void _LX5KDB_NumberTracePoints(LX5KDBTracePoint *points, u32 count) {
  for (u32 i = 0; i < count; ++i) points[i].sequence = kSequenceStep * (i + 1);
}

void _LX5KDB_SortTracePoints(LX5KDBTracePoint *points, u32 count) {
  // Insertion sort: inserted points arrive at the end, and equal numbers keep their order.
  for (u32 i = 1; i < count; ++i) {
    if (points[i].sequence >= points[i - 1].sequence) continue;
    const LX5KDBTracePoint moving = points[i];
    u32 j = i;
    for (; j > 0 && points[j - 1].sequence > moving.sequence; --j) points[j] = points[j - 1];
    points[j] = moving;
  }
}

void _LX5KDB_CompactTracePoints(LX5KDBTracePoint *points, u32 *count) {
  u32 kept = 0;
  for (u32 i = 0; i < *count; ++i) {
    if (points[i].deleteMark) continue;
    if (kept != i) points[kept] = points[i];
    ++kept;
  }
  *count = kept;
}

bool _LX5KDB_AppendTracePoint(LX5KDBTracePoint *points, u32 *count, f32 x, f32 y, u16 keyId,
                              u32 sequence, u32 keyDistance) {
  if (*count >= LX5KDBTraceCapacity) return false;
  LX5KDBTracePoint &point = points[(*count)++];
  memset(&point, 0, sizeof(point));
  point.x = x;
  point.y = y;
  point.keyId = keyId;
  point.sequence = sequence;
  point.keyDistance = keyDistance;
  return true;
}

void _LX5KDB_SetTraceSegments(LX5KDBTracePoint *points, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    points[i].segmentLength =
        i + 1 < count ? _LX5KDB_TraceDistance(points[i], points[i + 1]) : 0.0f;
  }
}

void _LX5KDB_ClearTraceSegments(LX5KDBTracePoint *points, u32 count) {
  for (u32 i = 0; i < count; ++i) points[i].segmentLength = 0.0f;
}
