// The header check of a Chinese database image: the image is obtained (main database),
// then its type, layout version, magic, language, category id and content kind are judged.
#include "chinese/cp_ldb.h"

namespace {

const u16 kMaxNewerLayouts = 16;

struct OptionalField {
  u32 offset;
  u32 width;
};

const OptionalField kOptionalFields[] = {
    {LX5CPHdrSbi, 4},        {LX5CPHdrCangjie, 4},          {LX5CPHdrST, 4},
    {LX5CPHdrCategoryId, 2}, {LX5CPHdrCategoryRevision, 2}, {LX5CPHdrNlm, 4},
};

// The image holds the fixed header bytes, its stated header and every optional field the
// header size reaches.
bool HeaderFits(const LX5CPLdbSlot *slot) {
  if (slot->size < LX5CPHdrFixedBytes) return false;
  u32 headerSize = LX5_CP_LdbReadWord(slot, LX5CPHdrSize);
  if (headerSize > slot->size) return false;
  for (const OptionalField &field : kOptionalFields) {
    if (headerSize > field.offset && field.offset + field.width > slot->size) return false;
  }
  return true;
}

}  // namespace

u32 _LX5_CP_OptionalField(const LX5CPLdbSlot *slot, u16 headerSize, u32 offset, u32 width) {
  // Bytes 0-104 are always read; a field after them only when the header reaches past it.
  if (offset >= LX5CPHdrFixedBytes && headerSize <= offset) return 0;
  return width == 2 ? LX5_CP_LdbReadWord(slot, offset) : LX5_CP_LdbReadDWord(slot, offset);
}

LX5STATUS _LX5_CP_CheckLayoutVersion(u16 version, u16 expected, u16 acceptedNewer) {
  if (version == expected) return LX5_OK;
  if (version < expected || version - expected > kMaxNewerLayouts) return LX5_ERR_DB_INVALID;
  u16 newer = (u16)(version - expected);
  return (acceptedNewer >> (newer - 1)) & 1 ? LX5_OK : LX5_ERR_DB_INVALID;
}

LX5STATUS LX5_CP_CheckLdb(LX5CPEngineRecord *record, u8 position, u16 categoryId) {
  LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  if (position == 0) {
    // The callback reads the category id being opened: slot 0's for this call.
    u16 opening = record->categoryId;
    record->categoryId = slot->categoryId;
    LX5STATUS status = LX5_CP_InitDirectLdbAccess(record, 0);
    record->categoryId = opening;
    if (status != LX5_OK) return status;
  }
  if (!HeaderFits(slot)) return LX5_ERR_CORRUPT;

  u8 type = LX5_CP_LdbReadByte(slot, LX5CPHdrType);
  if (type == 0) return LX5_ERR_NOT_AVAILABLE;
  if (type != LX5CPDbType) return LX5_ERR_DB_TYPE;
  LX5STATUS status =
      _LX5_CP_CheckLayoutVersion(LX5_CP_LdbReadWord(slot, LX5CPHdrLayout), LX5CPLayoutVersion, 0);
  if (status != LX5_OK) return status;
  if (LX5_CP_LdbReadWord(slot, LX5CPHdrMagic) != LX5CPMagic) return LX5_ERR_DB_VERSION;
  u32 language = LX5_CP_LdbReadByte(slot, LX5CPHdrLanguageLow) +
                 256u * LX5_CP_LdbReadByte(slot, LX5CPHdrLanguageHigh);
  if (language != record->ldbNumber) return LX5_ERR_LANGUAGE;

  u16 headerSize = LX5_CP_LdbReadWord(slot, LX5CPHdrSize);
  if (headerSize > LX5CPHdrCategoryId) {
    u16 stored = LX5_CP_LdbReadWord(slot, LX5CPHdrCategoryId);
    if (stored != categoryId) return LX5_ERR_CP_DB_VERSION;
    if (position != 0 && stored < LX5CPFirstCategoryId) return LX5_ERR_CP_DB_VERSION;
    if (position == 0 && stored != 0) return LX5_ERR_CP_DB_VERSION;
  }
  if (LX5_CP_LdbReadByte(slot, LX5CPHdrContentKind) != LX5CPContentKind) {
    return LX5_ERR_DB_KIND;
  }
  return LX5_OK;
}
