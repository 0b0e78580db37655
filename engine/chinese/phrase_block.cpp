// Readers of the phrase lists of a database slot: a group's head, its record counts and
// one record. The counts inside a list are never trusted: a group that would run past the
// end of its list ends the walk.
#include "chinese/cp_ldb.h"
#include "chinese/cp_search.h"

namespace {

const u32 kGroupHeadBytes = 3;  // second PID and flags
const u8 kPairFlag = 0x80;
const u8 kLengthFlags = 0x0F;
const u8 kFirstRecordLength = 3;

u32 RecordBytes(u8 length) { return 2u * (length - 2u) + 1u; }

}  // namespace

bool _LX5_CP_ReadPhraseGroupHead(const LX5CPLdbSlot *slot, u32 at, u32 end,
                                 LX5CPPhraseGroup *group) {
  if (at >= end || end - at < kGroupHeadBytes) return false;
  group->second = LX5_CP_LdbReadWord(slot, at);
  u8 flags = LX5_CP_LdbReadByte(slot, at + 2);
  group->hasPair = (flags & kPairFlag) != 0;
  group->lengthMask = flags & kLengthFlags;
  group->pairFrequency = 0;
  at += kGroupHeadBytes;
  if (group->hasPair) {
    if (at >= end) return false;
    group->pairFrequency = LX5_CP_LdbReadByte(slot, at++);
  }
  group->at = at;
  return true;
}

bool _LX5_CP_ReadPhraseGroupCounts(const LX5CPLdbSlot *slot, u32 end, LX5CPPhraseGroup *group) {
  u32 at = group->at;
  for (u8 k = 0; k < 4; ++k) {
    group->counts[k] = 0;
    group->records[k] = at;
    if ((group->lengthMask & (1u << k)) == 0) continue;
    if (at >= end) return false;
    group->counts[k] = LX5_CP_LdbReadByte(slot, at);
    group->records[k] = at + 1;
    u32 bytes = 1u + group->counts[k] * RecordBytes((u8)(kFirstRecordLength + k));
    if (bytes > end - at) return false;
    at += bytes;
  }
  group->next = at;
  return true;
}

void _LX5_CP_ReadPhraseRecord(const LX5CPLdbSlot *slot, const LX5CPPhraseGroup *group, u8 length,
                              u8 k, u16 *ids, u8 *frequency) {
  u32 at = group->records[length - kFirstRecordLength] + k * RecordBytes(length);
  for (u8 i = 0; i + 2 < length; ++i, at += 2) ids[i] = LX5_CP_LdbReadWord(slot, at);
  *frequency = LX5_CP_LdbReadByte(slot, at);
}
