// Room in the ASDB ring: gathering the free space that follows a place by moving the runs of
// entries in between (bucket starts moving with them), and the allocation of an entry.
#include "userdata/asdb_store.h"

namespace {

// The runs of occupied records that one gathering pass may move.
constexpr u32 kMaxRuns = 6;

// A stretch of neighbouring occupied records, moved as one block; start is a ring offset and
// length is in bytes.
struct Run {
  u32 start;
  u32 length;
};

}  // namespace

// Slides the occupied runs forward so that the free space behind them ends up at position. Returns
// the free bytes found, which may be fewer or more than n, or 0 if there were none.
u32 _LX5AWASDBGatherFree(LX5AWHandle *handle, u32 position, u32 n, u8 bucket) {
  u8 *buffer = handle->pState->pASDB;
  u32 area = _LX5AWASDBAreaSize(buffer);
  u16 sum = _LX5AWASDBGet16(buffer, AsdbOffChecksum);

  bool crossed[AsdbBucketCount] = {};
  u32 shift[AsdbBucketCount] = {};
  u32 nextBucket = (u32)(bucket + 1) % AsdbBucketCount;
  u32 crossings = 0;

  u32 gathered = 0;
  u32 needed = n;
  Run runs[kMaxRuns];
  u32 runCount = 0;
  bool runOpen = false;
  u32 runStart = 0;
  bool foundFree = false;
  u32 walkEnd = position;

  u32 at = position;
  for (u32 walked = 0; walked < area;) {
    bool atBucketStart = false;
    if (crossings < AsdbBucketCount && at == _LX5AWASDBBucketStart(buffer, nextBucket)) {
      crossed[nextBucket] = true;
      // Records here move forward by the free space still to be found. With n 30 and 10 bytes
      // already gathered, a bucket start crossed now moves by 20.
      shift[nextBucket] = needed;
      nextBucket = (nextBucket + 1) % AsdbBucketCount;
      ++crossings;
      atBucketStart = true;
    }
    u32 size = 0;
    u8 kind = _LX5AWASDBRecordInfo(buffer, at, &size);
    if (size == 0) break;  // a damaged run header: nothing past it can be moved
    if (atBucketStart || kind == AsdbKindEntry) {
      if (!runOpen) {
        // The pass stops at the run limit; _LX5AWASDBMakeRoom calls again to get further.
        if (runCount == kMaxRuns) break;
        runOpen = true;
        runStart = at;
      }
      walked += size;
      at = _LX5AWASDBAdvance(buffer, at, size);
      continue;
    }
    if (runOpen) {
      runs[runCount++] = {runStart, _LX5AWASDBDistance(buffer, runStart, at)};
      runOpen = false;
    }
    sum = (u16)(sum - _LX5AWASDBRecordSum(buffer, at));
    foundFree = true;
    gathered += size;
    if (size >= needed) {
      walkEnd = _LX5AWASDBAdvance(buffer, at, needed);
      break;
    }
    walkEnd = _LX5AWASDBAdvance(buffer, at, size);
    needed = n - gathered;
    walked += size;
    at = walkEnd;
  }
  if (!foundFree) return 0;

  if (runCount > 0) {
    handle->pState->pAsdbIterEntry = nullptr;
    u32 endAt = walkEnd;
    // The last run moves first, since an earlier run's destination may cover the old place of a
    // later one.
    for (u32 k = runCount; k-- > 0;) {
      u32 destination = _LX5AWASDBAdvance(buffer, endAt, area - runs[k].length);
      _LX5AWASDBCopy(handle, destination, runs[k].start, runs[k].length);
      endAt = destination;
    }
  }

  u32 used = gathered < n ? gathered : n;
  // Written after the copies, because the space at position may have held records that had to be
  // moved first.
  sum = _LX5AWASDBWriteFree(handle, position, used, sum);
  if (gathered > n) sum = _LX5AWASDBWriteFree(handle, walkEnd, gathered - n, sum);

  u32 shortfall = gathered < n ? n - gathered : 0;
  for (u32 b = 0; b < AsdbBucketCount; ++b) {
    if (!crossed[b]) continue;
    u32 old = _LX5AWASDBBucketStart(buffer, b);
    // Takes back what was not found, so a bucket start crossed after the last free run stays put.
    // Adding area keeps the unsigned sum from going below zero.
    u32 moved = _LX5AWASDBAdvance(buffer, old, shift[b] + area - shortfall);
    sum = (u16)(sum - old + moved);
    _LX5AWASDBPut16(handle, AsdbOffBuckets + 2 * b, (u16)moved);
  }
  _LX5AWASDBPut16(handle, AsdbOffChecksum, sum);
  return gathered;
}

u32 _LX5AWASDBMakeRoom(LX5AWHandle *handle, u32 position, u32 n, u8 bucket) {
  u32 before = 0;
  for (;;) {
    u32 gathered = _LX5AWASDBGatherFree(handle, position, n, bucket);
    if (gathered >= n) return gathered;
    // A pass that gathers no more than the one before cannot get further, so the loop ends.
    if (gathered <= before) return 0;
    before = gathered;
  }
}

u32 _LX5AWASDBAllocate(LX5AWHandle *handle, u16 a, u16 b) {
  u8 *buffer = handle->pState->pASDB;
  u32 need = 2u * (a + b + 2u);
  if (_LX5AWASDBGet16(buffer, AsdbOffFree) < need) return AsdbNoPosition;

  u8 bucket = 0;
  u32 start = 0;
  u32 end = 0;
  _LX5AWASDBBucket(handle, a, 0, &bucket, &start, &end);
  // Without a free run in the bucket, room is made at its end by pushing the following buckets on.
  u32 place = end;
  bool placeIsFree = false;
  AsdbWalk walk = _LX5AWASDBWalkFrom(buffer, start, end);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWASDBWalkNext(&walk, &at, &kind, &size)) {
    if (at == start || kind != AsdbKindFreeRun) continue;
    if (size >= need) {
      place = at;
      break;
    }
    if (!placeIsFree) {
      place = at;
      placeIsFree = true;
    }
  }
  // A run that is already large enough goes through here too, which splits it so that exactly need
  // bytes stand free at place.
  if (_LX5AWASDBMakeRoom(handle, place, need, bucket) < need) return AsdbNoPosition;
  return place;
}
