// The segmentation lattice, until it is built: the walk's candidate readings are not kept,
// and spellings get no typed delimiters or tones back.
#include "chinese/methods/cs_walk.h"

// TODO(kv4): keep the reading in the walk's segment slot when it beats the one there.
void _LX5_CS_RecordSegment(const LX5CSWalk &walk, bool partial, bool complete, bool initialOnly,
                           u32 trieOffset, u32 score, const u8 *spelling, const u16 *weights,
                           u8 length, u8 startsLeft) {
  (void)walk;
  (void)partial;
  (void)complete;
  (void)initialOnly;
  (void)trieOffset;
  (void)score;
  (void)spelling;
  (void)weights;
  (void)length;
  (void)startsLeft;
}

// TODO(kv4): copy the spelling, writing "'" or the tone set of each delimiter or tone symbol.
u8 LX5_CP_CopyAddDelimiter(u8 *out, u8 capacity, const u8 *spelling, u8 length,
                           const LX5Symb *first, u8 count) {
  (void)out;
  (void)capacity;
  (void)spelling;
  (void)length;
  (void)first;
  (void)count;
  return 0;
}
