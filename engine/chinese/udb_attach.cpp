// Attaching, detaching and resetting a user phrase store: an image that validates is kept
// (unless it belongs to another main database), any other is reset to empty zones.
#include "chinese/cp_ldb.h"
#include "chinese/cp_udb.h"

namespace {

const u8 kPinyinZoneDivisor = 33;  // 26 letter zones and 7 shape zones

// The build that follows sees a change of both counters.
void ForgetCounters(LX5CPUdbDescriptor *descriptor) {
  u32 counter = _LX5_CP_UdbReadU32(descriptor, LX5CPUdbUpdateAt);
  // The two values differ from the stored counter and from each other. The subtraction may wrap: a
  // counter of 0 gives 0xFFFFFFFF and 0xFFFFFFFE, which still differ from it.
  descriptor->buildSeenCounter = counter - 1;
  descriptor->enumSeenCounter = counter - 2;
}

}  // namespace

// Must follow a change of what a store contributes, be it attached, detached, reset or given
// another priority, since the build cache may still hold results from before.
void _LX5_CP_UdbChanged(LX5CPEngineRecord *record) {
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
}

// Lays the ring out anew as one free block per zone, back to back from offset 0, with all zone
// counts at 0. The old entries are lost, but the update counter goes on. The attach writes the
// image size and a counter of 0 before it calls this.
LX5STATUS _LX5_CP_UdbResetImage(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor) {
  if (descriptor->image.get() == nullptr) return LX5_ERR_NO_UDB;
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  bool pinyinOnly = slot->pinyinBlock != 0 && slot->bpmfBlock == 0;
  u16 ring = LX5_CP_UdbRingSize(descriptor);
  // For pinyin alone, a ring of 1000 bytes gives 1000 / 33 = 30 bytes a zone; the last zone also
  // takes what the division leaves over, 1000 - 32 * 30 = 40.
  u16 zoneSize = (u16)(ring / (pinyinOnly ? kPinyinZoneDivisor : (u8)LX5CPUdbZones));

  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbFreeAt, ring);
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbThresholdAt, LX5CPUdbResetThreshold);
  // Counting on, where a restart could hit a value seen before, lets a reader that remembers the
  // old counter notice the reset.
  _LX5_CP_UdbWriteU32(record, descriptor, LX5CPUdbUpdateAt,
                      _LX5_CP_UdbReadU32(descriptor, LX5CPUdbUpdateAt) + 1);
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbLearnAt, 0);
  u16 at = 0;
  for (u8 zone = 0; zone < LX5CPUdbZones; ++zone) {
    _LX5_CP_UdbSetZoneCount(record, descriptor, zone, 0);
    _LX5_CP_UdbSetZoneStart(record, descriptor, zone, at);
    u16 length = zoneSize;
    // A pinyin database has no use for the zones between. They get no block and share their start
    // with the next zone in use, which walks over the ring must allow for.
    if (pinyinOnly && zone >= LX5CPUdbPinyinZones && zone < LX5CPUdbShapeZone) length = 0;
    // Taking the rest makes the blocks cover the ring without a gap, as a walk from block to block
    // needs.
    if (zone == LX5CPUdbZones - 1) length = (u16)(ring - at);
    if (length == 0) continue;
    LX5CPUdbEntryInfo block;
    _LX5_CP_UdbMakeFree(length, &block);
    (void)_LX5_CP_UdbWriteBlock(record, descriptor, &block, at);
    at = (u16)(at + length);
  }
  _LX5_CP_UdbSealChecksum(record, descriptor);
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbCompatAt, _LX5_CP_UdbCompatId(record));
  _LX5_CP_UdbChanged(record);
  // Has to come after the counter was written, because the remembered values are derived from the
  // stored one.
  ForgetCounters(descriptor);
  return LX5_OK;
}

// Ends in one of three ways: a valid image with entries is kept, one of another main database is
// detached again, and any other is reset. The store works in the host's memory, which must stay
// valid while it is attached.
LX5STATUS _LX5_CP_UdbAttach(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                            LX5CPUdbWriteCallback callback, u8 *memory, u32 size) {
  // Null memory is the way to detach: LX5_ERR_NO_UDB then reports the new state, not a failed
  // call.
  if (memory == nullptr) {
    descriptor->image.set(nullptr);
    _LX5_CP_UdbChanged(record);
    return LX5_ERR_NO_UDB;
  }
  u16 imageSize = (u16)(size & 0xFFFF);
  // Nothing has been set yet, so a refused size leaves an earlier image attached.
  if (imageSize < LX5CPUdbMinSize) return LX5_ERR_BUFFER_SIZE;
  descriptor->image.set(memory);
  descriptor->imageSize = imageSize;
  descriptor->writeCallback.set(callback);
  descriptor->searchRangeEnd = LX5CPNoId;
  descriptor->searchEntriesLeft = 0;

  bool overLong = false;
  // A valid image without entries goes to the reset as well. It holds no ids that could belong to
  // another database, so it is given the current compatibility id and isn't detached.
  if (_LX5_CP_UdbValidateImage(descriptor, imageSize, &overLong) &&
      _LX5_CP_UdbEntryTotal(descriptor) != 0) {
    LX5STATUS status = LX5_CP_CheckUdbCompat(record, descriptor);
    _LX5_CP_UdbChanged(record);
    // After a mismatch the image is already null, so its counter can't be read.
    if (status == LX5_OK) ForgetCounters(descriptor);
    return status;
  }
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbSizeAt, imageSize);
  // The reset reads this counter and adds 1; the zero keeps whatever the unusable memory held out
  // of it, so a fresh store starts at 1.
  _LX5_CP_UdbWriteU32(record, descriptor, LX5CPUdbUpdateAt, 0);
  LX5STATUS status = _LX5_CP_UdbResetImage(record, descriptor);
  // A file whose checksum holds but whose entries no reader can hold is reported as damaged
  // (it has been reset, so the store works on).
  if (status == LX5_OK && overLong) return LX5_ERR_CORRUPT;
  return status;
}

LX5STATUS LX5CPUdbActivate(LX5CPEngineRecord *record, LX5CPUdbWriteCallback callback, u8 *memory,
                           u32 size) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  return status != LX5_OK ? status
                          : _LX5_CP_UdbAttach(record, &record->udb, callback, memory, size);
}

LX5STATUS LX5CPMdbActivate(LX5CPEngineRecord *record, LX5CPUdbWriteCallback callback, u8 *memory,
                           u32 size) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  return status != LX5_OK ? status
                          : _LX5_CP_UdbAttach(record, &record->mdb, callback, memory, size);
}

LX5STATUS LX5CPUdbReset(LX5CPEngineRecord *record) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  return status != LX5_OK ? status : _LX5_CP_UdbResetImage(record, &record->udb);
}

LX5STATUS LX5CPMdbReset(LX5CPEngineRecord *record) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  return status != LX5_OK ? status : _LX5_CP_UdbResetImage(record, &record->mdb);
}
