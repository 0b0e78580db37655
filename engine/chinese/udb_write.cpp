// Writing into a user phrase store: every byte goes through one path (the host's write
// callback or a copy), header fields big-endian, blocks and moves split at the ring end.
#include "chinese/cp_udb.h"
#include "core/lx5_byte_io.h"

namespace {

// Changes to a store are encoded into small local buffers or taken from the ring itself, and then
// reach the image through LX5_CP_UdbWriteBuf. Header offsets count from the start of the image,
// ring offsets from the end of the header, and ring offsets are reduced modulo the ring size
// before use. Block writes and moves return or store no checksum in the header;
// _LX5_CP_UdbSealChecksum does that as a separate step.
const u8 kFreeBit = 0x80;
const u8 kLongFreeBit = 0x40;
// A one-byte free header has six bits left for the length, which hold at most 63.
const u16 kShortFreeLimit = 64;
// One byte for type and count, two for the frequency and two for each id; this bounds the local
// buffer in _LX5_CP_UdbWriteBlock.
const u32 kLongestBlock = 3 + 2 * LX5CPUdbMaxIds;

void Write(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u32 offset, const u8 *bytes,
           u32 length) {
  (void)LX5_CP_UdbWriteBuf(record, descriptor->writeCallback.get(),
                           descriptor->image.get() + offset, bytes, length);
}

// Ring bytes at a ring offset, in at most two pieces.
void WriteRing(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u32 ringOffset,
               const u8 *bytes, u32 length) {
  u32 ring = LX5_CP_UdbRingSize(descriptor);
  ringOffset %= ring;
  // In a ring of 100, 8 bytes at offset 95 are split into 5 up to the end and 3 at the ring start.
  u32 first = ring - ringOffset < length ? ring - ringOffset : length;
  Write(record, descriptor, LX5CPUdbHeaderBytes + ringOffset, bytes, first);
  if (first < length) Write(record, descriptor, LX5CPUdbHeaderBytes, bytes + first, length - first);
}

}  // namespace

LX5STATUS LX5_CP_UdbWriteBuf(LX5CPEngineRecord *record, LX5CPUdbWriteCallback callback,
                             u8 *destination, const u8 *source, u32 length) {
  // The callback replaces the copy entirely, so the image changes only if the callback changes it.
  if (callback != nullptr) return callback(record->callerData, destination, source, length);
  LX5_CP_ByteMove(destination, source, length);
  return LX5_OK;
}

void _LX5_CP_UdbWriteU16(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u32 offset,
                         u16 value) {
  u8 bytes[2];
  Write(record, descriptor, offset, LX5_CP_WriteU16(bytes, value), 2);
}

void _LX5_CP_UdbWriteU32(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u32 offset,
                         u32 value) {
  u8 bytes[4];
  Write(record, descriptor, offset, LX5_CP_WriteU32(bytes, value), 4);
}

void _LX5_CP_UdbSetZoneStart(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u8 zone,
                             u16 start) {
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbZoneStartsAt + 2u * zone, start);
}

void _LX5_CP_UdbSetZoneCount(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u8 zone,
                             u16 count) {
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbZoneCountsAt + 2u * zone, count);
}

// Returns the 16-bit sum of the bytes written. For a free block these are only its one or two
// header bytes; the rest of the block keeps its old content.
u16 _LX5_CP_UdbWriteBlock(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                          const LX5CPUdbEntryInfo *info, u32 ringOffset) {
  u8 bytes[kLongestBlock];
  u32 length = 0;
  if (info->type == LX5CPUdbTypeFree) {
    if (info->length < kShortFreeLimit) {
      bytes[length++] = (u8)(kFreeBit | info->length);
    } else {
      // A length of 300 is 0x12C and gives the bytes 0xC1 and 0x2C; a length of 20 takes the short
      // form 0x94.
      bytes[length++] = (u8)(kFreeBit | kLongFreeBit | (info->length >> 8));
      bytes[length++] = (u8)(info->length & 0xFF);
    }
  } else {
    // Capping the count keeps the ids within the local buffer.
    u8 count = info->count <= LX5CPUdbMaxIds ? info->count : (u8)LX5CPUdbMaxIds;
    // The count is stored less one in the low five bits: type 2 with 3 ids gives 0x42.
    bytes[length++] = (u8)((info->type & 3) << 5 | (count - 1));
    bytes[length++] = (u8)(info->frequency >> 8);
    bytes[length++] = (u8)(info->frequency & 0xFF);
    for (u8 i = 0; i < count; ++i) {
      bytes[length++] = (u8)(info->ids[i] >> 8);
      bytes[length++] = (u8)(info->ids[i] & 0xFF);
    }
  }
  WriteRing(record, descriptor, ringOffset, bytes, length);
  u32 sum = 0;
  for (u32 i = 0; i < length; ++i) sum += bytes[i];
  return (u16)sum;
}

void _LX5_CP_UdbMoveBytes(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, u32 from,
                          u32 to, u32 length) {
  u32 ring = LX5_CP_UdbRingSize(descriptor);
  from %= ring;
  to %= ring;
  if (length == 0 || from == to) return;
  // Moving towards the ring end copies from the last byte down, so that an overlap is safe;
  // each piece lies inside the ring on both sides.
  bool forward = _LX5_CP_UdbRingDistance(descriptor, from, to) < length;
  u8 *ringBase = descriptor->image.get() + LX5CPUdbHeaderBytes;
  u32 done = 0;
  while (done < length) {
    u32 left = length - done;
    u32 piece = 0;
    u32 source = 0;
    u32 target = 0;
    if (forward) {
      // Ring 100, from 90, to 95, length 20: the ends are 10 and 15, so 10 bytes go from 0 to 5
      // first, then 5 from 95 to 0, then 5 from 90 to 95. An end of 0 means the piece finishes
      // exactly at the ring end and sets no limit.
      u32 sourceEnd = (from + left) % ring;
      u32 targetEnd = (to + left) % ring;
      piece = left;
      if (sourceEnd != 0 && sourceEnd < piece) piece = sourceEnd;
      if (targetEnd != 0 && targetEnd < piece) piece = targetEnd;
      // Source and target of one piece can still overlap, as 0 to 9 and 5 to 14 do in that case,
      // so the copy or callback has to cope with overlap.
      source = (from + left - piece) % ring;
      target = (to + left - piece) % ring;
    } else {
      // Here pieces are taken from the front, each cut at whichever side reaches the ring end
      // first.
      source = (from + done) % ring;
      target = (to + done) % ring;
      piece = left;
      if (ring - source < piece) piece = ring - source;
      if (ring - target < piece) piece = ring - target;
    }
    (void)LX5_CP_UdbWriteBuf(record, descriptor->writeCallback.get(), ringBase + target,
                             ringBase + source, piece);
    done += piece;
  }
}

// The sum is computed from the store as it stands at the call, so this belongs after the last
// change to the summed bytes.
void _LX5_CP_UdbSealChecksum(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor) {
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbChecksumAt, _LX5_CP_UdbChecksum(descriptor));
}
