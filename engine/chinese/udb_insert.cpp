// Inserting an entry into the ring: room is made at the insertion point by moving the
// entries between it and the nearest free blocks towards the ring end, the zone starts
// following them; then the entry is written and the header brought up to date.
#include "chinese/cp_udb.h"

namespace {

const u8 kRunsAtATime = 10;
const u16 kEvictionShare = 20;  // eviction keeps a twentieth of the ring free

// A run of adjacent free blocks, relative to the insertion point, and how much of it the
// room takes.
struct FreeRun {
  u32 start;
  u32 length;
  u32 used;
};

// Where a zone start at a position relative to the insertion point goes: with the entries
// it points into, or, in consumed free space, to the end of the entries moved before it.
u32 MovedStart(const FreeRun *runs, u8 count, const u32 *shifts, u32 at) {
  for (u8 k = 0; k < count; ++k) {
    if (at < runs[k].start) return at + shifts[k];
    if (at < runs[k].start + runs[k].length) return runs[k].start + shifts[k];
  }
  return at;
}

// One round: gathers up to ten free runs from the insertion point and frees up to length
// bytes there. Returns the bytes freed (0 when the ring holds no free block).
u32 GatherAndMove(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u16 offset,
                  u32 length) {
  u32 ring = LX5_CP_UdbRingSize(descriptor);
  FreeRun runs[kRunsAtATime];
  u8 count = 0;
  u32 collected = 0;
  for (u32 at = 0; collected < length && at < ring;) {
    LX5CPUdbEntryInfo info;
    (void)LX5_CP_GetEntryInfo(descriptor, offset + at, &info,
                              LX5CPUdbInfoType | LX5CPUdbInfoLength);
    if (info.length == 0) break;
    if (info.type == LX5CPUdbTypeFree) {
      if (count > 0 && runs[count - 1].start + runs[count - 1].length == at) {
        runs[count - 1].length += info.length;
      } else if (count < kRunsAtATime) {
        runs[count++] = {at, info.length, 0};
      } else {
        break;
      }
      collected += info.length;
    }
    at += info.length;
  }
  if (count == 0) return 0;

  u32 need = collected < length ? collected : length;
  u32 left = need;
  for (u8 k = 0; k < count; ++k) {
    runs[k].used = runs[k].length < left ? runs[k].length : left;
    left -= runs[k].used;
  }
  // shifts[k]: how far the entries before run k move.
  u32 shifts[kRunsAtATime];
  u32 behind = 0;
  for (int k = count - 1; k >= 0; --k) {
    behind += runs[k].used;
    shifts[k] = behind;
  }
  // The last run first, so that no entry is overwritten before it has moved.
  for (int k = count - 1; k >= 0; --k) {
    u32 from = k == 0 ? 0 : runs[k - 1].start + runs[k - 1].length;
    _LX5_CP_UdbMoveBytes(record, descriptor, offset + from, offset + from + shifts[k],
                         runs[k].start - from);
  }
  for (u8 zone = 0; zone < LX5CPUdbZones; ++zone) {
    u16 start = _LX5_CP_UdbZoneStart(descriptor, zone);
    u32 at = _LX5_CP_UdbRingDistance(descriptor, offset, start);
    u32 moved = MovedStart(runs, count, shifts, at);
    if (moved != at) {
      _LX5_CP_UdbSetZoneStart(record, descriptor, zone, (u16)((offset + moved) % ring));
    }
  }
  LX5CPUdbEntryInfo block;
  const FreeRun &last = runs[count - 1];
  if (last.used < last.length) {
    _LX5_CP_UdbMakeFree((u16)(last.length - last.used), &block);
    (void)_LX5_CP_UdbWriteBlock(record, descriptor, &block, offset + last.start + last.used);
  }
  // Not yet enough: the freed bytes stand at the insertion point as one block.
  if (need < length) {
    _LX5_CP_UdbMakeFree((u16)need, &block);
    (void)_LX5_CP_UdbWriteBlock(record, descriptor, &block, offset);
  }
  return need;
}

}  // namespace

void _LX5_CP_UdbMakeRoom(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u16 offset,
                         u16 length) {
  // A round that frees no more than the last one found no further free block.
  u32 freed = 0;
  while (true) {
    u32 now = GatherAndMove(record, descriptor, offset, length);
    if (now >= length || now <= freed) return;
    freed = now;
  }
}

void _LX5_CP_UdbInsertEntry(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                            const LX5CPUdbEntryInfo *entry, u16 offset, u8 zone) {
  u16 ring = LX5_CP_UdbRingSize(descriptor);
  if (descriptor == &record->udb &&
      _LX5_CP_UdbReadU16(descriptor, LX5CPUdbFreeAt) < ring / kEvictionShare) {
    _LX5_CP_UdbEvict(record, descriptor);
  }
  u16 freeBytes = _LX5_CP_UdbReadU16(descriptor, LX5CPUdbFreeAt);
  if (freeBytes < entry->length) return;

  u16 before[LX5CPUdbZones];
  for (u8 z = 0; z < LX5CPUdbZones; ++z) before[z] = _LX5_CP_UdbZoneStart(descriptor, z);
  _LX5_CP_UdbMakeRoom(record, descriptor, offset, entry->length);

  // The entry opens its zone when the zone started here; so do the empty zones before it
  // that started here too.
  if (before[zone] == offset && _LX5_CP_UdbZoneStart(descriptor, zone) != offset) {
    _LX5_CP_UdbSetZoneStart(record, descriptor, zone, offset);
    u8 next = (u8)((zone + 1) % LX5CPUdbZones);
    for (u8 z = zone == 0 ? (u8)(LX5CPUdbZones - 1) : (u8)(zone - 1); z != next;
         z = z == 0 ? (u8)(LX5CPUdbZones - 1) : (u8)(z - 1)) {
      if (_LX5_CP_UdbZoneCount(descriptor, z) != 0 || before[z] != offset) break;
      _LX5_CP_UdbSetZoneStart(record, descriptor, z, offset);
    }
  }
  (void)_LX5_CP_UdbWriteBlock(record, descriptor, entry, offset);
  _LX5_CP_UdbSetZoneCount(record, descriptor, zone,
                          (u16)(_LX5_CP_UdbZoneCount(descriptor, zone) + 1));
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbFreeAt, (u16)(freeBytes - entry->length));
  _LX5_CP_UdbSealChecksum(record, descriptor);
}
