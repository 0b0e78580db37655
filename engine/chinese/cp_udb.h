// Engine-internal user phrase stores (CP UDB and CP MDB): the image layout, the ring of
// free blocks and phrase entries, its zones, validation, reset, attaching and learning.
#ifndef KV4_CP_UDB_H
#define KV4_CP_UDB_H

#include "chinese/cp_internal.h"

// The image: a 192-byte big-endian header, then the ring.
enum {
  LX5CPUdbSizeAt = 0,
  LX5CPUdbChecksumAt = 2,
  LX5CPUdbUpdateAt = 4,
  LX5CPUdbLearnAt = 8,
  LX5CPUdbFreeAt = 10,
  LX5CPUdbThresholdAt = 12,
  LX5CPUdbCompatAt = 14,
  LX5CPUdbZoneStartsAt = 16,
  LX5CPUdbZoneCountsAt = 104,
  LX5CPUdbHeaderBytes = 192,
  LX5CPUdbZones = 44,
  LX5CPUdbMinSize = 8192,
  LX5CPUdbMaxIds = 16,  // the ids an entry may hold: what every reader keeps
  LX5CPUdbMaxFree = 16383,
};

enum : u8 {
  LX5CPUdbPinyinZones = 26,  // zones 0-25: the first letter of a pinyin syllable
  LX5CPUdbShapeZone = 37,    // zones 37-43: seven bands of SIDs
  LX5CPUdbSystemPinyin = 0,
  LX5CPUdbSystemBpmf = 1,
  LX5CPUdbSystemShape = 2,
};

enum : u16 {
  LX5CPUdbMaxFreq = 8191,
  LX5CPUdbResetThreshold = 64,
};

// Entry types and what LX5_CP_GetEntryInfo reads.
enum : i32 { LX5CPUdbTypeFree = 255 };
enum : u8 {
  LX5CPUdbInfoType = 1,
  LX5CPUdbInfoLength = 2,
  LX5CPUdbInfoFreq = 4,
  LX5CPUdbInfoIds = 8,
  LX5CPUdbInfoSum = 16,
  LX5CPUdbInfoAll = 31,
};

// One decoded block. An entry holds up to 16 ids here; a longer one never validates.
struct LX5CPUdbEntryInfo {
  i32 type;  // 0-3, or 255 for a free block
  u16 length;
  u16 frequency;
  u16 ids[LX5CPUdbMaxIds];
  u8 count;  // characters of an entry (as stored, may exceed 16 in a damaged image)
};

// Ring offsets are relative to the ring's first byte (image byte 192).
inline u16 LX5_CP_UdbRingSize(const LX5CPUdbDescriptor *descriptor) {
  return (u16)(descriptor->imageSize - LX5CPUdbHeaderBytes);
}
u16 _LX5_CP_UdbReadU16(const LX5CPUdbDescriptor *descriptor, u32 offset);
u32 _LX5_CP_UdbReadU32(const LX5CPUdbDescriptor *descriptor, u32 offset);
// A ring byte at a ring offset (taken modulo the ring size).
u8 _LX5_CP_UdbRingByte(const LX5CPUdbDescriptor *descriptor, u32 ringOffset);
inline u16 _LX5_CP_UdbZoneStart(const LX5CPUdbDescriptor *descriptor, u8 zone) {
  return _LX5_CP_UdbReadU16(descriptor, LX5CPUdbZoneStartsAt + 2u * zone);
}
inline u16 _LX5_CP_UdbZoneCount(const LX5CPUdbDescriptor *descriptor, u8 zone) {
  return _LX5_CP_UdbReadU16(descriptor, LX5CPUdbZoneCountsAt + 2u * zone);
}
u16 _LX5_CP_UdbRingDistance(const LX5CPUdbDescriptor *descriptor, u32 from, u32 to);
u32 _LX5_CP_UdbEntryTotal(const LX5CPUdbDescriptor *descriptor);

// Decodes the block at a ring offset; returns the byte sum when asked for (what bit 16).
u16 LX5_CP_GetEntryInfo(const LX5CPUdbDescriptor *descriptor, u32 ringOffset,
                        LX5CPUdbEntryInfo *info, u8 what);
// Visits the blocks from a ring offset, once round the ring at most: visit(offset, block)
// answers false to stop. A block of length 0 (a damaged image) ends the walk.
template <typename Visit>
void _LX5_CP_UdbEachBlock(const LX5CPUdbDescriptor *descriptor, u16 at, Visit visit) {
  u32 ring = LX5_CP_UdbRingSize(descriptor);
  for (u32 walked = 0; walked < ring;) {
    LX5CPUdbEntryInfo info;
    (void)LX5_CP_GetEntryInfo(descriptor, at, &info, LX5CPUdbInfoAll & ~LX5CPUdbInfoSum);
    if (info.length == 0 || !visit(at, info)) return;
    walked += info.length;
    at = (u16)((at + info.length) % ring);
  }
}
// The entries of one zone, free blocks passed over: visit(offset, entry) answers false to
// stop. A visit may turn the entry into a free block of its length.
template <typename Visit>
void _LX5_CP_UdbEachZoneEntry(const LX5CPUdbDescriptor *descriptor, u8 zone, Visit visit) {
  u32 entries = _LX5_CP_UdbZoneCount(descriptor, zone);
  if (entries == 0) return;
  _LX5_CP_UdbEachBlock(descriptor, _LX5_CP_UdbZoneStart(descriptor, zone),
                       [&](u16 at, const LX5CPUdbEntryInfo &block) {
                         if (block.type == LX5CPUdbTypeFree) return true;
                         --entries;
                         return visit(at, block) && entries > 0;
                       });
}

// Fills an entry of the given type (set by the caller) from ids and frequency.
void _LX5_CP_UdbMakeEntry(const u16 *ids, u8 count, u16 frequency, LX5CPUdbEntryInfo *info);
// A free block of that length, as an info record.
void _LX5_CP_UdbMakeFree(u16 length, LX5CPUdbEntryInfo *info);

// The write path: the store's write callback when given, else an overlap-safe copy.
LX5STATUS LX5_CP_UdbWriteBuf(LX5CPEngineRecord *record, LX5CPUdbWriteCallback callback,
                             u8 *destination, const u8 *source, u32 length);
void _LX5_CP_UdbWriteU16(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u32 offset,
                         u16 value);
void _LX5_CP_UdbWriteU32(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u32 offset,
                         u32 value);
// Writes a free block header or a whole entry at a ring offset, split at the ring end.
u16 _LX5_CP_UdbWriteBlock(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                          const LX5CPUdbEntryInfo *info, u32 ringOffset);
// Copies ring bytes (wrapping), safe when the two ranges overlap.
void _LX5_CP_UdbMoveBytes(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u32 from,
                          u32 to, u32 length);
void _LX5_CP_UdbSetZoneStart(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u8 zone,
                             u16 start);
void _LX5_CP_UdbSetZoneCount(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u8 zone,
                             u16 count);
// Computes and writes the checksum.
void _LX5_CP_UdbSealChecksum(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor);

// The zone of an entry by its system and first id.
u8 _LX5_CP_UdbZone(const LX5CPEngineRecord *record, u8 system, u16 firstId);

// Validation, checksum, reset, compatibility and attaching.
bool _LX5_CP_UdbValidate(const LX5CPUdbDescriptor *descriptor, u16 size);
// As the validation; overLong tells that an entry held more ids than a reader keeps.
bool _LX5_CP_UdbValidateImage(const LX5CPUdbDescriptor *descriptor, u16 size, bool *overLong);
u16 _LX5_CP_UdbChecksum(const LX5CPUdbDescriptor *descriptor);
LX5STATUS _LX5_CP_UdbResetImage(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor);
u16 _LX5_CP_UdbCompatId(const LX5CPEngineRecord *record);
LX5STATUS _LX5_CP_UdbAttach(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                            LX5CPUdbWriteCallback callback, u8 *memory, u32 size);
// After a change of what a store holds: the build cache dropped, the context marked changed.
void _LX5_CP_UdbChanged(LX5CPEngineRecord *record);

// Learning (with the lue/lve and nue/nve variants of a user-added phrase).
bool LX5_CP_UdbUsePhrase(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, const u16 *ids,
                         u8 count, u8 system, u8 source, u16 frequency, bool mdb);
// 0 equal, 1 the stored entry sorts after the wanted one, 2 before it.
u8 _LX5_CP_UdbCompareEntry(const LX5CPUdbEntryInfo *stored, const LX5CPUdbEntryInfo *wanted);
bool _LX5_CP_UdbFindEntry(const LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                          const LX5CPUdbEntryInfo *entry, u8 system, u8 *zone, u16 *offset);
void _LX5_CP_UdbInsertEntry(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                            const LX5CPUdbEntryInfo *entry, u16 offset, u8 zone);
void _LX5_CP_UdbMakeRoom(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u16 offset,
                         u16 length);
void _LX5_CP_UdbEvict(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor);
void _LX5_CP_UdbAgeAll(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor);
u16 _LX5_CP_AgeFreq(u16 frequency);

// The ids of a user phrase: syllable k of the internal spelling reads character k, the
// characters after the last syllable take their first id; SIDs too (when given) for a
// database with a stroke block. 27 when a character has no such reading or id.
LX5STATUS LX5_CP_UIDSpellToPIDSID(LX5CPEngineRecord *record, const LX5CPPhrase *phrase, u8 count,
                                  u16 *pids, u16 *sids, const u8 *spelling, u8 length);

// Deleting: every entry of the type set (bit t for type t) in the zones of the candidate
// first ids that spells the phrase; true when one was removed.
LX5STATUS LX5_CP_UdbDeletePhrase(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                                 const LX5CPPhrase *phrase);
bool LX5_CP_UdbDeleteUIDMatch(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                              const LX5CPPhrase *phrase, u8 system, const u16 *firstIds, u8 idCount,
                              u8 typeSet);

#endif
