// Aging of the RUDB: the update counter, and every 1,000 counted updates the frequencies of
// all words and the reorder threshold lowered once.
#include "userdata/rudb_store.h"

namespace {

constexpr u16 kPendingFloor = 64001;  // a pending word never ages into a confirmed one
constexpr u16 kSlowAgingFrom = 32;

}  // namespace

u16 _LX5AWRUDBAgeFrequency(u16 frequency) {
  if (frequency > kPendingFloor) return (u16)(frequency - 1);
  if (frequency == kPendingFloor) return frequency;
  if (frequency >= 1 && frequency < kSlowAgingFrom) return (u16)(frequency - 1);
  return (u16)(frequency - frequency / 32);
}

void _LX5AWRUDBAgeAll(LX5AWHandle *handle) {
  const u8 *buffer = handle->pState->pRUDB;
  u16 checksum = _LX5AWRUDBGetField(buffer, RudbOffChecksum);
  u16 threshold = _LX5AWRUDBGetField(buffer, RudbOffThreshold);
  _LX5AWRUDBPutCountedField(handle, RudbOffThreshold, _LX5AWRUDBAgeFrequency(threshold), &checksum);

  RudbWalk walk = _LX5AWRUDBWalkArea(buffer);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    if (kind == RudbKindFree) continue;
    u16 frequency = _LX5AWRUDBGetFrequency(buffer, at);
    _LX5AWRUDBStoreFrequency(handle, at, _LX5AWRUDBAgeFrequency(frequency), &checksum);
  }
  _LX5AWRUDBPutField(handle, RudbOffChecksum, checksum);
}

void _LX5AWRUDBCountUpdate(LX5AWHandle *handle, u8 n) {
  const u8 *buffer = handle->pState->pRUDB;
  if (buffer == nullptr) return;
  u32 counter = 0;
  if (n != 0) {
    counter = (u32)_LX5AWRUDBGetField(buffer, RudbOffUpdates) + n;
    if (counter >= RudbAgingUpdates) {
      _LX5AWRUDBAgeAll(handle);
      counter = 0;
    }
  }
  _LX5AWRUDBPutField(handle, RudbOffUpdates, (u16)counter);
}
