// The learned model's ring of scanned-text hashes, which keeps a text from being learned
// twice; the newest hash overwrites the oldest once the ring is full.
#include "userdata/dlm_events.h"
#include "userdata/dlm_store.h"

u8 _LX5AWDLMNoteScannedText(LX5AWHandle *handle, u32 hash) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return 0;
  u32 count = _LX5AWDLMGet16(image, DlmOffRing + DlmRingCount);
  if (count > DlmRingCapacity) count = DlmRingCapacity;
  for (u32 i = 0; i < count; ++i) {
    if (_LX5AWDLMGet32(image, _LX5AWDLMRingHashAt(i)) == hash) return 1;
  }
  u32 next = _LX5AWDLMGet16(image, DlmOffRing + DlmRingNext);
  if (next >= DlmRingCapacity) next = 0;
  _LX5AWDLMPut32(image, _LX5AWDLMRingHashAt(next), hash);
  ++next;
  if (next > count) count = next;
  if (next >= DlmRingCapacity) next = 0;
  _LX5AWDLMPut16(image, DlmOffRing + DlmRingCount, (u16)count);
  _LX5AWDLMPut16(image, DlmOffRing + DlmRingNext, (u16)next);
  _LX5AWDLMEmitTextHashEvent(handle, hash);
  return 0;
}
