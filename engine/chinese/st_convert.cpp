// Simplified/traditional conversion of the main database: each unit is looked up by binary
// search in the pair table of its direction and replaced by its target, one unit for one.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"

namespace {

const u32 kPairBytes = 4;

LX5STATUS Convert(LX5CPEngineRecord *record, u16 *units, u16 count, bool toTraditional) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (units == nullptr) return LX5_ERR_PARAM;
  const LX5CPSTCache &cache = record->stCache;
  u32 table = toTraditional ? cache.s2tTable : cache.t2sTable;
  u16 pairs = toTraditional ? cache.s2tCount : cache.t2sCount;
  for (u16 i = 0; i < count; ++i) units[i] = _LX5_CP_STConvertUnit(record, table, pairs, units[i]);
  return LX5_OK;
}

}  // namespace

u16 _LX5_CP_STConvertUnit(const LX5CPEngineRecord *record, u32 pairTable, u16 pairCount, u16 unit) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  i32 lo = 0;
  i32 hi = (i32)pairCount - 1;
  while (lo <= hi) {
    i32 mid = (lo + hi) / 2;
    u32 pair = pairTable + kPairBytes * (u32)mid;
    u16 source = LX5_CP_LdbReadWord(slot, pair);
    if (source < unit) {
      lo = mid + 1;
    } else if (source > unit) {
      hi = mid - 1;
    } else {
      return LX5_CP_LdbReadWord(slot, pair + 2);
    }
  }
  return unit;
}

LX5STATUS LX5CPSimplifiedToTraditional(LX5CPEngineRecord *record, u16 *units, u16 count) {
  return Convert(record, units, count, true);
}

LX5STATUS LX5CPTraditionalToSimplified(LX5CPEngineRecord *record, u16 *units, u16 count) {
  return Convert(record, units, count, false);
}
