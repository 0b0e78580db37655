// Engine-internal syllables: the binary syllable codes, the syllable tables of a slot and
// their PID ranges, fuzzy-pinyin variants, and the way from a PID back to its syllable.
#ifndef KV4_CP_SYLLABLE_H
#define KV4_CP_SYLLABLE_H

#include "chinese/cp_filter.h"
#include "chinese/cp_spelling.h"

enum {
  LX5CPSylTablePinyin = 0,
  LX5CPSylTableBpmf = 1,
  LX5CPNotFound = 1,  // the table search found no syllable
};

const u32 LX5CPInvalidCode = 0xFFFFFFFFu;

// Syllable codes: the code of a syllable (first letter in either form) and the mask of its
// significant bits, which leaves out the letters a prefix does not have; an invalid
// syllable gives the invalid code and mask 0. The decoders write a syllable's symbols
// (pinyin first letter upper-case, bpmf first symbol with its start bit) and their count.
u32 LX5_CP_PinyinSyllableToBIN(const u8 *syllable, u8 length, u32 *code);
u32 LX5_CP_BpmfSyllableToBIN(const u8 *symbols, u8 length, u32 *code);
u8 LX5_CP_BINToBpmfSyllable(u32 code, u8 *symbols);
u8 _LX5_CP_BINToPinyinSyllable(u32 code, u8 *letters);

// The code of record i of a slot's pinyin or bpmf table, the index of the matching syllable
// of the other table (databases with both blocks), and the table's syllable count.
u32 _LX5_CP_SylTableCode(const LX5CPLdbSlot *slot, u8 table, u16 index);
u16 _LX5_CP_SylTableCrossIndex(const LX5CPLdbSlot *slot, u8 table, u16 index);
u16 _LX5_CP_SylTableCount(const LX5CPLdbSlot *slot, u8 table);

// The first table index whose code under the mask is the code (0), and with the partial
// flag one past the last; without it end is first + 1. 1 when none matches.
u8 LX5_CP_SearchSylbFromTable(const LX5CPLdbSlot *slot, u8 table, bool partial, u32 code, u32 mask,
                              u16 *first, u16 *end);
// A bpmf syllable, or a pinyin syllable of a database without bpmf block, to one range.
bool LX5_CP_SyllableToPidRange(const LX5CPLdbSlot *slot, const u8 *syllable, u8 length,
                               bool partial, LX5CPIdRange *range);

// Runs of consecutive bpmf syllable indexes.
struct LX5CPSyllableRuns {
  u16 starts[LX5CPMaxSyllables];
  u16 lengths[LX5CPMaxSyllables];
  u16 count;
};
// A pinyin syllable of a database with both blocks: the bpmf syllables it matches fully and
// partially, as runs.
bool LX5_CP_GetSyllableIndex(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                             const u8 *syllable, u8 length, bool partial, LX5CPSyllableRuns *full,
                             LX5CPSyllableRuns *partialRuns);
// The same runs appended to an entry as BID ranges.
bool LX5_CP_PinyinSylToBidRanges(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                                 const u8 *syllable, u8 length, bool partial,
                                 LX5CPSyllableEntry *entry);

// Fuzzy pinyin: the variant of a syllable under one rule (its length, 0 = none), and the
// length of the prefix that the an/ang, en/eng, in/ing pairs search (0 = the rule is off).
u8 _LX5_CP_MohuSyllableVariant(u8 rule, const u8 *syllable, u8 length, u8 *variant);
u8 _LX5_CP_MohuFinalMatch(u16 mohuMask, const u8 *syllable, u8 length);

// The PID of the character with that reading in the main database; 0xFFFF when none.
u16 LX5_CP_UnicodeSylToPid(const LX5CPEngineRecord *record, u16 unit, const u8 *syllable,
                           u8 length);
// The syllable of a Chinese PID, as bpmf or as pinyin.
bool LX5_CP_PidBidToSyllable(const LX5CPLdbSlot *slot, u16 pid, u8 *symbols, u8 *length, bool bpmf);
// The syllables of the ids back to back: bpmf in bpmf mode, else pinyin; the native form
// uses the main database's own system. Length 0 on failure.
bool LX5_CP_PidBidToSpelling(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                             const u16 *ids, u8 count, LX5CPSpelling *out);
bool LX5_CP_PidBidToNativeSpelling(const LX5CPEngineRecord *record, const u16 *ids, u8 count,
                                   LX5CPSpelling *out);

#endif
