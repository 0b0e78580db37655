// The language-database reader's tables inside the engine state: the decoded character
// table, the stream cursors and walk state, the allowed-character sets, the AS header copy,
// the caches of the word lookups and the language model's successor cursors.
#ifndef KV4_LDB_TABLES_H
#define KV4_LDB_TABLES_H

#include "core/lx5_types.h"
#include "ldb/ldb_module8_tables.h"
#include "ldb/lm_tables.h"

enum {
  LdbMaxStreams = 32,
  LdbMaxChars = 136,
  LdbSetBytes = 17,  // one bit per character index
  LdbMaxSegment = 64,
  LdbShiftedVariants = 7,
  LdbMaxLookupLength = 32,  // longest spelling the word lookups take
  LdbFindCacheEntries = 200,
  LdbCloseCacheSlots = 5000,
  LdbCloseCacheWords = 1000,
  LdbMaxCloseWords = 10,
  LdbCloseWordUnits = 66,  // one record of the close-word output: length, unused, 64 letters
  LdbSuccessorCursors = 6,
};

// The decoded character table of the active image.
struct LdbCharTable {
  u8 bStreamCount;
  u16 wCharIndex[256];  // index of each character below 256, 0xFFFF when absent
  u16 wHighCount;       // listed characters of 256 and above
  u16 wHighMin;         // smallest of them (0xFFFF when none)
  u16 wHighMax;         // largest of them (0 when none)
  u16 wCharCount;
  u16 wChars[LdbMaxChars];
  u8 bCodeToIndex[256];  // entry 255 is 255
  u8 bCodeToRun[255];
  u8 bStreamOrder[LdbMaxStreams];
  u32 dwStreamOffsets[LdbMaxStreams + 1];
  u16 wTerminatorIndex;
  u16 wEndIndex;      // marker 5885
  u16 wJumpIndex;     // marker 5886
  u16 wHighRunIndex;  // marker 5887
  u8 bLowerCount;
  u8 bUpperCount;
  u8 bFreeMask[LdbSetBytes];
  u32 dwWordCount;
  u32 dwCommonWordLimit;
};

// Reads one stream forward, run by run.
struct LdbStreamCursor {
  u32 dwRunStart;
  u32 dwRunEnd;
  u32 dwJumpLimit;
  u32 dwJumpTarget;
  u16 wCharIndex;
  const u8 *pNext;
  const u8 *pLimit;  // first byte after the stream
};

// Where a walk writes the spelling of the current word.
struct LdbSearchOutput {
  u16 *pLetters;
  u16 *pLength;
  u16 wCapacity;
  u32 dwWordNumber;  // 0xFFFFFFFF before the first match
  u8 bEnd;
  u8 bDamaged;  // a stream ran out of its bytes or pointed outside them
};

// State of the parallel walk over all streams.
struct LdbWalkState {
  u8 bTestedStreams;
  u8 bOrder[LdbMaxStreams];
  u8 bMinLengthStream;
  u8 bMaxLengthStream;
  u8 bTooLong;
  u32 dwMaxRunEnd;
  u32 dwSkipHint;
  u8 bCachedLength;
  u32 dwCachedLengthEnd;
};

// The per-position allowed-character sets of the input segment being searched.
struct LdbAllowedSets {
  u8 bPosition[LdbMaxSegment][LdbSetBytes];
  u8 bExact[LdbMaxSegment][LdbSetBytes];
  u8 bFlagged[LdbMaxSegment][LdbSetBytes];
  u8 bWeight[LdbMaxSegment][LdbMaxChars];
  u8 bAux[LdbMaxSegment][LdbMaxChars];
  u8 bKind[LdbMaxSegment];  // 2 locked, 1 explicit, 0 other
  u8 bShifted[LdbShiftedVariants][LdbMaxSegment][LdbSetBytes];
  u8 bFirstLetter[2][LdbMaxSegment][LdbSetBytes];
  u16 wSegmentLength;
  u8 bPrepared;
  u8 bCorrection;
  u8 bStemCapOne;
  u8 bDiffer;
  u8 bFirstLetterFilter;
  u8 bFirstLetterExact;
  u8 bTraceFilter;
  u8 bTableSwitched;
  const u8 (*pFirstLetterTable)[LdbSetBytes];
  u8 bAllowedEdits;
  u8 bMinWordLength;
  u8 bBandLowest;
  u8 bBandHighest;
};

// Copy of the header of the active image's AS (auto-substitution) module.
struct LdbAsHeader {
  u8 bPresent;
  u8 bLanguage;
  u32 dwFirstEntry;  // absolute image offsets
  u32 dwEnd;
  u16 wEntryCount;
};

// One answer of the find-word lookup, keyed by everything that decides it: the database
// number, the module-8 mode and the spelling itself.
struct LdbFindCacheEntry {
  u32 dwLdbNumber;  // 0: unused
  u32 dwHash;       // 65599 hash of the spelling, to skip most entries at once
  u32 dwWordNumber;
  u32 dwStatus;
  u16 wLength;
  u16 wUnits[LdbMaxLookupLength];
  u8 bMode;
  u8 bExact;
  u8 bLowerCase;
};

struct LdbFindCache {
  LdbFindCacheEntry entries[LdbFindCacheEntries];
  u32 dwNewest;  // index of the newest entry
};

// A close-word answer: the slot of its spelling's hash and the words it found in the ring.
struct LdbCloseCacheSlot {
  u32 dwLdbNumber;  // 0: unused
  u32 dwHash;
  u32 dwStatus;
  u16 wLength;
  u16 wFirstPosition;
  u16 wFirstWord;  // ring index of the first word found
  u8 bExactFound;
  u8 bExactIndex;
  u8 bFound;
};

struct LdbCloseCacheWord {
  u16 wSlot;  // the slot that wrote it
  u16 wLength;
  u32 dwWordNumber;
  u16 wLetters[LdbMaxLookupLength];
};

struct LdbCloseCache {
  LdbCloseCacheSlot hashSlots[LdbCloseCacheSlots];
  LdbCloseCacheWord words[LdbCloseCacheWords];
  u32 dwNextWord;  // ring index the next word is written at
};

// The successors of one context length that next-word prediction leaves for the searches,
// which walk them forward with the hits' word numbers.
struct LMSuccessorCursor {
  u8 bValid;  // written by the last cursor-mode walk
  f32 fBackOff;
  u32 dwPosition;
  u32 dwCurrentId;  // 0xFFFFFF when empty or used up
  const LMBlock *pBlock;
  u32 dwSuccessorCount;
  u32 dwFirstIndex;
};

struct LMSuccessorCursors {
  LMSuccessorCursor cursors[LdbSuccessorCursors];  // cursor i: contexts of i + 1 words
  i32 iHighest;
  i32 iLowest;
};

// Everything the reader keeps about the active image.
struct LdbReaderState {
  LdbCharTable charTable;
  LdbStreamCursor cursors[LdbMaxStreams];
  LdbSearchOutput output;
  LdbWalkState walk;
  LdbAllowedSets sets;
  LdbAsHeader asHeader;
  u8 bModule8Active;  // HC module of the active image in use
  u8 bMdbSourceCode;
  LdbFindCache findCache;
  LdbCloseCache closeCache;
  LMSuccessorCursors successors;
  // Laid out by the module-8 path and the language model; sized with room so that the
  // state keeps its shape.
  LdbModule8State module8;
  u8 module8Reserve[8192 - sizeof(LdbModule8State)];
  LdbLM lm;
  u8 lmReserve[65536 - sizeof(LdbLM)];
};

#endif
