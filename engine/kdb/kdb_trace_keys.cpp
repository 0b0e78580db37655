// Trace key sampling: the key under every point of the path, the keys its segments cross,
// the points nearest to each key, and the points that lie on no key.
#include <math.h>

#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_trace_int.h"

namespace {

const f32 kCrossingSamplesPerKey = 20.0f;
const f32 kApproachSamplesPerKey = 10.0f;
const f32 kMaxSamples = 1000.0f;
const u32 kNoDistance = 0xFFFFFFFF;
const u32 kLookAhead[] = {20, 10, 5, 2, 1};

bool IsKeyless(u16 keyId) { return keyId == LX5KDBNoKeyId || keyId == LX5KDBKeyOutsideLayout; }

// ⌊length x perKey / key unit⌋, at most 1000; 0 for a length that is not a number.
u32 SampleCount(f32 length, f32 perKey, f32 keyUnit) {
  const f32 samples = floorf(length * perKey / keyUnit);
  if (!(samples > 0.0f)) return 0;
  return samples < kMaxSamples ? (u32)samples : (u32)kMaxSamples;
}

// The key at a sample of the line from (x, y) by steps of (dx, dy); false when none.
bool KeyAtSample(LX5KDBInfo *kdb, const LX5KDBTracePoint &from, f32 dx, f32 dy, u32 s,
                 u32 *keyId) {
  return _LX5KDB_KeyAtPoint(kdb, from.x + (f32)s * dx, from.y + (f32)s * dy, keyId) != 0;
}

// Distance of a layout position from the key's core in thousandths of the key unit; none
// above the shift-gesture margin while the caps or shift gesture is on, since the finger
// is then making that gesture rather than aiming at the key.
u32 KeyDistance(const LX5KDBInfo *kdb, const LX5KDBKey &key, f32 x, f32 y) {
  const LX5WordSymbInfo *buffer = kdb->buffer;
  if ((buffer->capsGesture || buffer->shiftGesture) && y < kdb->currentPage->shiftMarginTop) {
    return kNoDistance;
  }
  const f32 d = _LX5KDB_CoreDistance(key, _LX5KDB_TraceToUnsigned(x + 0.5f),
                                     _LX5KDB_TraceToUnsigned(y + 0.5f));
  return (u32)floorf(d / _LX5KDB_TraceKeyUnit(kdb) * 1000.0f + 0.5f);
}

// Crossings for the segments between the points present on entry, all or only those that
// touch a point on no key; sorted into path order.
void InsertCrossings(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count, bool keylessOnly) {
  const u32 entry = *count;
  _LX5KDB_NumberTracePoints(points, entry);
  u32 inserted = 0;
  for (u32 i = 0; i + 1 < entry; ++i) {
    if (keylessOnly && points[i].keyId != LX5KDBNoKeyId &&
        points[i + 1].keyId != LX5KDBNoKeyId) {
      continue;
    }
    inserted += _LX5KDB_InsertKeyCrossings(kdb, i, i + 1, points, count);
  }
  if (inserted != 0) _LX5KDB_SortTracePoints(points, *count);
}

}  // namespace

f32 _LX5KDB_TraceKeyUnit(const LX5KDBInfo *kdb) {
  const LX5KDBPage *page = kdb->currentPage;
  const u32 unit =
      page->medianKeyWidth < page->medianKeyHeight ? page->medianKeyWidth : page->medianKeyHeight;
  return unit > 0 ? (f32)unit : 1.0f;
}

void _LX5KDB_AssignTraceKeys(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  for (u32 i = 0; i < *count; ++i) {
    u32 keyId = LX5KDBNoKeyId;
    _LX5KDB_KeyAtPoint(kdb, points[i].x, points[i].y, &keyId);
    points[i].keyId = (u16)keyId;
  }
}

u32 _LX5KDB_InsertKeyCrossings(LX5KDBInfo *kdb, u32 p, u32 q, LX5KDBTracePoint *points,
                               u32 *count) {
  const LX5KDBTracePoint from = points[p];
  const LX5KDBTracePoint to = points[q];
  const f32 keyUnit = _LX5KDB_TraceKeyUnit(kdb);
  const f32 d = _LX5KDB_TraceDistance(from, to);
  if (!(d >= keyUnit / 10.0f)) return 0;
  if (from.keyId == LX5KDBKeyOutsideLayout || to.keyId == LX5KDBKeyOutsideLayout) return 0;
  if (_LX5KDB_IsTraceKey(from.keyId) && from.keyId == to.keyId) return 0;
  const u32 steps = SampleCount(d, kCrossingSamplesPerKey, keyUnit) + 1;
  const f32 dx = (to.x - from.x) / (f32)steps;
  const f32 dy = (to.y - from.y) / (f32)steps;
  u32 current = from.keyId;
  u32 inserted = 0;
  for (u32 s = 1; s <= steps; ++s) {
    // Stretches on the current key are stepped over, in long strides first.
    for (u32 stride : kLookAhead) {
      u32 ahead = LX5KDBNoKeyId;
      if (KeyAtSample(kdb, from, dx, dy, s + stride, &ahead) && ahead == current) {
        s += stride;
        break;
      }
    }
    u32 keyId = LX5KDBNoKeyId;
    if (!KeyAtSample(kdb, from, dx, dy, s, &keyId) || keyId == current) continue;
    if (keyId != from.keyId && keyId != to.keyId) {
      if (!_LX5KDB_AppendTracePoint(points, count, from.x + (f32)s * dx, from.y + (f32)s * dy,
                                    (u16)keyId, from.sequence + inserted + 1, 0)) {
        break;
      }
      ++inserted;
    }
    current = keyId;
  }
  return inserted;
}

void _LX5KDB_FillKeylessSegments(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  InsertCrossings(kdb, points, count, true);
}

void _LX5KDB_InsertAllKeyCrossings(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  InsertCrossings(kdb, points, count, false);
}

u32 _LX5KDB_InsertClosestApproach(LX5KDBInfo *kdb, u32 p, u32 n, LX5KDBTracePoint *points,
                                  u32 *count) {
  LX5KDBTracePoint &from = points[p];
  const LX5KDBTracePoint towards = points[n];
  if (from.weight >= LX5KDBTraceAnchor || IsKeyless(from.keyId)) return 0;
  const LX5KDBKey *key = _LX5KDB_KeyById(kdb, from.keyId);
  if (key == nullptr || towards.keyId == LX5KDBKeyOutsideLayout) return 0;
  const u32 samples =
      SampleCount(_LX5KDB_TraceDistance(from, towards), kApproachSamplesPerKey,
                  _LX5KDB_TraceKeyUnit(kdb));
  const f32 dx = towards.x - from.x;
  const f32 dy = towards.y - from.y;
  u32 best = kNoDistance;
  u32 bestSample = 0;
  u32 own = kNoDistance;
  for (u32 i = 0; i < samples; ++i) {
    const u32 d = KeyDistance(kdb, *key, from.x + (f32)i * dx / (f32)samples,
                              from.y + (f32)i * dy / (f32)samples);
    if (i == 0) own = d;
    if (d < best) {
      best = d;
      bestSample = i;
    }
  }
  if (bestSample == 0) {
    from.keyDistance = best;
    return 0;
  }
  const f32 x = from.x + (f32)bestSample * dx / (f32)samples;
  const f32 y = from.y + (f32)bestSample * dy / (f32)samples;
  const bool appended =
      _LX5KDB_AppendTracePoint(points, count, x, y, from.keyId, from.sequence + 1, best);
  from.keyDistance = own;
  return appended ? 1 : 0;
}

void _LX5KDB_InsertClosestApproaches(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  const u32 entry = *count;
  _LX5KDB_NumberTracePoints(points, entry);
  u32 inserted = 0;
  for (u32 i = 0; i < entry; ++i) {
    if (i > 0) inserted += _LX5KDB_InsertClosestApproach(kdb, i, i - 1, points, count);
    if (i + 1 < entry) inserted += _LX5KDB_InsertClosestApproach(kdb, i, i + 1, points, count);
  }
  if (inserted != 0) _LX5KDB_SortTracePoints(points, *count);
}

void _LX5KDB_TrimTraceKeys(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  const u32 n = *count;
  for (u32 i = 0; i < n && IsKeyless(points[i].keyId); ++i) points[i].deleteMark = 1;
  for (u32 i = n; i-- > 1 && IsKeyless(points[i].keyId);) points[i].deleteMark = 1;
  // Inside the path a run of points on no key keeps only its two ends.
  u32 j = 0;
  while (j + 2 < n) {
    const u16 keyId = points[j].keyId;
    if (points[j].deleteMark || _LX5KDB_IsTraceKey(keyId)) {
      ++j;
      continue;
    }
    u32 k = j + 1;
    for (; k + 1 < n; ++k) {
      if (points[k].deleteMark) continue;
      if (points[k].keyId != keyId || points[k + 1].keyId != keyId) break;
      points[k].deleteMark = 1;
    }
    j = k;
  }
  _LX5KDB_CompactTracePoints(points, count);
}

void _LX5KDB_DropKeylessPoints(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count) {
  (void)kdb;
  for (u32 i = 0; i < *count; ++i) {
    if (!_LX5KDB_IsTraceKey(points[i].keyId)) points[i].deleteMark = 1;
  }
  _LX5KDB_CompactTracePoints(points, count);
}
