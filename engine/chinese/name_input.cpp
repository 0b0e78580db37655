// Name input over the main database's name table: the name-table characters of a
// one-syllable search, boosted, the common name characters of the no-input list, lookups.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/cp_search.h"

namespace {

const u32 kHighScore = 32768;
const u32 kHighBoost = 2048;
const u32 kLowBoost = 25088;
const u8 kFullShift = 3;

// One table of the name block: n ids in ascending order, then their n frequencies.
struct NameTable {
  const LX5CPLdbSlot *slot;
  u32 ids;  // offset of the first id
  u16 count;

  u16 Id(u16 i) const { return LX5_CP_LdbReadWord(slot, ids + 2u * i); }
  u8 Frequency(u16 i) const { return LX5_CP_LdbReadByte(slot, ids + 2u * count + i); }
  // The first position whose id is at or above the id (count when none is).
  u16 LowerBound(u16 id) const {
    u16 low = 0;
    u16 high = count;
    while (low < high) {
      u16 middle = (u16)(low + (high - low) / 2);
      if (Id(middle) < id) {
        low = (u16)(middle + 1);
      } else {
        high = middle;
      }
    }
    return low;
  }
};

// The PID table, or with sid the SID table when the database has one (a database with a
// pinyin or bopomofo block keeps it, of the same count, after the first table). Count 0
// without a name block.
NameTable Table(const LX5CPEngineRecord *record, bool sid) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  NameTable table = {slot, 0, 0};
  if (slot->nameTable == 0) return table;
  table.count = LX5_CP_LdbReadWord(slot, slot->nameTable);
  table.ids = slot->nameTable + 2;
  if (sid && (slot->pinyinBlock != 0 || slot->bpmfBlock != 0)) {
    table.ids += 3u * table.count;
  }
  return table;
}

// The boosted list score of a name character.
u16 Boost(u32 score) {
  score += score >= kHighScore ? kHighBoost : kLowBoost;
  return score > 0xFFFF ? (u16)0xFFFF : (u16)score;
}

}  // namespace

u8 LX5_CP_GetNameCharFreq(const LX5CPEngineRecord *record, bool sidTable, u16 id) {
  NameTable table = Table(record, sidTable);
  u16 at = table.LowerBound(id);
  if (at >= table.count || table.Id(at) != id) return 0;
  return table.Frequency(at);
}

bool IsCommonNameCharacter(const LX5CPEngineRecord *record, u16 id) {
  NameTable table = Table(record, false);
  for (u16 i = 0; i < table.count; ++i) {
    if (table.Id(i) == id) return true;
  }
  return false;
}

void LX5_CP_FindNameMatch(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                          const LX5CPSearchRequest *request, const u8 *tones,
                          LX5CPPhraseList *list) {
  NameTable table = Table(record, filter->sidFlag != 0);
  if (table.count == 0) return;
  const LX5CPLdbSlot *slot = table.slot;
  const LX5CPSyllableEntry &entry = filter->entries[0];
  for (u8 r = 0; r < _LX5_CP_RangeCount(&entry); ++r) {
    const LX5CPIdRange &range = entry.ranges[r];
    for (u16 i = table.LowerBound(range.start); i < table.count && table.Id(i) < range.end; ++i) {
      u16 id = table.Id(i);
      u8 toneMatch[1] = {0};
      u8 shift = 0;
      if (id < range.partialStart) {
        if (tones != nullptr) {
          toneMatch[0] = LX5_CP_GetBestToneMatch(tones[0], LX5_CP_LookupTone(slot, id));
          if (toneMatch[0] == 0) continue;
        }
        shift = kFullShift;
      }
      u32 frequency = table.Frequency(i);
      u32 score = 0;
      if (request != nullptr) {
        // The scorer sees a frequency below the frequent-character threshold; the excess
        // is added back after it.
        u32 excess = 0;
        u32 threshold = record->frequentCharThreshold;
        if (threshold != 0 && frequency >= threshold) {
          excess = frequency - threshold + 1;
          frequency = threshold - 1;
        }
        bool skip = false;
        score = LX5_CP_EncodeFreq(record, filter, request, &id, 1, (u16)frequency, false, false,
                                  &skip);
        if (skip) continue;
        score += excess;
      } else {
        score = LX5_CP_ScorePhrase((u16)frequency, shift, false, 0, 1, 1, LX5CPPriorityCached);
      }
      LX5CPPhraseItem item;
      _LX5_CP_ClearItem(&item);
      item.score = Boost(score);
      item.ids[0] = id;
      u16 pid = id;
      if (filter->sidFlag != 0 && LX5_CP_LookupID(slot, &pid, id, 1, LX5CPMapSidToPid) == 0) {
        continue;
      }
      item.chars[0] = LX5_CP_LookupUnicode(record, slot, pid);
      item.length = 1;
      item.source = LX5_CP_MakeSelListItemPhraseSource(filter->slot, LX5CPSourceMain);
      _LX5_CP_SetItemSpelling(record, request, tones, toneMatch, 1, &item);
      LX5_CP_SelListAddItem(list, &item);
    }
  }
}

void LX5_CP_GetCommonNameChar(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  if ((record->featureSwitches & LX5CPFeatureCommonChar) == 0) return;
  NameTable table = Table(record, false);
  for (u16 i = 0; i < table.count; ++i) {
    LX5CPPhraseItem item;
    _LX5_CP_MainCharItem(record, table.Id(i), table.Frequency(i), LX5CPSourceMain, &item);
    LX5_CP_SelListAddItem(list, &item);
  }
}
