// Engine-internal access to Chinese database images: the in-place readers, the header
// check, the bounds check, the slot cache, the checksum test and the version record.
#ifndef KV4_CP_LDB_H
#define KV4_CP_LDB_H

#include "chinese/cp_internal.h"
#include "core/lx5_byte_io.h"

// Header fields of a Chinese database image.
enum {
  LX5CPHdrRevision = 32,
  LX5CPHdrType = 33,
  LX5CPHdrLayout = 34,
  LX5CPHdrMagic = 36,
  LX5CPHdrChecksum = 38,
  LX5CPHdrLanguageLow = 40,
  LX5CPHdrLanguageHigh = 41,
  LX5CPHdrContentVersion = 42,
  LX5CPHdrContentKind = 46,
  LX5CPHdrByte47 = 47,
  LX5CPHdrSize = 48,
  LX5CPHdrBpmf = 50,
  LX5CPHdrPinyin = 54,
  LX5CPHdrPhrase = 58,
  LX5CPHdrStroke = 62,
  LX5CPHdrPidToSid = 66,
  LX5CPHdrSidToPid = 70,
  LX5CPHdrUnicodeTable = 74,
  LX5CPHdrUnicodeIndex = 78,
  LX5CPHdrFreq = 82,
  LX5CPHdrContextCommon = 86,
  LX5CPHdrStartCommon = 90,
  LX5CPHdrSmartPunct = 94,
  LX5CPHdrName = 98,
  LX5CPHdrSymbolCount = 102,
  LX5CPHdrFurtherCount = 103,
  LX5CPHdrSbi = 105,
  LX5CPHdrCangjie = 109,
  LX5CPHdrST = 113,
  LX5CPHdrCategoryId = 117,
  LX5CPHdrCategoryRevision = 119,
  LX5CPHdrNlm = 121,
  LX5CPHdrFixedBytes = 105,  // bytes 0-104 are always read
  LX5CPDbType = 10,
  LX5CPLayoutVersion = 6,
  LX5CPMagic = 40110,
  LX5CPContentKind = 2,
  LX5CPFirstCategoryId = 256,
  LX5CPCangjieHeaderBytes = 62,
  LX5CPCangjieRecordBytes = 7,
};

// In-place readers at an absolute offset; activation has checked the image holds them.
// Inline, as the searches and walks read through them at every step.
inline u8 LX5_CP_LdbReadByte(const LX5CPLdbSlot *slot, u32 offset) {
  return slot->base.get()[offset];
}
inline u16 LX5_CP_LdbReadWord(const LX5CPLdbSlot *slot, u32 offset) {
  u16 value;
  _LX5_ReadU16(slot->base.get(), offset, &value);
  return value;
}
inline u32 LX5_CP_LdbRead3Byte(const LX5CPLdbSlot *slot, u32 offset) {
  u32 value;
  _LX5_ReadU24(slot->base.get(), offset, &value);
  return value;
}
inline u32 LX5_CP_LdbReadDWord(const LX5CPLdbSlot *slot, u32 offset) {
  u32 value;
  _LX5_ReadU32(slot->base.get(), offset, &value);
  return value;
}
inline LX5STATUS LX5_CP_LdbReadMultiBytes(const LX5CPLdbSlot *slot, u32 offset, u32 length,
                                          const u8 **out) {
  (void)length;
  *out = slot->base.get() + offset;
  return LX5_OK;
}

// Asks the read callback for the image of the slot at that position.
LX5STATUS LX5_CP_InitDirectLdbAccess(LX5CPEngineRecord *record, u8 position);

// Header check of the image at that position (slot 0 obtains it first).
LX5STATUS LX5_CP_CheckLdb(LX5CPEngineRecord *record, u8 position, u16 categoryId);
LX5STATUS _LX5_CP_CheckLayoutVersion(u16 version, u16 expected, u16 acceptedNewer);

// 0 when every block and table the slot's offsets name lies inside the image, else 22;
// the second check covers the phrase list of every Chinese PID once the slot is cached.
LX5STATUS _LX5_CP_CheckLdbBounds(const LX5CPLdbSlot *slot);
LX5STATUS _LX5_CP_CheckPhraseRanges(const LX5CPLdbSlot *slot);

// Fills the slot at that position from its header; 14 for a main database without input.
LX5STATUS LX5_CP_CacheLdbData(LX5CPEngineRecord *record, u8 position);
void _LX5_CP_CacheSTTables(LX5CPEngineRecord *record);
void _LX5_CP_CacheStrokeBlock(LX5CPLdbSlot *slot);
void LX5_CP_LoadSylTable(LX5CPLdbSlot *slot, u32 *pinyinTable, u32 *bpmfTable, u16 *boundaries);

// Checksum of the main database's image.
u32 _LX5_CP_LdbHashBytes(const LX5CPLdbSlot *slot, u32 hash, u32 offset, u32 count);
LX5STATUS _LX5_CP_LdbVerifyChecksum(const LX5CPLdbSlot *slot);

// The header values that the version text shows.
struct LX5CPLdbVersion {
  u8 revision;
  u8 type;
  u8 languageLow;
  u8 languageHigh;
  u8 byte47;
  u8 content[4];
  u16 categoryId;
  u16 categoryRevision;
  i16 nlmVersion;  // -1 without a model
};
LX5STATUS LX5_CP_ReadLdbVersion(const LX5CPEngineRecord *record, u16 categoryId,
                                LX5CPLdbVersion *version);

// The header field at that offset; one after the fixed bytes is 0 when the header is not
// longer than its offset.
u32 _LX5_CP_OptionalField(const LX5CPLdbSlot *slot, u16 headerSize, u32 offset, u32 width);

#endif
