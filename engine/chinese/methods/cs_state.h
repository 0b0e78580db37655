// The segmentation state of the Chinese engine record: the lattice of segment slots with
// their best segmentations, the prefix and suffix spelling buffers and the symbol remap.
#ifndef KV4_CS_STATE_H
#define KV4_CS_STATE_H

#include "core/lx5_types.h"

enum {
  LX5CSSegmentSlots = 32,
  LX5CSItemSpelling = 67,
  LX5CSBufferBytes = 20000,
  LX5CSSuffixSpelling = 7,
  LX5CSWholeInputSpelling = 64,
};

// The best segmentation of the input up to one end position.
struct LX5CSSegmentItem {
  u32 trieOffset;  // node where its last phrase ended; 0 for a phrase of a store
  i32 score;       // the phrase scores less a cost per join: may fall below 0
  i32 logScore;
  u8 spellingLength;
  u8 spelling[LX5CSItemSpelling];  // segments joined by "~"
};
static_assert(sizeof(LX5CSSegmentItem) == 80, "a segment item is byte-exact");

// Segment slot i describes input symbols 0..i; its complete and partial lists are always
// complete item i and partial item i of the state, so they are not stored.
struct LX5CSSegmentSlot {
  u32 kind;  // 0 none, 1 partial segmentation only, 2 a complete one exists
  u8 completeCount;
  u8 partialCount;
  u8 capacity;
  u8 latticeRow[LX5CSSegmentSlots];
};

// Packed entries {u8 n, u32 score, u32 log score, n symbols}, in spelling order.
struct LX5CSSpellingBuffer {
  u16 entryCount;
  u16 usedBytes;  // end of the used bytes
  u8 bytes[LX5CSBufferBytes];
};

struct LX5CSState {
  u16 marker;  // 5160 once a syllable-trie section is loaded
  LX5CSSegmentItem completeItems[LX5CSSegmentSlots];
  LX5CSSegmentItem partialItems[LX5CSSegmentSlots];
  LX5CSSegmentSlot segmentSlots[LX5CSSegmentSlots];
  u8 latticeLength;
  u8 conditionLength;
  u8 wholeInputLength;
  u8 wholeInputSyllables;
  i32 wholeInputScore;
  i32 wholeInputLogScore;
  u8 wholeInputSpelling[LX5CSWholeInputSpelling];  // 0-terminated
  LX5CSSpellingBuffer suffixBuffer;
  LX5CSSpellingBuffer prefixBuffer;
  u8 phraseStartMarks[LX5CSSegmentSlots];
  u8 symbolRemap[256];
  u8 activeSuffixSpelling[LX5CSSuffixSpelling];
  u8 activeSuffixLength;
  u8 activeSuffixInputLength;
};

#endif
