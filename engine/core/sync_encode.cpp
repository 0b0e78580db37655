// Encoding of one change event from its record: the payload from offset 2 in the order of
// its type, then the type and the total length in the first two bytes.
#include <string.h>

#include "core/lx5_byte_io.h"
#include "core/lx5_sync.h"

namespace {

// Writes a typed change record as bytes that the decoder can read back. The public function checks
// the capacity once, then the payload switch picks the writer for the type, and each writer moves
// the shared position on from 2. The writers do no bounds checks of their own and rely on that
// capacity check and on the count limits. Type and length go in last, because the total is known
// only after the payload, so a refused record leaves both header bytes and the caller's length
// unchanged.
u32 writeUnits(u8 *out, u32 pos, const u16 *units, u32 count) {
  for (u32 i = 0; i < count; ++i) pos = _LX5_WriteU16(out, pos, units[i]);
  return pos;
}

LX5STATUS encodeCategory(const LX5SyncCategoryData &in, u8 *out, u32 *pos) {
  // Both counts are tested before the first write, so a refused category puts nothing in the
  // buffer.
  if (in.bNameLength > LX5SyncMaxNameUnits || in.bDescriptionLength > LX5SyncMaxDescriptionUnits) {
    return LX5_ERR_RANGE;
  }
  u32 p = _LX5_WriteU16(out, *pos, in.wId);
  p = _LX5_WriteFloat(out, p, in.fW);
  p = _LX5_WriteU32(out, p, in.dwX);
  p = _LX5_WriteFloat(out, p, in.fY);
  p = _LX5_WriteU32(out, p, in.dwZ);
  p = _LX5_WriteU8(out, p, in.bState);
  p = _LX5_WriteU8(out, p, in.bNameLength);
  p = writeUnits(out, p, in.wName, in.bNameLength);
  // This byte's place depends on the name: starting from 2, a name of 3 units puts it at offset
  // 28. A description of 2 units then ends the event at 33 bytes.
  p = _LX5_WriteU8(out, p, in.bDescriptionLength);
  *pos = writeUnits(out, p, in.wDescription, in.bDescriptionLength);
  return LX5_OK;
}

LX5STATUS encodeWord(const LX5SyncWordData &in, u8 *out, u32 *pos) {
  if (in.bLength > LX5SyncMaxWordUnits) return LX5_ERR_RANGE;
  u32 p = _LX5_WriteU16(out, *pos, in.wCategory);
  p = _LX5_WriteU16(out, p, in.wLanguage);
  p = _LX5_WriteU16(out, p, in.wFrequency);
  // The signed class is stored as its byte pattern, so -1 goes out as 0xFF and the decoder's cast
  // restores it.
  p = _LX5_WriteU8(out, p, (u8)in.iClass);
  // The unit count must come right before the units, as the decoder checks the event's size
  // against it. A word of 5 units ends at position 20.
  p = _LX5_WriteU8(out, p, in.bLength);
  *pos = writeUnits(out, p, in.wUnits, in.bLength);
  return LX5_OK;
}

LX5STATUS encodePhrase(const LX5SyncPhraseData &in, u8 *out, u32 *pos) {
  // Each array has its own limit, and either one exceeded refuses the whole phrase.
  if (in.bCharCount > LX5SyncMaxPhraseChars || in.bCodeCount > LX5SyncMaxSpellCodes) {
    return LX5_ERR_RANGE;
  }
  u32 p = _LX5_WriteU16(out, *pos, in.wValue1);
  p = _LX5_WriteU16(out, p, in.wLanguage);
  p = _LX5_WriteU16(out, p, in.wValue2);
  p = _LX5_WriteU8(out, p, in.bValue3);
  p = _LX5_WriteU8(out, p, in.bValue4);
  p = _LX5_WriteU8(out, p, in.bCharCount);
  p = _LX5_WriteU8(out, p, in.bCodeCount);
  p = writeUnits(out, p, in.wChars, in.bCharCount);
  // The codes are single bytes and need no byte order handling, so they are copied as a block
  // behind the characters. With 2 characters and 5 codes, p is 16 here and the event ends at 21.
  memcpy(out + p, in.bCodes, in.bCodeCount);
  *pos = p + in.bCodeCount;
  return LX5_OK;
}

// Has no status because no field has a variable length; starting from 2 it ends at 18, the exact
// size the decoder demands.
u32 encodeCount(const LX5SyncCountData &in, u8 *out, u32 pos) {
  pos = _LX5_WriteU8(out, pos, in.bOrder);
  pos = _LX5_WriteU32(out, pos, in.dwContextHash);
  pos = _LX5_WriteU32(out, pos, in.dwWordHash);
  pos = _LX5_WriteU16(out, pos, in.wCategory);
  pos = _LX5_WriteU16(out, pos, in.wLanguage);
  pos = _LX5_WriteU16(out, pos, in.wCount);
  return _LX5_WriteU8(out, pos, in.bWordFlag);
}

// The case must match the union member that the caller filled, since dwType alone decides which
// one is read. The position is left as it was when a type or count is refused.
LX5STATUS encodePayload(const LX5SyncEvent &in, u8 *out, u32 *pos) {
  const auto &u = in.u;
  switch (in.dwType) {
    case LX5SyncNested:
      if (u.nested.bLength > LX5SyncMaxNestedBytes) return LX5_ERR_RANGE;
      memcpy(out + *pos, u.nested.bBytes, u.nested.bLength);
      *pos += u.nested.bLength;
      return LX5_OK;
    case LX5SyncCategory:
      return encodeCategory(u.category, out, pos);
    case LX5SyncAddWord:
    // The additive and the Max form share one payload and differ only in the type byte, which is
    // why a stream can be retyped in place.
    case LX5SyncAddWordMax:
      return encodeWord(u.word, out, pos);
    case LX5SyncDeleteWord:
      if (u.deletion.bLength > LX5SyncMaxWordUnits) return LX5_ERR_RANGE;
      *pos = _LX5_WriteU8(out, *pos, u.deletion.bLength);
      *pos = writeUnits(out, *pos, u.deletion.wUnits, u.deletion.bLength);
      return LX5_OK;
    case LX5SyncWordUsed:
    case LX5SyncLowerCount:
    case LX5SyncWordUsedMax:
      *pos = encodeCount(u.count, out, *pos);
      return LX5_OK;
    case LX5SyncRemoveEntry:
      *pos = _LX5_WriteU32(out, *pos, u.entry.dwWordHash);
      *pos = _LX5_WriteU16(out, *pos, u.entry.wCategory);
      *pos = _LX5_WriteU16(out, *pos, u.entry.wLanguage);
      return LX5_OK;
    case LX5SyncWordClass:
      *pos = _LX5_WriteU32(out, *pos, u.wordClass.dwWordHash);
      *pos = _LX5_WriteU16(out, *pos, u.wordClass.wCategory);
      *pos = _LX5_WriteU16(out, *pos, u.wordClass.wLanguage);
      *pos = _LX5_WriteU8(out, *pos, (u8)u.wordClass.iClass);
      return LX5_OK;
    case LX5SyncReset:
      // A reset has no payload, so the event is just its 2 header bytes.
      return LX5_OK;
    case LX5SyncDeleteCategory:
      *pos = _LX5_WriteU16(out, *pos, u.categoryId.wCategory);
      return LX5_OK;
    case LX5SyncDeleteLanguage:
      *pos = _LX5_WriteU16(out, *pos, u.language.wLanguage);
      return LX5_OK;
    case LX5SyncDeleteCategoryLanguage:
      *pos = _LX5_WriteU16(out, *pos, u.categoryLanguage.wCategory);
      *pos = _LX5_WriteU16(out, *pos, u.categoryLanguage.wLanguage);
      return LX5_OK;
    case LX5SyncPhrase:
      return encodePhrase(u.phrase, out, pos);
    case LX5SyncScannedText:
      *pos = _LX5_WriteU32(out, *pos, u.text.dwHash);
      return LX5_OK;
    default:
      return LX5_ERR_FAIL;
  }
}

}  // namespace

LX5STATUS LX5_SYNC_ConvertStructToEvent(const LX5SyncEvent *in, u8 *out, u32 capacity,
                                        u32 *length) {
  // The full maximum is required even for a short event, because the size is not worked out before
  // writing begins.
  if (out == nullptr || length == nullptr || in == nullptr || capacity < LX5SyncMaxEventBytes) {
    return LX5_ERR_PARAM;
  }
  u32 pos = 2;
  LX5STATUS status = encodePayload(*in, out, &pos);
  if (status != LX5_OK) return status;
  out[0] = (u8)in->dwType;
  // The total includes the 2 header bytes and must fit in this one byte; a reader uses it to find
  // the next event.
  out[1] = (u8)pos;
  *length = pos;
  return LX5_OK;
}
