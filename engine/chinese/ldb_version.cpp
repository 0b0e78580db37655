// The version of an open Chinese database: the version record read from its header and
// the version text built from it.
#include "chinese/cp_ldb.h"
#include "core/lx5_base.h"

namespace {

// Room the caller must offer, in u16 units, whatever the text needs. The longest text takes 52: 45
// up to the category revision, then 5 for " ALMv" and 2 hex digits.
const u16 kVersionCapacity = 100;
// Offset just past the two-byte category revision; an image must reach this far before the
// category words are read.
const u32 kCategoryFieldsEnd = LX5CPHdrCategoryRevision + 2;

// Appends at buffer[count] without a bounds check, so the capacity test must come before the first
// write. No terminator is added.
struct TextOut {
  u16 *buffer;
  u16 count;

  void text(const char *s) {
    while (*s != '\0') buffer[count++] = (u8)*s++;
  }
  void hex(u8 value) {
    _LX5_PutHexByte(value, buffer + count);
    count += 2;
  }
};

}  // namespace

// Returns before touching the output when no slot holds the category or its content kind is 0.
LX5STATUS LX5_CP_ReadLdbVersion(const LX5CPEngineRecord *record, u16 categoryId,
                                LX5CPLdbVersion *version) {
  u8 position = _LX5_CP_FindCatSlot(record, categoryId);
  if (position == LX5CPNoIndex) return LX5_ERR_CP_DB_VERSION;
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  if (LX5_CP_LdbReadByte(slot, LX5CPHdrContentKind) == 0) return LX5_ERR_NOT_INITIALISED;
  version->revision = LX5_CP_LdbReadByte(slot, LX5CPHdrRevision);
  version->type = LX5_CP_LdbReadByte(slot, LX5CPHdrType);
  version->languageLow = LX5_CP_LdbReadByte(slot, LX5CPHdrLanguageLow);
  version->languageHigh = LX5_CP_LdbReadByte(slot, LX5CPHdrLanguageHigh);
  version->byte47 = LX5_CP_LdbReadByte(slot, LX5CPHdrByte47);
  for (u32 i = 0; i < 4; ++i) {
    version->content[i] = LX5_CP_LdbReadByte(slot, LX5CPHdrContentVersion + i);
  }
  // Read whatever the header size says, but never past a short image.
  bool hasCategoryFields = slot->size >= kCategoryFieldsEnd;
  // Both category fields depend on the same size test, so a short image gives 0 for each and the
  // text shows "C0000.0000".
  version->categoryId = hasCategoryFields ? LX5_CP_LdbReadWord(slot, LX5CPHdrCategoryId) : 0;
  version->categoryRevision =
      hasCategoryFields ? LX5_CP_LdbReadWord(slot, LX5CPHdrCategoryRevision) : 0;
  u16 headerSize = LX5_CP_LdbReadWord(slot, LX5CPHdrSize);
  u32 nlm = _LX5_CP_OptionalField(slot, headerSize, LX5CPHdrNlm, 4);
  // A zero offset means the header has no such field. -1 marks that, which keeps a stored version
  // of 0 distinct and still printed.
  version->nlmVersion = nlm != 0 ? LX5_CP_LdbReadByte(slot, nlm) : -1;
  return LX5_OK;
}

// Buffer and length are written only once every check and the header read have succeeded; length
// counts units.
LX5STATUS LX5CPLdbGetVersion(LX5CPEngineRecord *record, u16 categoryId, u16 *buffer, u16 capacity,
                             u16 *length) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (buffer == nullptr || length == nullptr) return LX5_ERR_NULL;
  if (capacity < kVersionCapacity) return LX5_ERR_OUTPUT_SMALL;
  LX5CPLdbVersion version;
  status = LX5_CP_ReadLdbVersion(record, categoryId, &version);
  if (status != LX5_OK) return status;

  // "KV4 LDB Taa.bb Lcc.dd Vff.gg.hh.ii Cjjjj.kkkk", then " ALMv" and the model's version.
  TextOut out{buffer, 0};
  out.text("KV4 LDB T");
  out.hex(version.type);
  out.text(".");
  out.hex(version.revision);
  out.text(" L");
  out.hex(version.languageLow);
  out.text(".");
  out.hex(version.languageHigh);
  out.text(" V");
  for (u32 i = 0; i < 4; ++i) {
    if (i != 0) out.text(".");
    out.hex(version.content[i]);
  }
  out.text(" C");
  // High byte first, so category id 256 (0x0100) prints as "01" then "00".
  out.hex((u8)(version.categoryId >> 8));
  out.hex((u8)version.categoryId);
  out.text(".");
  out.hex((u8)(version.categoryRevision >> 8));
  out.hex((u8)version.categoryRevision);
  if (version.nlmVersion >= 0) {
    out.text(" ALMv");
    out.hex((u8)version.nlmVersion);
  }
  *length = out.count;
  return LX5_OK;
}
