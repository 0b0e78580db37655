// The CP syllable filter: per typed syllable the id ranges a phrase character must fall in,
// and its builders from a spelling, from one syllable and from abbreviated (Jianpin) input.
#ifndef KV4_CP_FILTER_H
#define KV4_CP_FILTER_H

#include "chinese/cp_internal.h"

enum {
  LX5CPFilterSyllables = 16,
  LX5CPFilterRanges = 48,
};

// Ids in [start, partialStart) match fully, ids in [partialStart, end) partially.
struct LX5CPIdRange {
  u16 start;
  u16 partialStart;
  u16 end;
};

struct LX5CPSyllableEntry {
  LX5CPIdRange ranges[LX5CPFilterRanges];
  u8 count;
};

struct LX5CPSyllableFilter {
  LX5CPSyllableEntry entries[LX5CPFilterSyllables];
  u8 syllableCount;
  u8 contextLength;  // leading entries that hold context characters
  u8 slot;           // position of the slot to search
  u8 sidFlag;        // the ranges hold SIDs
  u8 longerPhrases;  // phrases longer than the syllable count are wanted too
};

// The ranges of an entry a reader may walk: never more than the entry holds.
inline u8 _LX5_CP_RangeCount(const LX5CPSyllableEntry *entry) {
  return entry->count < LX5CPFilterRanges ? entry->count : (u8)LX5CPFilterRanges;
}

// Empties the filter and sets its slot and longer-phrases flag (context 0, PID ranges).
void _LX5_CP_StartFilter(LX5CPSyllableFilter *filter, u8 position, bool longerPhrases);
// Appends a range; false when the entry is full.
bool _LX5_CP_AddRange(LX5CPSyllableEntry *entry, u16 start, u16 partialStart, u16 end);
// Appends the ranges of one syllable without variants: BID runs for pinyin in a database
// with both blocks, else the syllable's one range. True when a range was added.
bool _LX5_CP_AddSyllableRanges(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                               const u8 *syllable, u8 length, bool partial,
                               LX5CPSyllableEntry *entry);

// One syllable (with its fuzzy variants for pinyin) into an emptied entry; true when the
// entry received a range.
bool LX5_CP_SylToFilter(const LX5CPEngineRecord *record, const u8 *syllable, u8 length,
                        const LX5CPLdbSlot *slot, u16 mohuMask, bool pinyin, bool bothBlocks,
                        bool partial, LX5CPSyllableEntry *entry);
// A whole internal spelling, one entry per syllable, on the slot at that position.
bool LX5_CP_SpellToFilter(const LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                          u8 position, bool partialInitials, bool partialLast,
                          LX5CPSyllableFilter *filter);
// One initial per typed key of the bound symbol buffer.
bool LX5_CP_JianpinWSIToFilter(const LX5CPEngineRecord *record, u8 position,
                               LX5CPSyllableFilter *filter);

#endif
