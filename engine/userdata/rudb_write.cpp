// Writing the RUDB buffer: the single write path with the host's callback, header fields,
// area bytes with the wrap, record headers, freeing a record and setting a frequency.
#include "userdata/rudb_store.h"

namespace {

// Changes the buffer while keeping its checksum in step, with every byte going through
// _LX5AWRUDBWrite. The checksum adds header fields as whole 16-bit values but area contents byte
// by byte, modulo 65536. Helpers that take a checksum only update the caller's copy, which the
// caller stores in its field after the last change. Write failures are not returned but kept in
// iRudbWriteStatus, where a RudbWriteScope picks them up.
constexpr u8 kReorderFlag = 0xC0;
constexpr u16 kFreeBlockFlag = 0x8000;

u8 *area(LX5AWHandle *handle) { return handle->pState->pRUDB + RudbHeaderBytes; }

}  // namespace

// Copies from the last byte down, so the ranges may overlap when the destination lies above the
// source.
void _LX5AWRUDBWrite(LX5AWHandle *handle, u8 *destination, const u8 *source, u32 count) {
  if (count == 0) return;
  LX5AWDBWriteCallback callback = handle->pRUDBWriteCallback;
  if (callback != nullptr) {
    // The host does the copying itself and is given pointers to the last bytes, not the first.
    LX5STATUS status = callback(handle, destination + count - 1, source + count - 1, count);
    LX5AWEngineState *state = handle->pState;
    // Only the first failure is kept; later writes still go ahead.
    if (status != LX5_OK && state->iRudbWriteStatus == LX5_OK) state->iRudbWriteStatus = status;
    return;
  }
  for (u32 i = count; i > 0; --i) destination[i - 1] = source[i - 1];
}

void _LX5AWRUDBPutField(LX5AWHandle *handle, u32 offset, u16 value) {
  // Header fields are stored low byte first, unlike the area's 16-bit values.
  u8 bytes[2] = {(u8)value, (u8)(value >> 8)};
  _LX5AWRUDBWrite(handle, handle->pState->pRUDB + offset, bytes, 2);
}

void _LX5AWRUDBPutCountedField(LX5AWHandle *handle, u32 offset, u16 value, u16 *checksum) {
  // Read before the write replaces it: a count going from 7 to 6 lowers the checksum by 1.
  u16 old = _LX5AWRUDBGetField(handle->pState->pRUDB, offset);
  *checksum = (u16)(*checksum + value - old);
  _LX5AWRUDBPutField(handle, offset, value);
}

void _LX5AWRUDBPutByte(LX5AWHandle *handle, u32 position, u8 value) {
  _LX5AWRUDBWrite(handle, area(handle) + position, &value, 1);
}

void _LX5AWRUDBWriteU16(LX5AWHandle *handle, u32 position, u16 value) {
  const u8 *buffer = handle->pState->pRUDB;
  _LX5AWRUDBPutByte(handle, position, (u8)(value >> 8));
  // The low byte may wrap round to the start of the area, so the two bytes are written separately.
  _LX5AWRUDBPutByte(handle, _LX5AWRUDBAdvance(buffer, position, 1), (u8)value);
}

// Adds the new header bytes to the checksum but does not take off the old ones; the caller must
// have done that.
u16 _LX5AWRUDBWriteHeader(LX5AWHandle *handle, u32 position, u16 lengthOrSize, u8 kind,
                          u16 checksum) {
  if (kind == RudbKindUser || kind == RudbKindReorder) {
    u8 first = (u8)lengthOrSize;
    if (kind == RudbKindReorder) {
      // Capped so that the length cannot spill into the flag bits; length 5 gives 0xC5.
      u16 length = lengthOrSize > RudbMaxReorderLength ? (u16)RudbMaxReorderLength : lengthOrSize;
      first = (u8)(kReorderFlag | length);
    }
    _LX5AWRUDBPutByte(handle, position, first);
    return (u16)(checksum + first);
  }
  // A block of one byte has no room for the two-byte header.
  if (lengthOrSize == 1) {
    _LX5AWRUDBPutByte(handle, position, RudbMarker);
    return (u16)(checksum + RudbMarker);
  }
  // A free block of 300 bytes gets 0x812C, adding 0x81 + 0x2C = 173 to the checksum.
  u16 header = (u16)(kFreeBlockFlag | lengthOrSize);
  _LX5AWRUDBWriteU16(handle, position, header);
  return (u16)(checksum + (header >> 8) + (header & 0xFF));
}

RudbWriteScope::RudbWriteScope(LX5AWEngineState *state)
    : state_(state), outer_(state->iRudbWriteStatus) {
  state_->iRudbWriteStatus = LX5_OK;
}

RudbWriteScope::~RudbWriteScope() {
  // In nested scopes the earlier failure wins; if there was none, a failure from this scope stays
  // for the outer one.
  if (outer_ != LX5_OK) state_->iRudbWriteStatus = outer_;
}

LX5STATUS RudbWriteScope::Finish(LX5STATUS status) const {
  return status != LX5_OK ? status : state_->iRudbWriteStatus;
}

// The record must be in use, since any kind but user lowers the reorder count.
void _LX5AWRUDBFreeRecord(LX5AWHandle *handle, u32 record) {
  const u8 *buffer = handle->pState->pRUDB;
  // Kind, size and byte sum are read first, because the free header overwrites what they are read
  // from.
  u8 kind = _LX5AWRUDBRecordKind(buffer, record);
  u32 size = _LX5AWRUDBRecordSize(buffer, record);
  u16 checksum =
      (u16)(_LX5AWRUDBGetField(buffer, RudbOffChecksum) - _LX5AWRUDBRecordSum(buffer, record));
  checksum = _LX5AWRUDBWriteHeader(handle, record, (u16)size, RudbKindFree, checksum);
  u32 count = kind == RudbKindUser ? RudbOffUserCount : RudbOffReorderCount;
  _LX5AWRUDBPutCountedField(handle, count, (u16)(_LX5AWRUDBGetField(buffer, count) - 1), &checksum);
  _LX5AWRUDBPutCountedField(handle, RudbOffFree,
                            (u16)(_LX5AWRUDBGetField(buffer, RudbOffFree) + size), &checksum);
  _LX5AWRUDBPutField(handle, RudbOffChecksum, checksum);
}

void _LX5AWRUDBStoreFrequency(LX5AWHandle *handle, u32 record, u16 value, u16 *checksum) {
  const u8 *buffer = handle->pState->pRUDB;
  u16 old = _LX5AWRUDBGetFrequency(buffer, record);
  if (value == old) return;
  *checksum = (u16)(*checksum - (old >> 8) - (old & 0xFF) + (value >> 8) + (value & 0xFF));
  _LX5AWRUDBWriteU16(handle, _LX5AWRUDBAdvance(buffer, record, 1), value);
}

void _LX5AWRUDBSetFrequency(LX5AWHandle *handle, u32 record, u16 value) {
  const u8 *buffer = handle->pState->pRUDB;
  u16 old = _LX5AWRUDBGetFrequency(buffer, record);
  u16 stored = value;
  // Zero asks for a bump: up one step to at most the ceiling, down to RudbUsedPendingFrequency
  // from above it, unchanged exactly at it.
  if (value == 0) {
    if (old < RudbCeiling) {
      stored = old + RudbBumpStep > RudbCeiling ? (u16)RudbCeiling : (u16)(old + RudbBumpStep);
    } else if (old > RudbCeiling) {
      stored = RudbUsedPendingFrequency;
    } else {
      stored = old;
    }
  }
  if (stored == old) return;
  u16 checksum = _LX5AWRUDBGetField(buffer, RudbOffChecksum);
  _LX5AWRUDBStoreFrequency(handle, record, stored, &checksum);
  _LX5AWRUDBPutField(handle, RudbOffChecksum, checksum);
}
