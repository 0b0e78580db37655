// The checksum of a Chinese database image (the 65599 hash of every byte but the stored
// checksum) and the public validation that tests it without opening the database.
#include "chinese/cp_ldb.h"
#include "core/lx5_hash_step.h"

namespace {

const u32 kChecksumEnd = LX5CPHdrChecksum + 2;

}  // namespace

u32 _LX5_CP_LdbHashBytes(const LX5CPLdbSlot *slot, u32 hash, u32 offset, u32 count) {
  if (offset >= slot->size) return hash;
  u32 end = count < slot->size - offset ? offset + count : slot->size;
  for (u32 i = offset; i < end; ++i) hash = lx5HashStep(hash, LX5_CP_LdbReadByte(slot, i));
  return hash;
}

LX5STATUS _LX5_CP_LdbVerifyChecksum(const LX5CPLdbSlot *slot) {
  if (slot->size < kChecksumEnd) return LX5_ERR_CORRUPT;
  u16 stored = LX5_CP_LdbReadWord(slot, LX5CPHdrChecksum);
  if (stored == 0) return LX5_ERR_NOT_AVAILABLE;
  u32 hash = _LX5_CP_LdbHashBytes(slot, 0, 0, LX5CPHdrChecksum);
  hash = _LX5_CP_LdbHashBytes(slot, hash, kChecksumEnd, slot->size - kChecksumEnd);
  return (u16)hash == stored ? LX5_OK : LX5_ERR_CORRUPT;
}

LX5STATUS LX5CPLdbValidate(LX5CPEngineRecord *record, u32 ldbNumber,
                           LX5CPLdbReadCallback callback) {
  LX5STATUS status = _LX5_CP_CheckRecord(record);
  if (status != LX5_OK) return status;
  if (ldbNumber < LX5CPLdbFirst || ldbNumber > LX5CPLdbTraditional) return LX5_ERR_LANGUAGE;
  if (callback == nullptr) return LX5_ERR_PARAM;

  LX5CPLdbReadCallback savedCallback = record->readCallback.get();
  u32 savedNumber = record->ldbNumber;
  u16 savedCategory = record->categoryId;
  LX5CPLdbSlot *main = _LX5_CP_Slot(record, 0);
  const u8 *savedBase = main->base.get();
  u32 savedSize = main->size;

  record->ldbNumber = ldbNumber;
  record->readCallback.set(callback);
  record->categoryId = 0;
  status = LX5_CP_InitDirectLdbAccess(record, 0);
  if (status == LX5_OK) status = _LX5_CP_LdbVerifyChecksum(main);

  record->readCallback.set(savedCallback);
  record->ldbNumber = savedNumber;
  // An open database keeps working: its image is served again, or kept when that fails.
  if (savedCallback == nullptr || LX5_CP_InitDirectLdbAccess(record, 0) != LX5_OK) {
    main->base.set(savedBase);
    main->size = savedSize;
  }
  record->categoryId = savedCategory;
  return status;
}
