// Sample intake of the path object: begin and end markers, the pen-down and the pen-up,
// the raw-sample ring, and the resampling into path points 5 units apart with their lags.
#include "trace/kq_iptable.h"
#include "trace/kq_path.h"

namespace {

const KQPoint kBeginMarker{0, 0};
const KQPoint kEndMarker{1, 1};

void startPath(KQCPath *path, i32 time, const KQPoint *sample) {
  TraceContext *context = path->pContext;
  path->wLoopSampleCount = 0;
  path->bBeginSeen = 0;
  path->bEndSeen = 0;
  path->bActive = 1;
  path->bSaturated = 0;
  path->dwPointLimit = (u32)(context->metrics.keyboardWidth / 5) * 64;
  path->bOnKeyboard = 1;
  path->bOffKeyboard = 0;
  path->dwPauseTime = 0;
  KQCPath_ClearPoints(path);
  KQCIPTable_Reset(context->pIPTableObj);

  KQRawSample &first = path->rawRing[0];
  first.point = *sample;
  first.time = time;
  // No movement is known before the pen-down: the first sample has no direction, so the
  // first step after it makes no reversal event.
  first.dx = 0;
  first.dy = 0;
  path->pPrevRaw = &first;
  path->wRawIndex = 0;
  path->dwRawCount = 1;

  path->ptStart = *sample;
  path->dwStartTime = time;
  path->wMinX = path->wMaxX = sample->x;
  path->wMinY = path->wMaxY = sample->y;
  path->ptRaw = KQPoint{0, 0};
  path->dwRawTime = 0;
  path->dwResampleAcc = 0;
  path->pLastPoint = nullptr;
  KQCPath_PushTime(path, time, 1);
  path->pLagPoint = KQCPath_AddPoint(path, sample->x, sample->y, time, nullptr, 0);

  if (!KQCPath_MakePenDownIP(path)) {
    path->bActive = 0;  // ignored up to the next begin marker
  }
}

// The last three points get their lag differences against the pen-up.
void recomputeTail(KQCPath *path, i32 time) {
  const i32 n = path->wPointCount;
  if (n <= path->wLag) return;
  KQPathPoint *a = &path->pathPoints[n - 4];
  for (i32 j = n - 3; j <= n - 1; ++j) {
    KQPathPoint *b = &path->pathPoints[j];
    KQCPath_DetectSlowDown(path, KQCPath_PushTimeSpan(path, time), (i16)j);
    b->dx = (i16)((b->x - a->x) * path->wLag);
    b->dy = (i16)((b->y - a->y) * path->wLag);
    b->ddx = (i16)(b->dx - a->dx);
    b->ddy = (i16)(b->dy - a->dy);
    b->bend = KQPathPoint_BendOf(b->ddx, b->ddy);
    a = b;
  }
}

void finishPath(KQCPath *path, i32 time, const KQPoint *sample) {
  TraceContext *context = path->pContext;
  KQCPath_Resample(path);
  KQCPath_AddPoint(path, sample->x, sample->y, time, path->pLastPoint, (i16)path->wPointCount);

  KQCIPTable *table = context->pIPTableObj;
  KQCIPTable_SetPathLength(table, KQCPath_Length(path, 0, (i16)(path->wPointCount - 1)));
  const u16 length = KQCIPTable_GetPathLength(table);
  // Unsigned, so that time stamps far apart wrap instead of overflowing.
  path->dwActiveTime = (i32)((u32)time - (u32)path->dwStartTime - (u32)path->dwPauseTime);
  if (path->dwActiveTime != 0) {
    path->dwSpeed = (u32)length * 100 / (u32)path->dwActiveTime;
    path->dwSpeedClass = KQCPath_SpeedClass(path, (u16)path->dwSpeed);
  } else {
    path->dwSpeedClass = 100;
  }
  KQCPath_SettleCorner(path);
  recomputeTail(path, time);
  KQCPath_MakePenUpIP(path, sample, time);

  path->bEndSeen = 0;
  path->bActive = 0;
  path->bOnKeyboard = 1;
  path->bOffKeyboard = 0;
}

// A coordinate of the current sample moved back towards the previous sample by the excess
// e of a segment d long (both in 1/2048 units).
i16 stepBack(i16 current, i16 previous, u32 d, u32 e) {
  const int64_t moved = ((int64_t)(d >> 1) + (int64_t)e * ((i32)current - (i32)previous)) / d;
  return (i16)((i32)current - (i32)moved);
}

}  // namespace

void KQCPath_AddSample(KQCPath *path, i32 time, const KQPoint *sample, u8 control) {
  if (control != 0) {
    if (_KQPoint_Equal(sample, &kBeginMarker)) {
      path->bBeginSeen = 1;
      return;
    }
    if (_KQPoint_Equal(sample, &kEndMarker)) {
      path->bEndSeen = 1;
      return;
    }
  }
  if (path->bBeginSeen) {
    startPath(path, time, sample);
    return;
  }
  if (!path->bActive) return;
  if (path->bSaturated && !path->bEndSeen) return;

  path->wRawIndex = (i16)((path->wRawIndex + 1) % KQRawRingSize);
  KQRawSample &entry = path->rawRing[path->wRawIndex];
  entry.point = *sample;
  entry.time = time;
  path->wPrevRawIndex = (i16)(path->wRawIndex - 1 < 0 ? KQRawRingSize - 1 : path->wRawIndex - 1);
  ++path->dwRawCount;
  path->pCurRaw = &entry;
  path->pPrevRaw = &path->rawRing[path->wPrevRawIndex];

  if (!path->bEndSeen) {
    KQCPath_Resample(path);
    return;
  }
  finishPath(path, time, sample);
}

void KQCPath_Resample(KQCPath *path) {
  const KQRawSample *prev = path->pPrevRaw;
  const KQRawSample *cur = path->pCurRaw;
  path->ptRaw = cur->point;
  path->dwRawTime = cur->time;
  const u32 d = _KQPoint_distance2048(&prev->point, &cur->point);
  path->dwResampleAcc += d;

  while (d > 0 && path->dwResampleAcc >= path->dwResampleStep) {
    // Each point of a long segment is measured back from the current sample.
    const u32 e = path->dwResampleAcc - path->dwResampleStep;
    i16 x = cur->point.x;
    i16 y = cur->point.y;
    i32 t = cur->time;
    if (e > 0) {
      x = stepBack(cur->point.x, prev->point.x, d, e);
      y = stepBack(cur->point.y, prev->point.y, d, e);
      const u32 span = (u32)cur->time - (u32)prev->time;
      t = (i32)((u32)cur->time - ((d >> 1) + e * span) / d);
    }
    path->dwResampleAcc = e;
    const i16 n = (i16)path->wPointCount;
    if (n <= path->wLag) {
      // Early phase: the one-step difference, three times.
      KQCPath_PushTime(path, t, 0);
      KQPathPoint *p = KQCPath_AddPoint(path, x, y, t, path->pLastPoint, n);
      p->dx = (i16)(p->dx * path->wLag);
      p->dy = (i16)(p->dy * path->wLag);
    } else {
      // Steady phase: the difference to the point three back, which gets its bend.
      path->pLagPoint = KQCPath_GetPoint(path, (i16)(n - path->wLag));
      KQCPath_AddPoint(path, x, y, t, path->pLagPoint, n);
      const i16 bent = (i16)(n - 3);
      KQCPath_DetectCorner(path, (i16)KQCPath_GetPointBend(path, bent), bent, path->bEndSeen);
      KQCPath_DetectSlowDown(path, KQCPath_PushTimeSpan(path, t), bent);
    }
  }

  const i32 n = path->wPointCount;
  if (path->bEndSeen && path->wLag < n) {
    // The last points bend towards the final sample.
    const KQPathPoint &last = path->pathPoints[n - 1];
    for (i32 j = n - 3; j <= n - 2; ++j) {
      KQPathPoint &p = path->pathPoints[j];
      const i32 k = n - 1 - j;
      p.ddx = (i16)(((last.x - p.x) * path->wLag) / k - p.dx);
      p.ddy = (i16)(((last.y - p.y) * path->wLag) / k - p.dy);
      p.bend = KQPathPoint_BendOf(p.ddx, p.ddy);
      KQCPath_DetectCorner(path, (i16)p.bend, (i16)j, path->bEndSeen);
    }
  }

  i16 firstEvent = 0, secondEvent = 0;
  KQCPath_DirectionEvents(path, path->pCurRaw, path->pPrevRaw, &firstEvent, &secondEvent);
  KQCPath_DetectLoop(path, firstEvent, secondEvent, path->bEndSeen);
  path->pPrevRaw = path->pCurRaw;
}
