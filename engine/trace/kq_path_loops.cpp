// Double-letter loops on the path: the direction reversal events of the raw samples and
// the loop detector that turns a small scribble into a double-letter group.
#include "trace/kq_path.h"

// TODO(kv4): set the current sample's dx, dy and report up to two reversal events.
void KQCPath_DirectionEvents(KQCPath *path, KQRawSample *current, const KQRawSample *previous,
                             i16 *firstEvent, i16 *secondEvent) {
  (void)path;
  (void)current;
  (void)previous;
  *firstEvent = 0;
  *secondEvent = 0;
}

// TODO(kv4): advance the loop state by one raw sample's events.
void KQCPath_DetectLoop(KQCPath *path, i16 firstEvent, i16 secondEvent, u8 final) {
  (void)path;
  (void)firstEvent;
  (void)secondEvent;
  (void)final;
}
