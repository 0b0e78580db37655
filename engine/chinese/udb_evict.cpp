// Making space in the CP UDB and keeping its frequencies fresh: eviction of the rarest
// entries until a twentieth of the ring is free, and the periodic aging of every frequency.
#include "chinese/cp_udb.h"

namespace {

const u16 kEvictionShare = 20;
const u8 kBands = 5;
const u16 kLowestAgedThreshold = 10;
const u16 kAgingShare = 32;

// An entry of type 2 counts double plus one, so frequency 10 weighs 21 and it outlives others of
// the same frequency. The result is capped at LX5CPUdbMaxFreq.
u16 EffectiveFrequency(const LX5CPUdbEntryInfo &entry) {
  if (entry.type != 2) return entry.frequency;
  u32 doubled = 2u * entry.frequency + 1;
  return doubled > LX5CPUdbMaxFreq ? (u16)LX5CPUdbMaxFreq : (u16)doubled;
}

// Calls visit(at, info, zone) for every block of the ring from the start of zone 0, the
// zone found through the zone starts.
template <typename Visit>
void EachBlock(const LX5CPUdbDescriptor *descriptor, Visit visit) {
  u8 zone = 0;
  _LX5_CP_UdbEachBlock(
      descriptor, _LX5_CP_UdbZoneStart(descriptor, 0), [&](u16 at, const LX5CPUdbEntryInfo &info) {
        // A loop and not a single step, since zones without a block share their start with the
        // next one; the last zone that starts here is taken.
        while (zone + 1 < LX5CPUdbZones && _LX5_CP_UdbZoneStart(descriptor, (u8)(zone + 1)) == at) {
          ++zone;
        }
        visit(at, info, zone);
        return true;
      });
}

}  // namespace

// Takes off a thirty-second, rounded up: 100 loses (100 + 31) / 32 = 4 and becomes 96. The
// rounding makes small values sink too, 2 to 1, where they stay; 0 becomes 1.
u16 _LX5_CP_AgeFreq(u16 frequency) {
  if (frequency <= 1) return 1;
  return (u16)(frequency - (frequency + kAgingShare - 1) / kAgingShare);
}

// Passes over the ring with a rising threshold until enough bytes are freed or no entry is left.
// Each pass also measures the survivors, from which the next threshold is chosen.
void _LX5_CP_UdbEvict(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor) {
  // The bytes still to be freed by this call; space that was free before isn't taken off.
  u32 goal = LX5_CP_UdbRingSize(descriptor) / kEvictionShare;
  u32 threshold = _LX5_CP_UdbReadU16(descriptor, LX5CPUdbThresholdAt);
  u32 freeBytes = _LX5_CP_UdbReadU16(descriptor, LX5CPUdbFreeAt);
  u16 counts[LX5CPUdbZones];
  for (u8 z = 0; z < LX5CPUdbZones; ++z) counts[z] = _LX5_CP_UdbZoneCount(descriptor, z);
  while (true) {
    u32 lowest = LX5CPUdbMaxFreq;
    u32 bands[kBands + 1] = {};
    u32 doubled = 2 * threshold > LX5CPUdbMaxFreq ? (u32)LX5CPUdbMaxFreq : 2 * threshold;
    bool kept = false;
    EachBlock(descriptor, [&](u16 at, const LX5CPUdbEntryInfo &info, u8 zone) {
      if (info.type == LX5CPUdbTypeFree) return;
      u32 effective = EffectiveFrequency(info);
      if (effective <= threshold) {
        LX5CPUdbEntryInfo block;
        _LX5_CP_UdbMakeFree(info.length, &block);
        (void)_LX5_CP_UdbWriteBlock(record, descriptor, &block, at);
        if (counts[zone] != 0) --counts[zone];
        freeBytes += info.length;
        goal = goal > info.length ? goal - info.length : 0;
        return;
      }
      kept = true;
      if (effective < lowest) lowest = effective;
      // Each band sums the bytes up to its own limit, so the bands overlap. With threshold 100 the
      // step is 20 and the limits for k = 1 to 5 are 120, 140, 160, 180 and 200; an entry at 150
      // counts in bands 3, 4 and 5.
      for (u8 k = kBands; k >= 1; --k) {
        if (effective <= doubled - (kBands - k) * (threshold / kBands)) bands[k] += info.length;
      }
    });
    if (goal == 0 || !kept) {
      // Once the goal is met, the rarest survivor sets the threshold, so the next eviction finds
      // something to free in its first pass.
      threshold = goal == 0 ? lowest : threshold;
      break;
    }
    u32 next = doubled;
    // Comes down from the doubled threshold while a lower band still frees enough. With threshold
    // 100, goal 300 and bands 4, 3, 2 at 500, 350 and 200, next goes from 200 to 180 to 160.
    for (u8 k = kBands - 1; k >= 1 && bands[k] >= goal; --k) next -= threshold / kBands;
    // Not going below the rarest survivor means that each further pass frees at least one entry,
    // so the loop ends, even from a threshold of 0.
    threshold = next > lowest ? next : lowest;
  }
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbFreeAt, (u16)freeBytes);
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbThresholdAt, (u16)threshold);
  for (u8 z = 0; z < LX5CPUdbZones; ++z) {
    if (counts[z] != _LX5_CP_UdbZoneCount(descriptor, z)) {
      _LX5_CP_UdbSetZoneCount(record, descriptor, z, counts[z]);
    }
  }
  _LX5_CP_UdbSealChecksum(record, descriptor);
}

// Ages entries in place and the threshold with them, so that the two stay comparable for the next
// eviction.
void _LX5_CP_UdbAgeAll(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor) {
  EachBlock(descriptor, [&](u16 at, const LX5CPUdbEntryInfo &info, u8 zone) {
    (void)zone;
    if (info.type == LX5CPUdbTypeFree) return;
    LX5CPUdbEntryInfo aged = info;
    aged.frequency = _LX5_CP_AgeFreq(info.frequency);
    (void)_LX5_CP_UdbWriteBlock(record, descriptor, &aged, at);
  });
  u16 old = _LX5_CP_UdbReadU16(descriptor, LX5CPUdbThresholdAt);
  u16 threshold = _LX5_CP_AgeFreq(old);
  // Aging doesn't take the threshold below 10, nor does it lift a lower one: 11 becomes 10, 10
  // stays 10, and 5 stays 5.
  if (threshold < kLowestAgedThreshold)
    threshold = old < kLowestAgedThreshold ? old : kLowestAgedThreshold;
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbThresholdAt, threshold);
  _LX5_CP_UdbSealChecksum(record, descriptor);
}
