// From a UTF-16 unit to its database ids: stroke components by code point, every other unit
// by binary search over the Unicode index; and a phrase's units to their alternative PIDs.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/methods/cs_internal.h"

namespace {

// The search lands within this many places after the first id of its unit.
const u32 kScanBack = 7;
const u16 kNoUnit = 0xFFFF;

// The unit of the id at one place of the Unicode index. An id that the Unicode table does not
// hold (a damaged index) has no unit, so it never matches a wanted one.
u16 IndexUnit(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u32 place, u16 *id) {
  *id = LX5_CP_LdbReadWord(slot, slot->unicodeIndex + 2 * place);
  if (*id >= slot->idSpaceEnd) return kNoUnit;
  return LX5_CP_LookupUnicode(record, slot, *id);
}

}  // namespace

bool LX5_CP_FillUnicodePIDLookupCache(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                                      u16 unit, LX5CPPidLookupCache *cache) {
  cache->unit = unit;
  cache->count = 0;
  if (slot->unicodeIndex == 0) return false;
  u32 n = (u32)slot->firstSymbolId + slot->idSpaceEnd - slot->firstFurtherId;
  if (n == 0) return false;
  u32 lo = 0;
  u32 hi = n;
  u32 mid = n / 2;
  u16 id = 0;
  while (true) {
    u16 found = IndexUnit(record, slot, mid, &id);
    if (found == unit) break;
    if (mid == lo) return false;
    if (found < unit) {
      lo = mid;
      mid = (hi + mid) / 2;
    } else {
      hi = mid;
      mid = (mid + lo) / 2;
    }
  }
  u32 place = mid < lo + kScanBack ? lo : mid - kScanBack;
  while (IndexUnit(record, slot, place, &id) != unit) ++place;
  while (place < n && cache->count < LX5CPMaxIdsPerUnit &&
         IndexUnit(record, slot, place, &id) == unit) {
    cache->ids[cache->count++] = id;
    ++place;
  }
  return true;
}

bool LX5_CP_UnicodeToPID(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 unit,
                         LX5CPPidLookupCache *cache) {
  cache->unit = unit;
  cache->count = 0;
  if (unit == kNoUnit) return false;
  if (record->inputMode == LX5CPModeStroke && slot->unicodeTable != 0) {
    u16 first = LX5_CP_LdbReadWord(slot, slot->unicodeTable);
    u16 last = LX5_CP_LdbReadWord(slot, slot->unicodeTable + 2);
    if (unit >= first && unit <= last) {
      if (slot->strokeBlock == 0 || !LX5_CP_IsComponent(record, slot, unit)) return false;
      cache->ids[0] = (u16)(unit + slot->idSpaceEnd - first);
      cache->count = 1;
      return true;
    }
  }
  return LX5_CP_FillUnicodePIDLookupCache(record, slot, unit, cache);
}

bool LX5_CP_UniPhraseToAltPID(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                              const u16 *phrase, u8 length, u16 *out, u32 stride) {
  for (u8 i = 0; i < length; ++i) {
    LX5CPPidLookupCache cache;
    if (!LX5_CP_UnicodeToPID(record, slot, phrase[i], &cache)) return false;
    u16 first = cache.ids[0];
    bool chinese = first < slot->firstSymbolId;
    bool further = first >= slot->firstFurtherId && first < slot->idSpaceEnd;
    if (!chinese && !further) return false;
    u16 *ids = out + stride * i;
    for (u8 k = 0; k < cache.count; ++k) ids[k] = cache.ids[k];
    if (cache.count < LX5CPMaxIdsPerUnit) ids[cache.count] = LX5CPNoId;
  }
  return true;
}
