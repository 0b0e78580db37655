// Making room in the RUDB: words are discarded by rising frequency (pending user words in
// every pass) until about an eighth of the area is free, reorder words before user words
// unless the user words' lowest frequency is below half the reorder threshold.
#include "userdata/rudb_store.h"

namespace {

constexpr u32 kRoomSlack = 10;

u16 freeBytes(const u8 *buffer) { return _LX5AWRUDBGetField(buffer, RudbOffFree); }

}  // namespace

u16 _LX5AWRUDBDiscardBelow(LX5AWHandle *handle, u16 threshold, u32 need, u8 mode) {
  const u8 *buffer = handle->pState->pRUDB;
  RudbWalk walk = _LX5AWRUDBWalkArea(buffer);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  u16 next = RudbCeiling;
  if (mode == RudbDiscardQuery) {
    while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
      if (kind != RudbKindUser) continue;
      u16 frequency = _LX5AWRUDBGetFrequency(buffer, at);
      if (frequency < next) next = frequency;
    }
    return next;
  }

  bool met = false;
  while (!met && _LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    if (kind == RudbKindFree) continue;
    u16 frequency = _LX5AWRUDBGetFrequency(buffer, at);
    bool pending = kind == RudbKindUser && frequency > RudbCeiling;
    if (kind != mode && !pending) continue;
    if (frequency > RudbCeiling || frequency <= threshold) {
      _LX5AWRUDBFreeRecord(handle, at);
      met = freeBytes(buffer) >= need;
    } else if (frequency < next) {
      next = frequency;
    }
  }
  return met ? threshold : next;
}

void _LX5AWRUDBMakeRoom(LX5AWHandle *handle, u32 need) {
  const u8 *buffer = handle->pState->pRUDB;
  u32 eighth = _LX5AWRUDBArea(buffer) / 8;
  u32 target = (eighth > need ? eighth : need) + kRoomSlack;
  u16 reorderThreshold = _LX5AWRUDBGetField(buffer, RudbOffThreshold);
  u16 userThreshold = _LX5AWRUDBDiscardBelow(handle, 0, 0, RudbDiscardQuery);

  while (freeBytes(buffer) < target) {
    u16 before = freeBytes(buffer);
    bool progressed = false;
    if (2u * userThreshold >= reorderThreshold &&
        _LX5AWRUDBGetField(buffer, RudbOffReorderCount) != 0) {
      u16 next = _LX5AWRUDBDiscardBelow(handle, reorderThreshold, target, RudbDiscardReorder);
      progressed = next != reorderThreshold;
      reorderThreshold = next;
    } else {
      u16 next = _LX5AWRUDBDiscardBelow(handle, userThreshold, target, RudbDiscardUser);
      progressed = next != userThreshold;
      userThreshold = next;
    }
    // Counts that disagree with the records could otherwise keep the loop going.
    if (!progressed && freeBytes(buffer) == before) break;
  }

  u16 checksum = _LX5AWRUDBGetField(buffer, RudbOffChecksum);
  u16 stored = reorderThreshold < RudbResetThreshold ? reorderThreshold : (u16)RudbResetThreshold;
  _LX5AWRUDBPutCountedField(handle, RudbOffThreshold, stored, &checksum);
  _LX5AWRUDBPutField(handle, RudbOffChecksum, checksum);
  _LX5AWRUDBClearCursor(handle->pState);
}
