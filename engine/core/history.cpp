// The reselection history: a selected word's keys, taps and trace points saved as records of
// a ring entry, room reserved for its list words, and the lookup of recently saved words.
#include <string.h>

#include "core/lx5_base.h"
#include "core/lx5_byte_io.h"
#include "core/lx5_chars.h"
#include "core/lx5_history.h"

namespace {

// Saves a selected word's input in a ring of entries that point into one shared pool of fixed-size
// records, and tells whether a word was saved lately. _LX5SaveWordInput drives the saving: it
// counts the records needed, picks the ring entry and a contiguous pool range, empties entries
// whose records would be overwritten, then packs keys and trace points and appends reserved
// records. _LX5CountHistoryRecords and the packing loop must group symbols by traceId in the same
// way. _LX5FindSavedWord needs no records; it compares word hashes in the newest entries, from
// history.head backwards.
const u32 kNewestEntriesSearched = 5;
const u32 kCoordinateMax = 0xFFFFFFFFu;

u16 previousIndex(u16 index) {
  return (u16)(index == 0 ? LX5HistoryEntries - 1 : index - 1);
}

bool isEmpty(const SelLstHistoryEntry &entry) {
  return _LX5HistoryFirstRecord(entry) == LX5HistEmptyEntry;
}

void clearRecord(SelLstHistoryRecord *record, u32 type) {
  memset(record->bytes, 0, sizeof(record->bytes));
  _LX5_WriteU32LE(record->bytes, 0, type);
}

// A stored layout coordinate rounded to the 16 bits a record keeps.
u16 packedCoordinate(f32 value) {
  const f32 rounded = value + 0.5f;
  // Written as a negated comparison so that NaN gives 0 as well. For ordinary values, 12.6 becomes
  // 13.1 and is then cut to 13.
  if (!(rounded > 0.0f)) return 0;
  const u32 whole = rounded >= (f32)kCoordinateMax ? kCoordinateMax : (u32)rounded;
  return (u16)(whole & 0xFFFF);
}

// Entries whose records lie in first .. first + count - 1 lose them.
void releaseRecords(SelLstHistory *history, u16 first, u16 count) {
  const u32 end = (u32)first + count;
  for (SelLstHistoryEntry &entry : history->ring) {
    if (isEmpty(entry)) continue;
    const u32 from = _LX5HistoryFirstRecord(entry);
    const u16 n = _LX5HistoryRecordCount(entry);
    const u32 last = n == 0 ? from : from + n - 1;
    // For the range 10 to 14, an entry with 4 records from 8 ends at 11 and is emptied. Only its
    // first-record field changes, so holdsHash can still find its word hash.
    if ((from >= first && from < end) || (last >= first && last < end)) {
      _LX5_WriteU16LE(entry.bytes, LX5HistFirstRecordAt, LX5HistEmptyEntry);
    }
  }
}

bool holdsHash(const LX5WordSymbInfo *info, u32 hash, u8 *flags) {
  const SelLstHistory &history = info->history;
  u16 index = history.head;
  for (u32 i = 0; i < kNewestEntriesSearched; ++i) {
    const SelLstHistoryEntry &entry = history.ring[index];
    u32 stored = 0;
    _LX5_ReadU32LE(entry.bytes, LX5HistWordHashAt, &stored);
    if (stored == hash) {
      *flags = entry.bytes[LX5HistTraceFlagAt];
      return true;
    }
    index = previousIndex(index);
  }
  return false;
}

}  // namespace

u16 _LX5HistoryFirstRecord(const SelLstHistoryEntry &entry) {
  u16 value = 0;
  _LX5_ReadU16LE(entry.bytes, LX5HistFirstRecordAt, &value);
  return value;
}

u16 _LX5HistoryRecordCount(const SelLstHistoryEntry &entry) {
  u16 value = 0;
  _LX5_ReadU16LE(entry.bytes, LX5HistRecordCountAt, &value);
  return value;
}

void _LX5HistorySetRecordCount(SelLstHistoryEntry *entry, u16 count) {
  _LX5_WriteU16LE(entry->bytes, LX5HistRecordCountAt, count);
}

u32 _LX5HistoryRecordType(const SelLstHistoryRecord &record) {
  u32 type = 0;
  _LX5_ReadU32LE(record.bytes, 0, &type);
  return type;
}

u16 _LX5CountHistoryRecords(const LX5WordSymbInfo *info, u16 *pointsPerSymbol) {
  const u8 n = info->symbCount <= LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  bool traced = false;
  for (u8 i = 0; i < n; ++i) traced = traced || info->symbs[i].traceId != 0;
  // Without traces pointsPerSymbol is left untouched, so the caller has to pass it zeroed.
  if (!traced) return n;

  u32 mark = info->traceStore.pointCount;
  u32 records = 0;
  // Walking back, mark holds the point where the following trace begins, so a trace's points run
  // from its first symbol's firstTracePoint up to mark. With 30 stored points and traces starting
  // at 0 and 18, the later one gets 12 and the earlier one 18.
  for (u8 i = n; i-- > 0;) {
    const LX5Symb &symb = info->symbs[i];
    u16 points = 0;
    if (symb.traceId == 0) {
      records += 1;
    } else if (i == 0 || info->symbs[i - 1].traceId != symb.traceId) {
      const u32 first = symb.firstTracePoint;
      points = (u16)(mark > first ? mark - first : 0);
      // One record is for the key and one for a part-filled last block of points. When the points
      // fill their blocks exactly this counts one too many, so the result is an upper bound for
      // what packing uses.
      records += points / LX5HistPointsPerRecord + 2u;
      mark = first;
    }
    if (pointsPerSymbol != nullptr) pointsPerSymbol[i] = points;
  }
  return (u16)records;
}

void _LX5PackKeyRecord(SelLstHistoryRecord *record, const LX5Symb *symbol) {
  clearRecord(record, LX5HistSymbol);
  u8 *b = record->bytes;
  _LX5_WriteU32LE(b, 4, symbol->inputMode);
  b[8] = symbol->lockEnd;
  _LX5_WriteU32LE(b, 9, symbol->shiftState);
  _LX5_WriteU16LE(b, 13, symbol->keyGroup);
  b[15] = symbol->lowerCaseRequested;
  b[16] = symbol->traceWeight;
  b[17] = symbol->traceId;
  _LX5_WriteU16LE(b, 18, symbol->keyId);
  _LX5_WriteU16LE(b, 20, symbol->tapX);
  _LX5_WriteU16LE(b, 22, symbol->tapY);
  _LX5_WriteU32LE(b, 24, symbol->kdbNumber);
  _LX5_WriteU32LE(b, 28, symbol->secondaryKdbNumber);
  _LX5_WriteU16LE(b, 32, symbol->page);
  _LX5_WriteU16LE(b, 34, symbol->secondaryPage);
  _LX5_WriteU16LE(b, 36, symbol->alts[0].lower[0]);
  _LX5_WriteU16LE(b, 38, symbol->lockedChar);
}

u16 _LX5PackTraceRecords(const LX5WordSymbInfo *info, SelLstHistoryRecord *first,
                         const LX5Symb *symbol, u16 pointCount) {
  const LX5TracePointStore &store = info->traceStore;
  u32 point = symbol->firstTracePoint;
  u32 left = pointCount;
  u16 records = 0;
  while (left > 0 && point < LX5MaxTracePoints) {
    SelLstHistoryRecord *record = first + records;
    clearRecord(record, LX5HistTracePoints);
    u8 inRecord = 0;
    while (inRecord < LX5HistPointsPerRecord && left > 0 && point < LX5MaxTracePoints) {
      // The x values start at byte 5 and the y values at byte 25, which leaves room for ten 16-bit
      // x values; more points per record would run into y.
      _LX5_WriteU16LE(record->bytes, 5 + 2u * inRecord, packedCoordinate(store.points[point].x));
      _LX5_WriteU16LE(record->bytes, 25 + 2u * inRecord, packedCoordinate(store.points[point].y));
      ++inRecord;
      ++point;
      --left;
    }
    record->bytes[4] = inRecord;
    ++records;
  }
  return records;
}

u16 _LX5SaveWordInput(LX5WordSymbInfo *info, const u16 *word, u16 length, u16 reserved,
                      u32 contextHash) {
  SelLstHistory &history = info->history;
  u16 points[LX5MaxSymbs] = {};
  const u16 needed = _LX5CountHistoryRecords(info, points);
  if (history.newEntry) {
    // A head entry that is still empty is used again instead of being stepped over. With newEntry
    // cleared, later saves rewrite the same entry until the flag is set once more.
    if (!isEmpty(history.ring[history.head])) {
      history.head = (u16)((history.head + 1) % LX5HistoryEntries);
    }
    history.newEntry = 0;
  }
  // The input and its list words never take more than the whole pool.
  const u16 room = (u16)(needed < LX5HistoryRecords ? LX5HistoryRecords - needed : 0);
  if (reserved > room) reserved = room;
  const u32 total = (u32)needed + reserved;

  const SelLstHistoryEntry &previous = history.ring[previousIndex(history.head)];
  u32 start = isEmpty(previous)
                  ? 0
                  : (u32)_LX5HistoryFirstRecord(previous) + _LX5HistoryRecordCount(previous);
  // A word's records are not split at the pool's end: in a pool of 100, a start of 95 with 10
  // records moves to 0.
  if (start + total > LX5HistoryRecords) start = 0;
  releaseRecords(&history, (u16)start, (u16)total);

  SelLstHistoryEntry &entry = history.ring[history.head];
  memset(entry.bytes, 0, sizeof(entry.bytes));
  _LX5_WriteU32LE(entry.bytes, LX5HistWordHashAt, _LX5_HashSymbs(word, length));
  _LX5_WriteU32LE(entry.bytes, LX5HistContextHashAt, contextHash);
  _LX5_WriteU16LE(entry.bytes, LX5HistFirstRecordAt, (u16)start);
  _LX5_WriteU32LE(entry.bytes, LX5HistShiftStateAt,
                  info->reselLoaded ? info->reselShiftState : info->shiftState);
  entry.bytes[LX5HistSecondaryAt] = info->secondaryLangCurrent;
  entry.bytes[LX5HistTraceFlagAt] =
      info->traceResultFlags[0] != 0 || info->traceResultFlags[1] != 0 ? 1 : 0;

  SelLstHistoryRecord *pool = history.pool;
  u32 next = start;
  const u8 n = info->symbCount <= LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  for (u8 i = 0; i < n; ++i) {
    const LX5Symb &symb = info->symbs[i];
    _LX5PackKeyRecord(&pool[next++], &symb);
    if (symb.traceId == 0) continue;
    // points[i] is filled only for the first symbol of a trace; the others of that trace get no
    // record of their own and are skipped.
    next += _LX5PackTraceRecords(info, &pool[next], &symb, points[i]);
    while (i + 1 < n && info->symbs[i + 1].traceId == symb.traceId) ++i;
  }
  for (u16 r = 0; r < reserved; ++r) clearRecord(&pool[next++], LX5HistReserved);
  _LX5HistorySetRecordCount(&entry, (u16)(next - start));
  return history.head;
}

bool _LX5FindSavedWord(const LX5WordSymbInfo *info, const u16 *word, u16 length, u8 *flags) {
  *flags = 0;
  if (length == 0 || info->history.head >= LX5HistoryEntries) return false;
  for (u16 i = length; i > 0; --i) {
    if (holdsHash(info, _LX5_HashSymbs(word, i), flags)) return true;
    // Only trailing punctuation may be dropped: a word ending in two such units is tried at full
    // length, then one and two units shorter, and the search stops at the first other unit.
    if (_LX5_GetSymbolClass(word[i - 1]) != LX5_SYMB_PUNCT) return false;
  }
  return false;
}
