// From ids back to syllables: the syllable of a Chinese PID (bpmf or pinyin, across the
// cross index of a database with both blocks), the spelling of a run of ids, and the PID of
// a character read with a given syllable.
#include <string.h>

#include "chinese/cp_ids.h"
#include "chinese/cp_syllable.h"

namespace {

// The table whose order the PIDs follow: bpmf when the database has it.
bool LastTable(const LX5CPLdbSlot *slot, u8 *table) {
  if (slot->bpmfBlock != 0) {
    *table = LX5CPSylTableBpmf;
    return true;
  }
  if (slot->pinyinBlock != 0) {
    *table = LX5CPSylTablePinyin;
    return true;
  }
  return false;
}

bool Spell(const LX5CPLdbSlot *slot, const u16 *ids, u8 count, bool bpmf, LX5CPSpelling *out) {
  out->length = 0;
  for (u8 i = 0; i < count; ++i) {
    u8 symbols[LX5CPMaxSyllableLetters + 1];
    u8 length = 0;
    if (!LX5_CP_PidBidToSyllable(slot, ids[i], symbols, &length, bpmf) ||
        out->length + length > LX5CPMaxSpelling) {
      out->length = 0;
      return false;
    }
    memcpy(out->codes + out->length, symbols, length);
    out->length = (u8)(out->length + length);
  }
  return true;
}

}  // namespace

bool LX5_CP_PidBidToSyllable(const LX5CPLdbSlot *slot, u16 pid, u8 *symbols, u8 *length,
                             bool bpmf) {
  *length = 0;
  u8 table = 0;
  if (pid >= slot->firstSymbolId || !LastTable(slot, &table)) return false;
  // The syllable i with B[i] <= pid < B[i + 1]: one before the first boundary above pid.
  u16 count = _LX5_CP_SylTableCount(slot, table);
  u16 lo = 0;
  u16 hi = (u16)(count + 1);
  while (lo < hi) {
    u16 mid = (u16)((lo + hi) / 2);
    if (slot->boundaries[mid] <= pid) {
      lo = (u16)(mid + 1);
    } else {
      hi = mid;
    }
  }
  if (lo == 0 || lo > count) return false;
  u16 index = (u16)(lo - 1);
  if (bpmf) {
    if (table != LX5CPSylTableBpmf) return false;
    *length = LX5_CP_BINToBpmfSyllable(_LX5_CP_SylTableCode(slot, table, index), symbols);
    return *length != 0;
  }
  if (table == LX5CPSylTableBpmf) {
    if (slot->pinyinBlock == 0) return false;
    index = _LX5_CP_SylTableCrossIndex(slot, table, index);
    if (index >= slot->pinyinSyllableCount) return false;
  }
  *length =
      _LX5_CP_BINToPinyinSyllable(_LX5_CP_SylTableCode(slot, LX5CPSylTablePinyin, index), symbols);
  return *length != 0;
}

bool LX5_CP_PidBidToSpelling(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                             const u16 *ids, u8 count, LX5CPSpelling *out) {
  return Spell(slot, ids, count, record->inputMode == LX5CPModeBpmf, out);
}

bool LX5_CP_PidBidToNativeSpelling(const LX5CPEngineRecord *record, const u16 *ids, u8 count,
                                   LX5CPSpelling *out) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  return Spell(slot, ids, count, slot->bpmfBlock != 0, out);
}

u16 LX5_CP_UnicodeSylToPid(const LX5CPEngineRecord *record, u16 unit, const u8 *syllable,
                           u8 length) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  LX5CPPidLookupCache cache;
  if (length == 0 || !LX5_CP_UnicodeToPID(record, slot, unit, &cache)) return LX5CPNoId;
  // The syllable's exact ranges, in the system of its first symbol.
  LX5CPSyllableEntry entry;
  entry.count = 0;
  if (!_LX5_CP_AddSyllableRanges(record, slot, syllable, length, false, &entry)) return LX5CPNoId;
  for (u8 k = 0; k < cache.count; ++k) {
    for (u8 r = 0; r < entry.count; ++r) {
      if (cache.ids[k] >= entry.ranges[r].start && cache.ids[k] < entry.ranges[r].partialStart) {
        return cache.ids[k];
      }
    }
  }
  return LX5CPNoId;
}
