// The frequencies a database gives a phrase and its leading substrings, and the public
// frequency query of the main database.
#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"

namespace {

// Finds the best frequency of a phrase and its leading substrings, where entry k stands for the
// first k + 1 units. The first unit is turned into its PIDs in each database searched, and the
// phrase list of each PID is walked group by group, matching the second unit and then the rest.
// Results are shared by all these passes and only ever rise.
const u8 kFirstRecordLength = 3;

// Entries start at -1, so a stored frequency of 0 still counts as found.
void Raise(i32 *result, i32 frequency) {
  if (frequency > *result) *result = frequency;
}

// The units of the PIDs equal the phrase's units, position by position.
bool UnitsEqual(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, const u16 *ids,
                const u16 *units, u8 count) {
  for (u8 i = 0; i < count; ++i) {
    if (LX5_CP_LookupUnicode(record, slot, ids[i]) != units[i]) return false;
  }
  return true;
}

// The phrase list of one PID of the first character against units 2 to n.
void SearchList(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 pid,
                const u16 *units, u8 n, bool prefixMode, i32 *results) {
  u32 at = 0;
  u32 end = 0;
  if (!_LX5_CP_GetPhraseListRange(slot, pid, &at, &end)) return;
  LX5CPPhraseGroup group;
  while (_LX5_CP_ReadPhraseGroupHead(slot, at, end, &group) &&
         _LX5_CP_ReadPhraseGroupCounts(slot, end, &group)) {
    // Advance before any continue, or a group with another second unit would be read forever.
    at = group.next;
    if (LX5_CP_LookupUnicode(record, slot, group.second) != units[1]) continue;
    if (group.hasPair) Raise(&results[1], group.pairFrequency);
    // With n = 4, prefix mode checks lengths 3 and 4, otherwise only 4. With n = 2 the loop does
    // not run and the pair frequency is the whole answer.
    u8 from = prefixMode || n < kFirstRecordLength ? kFirstRecordLength : n;
    for (u8 length = from; length <= n; ++length) {
      u8 k = (u8)(length - kFirstRecordLength);
      for (u8 i = 0; i < group.counts[k]; ++i) {
        u16 ids[LX5CPMaxDbPhrase];
        u8 frequency = 0;
        _LX5_CP_ReadPhraseRecord(slot, &group, length, i, ids, &frequency);
        // The first two units are matched already, so a record of length 4 compares just two ids.
        if (UnitsEqual(record, slot, ids, units + 2, (u8)(length - 2))) {
          Raise(&results[length - 1], frequency);
          break;
        }
      }
    }
  }
}

}  // namespace

LX5STATUS LX5_CP_GetSubStrFreqs(const LX5CPEngineRecord *record, const u16 *units, u8 length,
                                i32 frequencies[LX5CPMaxDbPhrase], bool prefixMode, bool mainOnly) {
  for (u8 i = 0; i < LX5CPMaxDbPhrase; ++i) frequencies[i] = -1;
  if (length == 0 || length > LX5CPMaxDbPhrase) return LX5_ERR_CHANGED;
  u8 slots = mainOnly ? 1 : record->activeSlotCount;
  for (u8 position = 0; position < slots; ++position) {
    const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
    u16 pids[LX5CPMaxIdsPerUnit];
    if (!LX5_CP_UniPhraseToAltPID(record, slot, units, 1, pids, LX5CPMaxIdsPerUnit)) continue;
    for (u8 i = 0; i < LX5CPMaxIdsPerUnit && pids[i] != LX5CPNoId; ++i) {
      Raise(&frequencies[0], LX5_CP_FreqLookup(slot, pids[i]));
      // The search reads the second unit, so a single character must not reach it.
      if (length > 1) SearchList(record, slot, pids[i], units, length, prefixMode, frequencies);
    }
  }
  // In prefix mode success only means the first unit is known; longer entries may still be -1.
  i32 looked = prefixMode ? frequencies[0] : frequencies[length - 1];
  // Not held in any database.
  return looked < 0 ? LX5_ERR_CHANGED : LX5_OK;
}

LX5STATUS LX5CPGetPhraseFreq(LX5CPEngineRecord *record, const LX5CPPhrase *phrase, i32 *frequency) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (phrase == nullptr || frequency == nullptr) return LX5_ERR_PARAM;
  if (phrase->length == 0 || phrase->length > LX5CPMaxDbPhrase) return LX5_ERR_PHRASE_INVALID;
  i32 results[LX5CPMaxDbPhrase];
  // On failure the caller's frequency is left unwritten.
  if (LX5_CP_GetSubStrFreqs(record, phrase->chars, phrase->length, results, false, true) !=
      LX5_OK) {
    return LX5_ERR_PHRASE_INVALID;
  }
  *frequency = results[phrase->length - 1];
  return LX5_OK;
}
