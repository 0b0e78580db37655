// Engine-internal side of the reselection history: the byte layout of its entries and
// records, the writer of a selected word's input, and the lookup of recently saved words.
#ifndef KV4_LX5_HISTORY_H
#define KV4_LX5_HISTORY_H

#include "core/lx5_symbinfo.h"

// Byte offsets of a SelLstHistoryEntry (little-endian fields).
enum {
  LX5HistWordHashAt = 0,
  LX5HistContextHashAt = 4,
  LX5HistFirstRecordAt = 8,
  LX5HistRecordCountAt = 10,
  LX5HistShiftStateAt = 12,
  LX5HistSecondaryAt = 16,
  LX5HistTraceFlagAt = 17,
  LX5HistExactIndexAt = 18,
  LX5HistDefaultIndexAt = 19,
  LX5HistChosenIndexAt = 20,
  LX5HistSelectionKindAt = 21,
};

constexpr u16 LX5HistEmptyEntry = 0xFFFF;  // first record of an empty entry

// Record types (the u32 at offset 0 of a record).
enum : u32 {
  LX5HistReserved = 1,  // room for a list word, overwritten by types 4 and 5
  LX5HistSymbol = 2,
  LX5HistTracePoints = 3,
  LX5HistListWord = 4,
  LX5HistListWordMore = 5,
};

// Units held by the first record of a list word and by each continuation record.
enum { LX5HistFirstWordUnits = 15, LX5HistMoreWordUnits = 21, LX5HistPointsPerRecord = 10 };

// Records a list word of the length takes.
inline u16 _LX5HistoryWordRecords(u16 length) {
  if (length <= LX5HistFirstWordUnits) return 1;
  return (u16)(1 + (length - LX5HistFirstWordUnits + LX5HistMoreWordUnits - 1) /
                       LX5HistMoreWordUnits);
}

// Entry fields.
u16 _LX5HistoryFirstRecord(const SelLstHistoryEntry &entry);
u16 _LX5HistoryRecordCount(const SelLstHistoryEntry &entry);
void _LX5HistorySetRecordCount(SelLstHistoryEntry *entry, u16 count);
u32 _LX5HistoryRecordType(const SelLstHistoryRecord &record);

// Records the input needs (an estimate that may exceed what is written by one per trace run);
// pointsPerSymbol (64 values, may be null) gets the trace points of each run's first symbol.
u16 _LX5CountHistoryRecords(const LX5WordSymbInfo *info, u16 *pointsPerSymbol);
void _LX5PackKeyRecord(SelLstHistoryRecord *record, const LX5Symb *symbol);
// Writes type-3 records of pointCount trace points from the symbol's first one; the count.
u16 _LX5PackTraceRecords(const LX5WordSymbInfo *info, SelLstHistoryRecord *first,
                         const LX5Symb *symbol, u16 pointCount);

// Stores the input of the selected word as the head entry, followed by `reserved` type-1
// records for its list words (fewer when the input and the list would not fit in the pool);
// the head index.
u16 _LX5SaveWordInput(LX5WordSymbInfo *info, const u16 *word, u16 length, u16 reserved,
                      u32 contextHash);
// One of the five newest entries holds the word (retried without trailing punctuation);
// *flags the entry's trace flag.
bool _LX5FindSavedWord(const LX5WordSymbInfo *info, const u16 *word, u16 length, u8 *flags);

#endif
