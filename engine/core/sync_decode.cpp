// Decoding of one change event into its record. Every field is read only once the event's
// length byte covers it, and the length byte only once the caller's buffer covers the event.
#include <string.h>

#include "core/lx5_byte_io.h"
#include "core/lx5_sync.h"

namespace {

// Turns one binary change event into a typed record. The entry point takes the event's size from
// its second byte, stores the type and passes the bytes to the decoder for that type's layout.
// Decoders start at offset 2 and carry a running position from read to read, so the order of the
// reads is the wire format. A failed decode can leave the record partly filled, so its fields
// count only after LX5_OK.
const u32 kCategoryFixedBytes = 24;  // type, length, id, W, X, Y, Z, state and N
const u32 kWordFixedBytes = 10;
const u32 kDeleteFixedBytes = 3;
const u32 kCountBytes = 18;
const u32 kEntryBytes = 10;
const u32 kClassBytes = 11;
const u32 kPhraseFixedBytes = 12;
const u32 kTextBytes = 6;

// Takes the position by value and returns nothing, so a caller with more fields to read must
// advance its own position by two bytes per unit.
void readUnits(const u8 *event, u32 pos, u16 *units, u32 count) {
  for (u32 i = 0; i < count; ++i) pos = _LX5_ReadU16(event, pos, &units[i]);
}

LX5STATUS decodeCategory(const u8 *event, u32 size, LX5SyncCategoryData *out) {
  if (size < kCategoryFixedBytes) return LX5_ERR_RANGE;
  u32 pos = _LX5_ReadU16(event, 2, &out->wId);
  pos = _LX5_ReadFloat(event, pos, &out->fW);
  pos = _LX5_ReadU32(event, pos, &out->dwX);
  pos = _LX5_ReadFloat(event, pos, &out->fY);
  pos = _LX5_ReadU32(event, pos, &out->dwZ);
  pos = _LX5_ReadU8(event, pos, &out->bState);
  pos = _LX5_ReadU8(event, pos, &out->bNameLength);
  // The limit is tested before the copy, because the count comes straight from the event and may
  // be any value up to 255.
  if (out->bNameLength > LX5SyncMaxNameUnits) return LX5_ERR_RANGE;
  // The extra byte is the description's length, which follows the name. With a name of 3 units,
  // pos is 22 and the event needs at least 22 + 6 + 1 = 29 bytes.
  if (size < pos + 2u * out->bNameLength + 1) return LX5_ERR_RANGE;
  readUnits(event, pos, out->wName, out->bNameLength);
  pos += 2u * out->bNameLength;
  pos = _LX5_ReadU8(event, pos, &out->bDescriptionLength);
  if (out->bDescriptionLength > LX5SyncMaxDescriptionUnits) return LX5_ERR_RANGE;
  // Nothing may follow the description. After a name of 3 units pos is 29, so a description of 2
  // units needs a size of exactly 33.
  if (size != pos + 2u * out->bDescriptionLength) return LX5_ERR_RANGE;
  readUnits(event, pos, out->wDescription, out->bDescriptionLength);
  return LX5_OK;
}

LX5STATUS decodeWord(const u8 *event, u32 size, LX5SyncWordData *out) {
  if (size < kWordFixedBytes) return LX5_ERR_FAIL;
  u8 wordClass;
  u32 pos = _LX5_ReadU16(event, 2, &out->wCategory);
  pos = _LX5_ReadU16(event, pos, &out->wLanguage);
  pos = _LX5_ReadU16(event, pos, &out->wFrequency);
  pos = _LX5_ReadU8(event, pos, &wordClass);
  pos = _LX5_ReadU8(event, pos, &out->bLength);
  // The class travels as an unsigned byte and is signed in the record, so 0xFF becomes -1.
  out->iClass = (i8)wordClass;
  // A word of 5 units must give exactly 10 + 10 = 20 bytes. A mismatch is LX5_ERR_FAIL, while a
  // consistent event with too long a word is LX5_ERR_RANGE.
  if (size != pos + 2u * out->bLength) return LX5_ERR_FAIL;
  if (out->bLength > LX5SyncMaxWordUnits) return LX5_ERR_RANGE;
  readUnits(event, pos, out->wUnits, out->bLength);
  return LX5_OK;
}

LX5STATUS decodeDelete(const u8 *event, u32 size, LX5SyncDeleteData *out) {
  if (size < kDeleteFixedBytes) return LX5_ERR_FAIL;
  u32 pos = _LX5_ReadU8(event, 2, &out->bLength);
  // The length byte at offset 2 is followed directly by the units, so 4 units make an event of 3 +
  // 8 = 11 bytes.
  if (size != pos + 2u * out->bLength) return LX5_ERR_FAIL;
  if (out->bLength > LX5SyncMaxWordUnits) return LX5_ERR_RANGE;
  readUnits(event, pos, out->wUnits, out->bLength);
  return LX5_OK;
}

LX5STATUS decodeCount(const u8 *event, u32 size, LX5SyncCountData *out) {
  // The layout has no variable part: 2 header bytes, 1 for the order, 8 for the two hashes, 6 for
  // three u16 fields and 1 for the flag.
  if (size != kCountBytes) return LX5_ERR_FAIL;
  u32 pos = _LX5_ReadU8(event, 2, &out->bOrder);
  pos = _LX5_ReadU32(event, pos, &out->dwContextHash);
  pos = _LX5_ReadU32(event, pos, &out->dwWordHash);
  pos = _LX5_ReadU16(event, pos, &out->wCategory);
  pos = _LX5_ReadU16(event, pos, &out->wLanguage);
  pos = _LX5_ReadU16(event, pos, &out->wCount);
  _LX5_ReadU8(event, pos, &out->bWordFlag);
  return LX5_OK;
}

LX5STATUS decodeEntry(const u8 *event, u32 size, LX5SyncEntryData *out) {
  if (size != kEntryBytes) return LX5_ERR_FAIL;
  u32 pos = _LX5_ReadU32(event, 2, &out->dwWordHash);
  pos = _LX5_ReadU16(event, pos, &out->wCategory);
  _LX5_ReadU16(event, pos, &out->wLanguage);
  return LX5_OK;
}

// The class event's length byte is not compared, but it must hold the fields.
LX5STATUS decodeClass(const u8 *event, u32 size, LX5SyncClassData *out) {
  // Bytes beyond the eleventh are accepted and ignored, unlike in the count and entry events.
  if (size < kClassBytes) return LX5_ERR_FAIL;
  u8 wordClass;
  u32 pos = _LX5_ReadU32(event, 2, &out->dwWordHash);
  pos = _LX5_ReadU16(event, pos, &out->wCategory);
  pos = _LX5_ReadU16(event, pos, &out->wLanguage);
  _LX5_ReadU8(event, pos, &wordClass);
  out->iClass = (i8)wordClass;
  return LX5_OK;
}

LX5STATUS decodePhrase(const u8 *event, u32 size, LX5SyncPhraseData *out) {
  if (size < kPhraseFixedBytes) return LX5_ERR_RANGE;
  u32 pos = _LX5_ReadU16(event, 2, &out->wValue1);
  pos = _LX5_ReadU16(event, pos, &out->wLanguage);
  pos = _LX5_ReadU16(event, pos, &out->wValue2);
  pos = _LX5_ReadU8(event, pos, &out->bValue3);
  pos = _LX5_ReadU8(event, pos, &out->bValue4);
  pos = _LX5_ReadU8(event, pos, &out->bCharCount);
  pos = _LX5_ReadU8(event, pos, &out->bCodeCount);
  // Both counts are checked before either array is filled, since the codes' position depends on
  // the character count.
  if (out->bCharCount > LX5SyncMaxPhraseChars || out->bCodeCount > LX5SyncMaxSpellCodes) {
    return LX5_ERR_RANGE;
  }
  // Characters take two bytes and codes one, so 2 characters and 5 codes need 12 + 4 + 5 = 21
  // bytes.
  if (size != pos + 2u * out->bCharCount + out->bCodeCount) return LX5_ERR_RANGE;
  readUnits(event, pos, out->wChars, out->bCharCount);
  pos += 2u * out->bCharCount;
  memcpy(out->bCodes, event + pos, out->bCodeCount);
  return LX5_OK;
}

// Types 40 to 43: fixed lengths, u16 fields from offset 2.
LX5STATUS decodeFixed(const u8 *event, u32 size, u32 expected, u16 *first, u16 *second) {
  // A null target means that the type lacks that field; the expected size passed by the caller
  // must cover each field that is asked for.
  if (size != expected) return LX5_ERR_FAIL;
  if (first != nullptr) _LX5_ReadU16(event, 2, first);
  if (second != nullptr) _LX5_ReadU16(event, 4, second);
  return LX5_OK;
}

}  // namespace

LX5STATUS LX5_SYNC_ConvertEventToStruct(const u8 *event, u32 length, LX5SyncEvent *out) {
  if (event == nullptr || out == nullptr || length < 2) return LX5_ERR_PARAM;
  // The length byte must describe a whole event inside the buffer.
  u32 size = event[1];
  // The buffer may hold more than this event. With length 30 and a length byte of 12, only the
  // first 12 bytes are decoded.
  if (size < 2 || size > length) return LX5_ERR_PARAM;
  out->dwType = event[0];
  switch (out->dwType) {
    case LX5SyncNested:
      // The nested bytes are copied without being interpreted; a size of 2 gives an empty payload.
      out->u.nested.bLength = (u8)(size - 2);
      memcpy(out->u.nested.bBytes, event + 2, size - 2);
      return LX5_OK;
    case LX5SyncCategory:
      return decodeCategory(event, size, &out->u.category);
    case LX5SyncAddWord:
    case LX5SyncAddWordMax:
      return decodeWord(event, size, &out->u.word);
    case LX5SyncDeleteWord:
      return decodeDelete(event, size, &out->u.deletion);
    case LX5SyncWordUsed:
    case LX5SyncLowerCount:
    case LX5SyncWordUsedMax:
      return decodeCount(event, size, &out->u.count);
    case LX5SyncRemoveEntry:
      return decodeEntry(event, size, &out->u.entry);
    case LX5SyncWordClass:
      return decodeClass(event, size, &out->u.wordClass);
    case LX5SyncReset:
      return decodeFixed(event, size, 2, nullptr, nullptr);
    case LX5SyncDeleteCategory:
      return decodeFixed(event, size, 4, &out->u.categoryId.wCategory, nullptr);
    case LX5SyncDeleteLanguage:
      return decodeFixed(event, size, 4, &out->u.language.wLanguage, nullptr);
    case LX5SyncDeleteCategoryLanguage:
      return decodeFixed(event, size, 6, &out->u.categoryLanguage.wCategory,
                         &out->u.categoryLanguage.wLanguage);
    case LX5SyncPhrase:
      return decodePhrase(event, size, &out->u.phrase);
    case LX5SyncScannedText:
      // Only the hash is decoded, and a longer event is still accepted.
      if (size < kTextBytes) return LX5_ERR_FAIL;
      _LX5_ReadU32(event, 2, &out->u.text.dwHash);
      return LX5_OK;
    default:
      return LX5_ERR_FAIL;
  }
}

// Peeks at the type without validating the event, so a returned type does not mean that the event
// will decode.
u8 LX5_SYNC_GetEventType(const u8 *event, u32 length) {
  if (event == nullptr || length < 2) return LX5SyncNoType;
  return event[0];
}

// Returns the raw length byte, which can be below 2 or larger than the buffer; a caller stepping
// through events must check it first. A buffer too short for a header gives 0.
u8 LX5_SYNC_GetEventSize(const u8 *event, u32 length) {
  if (event == nullptr || length < 2) return 0;
  return event[1];
}
