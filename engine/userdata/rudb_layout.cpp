// Reading the RUDB buffer: header fields, positions with the area's wrap, record kinds and
// sizes, word units, the length regions, the record walks and the checksum.
#include "core/lx5_byte_io.h"
#include "userdata/rudb_store.h"

namespace {

// The fields the checksum covers besides the records.
constexpr u32 kCountedFields[] = {RudbOffSize, RudbOffUserCount, RudbOffReorderCount, RudbOffFree,
                                  RudbOffThreshold};

}  // namespace

u16 _LX5AWRUDBGetField(const u8 *buffer, u32 offset) {
  u16 value = 0;
  _LX5_ReadU16LE(buffer, offset, &value);
  return value;
}

// Record bytes may run over the area's end, so every step inside a record goes through here: in an
// area of 10,200 bytes, 10,199 plus 2 is 1.
u32 _LX5AWRUDBAdvance(const u8 *buffer, u32 position, u32 n) {
  return (position + n) % _LX5AWRUDBArea(buffer);
}

u32 _LX5AWRUDBDistance(const u8 *buffer, u32 a, u32 b) {
  u32 area = _LX5AWRUDBArea(buffer);
  // The area is added first to keep the unsigned difference from going below zero. Equal positions
  // give 0, not a full turn.
  return (b + area - a) % area;
}

u16 _LX5AWRUDBReadU16(const u8 *buffer, u32 position) {
  return (u16)((_LX5AWRUDBByte(buffer, position) << 8) |
               _LX5AWRUDBByte(buffer, _LX5AWRUDBAdvance(buffer, position, 1)));
}

u16 _LX5AWRUDBGetFrequency(const u8 *buffer, u32 record) {
  return _LX5AWRUDBReadU16(buffer, _LX5AWRUDBAdvance(buffer, record, 1));
}

u8 _LX5AWRUDBRecordKind(const u8 *buffer, u32 position) {
  u8 first = _LX5AWRUDBByte(buffer, position);
  if (first < 0x80) return RudbKindUser;
  if (first >= 0xC0) return RudbKindReorder;
  // Region markers fall in this range too, so a walk reports them as free blocks of one byte.
  return RudbKindFree;
}

u32 _LX5AWRUDBRecordSize(const u8 *buffer, u32 position) {
  u8 first = _LX5AWRUDBByte(buffer, position);
  // Five units make 13 bytes as a user word and 14 as a reorder word, which has a language byte
  // more.
  if (first < 0x80) return 2u * first + 3;
  if (first >= 0xC0) return 2u * (first & 0x3F) + 4;
  // Must come before the general free block, whose size would be read partly from the byte after
  // the marker. That size has 13 bits: 0x81 0x2C is 300.
  if (first == RudbMarker) return 1;
  return ((u32)(first & 0x1F) << 8) |
         _LX5AWRUDBByte(buffer, _LX5AWRUDBAdvance(buffer, position, 1));
}

u16 _LX5AWRUDBWordLength(const u8 *buffer, u32 record) {
  u8 first = _LX5AWRUDBByte(buffer, record);
  // Has a meaning for word records only; callers check the kind first.
  return first < 0x80 ? first : (u16)(first & 0x3F);
}

u16 _LX5AWRUDBWordUnit(const u8 *buffer, u32 record, u32 i) {
  u32 units = _LX5AWRUDBRecordKind(buffer, record) == RudbKindReorder ? 4 : 3;
  return _LX5AWRUDBReadU16(buffer, _LX5AWRUDBAdvance(buffer, record, units + 2 * i));
}

u8 _LX5AWRUDBLanguageByte(const u8 *buffer, u32 record) {
  return _LX5AWRUDBByte(buffer, _LX5AWRUDBAdvance(buffer, record, 3));
}

u16 _LX5AWRUDBRecordSum(const u8 *buffer, u32 record) {
  u32 counted = 0;
  if (_LX5AWRUDBRecordKind(buffer, record) != RudbKindFree) {
    counted = _LX5AWRUDBRecordSize(buffer, record);
  } else {
    // The bytes behind a free block's header are leftovers and stay out of the sum, so a block can
    // be made or resized by adjusting for its header alone.
    counted = _LX5AWRUDBByte(buffer, record) == RudbMarker ? 1 : 2;
  }
  u16 sum = 0;
  for (u32 i = 0; i < counted; ++i) {
    sum = (u16)(sum + _LX5AWRUDBByte(buffer, _LX5AWRUDBAdvance(buffer, record, i)));
  }
  return sum;
}

u16 _LX5AWRUDBChecksum(LX5AWHandle *handle) {
  const u8 *buffer = handle->pState->pRUDB;
  // One less than the stored value can never equal it, so a comparison with the stored checksum
  // fails for a damaged area whatever its bytes add up to.
  u16 broken = (u16)(_LX5AWRUDBGetField(buffer, RudbOffChecksum) - 1);
  u32 area = _LX5AWRUDBArea(buffer);
  u16 sum = 0;
  // The update counter is not among these fields, so counting an update leaves the checksum as it
  // is.
  for (u32 offset : kCountedFields) sum = (u16)(sum + _LX5AWRUDBGetField(buffer, offset));
  for (u32 i = 0; i < RudbRegionCount; ++i) {
    u32 start = _LX5AWRUDBRegionStart(buffer, i);
    // Checked before the walk, because a region start is used as a position without being wrapped.
    if (start >= area) return broken;
    sum = (u16)(sum + start);
  }

  u32 position = _LX5AWRUDBRegionStart(buffer, 0);
  u32 walked = 0;
  while (walked < area) {
    u8 kind = _LX5AWRUDBRecordKind(buffer, position);
    u32 size = _LX5AWRUDBRecordSize(buffer, position);
    // A size of 0 would keep the walk in place for ever. A user record's first byte can claim up
    // to 127 units, 257 bytes, while the longest word allowed takes 131.
    if (size == 0 || (kind == RudbKindUser && size > RudbMaxUserRecord) ||
        (kind == RudbKindReorder && size > RudbMaxReorderRecord) || size > area) {
      return broken;
    }
    sum = (u16)(sum + _LX5AWRUDBRecordSum(buffer, position));
    walked += size;
    position = _LX5AWRUDBAdvance(buffer, position, size);
  }
  // A last record that runs past the start of region 0 overlaps the first one.
  return walked == area ? sum : broken;
}

u8 _LX5AWRUDBRegionOfLength(u16 length) {
  // Short lengths have regions of their own and longer ones share: 4 gives 1, 8 gives 5, and 9 and
  // 10 both give 6. Storing and searching must use the same split, or a stored word is not found.
  if (length <= 3) return 0;
  if (length <= 8) return (u8)(length - 3);
  if (length <= 10) return 6;
  if (length <= 12) return 7;
  if (length <= 15) return 8;
  return 9;
}

void _LX5AWRUDBRegion(LX5AWHandle *handle, u16 length, u8 whole, u8 *region, u32 *start, u32 *end) {
  const u8 *buffer = handle->pState->pRUDB;
  *region = _LX5AWRUDBRegionOfLength(length);
  *start = _LX5AWRUDBRegionStart(buffer, *region);
  *end = _LX5AWRUDBRegionStart(buffer, whole ? 0u : (*region + 1u) % RudbRegionCount);
}

RudbWalk _LX5AWRUDBWalkSpan(const u8 *buffer, u32 first, u32 bytes) {
  return RudbWalk{buffer, first, bytes, 0};
}

RudbWalk _LX5AWRUDBWalkArea(const u8 *buffer) {
  return _LX5AWRUDBWalkSpan(buffer, _LX5AWRUDBRegionStart(buffer, 0), _LX5AWRUDBArea(buffer));
}

RudbWalk _LX5AWRUDBWalkRegion(LX5AWHandle *handle, u16 length) {
  const u8 *buffer = handle->pState->pRUDB;
  u8 region = 0;
  u32 start = 0;
  u32 end = 0;
  _LX5AWRUDBRegion(handle, length, 0, &region, &start, &end);
  // The marker is skipped. In an empty region the next marker follows at once, the distance is 0
  // and the walk yields nothing.
  u32 first = _LX5AWRUDBAdvance(buffer, start, 1);
  return _LX5AWRUDBWalkSpan(buffer, first, _LX5AWRUDBDistance(buffer, first, end));
}

bool _LX5AWRUDBWalkNext(RudbWalk *walk, u32 *position, u8 *kind, u32 *size) {
  // The span limits where records begin, not where they end.
  if (walk->walked >= walk->bytes) return false;
  u32 n = _LX5AWRUDBRecordSize(walk->buffer, walk->position);
  if (n == 0) return false;
  *position = walk->position;
  *kind = _LX5AWRUDBRecordKind(walk->buffer, walk->position);
  *size = n;
  // The walk moves on before the caller sees the record, so the caller may rewrite it in place,
  // but moving records would leave the walk's position wrong.
  walk->walked += n;
  walk->position = _LX5AWRUDBAdvance(walk->buffer, walk->position, n);
  return true;
}
