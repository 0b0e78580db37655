// Per-id tables of a database slot: the frequency byte of an id and the phrase list range
// of a Chinese PID in the segmented phrase data.
#include "chinese/cp_ldb.h"

namespace {

const u32 kSegmentBytes = 65536;

}  // namespace

u8 LX5_CP_FreqLookup(const LX5CPLdbSlot *slot, u16 id) {
  if (slot->freqTable == 0) return 0;
  // Ids past the table's count have no frequency of their own.
  if (id >= LX5_CP_LdbReadWord(slot, slot->freqTable)) return 0;
  return LX5_CP_LdbReadByte(slot, slot->freqTable + 2 + id);
}

bool _LX5_CP_GetPhraseListRange(const LX5CPLdbSlot *slot, u16 pid, u32 *start, u32 *end) {
  if (slot->phraseBlock == 0 || pid >= slot->firstSymbolId) return false;
  // The cached values are the last PIDs of the segments (segment value - 1), ended by the
  // first symbol id; the list of p lies in the segment after every value below p.
  u32 segment = 0;
  u32 endSegment = 0;
  for (u32 i = 0; i < LX5CPMaxSegments && slot->segmentLastPids[i] != slot->firstSymbolId; ++i) {
    u16 last = slot->segmentLastPids[i];
    if (last < pid) ++segment;
    if (last == pid) endSegment = 1;
  }
  endSegment += segment;
  u32 entry = slot->pidOffsetTable + 2u * pid;
  *start = slot->phraseData + kSegmentBytes * segment + LX5_CP_LdbReadWord(slot, entry);
  *end = slot->phraseData + kSegmentBytes * endSegment + LX5_CP_LdbReadWord(slot, entry + 2);
  return true;
}
