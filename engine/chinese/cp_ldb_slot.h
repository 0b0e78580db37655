// The cached view of one open Chinese database image (an LDB slot): image base and size,
// block offsets, id ranges, syllable tables, stroke walk and syllable-trie fields.
#ifndef KV4_CP_LDB_SLOT_H
#define KV4_CP_LDB_SLOT_H

#include "chinese/cp_pointer.h"
#include "core/lx5_types.h"

enum {
  LX5CPMaxSyllables = 419,  // entries of each cached syllable table
  LX5CPMaxSegments = 58,    // cached last PIDs of the phrase-data segments
  LX5CPStrokeLevels = 6,    // stroke walk: the root and five stroke levels
  LX5CPSlotCount = 9,       // the main database and up to 8 category databases
};

struct LX5CPLdbSlot {
  u16 categoryId;                 // 0 for the main database
  LX5CPPointer<const u8 *> base;  // both written by the read callback
  u32 size;
  u32 priorityType;  // 3 once cached

  // Absolute offsets, 0 = absent.
  u32 bpmfBlock;
  u32 pinyinBlock;
  u32 phraseBlock;
  u32 strokeBlock;
  u32 unicodeTable;
  u32 unicodeIndex;
  u32 freqTable;
  u32 pidToSidMap;
  u32 sidToPidMap;
  u32 smartPunctTable;
  u32 contextCommonTable;
  u32 startCommonTable;
  u32 pidOffsetTable;
  u32 phraseData;
  u32 bpmfSyllables;
  u32 pinyinSyllables;
  u32 toneTable;
  u32 nameTable;
  u32 sbiBlock;
  u32 cangjieBlock;
  u32 stBlock;
  u32 nlmBlock;  // main database only

  u16 bpmfSyllableCount;
  u16 pinyinSyllableCount;
  u16 firstSymbolId;
  u16 firstFurtherId;
  u16 idSpaceEnd;

  u32 pinyinTable[LX5CPMaxSyllables];
  u32 bpmfTable[LX5CPMaxSyllables];
  u16 boundaries[LX5CPMaxSyllables + 1];  // first PID of each syllable, then the end

  // Stroke walk cache: per level the node position, its first SID and its SID count.
  u32 componentSection;
  u32 strokeNodePos[LX5CPStrokeLevels];
  u16 strokeNodeFirstSid[LX5CPStrokeLevels];
  u16 strokeNodeSidCount[LX5CPStrokeLevels];
  u16 strokeSidCount;
  u16 firstComponent;
  u16 lastComponent;

  // Phrase data segments: the last PID of each segment but the last, then the first symbol
  // id, which ends the table.
  u16 segmentLastPids[LX5CPMaxSegments];

  // Syllable-trie section of the current phonetic mode.
  u16 sbiVersion;
  u8 sbiHighNibble;
  u8 sbiKind;
  u8 sbiMaxSpelling;
  u32 sbiHeader[4];
  u32 sbiTrie;
  u32 sbiTailTable;
  u32 sbiSubtreeCount;
  u32 sbiSubtreeTable;
  u32 sbiTailOffsetCount;
  u32 sbiTailOffsetTable;
};

#endif
