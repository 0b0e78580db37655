// The ASDB store's primitives: the write path and ring copies, record headers and kinds,
// the record walk, buckets, the checksum and the layout check of a stored buffer.
#include "userdata/asdb_store.h"

#include "userdata/store_ring.h"

namespace {

// The store's base is fetched from the engine state on each use and is not checked for null, so an
// ASDB must be attached before a function that takes the handle touches the buffer.
u8 *bufferOf(LX5AWHandle *handle) { return handle->pState->pASDB; }

}  // namespace

u16 _LX5AWASDBGet16(const u8 *buffer, u32 offset) {
  return (u16)(buffer[offset] | (buffer[offset + 1] << 8));
}

u32 _LX5AWASDBGet32(const u8 *buffer, u32 offset) {
  return (u32)_LX5AWASDBGet16(buffer, offset) | ((u32)_LX5AWASDBGet16(buffer, offset + 2) << 16);
}

// The callback receives the addresses of the last destination and source bytes, not the first,
// because the copy runs downwards. Its result is dropped, so callers go on as if the write had
// been done.
void _LX5AWASDBWrite(LX5AWHandle *handle, u8 *destination, const u8 *source, u32 n) {
  if (n == 0) return;
  if (handle->pASDBWriteCallback != nullptr) {
    (void)handle->pASDBWriteCallback(handle, destination + n - 1, source + n - 1, n);
    return;
  }
  // Going from the last byte down keeps the source intact when the ranges overlap and the
  // destination lies higher.
  for (u32 i = n; i-- > 0;) destination[i] = source[i];
}

void _LX5AWASDBPut16(LX5AWHandle *handle, u32 offset, u16 value) {
  u8 bytes[2] = {(u8)value, (u8)(value >> 8)};
  _LX5AWASDBWrite(handle, bufferOf(handle) + offset, bytes, 2);
}

void _LX5AWASDBPut32(LX5AWHandle *handle, u32 offset, u32 value) {
  u8 bytes[4] = {(u8)value, (u8)(value >> 8), (u8)(value >> 16), (u8)(value >> 24)};
  _LX5AWASDBWrite(handle, bufferOf(handle) + offset, bytes, 4);
}

// Both terms are reduced before they are added, so the sum stays below twice the area. With an
// area of 100, position 98 and n 5 give 103 and so position 3. The stored size must exceed
// AsdbHeaderBytes, since the area comes from an unsigned subtraction.
u32 _LX5AWASDBAdvance(const u8 *buffer, u32 position, u32 n) {
  u32 area = _LX5AWASDBAreaSize(buffer);
  return (position % area + n % area) % area;
}

// Equal positions are 0 apart, not a full ring. With an area of 100, going from 90 to 10 takes 100
// - 90 + 10 = 20 bytes.
u32 _LX5AWASDBDistance(const u8 *buffer, u32 a, u32 b) {
  u32 area = _LX5AWASDBAreaSize(buffer);
  return b >= a ? b - a : area - a + b;
}

// Splits the write at the end of the area: 5 bytes at position 97 of 100 become 3 there and 2 at
// position 0. The position must lie inside the ring and n must not exceed the area, as there is
// one wrap at most.
void _LX5AWASDBPutBytes(LX5AWHandle *handle, u32 position, const u8 *bytes, u32 n) {
  u8 *buffer = bufferOf(handle);
  u32 area = _LX5AWASDBAreaSize(buffer);
  u32 first = n <= area - position ? n : area - position;
  _LX5AWASDBWrite(handle, buffer + AsdbHeaderBytes + position, bytes, first);
  if (first < n) _LX5AWASDBWrite(handle, buffer + AsdbHeaderBytes, bytes + first, n - first);
}

// The ring copy is handed _LX5AWASDBWrite as its writer, so that moved records take the same path
// as other writes.
void _LX5AWASDBCopy(LX5AWHandle *handle, u32 destination, u32 source, u32 n) {
  u8 *buffer = bufferOf(handle);
  _LX5AWRingCopyForward(handle, buffer + AsdbHeaderBytes, _LX5AWASDBAreaSize(buffer), destination,
                        source, n, _LX5AWASDBWrite);
}

// Writes the header alone and adds just those bytes to the running checksum. An entry's text is
// left to the caller, who must also add its bytes, because _LX5AWASDBRecordSum counts them.
u16 _LX5AWASDBWriteRecordHeader(LX5AWHandle *handle, u32 position, u8 kind, u16 a, u16 b,
                                u16 checksum) {
  u8 bytes[4];
  u32 n;
  switch (kind) {
    case AsdbKindEntry:
      bytes[0] = 0x80;
      bytes[1] = 0x00;
      bytes[2] = (u8)a;
      bytes[3] = (u8)b;
      n = 4;
      break;
    case AsdbKindFreeRun:
      // The length shares the first byte with the kind, which leaves it 13 bits: a run of 300 is
      // written as 0x61, 0x2C. Above AsdbMaxFreeRun the length would spill into the kind bits.
      bytes[0] = (u8)(0x60 + (a >> 8));
      bytes[1] = (u8)a;
      n = 2;
      break;
    default:
      bytes[0] = 0x40;
      n = 1;
      break;
  }
  _LX5AWASDBPutBytes(handle, position, bytes, n);
  for (u32 i = 0; i < n; ++i) checksum = (u16)(checksum + bytes[i]);
  return checksum;
}

u16 _LX5AWASDBWriteFree(LX5AWHandle *handle, u32 position, u32 n, u16 checksum) {
  // A run header takes two bytes, so one free byte needs its own kind. n must not be 0: that would
  // write a run of size 0, which a walk cannot step over.
  if (n == 1)
    return _LX5AWASDBWriteRecordHeader(handle, position, AsdbKindFreeByte, 0, 0, checksum);
  return _LX5AWASDBWriteRecordHeader(handle, position, AsdbKindFreeRun, (u16)n, 0, checksum);
}

u8 _LX5AWASDBRecordType(const u8 *buffer, u32 position) {
  u8 first = _LX5AWASDBByte(buffer, position);
  if (first >= 0x80 && first <= 0x9F) return AsdbKindEntry;
  if (first >= 0x60 && first <= 0x7F) return AsdbKindFreeRun;
  if (first >= 0x40 && first <= 0x5F) return AsdbKindFreeByte;
  return AsdbKindInvalid;
}

// Each byte is fetched through the ring because a header may straddle the end of the area. Four
// bytes are read for a run too, where only the first two have meaning.
u32 _LX5AWASDBReadHeader(const u8 *buffer, u32 position, u8 header[4]) {
  for (u32 i = 0; i < 4; ++i) {
    header[i] = _LX5AWASDBByte(buffer, position);
    position = _LX5AWASDBAdvance(buffer, position, 1);
  }
  return position;
}

// Gives the size of the whole record, header included: an entry with 2 shortcut units and 3
// substitution units takes 4 + 2 * 5 = 14 bytes. An invalid byte gets size 1, so callers must look
// at the kind as well.
u8 _LX5AWASDBRecordInfo(const u8 *buffer, u32 position, u32 *size) {
  u8 kind = _LX5AWASDBRecordType(buffer, position);
  u8 header[4];
  switch (kind) {
    case AsdbKindEntry:
      _LX5AWASDBReadHeader(buffer, position, header);
      *size = AsdbEntryHeaderBytes + 2u * (header[2] + header[3]);
      break;
    case AsdbKindFreeRun:
      _LX5AWASDBReadHeader(buffer, position, header);
      *size = ((u32)(header[0] & 0x1F) << 8) | header[1];
      break;
    default:
      *size = 1;
      break;
  }
  return kind;
}

u32 _LX5AWASDBRecordSize(const u8 *buffer, u32 position) {
  u32 size = 0;
  _LX5AWASDBRecordInfo(buffer, position, &size);
  return size;
}

u16 _LX5AWASDBRecordSum(const u8 *buffer, u32 position) {
  u32 size = 0;
  u8 kind = _LX5AWASDBRecordInfo(buffer, position, &size);
  // The body of a free run is left out, so stale bytes inside it neither need clearing nor affect
  // the checksum.
  u32 counted = kind == AsdbKindEntry ? size : kind == AsdbKindFreeRun ? 2 : 1;
  u16 sum = 0;
  for (u32 i = 0; i < counted; ++i) {
    sum = (u16)(sum + _LX5AWASDBByte(buffer, _LX5AWASDBAdvance(buffer, position, i)));
  }
  return sum;
}

// The index runs on from the shortcut into the substitution: after a shortcut of 2 units, unit 2
// is the first of the substitution, 8 bytes into the entry. The second byte is advanced separately
// because a unit can itself be split by the ring's end.
u16 _LX5AWASDBEntryUnit(const u8 *buffer, u32 entry, u32 i) {
  u32 at = _LX5AWASDBAdvance(buffer, entry, AsdbEntryHeaderBytes + 2 * i);
  return (u16)((_LX5AWASDBByte(buffer, at) << 8) |
               _LX5AWASDBByte(buffer, _LX5AWASDBAdvance(buffer, at, 1)));
}

AsdbWalk _LX5AWASDBWalkFrom(const u8 *buffer, u32 first, u32 end) {
  return AsdbWalk{buffer, _LX5AWASDBAreaSize(buffer), first, end, 0, false};
}

// Equal start and end mean a full turn here, not an empty walk.
AsdbWalk _LX5AWASDBWalkRing(const u8 *buffer) {
  u32 start = _LX5AWASDBBucketStart(buffer, 0);
  return _LX5AWASDBWalkFrom(buffer, start, start);
}

bool _LX5AWASDBWalkNext(AsdbWalk *walk, u32 *position, u8 *kind, u32 *size) {
  // The step over the previous record is made only now, with its size read again from the buffer.
  // A caller may therefore rewrite the record it was given, provided a valid header remains at
  // that position.
  if (walk->started) {
    u32 last = _LX5AWASDBRecordSize(walk->buffer, walk->position);
    if (last == 0) return false;  // a run header of length 0 leads nowhere
    walk->walked += last;
    walk->position = _LX5AWASDBAdvance(walk->buffer, walk->position, last);
  }
  // A walk that begins on its end (from one bucket's start around to it) covers the ring.
  if ((walk->started && walk->position == walk->end) || walk->walked >= walk->area) return false;
  walk->started = true;
  *position = walk->position;
  *kind = _LX5AWASDBRecordInfo(walk->buffer, walk->position, size);
  return true;
}

// Sums modulo 65536 and leaves out the checksum field itself. This is not a pure read, since a
// record of impossible size resets the store.
u16 _LX5AWASDBChecksum(LX5AWHandle *handle) {
  const u8 *buffer = bufferOf(handle);
  u16 sum = 0;
  sum = (u16)(sum + _LX5AWASDBGet16(buffer, AsdbOffSize));
  sum = (u16)(sum + _LX5AWASDBGet16(buffer, AsdbOffEntryCount));
  sum = (u16)(sum + _LX5AWASDBGet16(buffer, AsdbOffFree));
  for (u32 i = 0; i < AsdbBucketCount; ++i) sum = (u16)(sum + _LX5AWASDBBucketStart(buffer, i));
  for (u32 i = 0; i < AsdbLanguageCount; ++i) {
    // Language slots are four bytes wide, but only their first two bytes enter the sum, here and
    // in the record below.
    sum = (u16)(sum + _LX5AWASDBGet16(buffer, AsdbOffLanguageList + 4 * i));
    u32 record = _LX5AWASDBLanguageRecordAt(i);
    sum = (u16)(sum + _LX5AWASDBGet16(buffer, record));
    sum = (u16)(sum + _LX5AWASDBGet16(buffer, record + AsdbRecordCount));
    sum = (u16)(sum + _LX5AWASDBGet16(buffer, record + AsdbRecordEnabled));
    for (u32 b = 0; b < AsdbBitmapBytes; ++b)
      sum = (u16)(sum + buffer[record + AsdbRecordBitmap + b]);
  }

  u32 area = _LX5AWASDBAreaSize(buffer);
  u32 position = _LX5AWASDBBucketStart(buffer, 0) % area;
  for (u32 walked = 0; walked < area;) {
    u32 size = 0;
    u8 kind = _LX5AWASDBRecordInfo(buffer, position, &size);
    // Size 0 would keep the loop in place for ever. After the reset the local sum and position
    // describe old contents, so the freshly stored checksum is returned instead.
    if (size == 0 || size > area) {
      LX5AWASDBReset(handle);
      return _LX5AWASDBGet16(buffer, AsdbOffChecksum);
    }
    // The sum ends at the first byte that heads no known record; what follows it is not added.
    if (kind == AsdbKindInvalid) return (u16)(sum - 1);
    sum = (u16)(sum + _LX5AWASDBRecordSum(buffer, position));
    walked += size;
    position = _LX5AWASDBAdvance(buffer, position, size);
  }
  return sum;
}

// Reads only, unlike the checksum, which may reset the store.
bool _LX5AWASDBLayoutSound(const u8 *buffer) {
  u32 area = _LX5AWASDBAreaSize(buffer);
  u32 first = _LX5AWASDBBucketStart(buffer, 0);
  u32 previous = 0;
  u32 starts[AsdbBucketCount];
  for (u32 i = 0; i < AsdbBucketCount; ++i) {
    u32 start = _LX5AWASDBBucketStart(buffer, i);
    if (start >= area) return false;
    // Starts are compared as distances from bucket 0, because the buckets may wrap: in an area of
    // 100, bucket 0 at 90 and bucket 1 at 10 are in order, at distances 0 and 20.
    starts[i] = _LX5AWASDBDistance(buffer, first, start);
    if (i > 0 && starts[i] <= previous) return false;
    previous = starts[i];
  }

  u32 next = 0;  // the next bucket start to meet
  u32 walked = 0;
  while (walked < area) {
    u32 position = _LX5AWASDBAdvance(buffer, first, walked);
    if (next < AsdbBucketCount && walked == starts[next]) {
      if (_LX5AWASDBRecordType(buffer, position) != AsdbKindFreeByte) return false;
      ++next;
    } else if (next < AsdbBucketCount && walked > starts[next]) {
      return false;  // a record runs over a bucket start
    }
    u32 size = 0;
    u8 kind = _LX5AWASDBRecordInfo(buffer, position, &size);
    if (kind == AsdbKindInvalid) return false;
    if (kind == AsdbKindEntry) {
      u8 header[4];
      _LX5AWASDBReadHeader(buffer, position, header);
      if (header[2] < 1 || header[2] > AsdbMaxUnits || header[3] < 1 || header[3] > AsdbMaxUnits) {
        return false;
      }
    }
    // A run of 0 would stall this loop, and a single free byte has its own kind.
    if (kind == AsdbKindFreeRun && size < 2) return false;
    walked += size;
  }
  // A last record that runs past the ring's end leaves walked above the area, and a bucket start
  // that was never met leaves next short.
  return walked == area && next == AsdbBucketCount;
}

// Without the upper cap, a length of 8 would give 6, one past the last bucket.
u8 _LX5AWASDBBucketOfLength(u16 length) {
  if (length <= 2) return 0;
  if (length >= 7) return 5;
  return (u8)(length - 2);
}

// The end of bucket 5 is the start of bucket 0, as the ring closes there. For a length of 1 or 2
// with toEnd, start and end are therefore equal, which a walk takes as the whole ring.
void _LX5AWASDBBucket(LX5AWHandle *handle, u16 length, u8 toEnd, u8 *bucket, u32 *start, u32 *end) {
  const u8 *buffer = bufferOf(handle);
  u8 b = _LX5AWASDBBucketOfLength(length);
  *bucket = b;
  *start = _LX5AWASDBBucketStart(buffer, b);
  *end = _LX5AWASDBBucketStart(buffer, toEnd ? 0 : (u32)(b + 1) % AsdbBucketCount);
}

void _LX5AWASDBClearCursor(LX5AWEngineState *state) {
  state->pAsdbIterEntry = nullptr;
  state->wAsdbIterPos = 0;
}
