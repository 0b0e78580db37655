// Per-id tables of a database slot: frequency and tone bytes, the Unicode unit of an id, the
// PID/SID maps and the phrase list range of a Chinese PID in the segmented phrase data.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"

namespace {

const u32 kSegmentBytes = 65536;
const u32 kUnicodeHeaderBytes = 6;
const u16 kListBit = 0x8000;

}  // namespace

u8 LX5_CP_FreqLookup(const LX5CPLdbSlot *slot, u16 id) {
  if (slot->freqTable == 0) return 0;
  // Ids past the table's count have no frequency of their own.
  if (id >= LX5_CP_LdbReadWord(slot, slot->freqTable)) return 0;
  return LX5_CP_LdbReadByte(slot, slot->freqTable + 2 + id);
}

u8 LX5_CP_LookupTone(const LX5CPLdbSlot *slot, u16 pid) {
  // The tone table holds one byte per Chinese PID only.
  if (slot->toneTable == 0 || pid >= slot->firstSymbolId) return 0;
  return LX5_CP_LdbReadByte(slot, slot->toneTable + pid);
}

u16 LX5_CP_LookupUnicode(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 id) {
  if (slot->unicodeTable == 0) return 0;
  if (id >= slot->idSpaceEnd) {
    if (record->inputMode != LX5CPModeStroke) return 0;
    return (u16)(LX5_CP_LdbReadWord(slot, slot->unicodeTable) + (id - slot->idSpaceEnd));
  }
  return LX5_CP_LdbReadWord(slot, slot->unicodeTable + kUnicodeHeaderBytes + 2u * id);
}

u8 LX5_CP_LookupID(const LX5CPLdbSlot *slot, u16 *out, u16 id, u8 maxCount, u8 map) {
  u32 offset = map == LX5CPMapPidToSid ? slot->pidToSidMap : slot->sidToPidMap;
  if (offset == 0 || maxCount == 0) return 0;
  u16 count = LX5_CP_LdbReadWord(slot, offset);
  // An id stored in another table may lie beyond this map's entries.
  if (id >= count) return 0;
  u16 entry = LX5_CP_LdbReadWord(slot, offset + 2 + 2u * id);
  if (entry == LX5CPNoId) return 0;
  if ((entry & kListBit) == 0) {
    out[0] = entry;
    return 1;
  }
  // Opening checked that every list ends inside the image.
  u32 at = offset + 2 + 2u * count + 2u * (entry & ~kListBit);
  u8 written = 0;
  while (written < maxCount) {
    u16 value = LX5_CP_LdbReadWord(slot, at);
    out[written++] = (u16)(value & ~kListBit);
    if (value & kListBit) break;
    at += 2;
  }
  return written;
}

bool LX5_CP_Is_Comp_Sid(const LX5CPLdbSlot *slot, u16 sid) {
  u16 pid = 0;
  if (LX5_CP_LookupID(slot, &pid, sid, 1, LX5CPMapSidToPid) == 0) return false;
  return pid >= slot->idSpaceEnd;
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
