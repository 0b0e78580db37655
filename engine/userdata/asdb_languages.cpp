// The ASDB's per-language records of the database's own substitutions: the language list,
// the enable bitmaps, and their set-up whenever a language database becomes the loaded one.
#include <string.h>

#include "userdata/asdb_store.h"

namespace {

// Lists and records hold just the low byte of a language number, so 0x0109 and 0x0009 share one
// record.
u32 idOf(u32 language) { return language & 0xFF; }

u32 listEntryAt(u32 index) { return AsdbOffLanguageList + 4 * index; }

// Index of the language in the list, or AsdbLanguageCount.
u32 listIndexOf(const u8 *buffer, u32 id) {
  // Free entries hold 0, so asking for id 0 gives the first free one; _LX5AWASDBAddLanguage relies
  // on this.
  for (u32 i = 0; i < AsdbLanguageCount; ++i) {
    if (_LX5AWASDBGet32(buffer, listEntryAt(i)) == id) return i;
  }
  return AsdbLanguageCount;
}

// Writes list entry index, keeping the stored checksum current.
void putListEntry(LX5AWHandle *handle, u32 index, u32 id) {
  u8 *buffer = handle->pState->pASDB;
  u32 old = _LX5AWASDBGet32(buffer, listEntryAt(index));
  // The checksum takes in a list entry by value, so replacing 7 with 9 raises it by 2. The old
  // value must be read before the write.
  u16 sum = (u16)(_LX5AWASDBGet16(buffer, AsdbOffChecksum) - (u16)old + (u16)id);
  _LX5AWASDBPut32(handle, listEntryAt(index), id);
  _LX5AWASDBPut16(handle, AsdbOffChecksum, sum);
}

// The bitmap is summed byte by byte and the enabled count by value, which lets
// _LX5AWASDBDisableLdbEntry correct the checksum without summing the record again.
u16 recordSum(const u8 *buffer, u32 record) {
  u16 sum =
      (u16)(_LX5AWASDBGet16(buffer, record) + _LX5AWASDBGet16(buffer, record + AsdbRecordCount) +
            _LX5AWASDBGet16(buffer, record + AsdbRecordEnabled));
  for (u32 b = 0; b < AsdbBitmapBytes; ++b)
    sum = (u16)(sum + buffer[record + AsdbRecordBitmap + b]);
  return sum;
}

u32 recordIndexOf(u32 record) {
  return (record - AsdbOffLanguageRecords) / AsdbLanguageRecordBytes;
}

// The user shortcuts switch off the database substitutions they stand for.
void shadowByUserEntries(LX5AWHandle *handle, u32 language) {
  // The walk stays valid while bits are cleared, because switching a substitution off writes to
  // the language record and the checksum, not to the ring.
  const u8 *buffer = handle->pState->pASDB;
  AsdbWalk walk = _LX5AWASDBWalkRing(buffer);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWASDBWalkNext(&walk, &at, &kind, &size)) {
    if (kind != AsdbKindEntry) continue;
    u8 header[4];
    _LX5AWASDBReadHeader(buffer, at, header);
    u16 shortcut[AsdbMaxUnits];
    // The length byte can hold up to 255, so it is capped to keep a damaged entry from overrunning
    // the array.
    u16 length = header[2] <= AsdbMaxUnits ? header[2] : (u16)AsdbMaxUnits;
    for (u16 i = 0; i < length; ++i) shortcut[i] = _LX5AWASDBEntryUnit(buffer, at, i);
    u16 index = 0;
    if (_LX5AWLdbASFindLoaded(handle, language, shortcut, length, nullptr, nullptr, &index) ==
        LX5_OK) {
      _LX5AWASDBDisableLdbEntry(handle, language, index);
    }
  }
}

}  // namespace

// Gives the record's offset in the buffer, or 0 for none. Id 0 is turned away first because it
// marks a free record and would otherwise match one.
u32 _LX5AWASDBFindLanguage(const u8 *buffer, u32 language) {
  u32 id = idOf(language);
  if (id == 0) return 0;
  for (u32 i = 0; i < AsdbLanguageCount; ++i) {
    u32 record = _LX5AWASDBLanguageRecordAt(i);
    if (_LX5AWASDBGet32(buffer, record) == id) return record;
  }
  return 0;
}

// Gives a slot index, not an offset; AsdbLanguageCount means that the language has no record and
// none is free.
u32 _LX5AWASDBRecordSlotFor(const u8 *buffer, u32 language) {
  // A language keeps the record it has, so that it never holds two.
  u32 own = _LX5AWASDBFindLanguage(buffer, language);
  if (own != 0) return recordIndexOf(own);
  for (u32 i = 0; i < AsdbLanguageCount; ++i) {
    if (_LX5AWASDBGet32(buffer, _LX5AWASDBLanguageRecordAt(i)) == 0) return i;
  }
  return AsdbLanguageCount;
}

void _LX5AWASDBWriteLanguageRecord(LX5AWHandle *handle, u32 index, u32 id, u16 count, u16 enabled,
                                   const u8 bitmap[AsdbBitmapBytes]) {
  u8 *buffer = handle->pState->pASDB;
  u32 record = _LX5AWASDBLanguageRecordAt(index);
  // The old contents are summed before the writes and the new ones after them, so the stored
  // checksum moves by exactly the difference, whatever a free slot still held.
  u16 sum = (u16)(_LX5AWASDBGet16(buffer, AsdbOffChecksum) - recordSum(buffer, record));
  _LX5AWASDBPut32(handle, record, id);
  _LX5AWASDBPut16(handle, record + AsdbRecordCount, count);
  _LX5AWASDBPut16(handle, record + AsdbRecordEnabled, enabled);
  _LX5AWASDBWrite(handle, buffer + record + AsdbRecordBitmap, bitmap, AsdbBitmapBytes);
  sum = (u16)(sum + recordSum(buffer, record));
  _LX5AWASDBPut16(handle, AsdbOffChecksum, sum);
}

// Puts the language into the list but creates no record; _LX5AWASDBSetupLdbSubstitutions does that
// afterwards. A language already listed keeps its place.
void _LX5AWASDBAddLanguage(LX5AWHandle *handle, u32 language) {
  u8 *buffer = handle->pState->pASDB;
  u32 id = idOf(language);
  if (id == 0 || listIndexOf(buffer, id) < AsdbLanguageCount) return;
  u32 free = listIndexOf(buffer, 0);
  if (free == AsdbLanguageCount) {
    // The least recently activated language gives its record away.
    free = AsdbLanguageCount - 1;
    u32 evicted = _LX5AWASDBFindLanguage(buffer, _LX5AWASDBGet32(buffer, listEntryAt(free)));
    if (evicted != 0) {
      // Just the id is cleared and taken off the checksum. The count, enabled count and bitmap
      // stay in both buffer and sum until _LX5AWASDBWriteLanguageRecord reuses the slot.
      u16 sum = (u16)(_LX5AWASDBGet16(buffer, AsdbOffChecksum) - _LX5AWASDBGet16(buffer, evicted));
      _LX5AWASDBPut32(handle, evicted, 0);
      _LX5AWASDBPut16(handle, AsdbOffChecksum, sum);
    }
  }
  putListEntry(handle, free, id);
}

void _LX5AWASDBLanguageToFront(LX5AWHandle *handle, u32 language) {
  const u8 *buffer = handle->pState->pASDB;
  u32 id = idOf(language);
  u32 index = listIndexOf(buffer, id);
  if (id == 0 || index == AsdbLanguageCount) return;
  // Runs from the back so that no entry is overwritten before it has been copied. Bringing 9 to
  // the front of 3, 5, 9 gives 3, 5, 5, then 3, 3, 5, and finally 9, 3, 5.
  for (u32 i = index; i > 0; --i)
    putListEntry(handle, i, _LX5AWASDBGet32(buffer, listEntryAt(i - 1)));
  putListEntry(handle, 0, id);
}

void _LX5AWASDBLanguageToBack(LX5AWHandle *handle, u32 language) {
  const u8 *buffer = handle->pState->pASDB;
  u32 id = idOf(language);
  u32 index = listIndexOf(buffer, id);
  if (id == 0 || index == AsdbLanguageCount) return;
  u32 last = index;
  // Finds the last entry in use, so the language does not land behind free ones. It changes places
  // with that entry: moving 3 back in 3, 5, 9, 0 gives 9, 5, 3, 0.
  for (u32 i = index + 1; i < AsdbLanguageCount; ++i) {
    if (_LX5AWASDBGet32(buffer, listEntryAt(i)) != 0) last = i;
  }
  u32 other = _LX5AWASDBGet32(buffer, listEntryAt(last));
  putListEntry(handle, index, other);
  putListEntry(handle, last, id);
}

void _LX5AWASDBDisableLdbEntry(LX5AWHandle *handle, u32 language, u32 index) {
  u8 *buffer = handle->pState->pASDB;
  if (buffer == nullptr) return;
  u32 record = _LX5AWASDBFindLanguage(buffer, language);
  // A fresh record has its whole bitmap set, even past the end of a short list, so the count has
  // to bound the index.
  if (record == 0 || index >= _LX5AWASDBGet16(buffer, record + AsdbRecordCount) ||
      index >= AsdbEnableBits) {
    return;
  }
  u32 at = record + AsdbRecordBitmap + index / 8;
  u8 bit = (u8)(1u << (index % 8));
  // Returning for a bit already clear keeps the enabled count from dropping twice for one
  // substitution.
  if ((buffer[at] & bit) == 0) return;
  u8 cleared = (u8)(buffer[at] & ~bit);
  u16 enabled = _LX5AWASDBGet16(buffer, record + AsdbRecordEnabled);
  // The byte loses the bit's value and the enabled count loses 1. Index 10 is bit 2 of byte 1, so
  // the checksum falls by 4 + 1 = 5.
  u16 sum = (u16)(_LX5AWASDBGet16(buffer, AsdbOffChecksum) - bit - 1);
  _LX5AWASDBWrite(handle, buffer + at, &cleared, 1);
  _LX5AWASDBPut16(handle, record + AsdbRecordEnabled, (u16)(enabled - 1));
  _LX5AWASDBPut16(handle, AsdbOffChecksum, sum);
}

u8 _LX5AWASDBLdbEntryEnabled(LX5AWHandle *handle, u32 language, u32 index) {
  const u8 *buffer = handle->pState->pASDB;
  // Without an ASDB nothing can have been switched off; with one, a language without a record gets
  // 0 below.
  if (buffer == nullptr) return 1;
  u32 record = _LX5AWASDBFindLanguage(buffer, language);
  if (record == 0 || index >= _LX5AWASDBGet16(buffer, record + AsdbRecordCount) ||
      index >= AsdbEnableBits) {
    return 0;
  }
  return (u8)((buffer[record + AsdbRecordBitmap + index / 8] >> (index % 8)) & 1);
}

void _LX5AWASDBSetupLdbSubstitutions(LX5AWHandle *handle, u32 ldbNumber, u8 refresh) {
  LX5AWEngineState *state = handle->pState;
  LdbAsHeader &list = state->ldb.asHeader;
  // The old list and cursor are dropped before the first return, since the cursor may hold an
  // index into the previous language's list.
  list = LdbAsHeader{};
  _LX5AWASDBClearCursor(state);
  u8 *buffer = state->pASDB;
  u32 id = idOf(ldbNumber);

  u32 module = 0;
  if (id != 0 && handle->wLdbLoadedMarker == LX5InitMarker) {
    module = _LX5AWLdbFindModule(handle, LdbModuleAS);
    // The module header holds the list's place and count; a shorter module holds no list.
    if (module != 0 && _LX5AWLdbModuleLength(handle, module) < 14) module = 0;
  }

  if (module == 0) {
    if (buffer == nullptr || id == 0) return;
    u32 record = _LX5AWASDBFindLanguage(buffer, id);
    // A record already at count 0 needs no change, so loading such a language again writes
    // nothing.
    if (record == 0 || _LX5AWASDBGet16(buffer, record + AsdbRecordCount) == 0) return;
    // A language that no longer has a list goes to the back, where it is the first to be evicted
    // once the list is full. Its record stays, with nothing enabled.
    _LX5AWASDBLanguageToBack(handle, id);
    static const u8 kNoneOn[AsdbBitmapBytes] = {};
    _LX5AWASDBWriteLanguageRecord(handle, recordIndexOf(record), id, 0, 0, kNoneOn);
    return;
  }

  list.bPresent = 1;
  list.bLanguage = _LX5AWLdbReadU8(handle, module + 5);
  list.dwFirstEntry = _LX5AWLdbReadU24(handle, module + 6);
  list.dwEnd = _LX5AWLdbReadU24(handle, module + 9);
  // Only the first 256 substitutions have an enable bit, so the list is taken as at most
  // that long; a damaged list ends at its last entry that lies wholly inside the image.
  u16 count = _LX5AWLdbReadU16(handle, module + 12);
  list.wEntryCount = count <= AsdbEnableBits ? count : (u16)AsdbEnableBits;
  // The call gets just the handle, so the header fields above have to be in place first.
  list.wEntryCount = _LX5AWLdbASReadableCount(handle);
  if (buffer == nullptr) return;

  _LX5AWASDBAddLanguage(handle, id);
  u32 record = _LX5AWASDBFindLanguage(buffer, id);
  // A record with the same count is kept, which preserves the substitutions switched off earlier.
  // A refresh or a different count starts again with everything on.
  if (record == 0 || refresh ||
      _LX5AWASDBGet16(buffer, record + AsdbRecordCount) != list.wEntryCount) {
    u32 slot = _LX5AWASDBRecordSlotFor(buffer, id);
    if (slot < AsdbLanguageCount) {
      u8 allOn[AsdbBitmapBytes];
      memset(allOn, 0xFF, sizeof(allOn));
      _LX5AWASDBWriteLanguageRecord(handle, slot, id, list.wEntryCount, list.wEntryCount, allOn);
      record = _LX5AWASDBLanguageRecordAt(slot);
    }
  }
  _LX5AWASDBLanguageToFront(handle, id);
  // Done for a kept record too, because user entries added while another language was loaded have
  // not yet switched off this one's substitutions.
  if (record != 0) shadowByUserEntries(handle, id);
}
