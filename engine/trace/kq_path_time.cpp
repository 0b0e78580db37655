// Timing of the path: the ring of path-point time stamps that yields the two-step times
// of the slow-down detector, and the speed class of a finished trace.
#include "trace/kq_path.h"

void KQCPath_PushTime(KQCPath *path, i32 time, u8 restart) {
  if (restart) {
    path->wTimeWrite = 0;
    path->wTimeOld = 0;
    path->wTimeNew = 2;
  }
  path->dwTimeRing[path->wTimeWrite] = time;
  path->wTimeWrite = (i16)((path->wTimeWrite + 1) % KQTimeRingSize);
}

u32 KQCPath_PushTimeSpan(KQCPath *path, i32 time) {
  const u32 oldest = (u32)path->dwTimeRing[path->wTimeOld];
  const u32 span = (u32)path->dwTimeRing[path->wTimeNew] - oldest;
  path->wTimeOld = (i16)((path->wTimeOld + 1) % KQTimeRingSize);
  path->wTimeNew = (i16)((path->wTimeNew + 1) % KQTimeRingSize);
  path->dwStepTime = (i32)((u32)path->dwTimeRing[path->wTimeOld] - oldest);
  KQCPath_PushTime(path, time, 0);
  return span;
}

u32 KQCPath_SpeedClass(const KQCPath *path, u16 speed) {
  (void)path;
  u32 v = speed;
  if (v > 200) v = 200;
  if (v < 5) v = 5;
  if (v == 200) return 175;
  if (v == 5) return 50;
  if (v < 20) return 50 + (v - 5) * 50 / 15;
  const u32 speedClass = 100 + (v - 20) * 75 / 180;
  return speedClass > 175 ? 175 : speedClass;
}
