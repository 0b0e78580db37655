// The auto-substitution store: the layout of the ASDB buffer, its single write path, the
// ring of records with its six buckets, the checksum, compaction and allocation.
#ifndef KV4_ASDB_STORE_H
#define KV4_ASDB_STORE_H

#include "aw/aw_internal.h"
#include "userdata/asdb_sources.h"

// The buffer: a header in the machine's byte order (little-endian on the targets), then the
// record area, a ring of big-endian records. Positions in the ring are offsets 0 .. R - 1.
enum {
  AsdbOffSize = 0,
  AsdbOffChecksum = 2,
  AsdbOffEntryCount = 4,
  AsdbOffFree = 6,
  AsdbOffBuckets = 20,
  AsdbOffLanguageList = 32,
  AsdbOffLanguageRecords = 72,
  AsdbHeaderBytes = 472,
  AsdbBucketCount = 6,
  AsdbLanguageCount = 10,
  AsdbLanguageRecordBytes = 40,
  AsdbRecordCount = 4,    // within a language record
  AsdbRecordEnabled = 6,  // within a language record
  AsdbRecordBitmap = 8,   // within a language record
  AsdbBitmapBytes = 32,
  AsdbEnableBits = 256,
  AsdbResetReserve = 6,  // the six separators
  AsdbMaxUnits = 64,
  AsdbMaxFreeRun = 8191,
  AsdbEntryHeaderBytes = 4,
};

// Record kinds by their first byte.
enum AsdbRecordKind : u8 {
  AsdbKindEntry = 0,     // 0x80..0x9F: 0x80, 0x00, a, b, a + b big-endian units
  AsdbKindFreeRun = 1,   // 0x60..0x7F: big-endian 0x6000 + n, n bytes in all
  AsdbKindFreeByte = 2,  // 0x40..0x5F: one byte
  AsdbKindInvalid = 3,   // any other byte, one byte
};

constexpr u32 AsdbNoPosition = 0xFFFFFFFFu;

// Header fields, read byte by byte in little-endian order.
u16 _LX5AWASDBGet16(const u8 *buffer, u32 offset);
u32 _LX5AWASDBGet32(const u8 *buffer, u32 offset);
// R, the size of the record area, from the stored size.
inline u32 _LX5AWASDBAreaSize(const u8 *buffer) {
  return (u32)_LX5AWASDBGet16(buffer, AsdbOffSize) - AsdbHeaderBytes;
}
inline u32 _LX5AWASDBBucketStart(const u8 *buffer, u32 bucket) {
  return _LX5AWASDBGet16(buffer, AsdbOffBuckets + 2 * bucket);
}
inline u32 _LX5AWASDBLanguageRecordAt(u32 index) {
  return AsdbOffLanguageRecords + AsdbLanguageRecordBytes * index;
}
// The byte at a ring position.
inline u8 _LX5AWASDBByte(const u8 *buffer, u32 position) {
  return buffer[AsdbHeaderBytes + position];
}

// The single write path: through the handle's ASDB write callback when it has one, else
// copied from the last byte down. The range must not cross the buffer end.
void _LX5AWASDBWrite(LX5AWHandle *handle, u8 *destination, const u8 *source, u32 n);
// Header fields through the write path.
void _LX5AWASDBPut16(LX5AWHandle *handle, u32 offset, u16 value);
void _LX5AWASDBPut32(LX5AWHandle *handle, u32 offset, u32 value);
// Bytes written at a ring position, wrapping at the buffer end.
void _LX5AWASDBPutBytes(LX5AWHandle *handle, u32 position, const u8 *bytes, u32 n);
// Moves n ring bytes to a place further along the ring (the ranges may overlap and wrap).
void _LX5AWASDBCopy(LX5AWHandle *handle, u32 destination, u32 source, u32 n);
u32 _LX5AWASDBAdvance(const u8 *buffer, u32 position, u32 n);
// Distance from a to b along the ring.
u32 _LX5AWASDBDistance(const u8 *buffer, u32 a, u32 b);

// Record headers: an entry (a, b), a free run of a bytes, a single free byte. Returns the
// checksum passed in plus the bytes written.
u16 _LX5AWASDBWriteRecordHeader(LX5AWHandle *handle, u32 position, u8 kind, u16 a, u16 b,
                                u16 checksum);
// A free run, or a single free byte when n is 1.
u16 _LX5AWASDBWriteFree(LX5AWHandle *handle, u32 position, u32 n, u16 checksum);
u8 _LX5AWASDBRecordType(const u8 *buffer, u32 position);
// Reads the four header bytes of a record (wrapping); the position after them.
u32 _LX5AWASDBReadHeader(const u8 *buffer, u32 position, u8 header[4]);
u8 _LX5AWASDBRecordInfo(const u8 *buffer, u32 position, u32 *size);
u32 _LX5AWASDBRecordSize(const u8 *buffer, u32 position);
// What a record adds to the checksum: every byte of an entry, both header bytes of a run.
u16 _LX5AWASDBRecordSum(const u8 *buffer, u32 position);
// Unit i of an entry's text (the shortcut's units, then the substitution's).
u16 _LX5AWASDBEntryUnit(const u8 *buffer, u32 entry, u32 i);

// The checksum of the whole buffer as the rule gives it (a record of size 0 or above R
// resets the ASDB first). The stored one is at AsdbOffChecksum.
u16 _LX5AWASDBChecksum(LX5AWHandle *handle);
// Whether the stored layout can be walked safely: bucket starts inside the ring and in
// ring order, each on a separator, and records (entries of 1..64 units each side, runs of
// 2 bytes or more) that tile the ring exactly.
bool _LX5AWASDBLayoutSound(const u8 *buffer);

// The bucket of a shortcut length: 1 and 2 in 0, 3..6 in 1..4, 7 and more in 5.
u8 _LX5AWASDBBucketOfLength(u16 length);
// The bucket of a shortcut length with its start (the separator) and end (the next
// bucket's start, or with toEnd the end of bucket 5).
void _LX5AWASDBBucket(LX5AWHandle *handle, u16 length, u8 toEnd, u8 *bucket, u32 *start, u32 *end);

// Walks the records from first up to end (exclusive), never more than R bytes.
struct AsdbWalk {
  const u8 *buffer;
  u32 area;
  u32 position;
  u32 end;
  u32 walked;
  bool started;
};
AsdbWalk _LX5AWASDBWalkFrom(const u8 *buffer, u32 first, u32 end);
// Once around the ring from the start of bucket 0: the records in storage order.
AsdbWalk _LX5AWASDBWalkRing(const u8 *buffer);
// The next record (its position in *position, its kind and size); false at the end.
bool _LX5AWASDBWalkNext(AsdbWalk *walk, u32 *position, u8 *kind, u32 *size);

// Makes a free run of up to n bytes begin at position (inside bucket) by moving the
// records that follow it; the bytes gathered.
u32 _LX5AWASDBGatherFree(LX5AWHandle *handle, u32 position, u32 n, u8 bucket);
// Gathers until n bytes are free at position; 0 when it cannot.
u32 _LX5AWASDBMakeRoom(LX5AWHandle *handle, u32 position, u32 n, u8 bucket);
// A place in the shortcut's bucket that begins with a free run of exactly the entry's
// size, or AsdbNoPosition.
u32 _LX5AWASDBAllocate(LX5AWHandle *handle, u16 a, u16 b);

// Language records and the language list.
u32 _LX5AWASDBFindLanguage(const u8 *buffer, u32 language);  // record offset, 0 none
void _LX5AWASDBAddLanguage(LX5AWHandle *handle, u32 language);
void _LX5AWASDBLanguageToFront(LX5AWHandle *handle, u32 language);
void _LX5AWASDBLanguageToBack(LX5AWHandle *handle, u32 language);
// Rewrites language record index as id, count, enabled count and bitmap, keeping the
// checksum current (the new checksum is stored).
void _LX5AWASDBWriteLanguageRecord(LX5AWHandle *handle, u32 index, u32 id, u16 count, u16 enabled,
                                   const u8 bitmap[AsdbBitmapBytes]);
// The record index a language's record takes: its own, else the first free one; 10 none.
u32 _LX5AWASDBRecordSlotFor(const u8 *buffer, u32 language);
void _LX5AWASDBDisableLdbEntry(LX5AWHandle *handle, u32 language, u32 index);
// The number of entries of the loaded list (as far as its count, its end offset and the
// image allow) that can be read whole.
u16 _LX5AWLdbASReadableCount(LX5AWHandle *handle);
// The first entry of the loaded list whose shortcut equals the given one after lower-casing
// both in the language; 0 with its index, else 4. The list must be the language's.
LX5STATUS _LX5AWLdbASFindLoaded(LX5AWHandle *handle, u32 language, const u16 *shortcut, u16 length,
                                u16 *expansion, u16 *expansionLength, u16 *index);

// The iteration cursor of the entry listing.
void _LX5AWASDBClearCursor(LX5AWEngineState *state);

#endif
