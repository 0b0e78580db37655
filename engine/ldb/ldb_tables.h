// The language-database reader's tables inside the engine state: the decoded character
// table, the stream cursors and walk state, the allowed-character sets, the word index, the
// AS header copy, the caches of the word lookups and the language model's successor cursors.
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
  // The word index: the largest word list it holds (the built-in lists hold up to about
  // 150,000 words), the room for its stored letters (the built-in lists store up to
  // 481,000), first-two-letter pairs and first-three-letter triples, the records per letter
  // block, and the number of images it keeps.
  LdbIndexMaxWords = 160000,
  LdbIndexMaxLetters = 589824,
  LdbIndexMaxPairs = 4096,
  LdbIndexMaxTriples = 16384,
  LdbIndexBlock = 16,
  LdbIndexKeys = LdbMaxChars + 1,  // key 0 ends a word, key k + 1 is character index k
  LdbIndexSlots = 2,
  LdbIndexOpenGroups = 16384,  // groups of a build's sort listed for its next level
  LdbKeyFreeBit = 0x8000,
  LdbRefusedGroups = 255,  // record ranges the hand-out refuses at most besides all words
  LdbMarkedWords = 1 << 18,  // every word id the model names: 16 stored bits and two planes
  LdbListMarks = 32,         // words of the list built before that the marks take
  LdbListWordOrder = 15,     // the next-word mark of a word of the list built before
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
  u8 bMatchIndices[LdbMaxStreams];  // character indices of the current match's letters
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
  // The same position, exact and flagged sets by letter (bit p: position p), worked out for
  // the first bLetterMaskRows positions when a matcher first asks; 0 whenever a set changes.
  u8 bLetterMaskRows;
  // Rows of bExact, bFlagged, bWeight, bAux and bKind from which on all are clear: the
  // preparations clear only the rows before it, and set it to the rows they may write.
  u8 bRowsWritten;
  uint64_t qwPositionsOf[LdbMaxChars];
  uint64_t qwExactOf[LdbMaxChars];
  uint64_t qwFlaggedOf[LdbMaxChars];
};

// The words of one image in spelling order, decoded when the image is first activated, so
// that the walks skip every word of a spelling prefix the allowed sets rule out instead of
// decoding the streams. Record r is the r-th word in spelling order (shorter before longer,
// then by character index); it shares bShared[r] letters with record r - 1 and stores the
// others, all of them at the start of every block of LdbIndexBlock records.
struct LdbWordIndex {
  // What it was built from: the database number, the image, and hashes of the character
  // table and the streams (a sample of them, and all of them).
  u32 dwLdbNumber;  // 0: empty
  const u8 *pImage;
  u32 dwImageSize;
  u32 dwListStart;  // offset of the first stream
  u32 dwListEnd;    // end of the last stream
  uint64_t qwSampleHash;
  uint64_t qwFullHash;
  u32 dwLastUse;
  u8 bStreamCount;
  u32 dwWordCount;
  // The first three letters: the pairs of first-letter key k are wFirstPair[k] up to
  // wFirstPair[k + 1], the triples of pair q wPairTriple[q] up to wPairTriple[q + 1], and
  // triple t holds the records dwTripleStart[t] up to dwTripleStart[t + 1].
  u16 wFirstPair[LdbIndexKeys + 1];
  u8 bPairKey[LdbIndexMaxPairs];  // second-letter key
  u16 wPairTriple[LdbIndexMaxPairs + 1];
  u8 bTripleKey[LdbIndexMaxTriples];  // third-letter key
  u32 dwTripleStart[LdbIndexMaxTriples + 1];
  u32 dwTripleLetters[LdbIndexMaxTriples + 1];  // first stored letter of a triple's records
  u32 dwBlockStart[LdbIndexMaxWords / LdbIndexBlock + 1];  // first stored letter of a block
  u8 bWordNumber[LdbIndexMaxWords][3];                     // low byte first
  // By word number: the selection list's case-blind key of the spelling (the low bits), so
  // that a match can be tested against the list before it is decoded, and LdbKeyFreeBit
  // when the spelling holds a character that is not a letter (one a spelling search may
  // pass over).
  u16 wWordKey[LdbIndexMaxWords];
  // By word number: the word's record and its length above the record's bits (low byte
  // first), so that a walk marks a match by its number alone and the hand-out reads the
  // record of a word it meets.
  u8 bWordRecord[LdbIndexMaxWords][3];
  u8 bStored[LdbIndexMaxWords];                            // letters the record stores
  u8 bShared[LdbIndexMaxWords];
  u8 bLetters[LdbIndexMaxLetters + LdbMaxStreams];  // character indices, then spare bytes
};

// Working room of the word index: the sort of a build, or the words one walk found.
union LdbIndexScratch {
  struct {
    u8 bColumn[LdbIndexMaxWords];       // one decoded stream, by word number
    u8 bLength[LdbIndexMaxWords];       // by word number, 0xFF while unknown
    u32 dwOpen[2][LdbIndexOpenGroups];  // first places of the groups still to sort
  } build;
  struct {
    uint64_t qwFound[LdbIndexMaxWords / 64 + 1];  // bit w: word w matches
    // Bit r: record r lies in one of the walk's refused groups (the union of their ranges,
    // so that a found word is tested against all of them at once).
    uint64_t qwRefusedRecords[LdbIndexMaxWords / 64 + 1];
  } walk;
};

// The walk over the word index that replaces the stream walk of the current search.
struct LdbIndexWalk {
  u8 bActive;
  u8 bCheckFirst;  // the first letter is tested again (its position set can lose letters)
  // By word length: the length reported and the letters written (the terminator included).
  u8 bOutLength[LdbMaxStreams + 1];
  u8 bWritten[LdbMaxStreams + 1];
  uint64_t qwLengthsAsFound;  // bit L: a match of L letters is reported as long as it is
  // Set by the key search while its full list refuses every later match of a kind: the
  // hand-out then asks _LX5AWLdbRefusedUndecoded of each match before it writes its letters.
  // The refusal covers words of bRefusedFrom letters and more, of a segment of
  // bRefusingKeys keys; in a spelling search only those without a character that is not a
  // letter.
  u8 bRefusing;
  u8 bRefusedFrom;
  u8 bRefusingKeys;
  u8 bRefusingSpelling;
  u8 bRefusedRank;  // and of words the model marks up to this next-word rank
  // While bRefusing is clear, the same refusal of the words whose records lie in one of
  // these ranges (first record, count) only: the records sharing a refused hit's letters
  // at the segment's positions.
  u8 bRefusedGroups;
  u32 dwRefusedGroup[LdbRefusedGroups][2];
};
static_assert(LdbRefusedGroups <= 0xFF, "the walk and the key search count groups in a byte");

// The word indexes of the images activated last, and the walk over the active image's.
struct LdbWordIndexes {
  LdbWordIndex slot[LdbIndexSlots];
  LdbIndexScratch scratch;
  LdbIndexWalk walk;
  u8 bActive;          // 1 + the slot of the active image's index, 0 when none
  u8 bStreamWalkOnly;  // set: the walks read the streams even where an index is built
  u32 dwClock;         // counts activations, for the least recently used slot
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
  // Worked out when the cursor is set: the stored low 16 bits of the list's ids (big-endian
  // pairs from its first place on) and the places, counted in the list, from which the ids'
  // higher bits (bits 17 and 16 as one number) reach 1, 2 and 3; the ids ascend, so these
  // never fall.
  const u8 *pLowIds;
  u32 dwHighFrom[3];
};

struct LMSuccessorCursors {
  LMSuccessorCursor cursors[LdbSuccessorCursors];  // cursor i: contexts of i + 1 words
  i32 iHighest;
  i32 iLowest;
};

// The next-word marks of the searches, a byte per word number: the order the cursors give
// a word (the longest context whose successors hold it: cursor + 2) or, over it, the mark of
// a word of the list built before. The cursors' marks are made once for a set of successor
// lists and stand while a search sets up the same lists again (a context stands for every
// key of a word); the list's marks are laid over them for one search.
struct LdbNextWordMarks {
  uint64_t qwMarked[LdbMarkedWords / 64];  // bit w: word w is marked, bRank[w] holds how
  u8 bRank[LdbMarkedWords];                // (read only under a set bit)
  // The lists the cursors' marks were made from (an invalid cursor: none) and the count of
  // words the marks cover.
  const u8 *pListIds[LdbSuccessorCursors];
  u32 dwListCount[LdbSuccessorCursors];
  u32 dwWords;
  // The list's words marked over the cursors' marks, with the marks they cover.
  u32 dwListWords[LdbListMarks];
  u8 bCovered[LdbListMarks];
  u8 bListCount;
  u8 bLive;   // the cursors' marks are those of the current cursors (else only the list's)
  u8 bStale;  // the cursors or the image changed since the marks were made
};

// Everything the reader keeps about the active image.
struct LdbReaderState {
  LdbCharTable charTable;
  LdbStreamCursor cursors[LdbMaxStreams];
  LdbSearchOutput output;
  LdbWalkState walk;
  LdbAllowedSets sets;
  LdbWordIndexes wordIndex;
  LdbAsHeader asHeader;
  u8 bModule8Active;  // HC module of the active image in use
  u8 bMdbSourceCode;
  LdbFindCache findCache;
  LdbCloseCache closeCache;
  LMSuccessorCursors successors;
  LdbNextWordMarks nextWordMarks;
  // Laid out by the module-8 path and the language model; sized with room so that the
  // state keeps its shape.
  LdbModule8State module8;
  u8 module8Reserve[8192 - sizeof(LdbModule8State)];
  LdbLM lm;
  u8 lmReserve[65536 - sizeof(LdbLM)];
};

#endif
