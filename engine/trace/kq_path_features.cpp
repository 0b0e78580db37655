// The path's feature detectors: the pen-down and pen-up IPs, the exit and re-entry check,
// the corner detector with its settlement at pen-up and the slow-down detector.
#include "trace/kq_path.h"

// TODO(kv4): make the PenDown IP, clear its loop mark and reset the corner and slow-down
// detectors; 0 when the IP table refuses it.
u8 KQCPath_MakePenDownIP(KQCPath *path) {
  (void)path;
  return 1;
}

// TODO(kv4): make an Exit where the path rises above the top margin, a Reentry on return.
void KQCPath_CheckExit(KQCPath *path, KQPathPoint *point) {
  (void)path;
  (void)point;
}

// TODO(kv4): follow the bend signal and make Corner IPs at its peaks.
void KQCPath_DetectCorner(KQCPath *path, i16 bend, i16 index, u8 last) {
  (void)path;
  (void)bend;
  (void)index;
  (void)last;
}

// TODO(kv4): follow the two-step times and make SlowDown IPs, charging the pause time.
void KQCPath_DetectSlowDown(KQCPath *path, u32 twoStepTime, i16 index) {
  (void)path;
  (void)twoStepTime;
  (void)index;
}

// TODO(kv4): make the Corner of a candidate still open at pen-up.
void KQCPath_SettleCorner(KQCPath *path) { (void)path; }

// TODO(kv4): make the PenUp IP with the path's box and complete the double-letter groups.
void KQCPath_MakePenUpIP(KQCPath *path, const KQPoint *sample, i32 time) {
  (void)path;
  (void)sample;
  (void)time;
}
