// The path point constructor: a point's position, time and index, its difference to its
// reference point, and the reference's second difference and bend that this completes.
#include "trace/kq_path.h"

KQPathPoint *KQPathPoint_Init(KQPathPoint *point, i16 x, i16 y, i32 time,
                              KQPathPoint *reference, i16 index) {
  point->x = x;
  point->y = y;
  point->time = time;
  point->index = index;
  if (reference != nullptr) {
    point->dx = (i16)(x - reference->x);
    point->dy = (i16)(y - reference->y);
    reference->ddx = (i16)(point->dx - reference->dx);
    reference->ddy = (i16)(point->dy - reference->dy);
    reference->bend = KQPathPoint_BendOf(reference->ddx, reference->ddy);
  } else {
    point->dx = 0;
    point->dy = 0;
  }
  point->ddx = 0;
  point->ddy = 0;
  point->bend = 0;
  return point;
}
