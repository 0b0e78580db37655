// The user-dictionary store: the layout of the RUDB buffer, its single write path, the
// records in ten length regions of a circular area, the checksum, room-making and aging.
#ifndef KV4_RUDB_STORE_H
#define KV4_RUDB_STORE_H

#include "aw/aw_internal.h"
#include "userdata/rudb_calls.h"

// The buffer: a header of twenty 16-bit fields in the machine's byte order (little-endian on
// the targets), then the record area, circular, whose values are big-endian. Positions in
// the area are offsets 0 .. A - 1 from byte 40, A = size - 40.
enum {
  RudbOffSize = 0,
  RudbOffChecksum = 2,
  RudbOffUpdates = 4,
  RudbOffUserCount = 6,
  RudbOffReorderCount = 8,
  RudbOffFree = 10,
  RudbOffThreshold = 12,
  RudbOffRegions = 20,
  RudbHeaderBytes = 40,
  RudbRegionCount = 10,
  RudbMinSize = 10240,
  RudbMinLength = 2,
  RudbMaxUserLength = 64,
  RudbMaxReorderLength = 63,
  RudbMaxUserRecord = 2 * RudbMaxUserLength + 3,
  RudbMaxReorderRecord = 2 * RudbMaxUserLength + 4,
  RudbMarker = 0xA0,
  RudbResetThreshold = 54,
  RudbAgingUpdates = 1000,
};

// Frequencies: up to the ceiling a confirmed word; above it a pending user word.
enum : u16 {
  RudbCeiling = 64000,
  RudbPendingFrequency = 64010,
  RudbBumpStep = 64,
  RudbUsedPendingFrequency = 224,
  RudbUserWordFrequency = 160,
};

// Record kinds by their first byte.
enum RudbKind : u8 {
  RudbKindAny = 0,
  RudbKindUser = 1,     // 0x00..0x7F: L, u16 frequency, L units
  RudbKindReorder = 2,  // 0xC0..0xFF: 0xC0 | L, u16 frequency, u8 language, L units
  RudbKindFree = 3,     // 0xA0 alone, or big-endian 0x8000 | size
};

constexpr u32 RudbNoPosition = 0xFFFFFFFFu;

// Header fields, read byte by byte.
u16 _LX5AWRUDBGetField(const u8 *buffer, u32 offset);
inline u32 _LX5AWRUDBArea(const u8 *buffer) {
  return (u32)_LX5AWRUDBGetField(buffer, RudbOffSize) - RudbHeaderBytes;
}
inline u32 _LX5AWRUDBRegionStart(const u8 *buffer, u32 region) {
  return _LX5AWRUDBGetField(buffer, RudbOffRegions + 2 * region);
}
// The byte at an area position (below A).
inline u8 _LX5AWRUDBByte(const u8 *buffer, u32 position) {
  return buffer[RudbHeaderBytes + position];
}
u32 _LX5AWRUDBAdvance(const u8 *buffer, u32 position, u32 n);
// Bytes from a forward to b, across the wrap.
u32 _LX5AWRUDBDistance(const u8 *buffer, u32 a, u32 b);
u16 _LX5AWRUDBReadU16(const u8 *buffer, u32 position);
u16 _LX5AWRUDBGetFrequency(const u8 *buffer, u32 record);

u8 _LX5AWRUDBRecordKind(const u8 *buffer, u32 position);
u32 _LX5AWRUDBRecordSize(const u8 *buffer, u32 position);
// The unit count of a word record, its unit i and a reorder word's language byte.
u16 _LX5AWRUDBWordLength(const u8 *buffer, u32 record);
u16 _LX5AWRUDBWordUnit(const u8 *buffer, u32 record, u32 i);
u8 _LX5AWRUDBLanguageByte(const u8 *buffer, u32 record);
// What a record adds to the checksum: every byte of a word, the header bytes of a block.
u16 _LX5AWRUDBRecordSum(const u8 *buffer, u32 record);
// The checksum as the format defines it; the stored one minus 1 when the area does not
// tile (a record of size 0 or too large, a region offset outside the area, or records that
// run past the start of region 0).
u16 _LX5AWRUDBChecksum(LX5AWHandle *handle);

// The region of a word length (0 up to 3 units, 1..5 for 4..8, 6 for 9 and 10, 7 for 11 and
// 12, 8 for 13..15, 9 from 16), its start (the marker) and end: the next region's start, or
// with whole the start of region 0.
u8 _LX5AWRUDBRegionOfLength(u16 length);
void _LX5AWRUDBRegion(LX5AWHandle *handle, u16 length, u8 whole, u8 *region, u32 *start, u32 *end);

// Walks the records that begin in the span of `bytes` bytes from first; a record of size 0
// ends it.
struct RudbWalk {
  const u8 *buffer;
  u32 position;
  u32 bytes;
  u32 walked;
};
RudbWalk _LX5AWRUDBWalkSpan(const u8 *buffer, u32 first, u32 bytes);
// Once around the area from the start of region 0.
RudbWalk _LX5AWRUDBWalkArea(const u8 *buffer);
// The words of a length's region, from the byte after its marker to the region's end.
RudbWalk _LX5AWRUDBWalkRegion(LX5AWHandle *handle, u16 length);
bool _LX5AWRUDBWalkNext(RudbWalk *walk, u32 *position, u8 *kind, u32 *size);

// The single write path: through the handle's RUDB write callback (last destination byte,
// last source byte, count) when it has one, else copied from the last byte down. The range
// must not cross the buffer end. A failing callback is kept for the write scope.
void _LX5AWRUDBWrite(LX5AWHandle *handle, u8 *destination, const u8 *source, u32 count);
void _LX5AWRUDBPutField(LX5AWHandle *handle, u32 offset, u16 value);
// A field covered by the checksum: written, and its change added to *checksum.
void _LX5AWRUDBPutCountedField(LX5AWHandle *handle, u32 offset, u16 value, u16 *checksum);
void _LX5AWRUDBPutByte(LX5AWHandle *handle, u32 position, u8 value);
void _LX5AWRUDBWriteU16(LX5AWHandle *handle, u32 position, u16 value);
// Writes a record's first byte (kind 1: the length; kind 2: 0xC0 | length, 63 at most) or a
// free-block header of that size; the checksum passed in plus the bytes written.
u16 _LX5AWRUDBWriteHeader(LX5AWHandle *handle, u32 position, u16 lengthOrSize, u8 kind,
                          u16 checksum);

// Collects the status of a failing write callback over one public operation; scopes nest,
// an inner failure is kept for the outer one too.
class RudbWriteScope {
 public:
  explicit RudbWriteScope(LX5AWEngineState *state);
  ~RudbWriteScope();
  RudbWriteScope(const RudbWriteScope &) = delete;
  RudbWriteScope &operator=(const RudbWriteScope &) = delete;
  // The status, or when it is 0 the status of the first failed write.
  LX5STATUS Finish(LX5STATUS status) const;

 private:
  LX5AWEngineState *state_;
  LX5STATUS outer_;
};

inline void _LX5AWRUDBClearCursor(LX5AWEngineState *state) { state->pRudbIterEntry = nullptr; }

// Frees a word record in place: a free block of its size, its kind's count - 1, the free
// bytes + size, the checksum kept.
void _LX5AWRUDBFreeRecord(LX5AWHandle *handle, u32 record);
// Stores a frequency (0 bumps: +64 up to the ceiling, a pending word becomes 224); the
// checksum follows.
void _LX5AWRUDBSetFrequency(LX5AWHandle *handle, u32 record, u16 value);
// Writes a frequency as it is, adding its change to *checksum (the stored one is not touched).
void _LX5AWRUDBStoreFrequency(LX5AWHandle *handle, u32 record, u16 value, u16 *checksum);

// The word record of exactly these units (kind 0 any), the second form of each unit also
// accepted unless exact; reorder words only of the accepted languages of the choice (1
// primary, 2 secondary, 3 both, other: language byte 0). While the user dictionary is
// switched off nothing is found unless ignoreSwitch. RudbNoPosition when none.
u32 _LX5AWRUDBFindRecord(LX5AWHandle *handle, const u16 *word, u16 length, u8 choice, u8 kind,
                         u8 exact, bool ignoreSwitch);

u16 _LX5AWRUDBAgeFrequency(u16 frequency);
void _LX5AWRUDBAgeAll(LX5AWHandle *handle);

// Room-making: discards words until the free bytes reach max(A / 8, need) + 10.
void _LX5AWRUDBMakeRoom(LX5AWHandle *handle, u32 need);
// Modes of the discarding.
enum { RudbDiscardUser = 1, RudbDiscardReorder = 2, RudbDiscardQuery = 4 };
u16 _LX5AWRUDBDiscardBelow(LX5AWHandle *handle, u16 threshold, u32 need, u8 mode);
// The position of a free block of exactly the record's size in the word's region (space
// gathered when needed), or RudbNoPosition.
u32 _LX5AWRUDBFindPlace(LX5AWHandle *handle, u16 length, u8 kind);
// Gathers free space at position by moving the records after it forward; the bytes gathered
// (GatherFree: one pass; CollectFree: until need is met, else 0).
u32 _LX5AWRUDBGatherFree(LX5AWHandle *handle, u32 position, u32 need, u8 region);
u32 _LX5AWRUDBCollectFree(LX5AWHandle *handle, u32 position, u32 need, u8 region);

// The bytes of a word record's exchange-stream record: 16 + n for a user word, 20 + n for a
// reorder word (n the UTF-8 bytes of its units), 0 for a free block.
u16 _LX5AWRUDBTudbRecordSize(const u8 *buffer, u32 record);

// Imported frequencies: the length when the word exists (its frequency merged), else 0.
u16 _LX5AWRUDBMergeUserWord(LX5AWHandle *handle, const u16 *word, u16 length, u16 frequency);
u16 _LX5AWRUDBRaiseReorderWord(LX5AWHandle *handle, const SelLstWord *word, u16 frequency);

#endif
