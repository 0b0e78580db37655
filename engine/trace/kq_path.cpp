// The path object's points: initialisation, appending a point with its length and the
// bounding box, the overflow record, the accessors, path lengths and the hand-over.
#include <string.h>

#include "trace/kq_path.h"
#include "trace/kq_searchdb.h"

namespace {

const u32 kResampleStep = 10240;  // 5 units in 1/2048 units
const i16 kLag = 3;
const i16 kCornerOn = 225;
const i16 kCornerOff = 60;
const u32 kSlowOn = 250;

// startPath sets both ends of each axis to the pen-down position, so a point can lie outside one
// end at most and the else branches lose nothing.
void widenBox(KQCPath *path, const KQPathPoint *p) {
  if (p->x < path->wMinX) {
    path->wMinX = p->x;
  } else if (p->x > path->wMaxX) {
    path->wMaxX = p->x;
  }
  if (p->y < path->wMinY) {
    path->wMinY = p->y;
  } else if (p->y > path->wMaxY) {
    path->wMaxY = p->y;
  }
}

}  // namespace

// The caller must have set pContext already, since it is read before the clear.
void KQCPath_Init(KQCPath *path) {
  // Carved memory holds whatever the pool held before: everything but the back pointer
  // starts from zero.
  TraceContext *context = path->pContext;
  memset(path, 0, sizeof(*path));
  path->pContext = context;
  path->dwResampleStep = kResampleStep;
  path->wLag = kLag;
  path->wCornerOn = kCornerOn;
  path->wCornerOff = kCornerOff;
  path->dwSlowOn = kSlowOn;
}

KQPathPoint *KQCPath_NextPoint(KQCPath *path) {
  // A full path never hands out null: the count stays at 3072, the run is marked as failed and
  // every further point lands in the one extra record.
  if (path->wPointCount >= KQMaxPathPoints) {
    path->pContext->bRunFailed = 1;
    return &path->pathPoints[KQMaxPathPoints];
  }
  return &path->pathPoints[path->wPointCount++];
}

void KQCPath_ClearPoints(KQCPath *path) {
  path->wPointCount = 0;
  memset(&path->pathPoints[KQMaxPathPoints], 0, sizeof(KQPathPoint));
  path->pLastPoint = nullptr;
}

KQPathPoint *KQCPath_AddPoint(KQCPath *path, i16 x, i16 y, i32 time, KQPathPoint *reference,
                              i16 index) {
  KQPathPoint *p = KQCPath_NextPoint(path);
  KQPathPoint_Init(p, x, y, time, reference, index);
  if (path->wPointCount > path->dwPointLimit) path->bSaturated = 1;
  if (path->pLastPoint == nullptr) {
    p->length = 0;
  } else {
    const KQPoint last{path->pLastPoint->x, path->pLastPoint->y};
    const KQPoint here{p->x, p->y};
    // Lengths add up from point to point, so pLastPoint must still be the previous point here; it
    // moves on only at the end. The unsigned sum wraps instead of overflowing.
    p->length = (i32)((u32)path->pLastPoint->length + _KQPoint_distance2048(&last, &here));
  }
  widenBox(path, p);
  KQCPath_CheckExit(path, p);
  path->pLastPoint = p;
  return p;
}

KQPathPoint *KQCPath_GetPoint(KQCPath *path, i16 i) {
  if (i < 0 || i >= (i32)path->wPointCount) return nullptr;
  return &path->pathPoints[i];
}

KQPoint KQCPath_GetPointPos(KQCPath *path, i16 i) {
  const KQPathPoint *p = KQCPath_GetPoint(path, i);
  return p == nullptr ? KQPoint{0, 0} : KQPoint{p->x, p->y};
}

i32 KQCPath_GetPointBend(KQCPath *path, i16 i) {
  const KQPathPoint *p = KQCPath_GetPoint(path, i);
  return p == nullptr ? 0 : p->bend;
}

i16 KQCPath_GetPointCount(const KQCPath *path) { return (i16)path->wPointCount; }

u16 KQCPath_Length8(KQCPath *path, i16 a, i16 b) {
  if (a == b) return 0;
  i32 start = a < b ? a : b;
  i32 end = a < b ? b : a;
  if (start < 0) return 0;  // indexes are 0 or more; none before the path
  const i32 last = (i32)path->wPointCount - 1;
  if (end > last) {
    end = last;
    if (start >= end) return 0;
  }
  const u32 span = (u32)path->pathPoints[end].length - (u32)path->pathPoints[start].length;
  // From 1/2048 to 1/8 units, rounded: one resampling step of 10240 gives (10240 + 128) >> 8 = 40,
  // which KQCPath_Length turns into 5.
  return (u16)((span + 128) >> 8);
}

u16 KQCPath_Length(KQCPath *path, i16 a, i16 b) {
  return (u16)((KQCPath_Length8(path, a, b) + 4) >> 3);
}

void KQCPath_HandToMatcher(KQCPath *path) {
  KQCSearchDB *searchDB = path->pContext->pSearchDB;
  // The matcher gets a pointer into this object, not a copy, so its points last only until the
  // next trace writes here. With the count at zero, the path's own accessors find no points.
  searchDB->points = path->pathPoints;
  searchDB->pointCount = (i16)path->wPointCount;
  path->wPointCount = 0;
}
