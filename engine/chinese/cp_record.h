// The Chinese engine record, the caller-allocated state of every Chinese engine call, and
// the records it holds: phrase items and list, selections, stores, trace, stroke, Cangjie.
#ifndef KV4_CP_RECORD_H
#define KV4_CP_RECORD_H

#include "chinese/cp_ldb_slot.h"
#include "chinese/cp_pointer.h"
#include "chinese/methods/cs_state.h"
#include "core/lx5_symbinfo.h"
#include "core/lx5_types.h"

struct LX5AWHandle;
struct LX5CPEngineRecord;

enum {
  LX5CPRecordSize = 207348,  // what the build-parameter check reports
  LX5CPMaxPhraseLength = 32,
  LX5CPItemSpelling = 64,
  LX5CPMaxSpelling = 224,
  LX5CPListCapacity = 500,
  LX5CPMaxSelections = 32,
  LX5CPPrefixGroups = 512,
  LX5CPContextChars = 15,
  LX5CPContextPieces = 3,  // a commit keeps the two newest pieces and adds itself
  LX5CPStrokeKeyBytes = 65,
  LX5CPSymbWeights = 32,
  LX5CPCangjieLetters = 27,
  LX5CPCangjieMatchCapacity = 1500,
  LX5CPStrokePackedBytes = 19,
};

// Serves the image of the record's LDB number (and category id being opened).
typedef LX5STATUS (*LX5CPLdbReadCallback)(LX5CPEngineRecord *record, const void **base, u32 *size);
// Takes every write into a phrase store image, with the record's caller data.
typedef LX5STATUS (*LX5CPUdbWriteCallback)(u32 callerData, u8 *destination, const u8 *source,
                                           u32 length);

// One candidate: score, characters, their database ids, spelling and source.
struct LX5CPPhraseItem {
  u16 score;
  u16 chars[LX5CPMaxPhraseLength];
  u16 ids[LX5CPMaxPhraseLength];  // PIDs or SIDs, 0xFFFF = none
  u8 length;
  u8 spelling[LX5CPItemSpelling];
  u8 spellingLength;  // 0: the current spelling applies
  u8 source;          // slot in the high nibble, phrase source in the low nibble
};
static_assert(sizeof(LX5CPPhraseItem) == 198, "a phrase item keeps its stated fields");

// A bounded, score-ordered candidate list of up to 500 items; a list may be set up with a
// smaller capacity. It holds its arrays itself, so the record holds no pointer into itself.
struct LX5CPPhraseList {
  u16 capacity;
  u16 count;
  u16 stableCount;               // positions below it are never replaced or re-sorted
  u16 minScore;                  // the lowest score from the stable count to the count
  u16 minSlot;                   // the item slot that holds it
  u16 index[LX5CPListCapacity];  // list position -> item slot (low 9 bits) and phrase digest
  LX5CPPhraseItem items[LX5CPListCapacity];
};

struct LX5CPSelectionHistory {
  LX5CPPhraseItem items[LX5CPMaxSelections];
  u8 consumed[LX5CPMaxSelections];  // symbols consumed by selections 0..k together
  u8 count;
};

struct LX5CPUdbDescriptor {
  LX5CPPointer<u8 *> image;  // null: not attached
  LX5CPPointer<LX5CPUdbWriteCallback> writeCallback;
  u32 buildSeenCounter;
  u32 enumSeenCounter;
  u16 imageSize;
  u16 searchRingPos;
  u16 searchEntriesLeft;
  u16 searchRangeEnd;  // 0xFFFF none
};

// Every trace routine is given the record, so the state keeps no pointer back to it.
struct LX5CPTraceState {
  LX5CPPointer<LX5AWHandle *> engine;  // null: no trace engine bound
  u8 spelling[LX5CPMaxSpelling];
  u8 spellingLength;
  u8 wordCount;
  u8 activePrefix;  // 255 none
  u8 synchronised;
  i16 pending;
};

struct LX5CPStrokeKeyState {
  u8 mask[LX5CPStrokePackedBytes];
  u8 value[LX5CPStrokePackedBytes];
  u8 levelPath[5];
  u8 noWildcard;
  u16 componentCode;  // the state's i16, cleared with the first u8 after it
  u8 componentStrokes;
  u8 componentPrefix;
};

struct LX5CPCangjieCache {
  u8 firstByte;
  u8 secondByte;
  u32 recordCount;
  u16 letterIndex[LX5CPCangjieLetters];
  u32 recordsOffset;  // from the block start
  u32 recordsEnd;
};

struct LX5CPCangjieMatch {
  u16 sid;
  u16 value;  // 0xFFFF not yet scored
};

struct LX5CPCangjieMatches {
  LX5CPCangjieMatch entries[LX5CPCangjieMatchCapacity];
  u16 exactCount;
  u16 totalCount;
};

// Committed text, oldest piece first, with the 0-terminated lengths of its pieces.
struct LX5CPContextBuffer {
  u16 chars[LX5CPContextChars];
  u8 lengths[LX5CPContextPieces + 1];
  u8 hostSet;  // the host set this context: the next commit replaces it
};

struct LX5CPPrefixGroup {
  u16 groupNumber;
  u16 firstPrefix;
  u16 spellingLength;
  u16 memberCount;
  u32 sortValue;
};

struct LX5CPRememberedSuffix {
  u8 symbols[7];
  u8 spellingLength;
  u8 inputLength;
};

struct LX5CPSTCache {
  u16 s2tCount;
  u16 t2sCount;
  u32 s2tTable;
  u32 t2sTable;
};

// Positions of the n-gram model's sections and arrays; the readers follow from the widths.
struct LX5CPNlmCache {
  u8 present;
  u8 version;
  u8 indexWidth;
  u8 classWidth;
  u8 costWidth;
  u32 sections[4];  // lexicon, single characters, bigrams, trigrams
  u32 lexiconCount;
  u32 lexiconChars;
  u32 lexiconOffsets;
  u32 singleCount;
  u32 singleChars;
  u32 singleClasses;
  u32 singleCosts;
  u32 singlePairCosts;
  u32 bigramFirstCount;
  u32 bigramSecondCount;
  u32 bigramFirstWords;
  u32 bigramStarts;
  u32 bigramBackoffs;
  u32 bigramSecondWords;
  u32 bigramCosts;
  u32 trigramFirstCount;
  u32 trigramSecondCount;
  u32 trigramThirdCount;
  u32 trigramFirstWords;
  u32 trigramFirstStarts;
  u32 trigramSecondWords;
  u32 trigramSecondStarts;
  u32 trigramBackoffs;
  u32 trigramThirdWords;
  u32 trigramCosts;
};

// The members in their stated order. Nothing points into the record (the slots are
// designated through slotOrder, position i -> slot area, and the phrase list holds its
// arrays) and outside pointers are held as 32-bit words, so the record has its stated
// size on 64-bit builds as well.
struct LX5CPEngineRecordFields {
  LX5ModuleChangeFlags changeFlags;  // first: the symbol buffer writes it
  LX5CPPointer<LX5WordSymbInfo *> symbInfo;
  u16 systemMarker;
  u16 ldbMarker;
  LX5CPStrokeKeyState strokeKeys;
  LX5CPCangjieCache cangjie;
  LX5CPCangjieMatches cangjieMatches;
  u8 toneCount;
  LX5CPLdbSlot slots[LX5CPSlotCount];
  u8 slotOrder[LX5CPSlotCount];
  u8 activeSlotCount;
  u16 mohuPairMask;
  u16 symbWeightTotals[LX5CPSymbWeights];
  LX5CPContextBuffer context;
  u8 strokeKeySeq[LX5CPStrokeKeyBytes];
  u8 strokeKeyCount;
  u8 builtLength;
  u8 failedStrokeBuildLength;  // 255 none
  u8 activeSuffix;             // 255 none
  u8 activePrefixGroup;        // 255 none
  u8 prefixGroupCount;
  LX5CPPrefixGroup prefixGroups[LX5CPPrefixGroups];
  u32 specialPhraseShiftMode;
  u8 prefixGroupSortMode;
  u8 spelling[LX5CPMaxSpelling];
  u8 spellingLength;
  u8 frequentCharThreshold;  // 255 until a database is open
  LX5CPPhraseList phraseList;
  u32 inputMode;
  u8 featureSwitches;
  u32 callerData;
  u32 ldbNumber;
  u16 categoryId;  // of the database being opened
  LX5CPPointer<LX5CPLdbReadCallback> readCallback;
  LX5CPUdbDescriptor udb;
  LX5CPUdbDescriptor mdb;
  u8 mdbPriority;
  LX5CPSelectionHistory selections;
  LX5CSState cs;
  LX5CPRememberedSuffix rememberedSuffix;
  LX5CPSTCache stCache;
  LX5CPPointer<LX5AWHandle *> specialPhraseEngine;
  LX5CPTraceState trace;
  LX5CPNlmCache nlm;
};

// The fields, then spare bytes up to the stated size for members still to grow.
struct LX5CPEngineRecord : LX5CPEngineRecordFields {
  u8 spare[LX5CPRecordSize - sizeof(LX5CPEngineRecordFields)];
};
static_assert(sizeof(LX5CPEngineRecord) == LX5CPRecordSize,
              "the Chinese engine record has the size hosts are told");

#endif
