// Finding a place for a new RUDB record: a free block of the record's size in its region,
// made by gathering free blocks forward of the place and moving the records (and region
// markers) between them up to ten runs at a time.
#include "userdata/rudb_store.h"
#include "userdata/store_ring.h"

namespace {

constexpr u32 kMaxRuns = 10;

struct Run {
  u32 start;
  u32 length;
};

}  // namespace

// Walks forward from position, taking free blocks and noting the runs between them, then pushes
// the runs up against the end of the space taken. With need 12 and free 5, word 9, free 10 from
// position 0, it takes 15 bytes and sets end to 14 + 7 = 21; the word moves from 5 to 12, bytes 0
// to 11 become the free block and 3 bytes stay free at 21. The free-byte total does not change.
u32 _LX5AWRUDBGatherFree(LX5AWHandle *handle, u32 position, u32 need, u8 region) {
  LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pRUDB;
  const u32 area = _LX5AWRUDBArea(buffer);
  u16 checksum = _LX5AWRUDBGetField(buffer, RudbOffChecksum);

  u32 wanted = need;
  u32 taken = 0;
  Run runs[kMaxRuns];
  u32 runCount = 0;
  bool open = false;
  u32 openStart = 0;
  bool noted[RudbRegionCount] = {};
  u32 notedWanted[RudbRegionCount] = {};
  u32 watch = (region + 1u) % RudbRegionCount;
  u32 end = RudbNoPosition;

  u32 at = position;
  for (u32 walked = 0; walked < area;) {
    u32 size = _LX5AWRUDBRecordSize(buffer, at);
    if (size == 0) break;
    // A marker reads like a one-byte free block, so only its position in the header tells them
    // apart. It must travel with its run and not be taken as space.
    bool marker = at == _LX5AWRUDBRegionStart(buffer, watch);
    if (marker) {
      noted[watch] = true;
      notedWanted[watch] = wanted;
      watch = (watch + 1) % RudbRegionCount;
    }
    if (!marker && _LX5AWRUDBRecordKind(buffer, at) == RudbKindFree) {
      if (open) {
        runs[runCount++] = Run{openStart, _LX5AWRUDBDistance(buffer, openStart, at)};
        open = false;
      }
      checksum = (u16)(checksum - _LX5AWRUDBRecordSum(buffer, at));
      taken += size;
      if (size >= wanted) {
        end = _LX5AWRUDBAdvance(buffer, at, wanted);
        break;
      }
      end = _LX5AWRUDBAdvance(buffer, at, size);
      wanted = need - taken;
    } else if (!open) {
      // An eleventh run ends the pass with what it has; CollectFree then starts another. A run
      // still open when the walk ends has no taken block behind it and stays where it is.
      if (runCount == kMaxRuns) break;
      open = true;
      openStart = at;
    }
    walked += size;
    at = _LX5AWRUDBAdvance(buffer, at, size);
  }
  if (end == RudbNoPosition) return 0;

  u32 destinationEnd = end;
  // The last run moves first, into space already taken, so no run is overwritten before it has
  // been copied.
  for (u32 i = runCount; i > 0; --i) {
    const Run &run = runs[i - 1];
    u32 destination = (destinationEnd + area - run.length) % area;
    _LX5AWRingCopyForward(handle, state->pRUDB + RudbHeaderBytes, area, destination, run.start,
                          run.length, _LX5AWRUDBWrite);
    destinationEnd = destination;
  }
  if (runCount != 0) _LX5AWRUDBClearCursor(state);

  u32 front = taken < need ? taken : need;
  checksum = _LX5AWRUDBWriteHeader(handle, position, (u16)front, RudbKindFree, checksum);
  if (taken > need) {
    checksum = _LX5AWRUDBWriteHeader(handle, end, (u16)(taken - need), RudbKindFree, checksum);
  }
  u32 shortfall = taken < need ? need - taken : 0;
  for (u32 i = 0; i < RudbRegionCount; ++i) {
    if (!noted[i]) continue;
    // A marker moves by the free bytes taken after it: those wanted when it was passed, less those
    // still missing at the end. In the example above, a marker at 5 was passed with 7 wanted and
    // lands on 12; one behind the last block taken moves by 0.
    u32 moved = (_LX5AWRUDBRegionStart(buffer, i) + notedWanted[i] - shortfall) % area;
    _LX5AWRUDBPutCountedField(handle, RudbOffRegions + 2 * i, (u16)moved, &checksum);
  }
  _LX5AWRUDBPutField(handle, RudbOffChecksum, checksum);
  return taken;
}

u32 _LX5AWRUDBCollectFree(LX5AWHandle *handle, u32 position, u32 need, u8 region) {
  u32 previous = 0;
  for (;;) {
    u32 taken = _LX5AWRUDBGatherFree(handle, position, need, region);
    if (taken >= need) return taken;
    // Each new pass begins with the block gathered so far, so a total that does not grow means no
    // more space can be reached. Without this exit the loop would not end.
    if (taken <= previous) return 0;
    previous = taken;
  }
}

u32 _LX5AWRUDBFindPlace(LX5AWHandle *handle, u16 length, u8 kind) {
  u32 need = 2u * length + (kind == RudbKindUser ? 3u : 4u);
  u32 fitting = RudbNoPosition;
  u32 firstFree = RudbNoPosition;
  RudbWalk walk = _LX5AWRUDBWalkRegion(handle, length);
  u32 at = 0;
  u8 recordKind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &recordKind, &size)) {
    if (recordKind != RudbKindFree) continue;
    if (firstFree == RudbNoPosition) firstFree = at;
    if (size >= need) {
      fitting = at;
      break;
    }
  }
  u8 region = 0;
  u32 start = 0;
  u32 end = 0;
  _LX5AWRUDBRegion(handle, length, 0, &region, &start, &end);
  // With no free block in the region the place is the next region's marker; gathering pushes that
  // marker forward, so the new space still falls inside this region.
  u32 place = fitting != RudbNoPosition ? fitting : firstFree != RudbNoPosition ? firstFree : end;
  // Called even for a block that is large enough, since the gathering also splits off its surplus.
  return _LX5AWRUDBCollectFree(handle, place, need, region) >= need ? place : RudbNoPosition;
}
