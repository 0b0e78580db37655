// Sync events into the CP MDB: a stream walked event by event, category deletions that reset
// the store and Chinese phrase events that add their phrase to it.
#include "chinese/cp_spelling.h"
#include "core/lx5_sync.h"

namespace {

// Walks a byte stream of sync events and applies each one to the phrase store before the next is
// read, so an error stops the walk and leaves the earlier events applied. A nested event sends its
// own bytes back through the same walk. The deletions check the language where the event names one
// and then reset the whole store. A phrase event is validated in full before the store is called.
const u8 kMaxSyncPhrase = 16;
const u8 kMaxSyncSpelling = 112;

// Only the low byte of the language has to match the database, so 0x0104 and 0x0204 count as the
// same language here.
LX5STATUS AddPhrase(LX5CPEngineRecord *record, const LX5SyncPhraseData &data) {
  if ((data.wLanguage & 0xFF) != (record->ldbNumber & 0xFF)) return LX5_ERR_DB_KIND;
  if (record->mdb.image.get() == nullptr) return LX5_ERR_NO_UDB;
  // The counts come from the event and drive the loops below, so they are bounded first; 16
  // characters and 112 codes still pass.
  if (data.bCharCount > kMaxSyncPhrase || data.bCodeCount > kMaxSyncSpelling) {
    return LX5_ERR_BUFFER_SIZE;
  }
  LX5CPPhrase phrase;
  for (u8 i = 0; i < data.bCharCount; ++i) phrase.chars[i] = data.wChars[i];
  phrase.length = data.bCharCount;
  LX5CPSpell spell;
  spell.length = 0;
  // Outside the phonetic modes the codes are ignored and the phrase goes to the store with a
  // spelling of length 0.
  if (_LX5_CP_IsPhoneticMode(record)) {
    for (u8 i = 0; i < data.bCodeCount; ++i) {
      u16 unit = LX5_CP_InternalSpellCodeToExternal(record, data.bCodes[i]);
      // One code without an external form refuses the whole phrase, so no shortened spelling is
      // stored.
      if (unit == 0) return LX5_ERR_INPUT_INVALID;
      spell.units[spell.length++] = unit;
    }
  }
  return LX5CPMdbAddPhrase(record, &phrase, &spell, 1);
}

LX5STATUS HandleEvent(LX5CPEngineRecord *record, const u8 *event, u32 length) {
  u8 type = LX5_SYNC_GetEventType(event, length);
  // Other types count as handled before any decoding, so the walk steps over them and goes on.
  if (type != LX5SyncNested && type != LX5SyncDeleteCategory && type != LX5SyncDeleteLanguage &&
      type != LX5SyncDeleteCategoryLanguage && type != LX5SyncPhrase) {
    return LX5_OK;
  }
  LX5SyncEvent decoded;
  LX5STATUS status = LX5_SYNC_ConvertEventToStruct(event, length, &decoded);
  if (status != LX5_OK) return status;
  switch (type) {
    case LX5SyncNested:
      // An empty nested stream returns LX5_ERR_NULL, which also ends the outer walk.
      return LX5CPSyncHandleEvents(record, decoded.u.nested.bBytes, decoded.u.nested.bLength);
    case LX5SyncDeleteCategory:
      return LX5CPMdbReset(record);
    case LX5SyncDeleteLanguage:
      if ((decoded.u.language.wLanguage & 0xFF) != (record->ldbNumber & 0xFF)) {
        return LX5_ERR_DB_KIND;
      }
      return LX5CPMdbReset(record);
    case LX5SyncDeleteCategoryLanguage:
      if (decoded.u.categoryLanguage.wLanguage != record->ldbNumber) return LX5_ERR_DB_KIND;
      return LX5CPMdbReset(record);
    default:
      return AddPhrase(record, decoded.u.phrase);
  }
}

}  // namespace

LX5STATUS LX5CPSyncHandleEvents(LX5CPEngineRecord *record, const u8 *events, u32 length) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (events == nullptr || length == 0) return LX5_ERR_NULL;
  for (u32 at = 0; at < length;) {
    u32 left = length - at;
    u8 size = LX5_SYNC_GetEventSize(events + at, left);
    // A size of 0 would keep the loop in place, and one above the bytes left would read past the
    // stream: with 5 bytes left, a size of 6 is refused.
    if (size < 2 || size > left) return LX5_ERR_PARAM;
    status = HandleEvent(record, events + at, size);
    if (status != LX5_OK) return status;
    at += size;
  }
  return LX5_OK;
}

LX5STATUS LX5CPSyncDeleteCategory(LX5CPEngineRecord *record) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  return LX5CPMdbReset(record);
}
