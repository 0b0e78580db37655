// Adding words to the RUDB: user words (confirmed or pending) and reorder words of a
// language, each written over a free block of exactly its size in its length region.
#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"
#include "userdata/rudb_store.h"

namespace {

constexpr u8 kReorderFlag = 0xC0;

// Makes sure a free block of the record's size stands in the word's region: room is made
// when the free bytes fall below a twentieth of the area or below the record.
u32 placeFor(LX5AWHandle *handle, u16 length, u8 kind) {
  const u8 *buffer = handle->pState->pRUDB;
  u32 need = 2u * length + (kind == RudbKindUser ? 3u : 4u);
  u32 free = _LX5AWRUDBGetField(buffer, RudbOffFree);
  if (free < _LX5AWRUDBArea(buffer) / 20 || free < need) {
    _LX5AWRUDBMakeRoom(handle, need);
    if (_LX5AWRUDBGetField(buffer, RudbOffFree) < need) return RudbNoPosition;
  }
  return _LX5AWRUDBFindPlace(handle, length, kind);
}

// Writes a word record over the free block at place: first byte, frequency, the language
// byte of a reorder word, the units; then the counts and the checksum.
void writeRecord(LX5AWHandle *handle, u32 place, u8 kind, const u16 *units, u16 length,
                 u16 frequency, u8 language) {
  const u8 *buffer = handle->pState->pRUDB;
  u16 checksum =
      (u16)(_LX5AWRUDBGetField(buffer, RudbOffChecksum) - _LX5AWRUDBRecordSum(buffer, place));
  u8 bytes[RudbMaxReorderRecord];
  u32 n = 0;
  bytes[n++] = kind == RudbKindUser ? (u8)length : (u8)(kReorderFlag | length);
  bytes[n++] = (u8)(frequency >> 8);
  bytes[n++] = (u8)frequency;
  if (kind == RudbKindReorder) bytes[n++] = language;
  for (u16 i = 0; i < length; ++i) {
    bytes[n++] = (u8)(units[i] >> 8);
    bytes[n++] = (u8)units[i];
  }
  for (u32 i = 0; i < n; ++i) {
    _LX5AWRUDBPutByte(handle, _LX5AWRUDBAdvance(buffer, place, i), bytes[i]);
    checksum = (u16)(checksum + bytes[i]);
  }
  u32 count = kind == RudbKindUser ? RudbOffUserCount : RudbOffReorderCount;
  _LX5AWRUDBPutCountedField(handle, count, (u16)(_LX5AWRUDBGetField(buffer, count) + 1), &checksum);
  _LX5AWRUDBPutCountedField(handle, RudbOffFree, (u16)(_LX5AWRUDBGetField(buffer, RudbOffFree) - n),
                            &checksum);
  _LX5AWRUDBPutField(handle, RudbOffChecksum, checksum);
}

}  // namespace

LX5STATUS _LX5AWRUDBAddUserWord(LX5AWHandle *handle, const u16 *units, u16 count, u16 frequency) {
  if (units == nullptr) return LX5_ERR_NULL;
  if (handle->pState->pRUDB == nullptr) return LX5_ERR_NO_UDB;
  if (count < RudbMinLength) return LX5_ERR_PARAM;
  u16 length = count > RudbMaxUserLength ? (u16)RudbMaxUserLength : count;
  if (_LX5_WordHasInvalidSymb(units, length)) return LX5_ERR_INVALID_CHAR;

  RudbWriteScope scope(handle->pState);
  _LX5AWRUDBCountUpdate(handle, 1);
  // The word is looked up even while the user dictionary is switched off, so that it is
  // never stored twice.
  u32 existing = _LX5AWRUDBFindRecord(handle, units, length, 0, RudbKindUser, 1, true);
  if (existing != RudbNoPosition) {
    _LX5AWRUDBSetFrequency(handle, existing, 0);
    return scope.Finish(LX5_OK);
  }
  u32 place = placeFor(handle, length, RudbKindUser);
  if (place == RudbNoPosition) return scope.Finish(LX5_ERR_FAIL);
  writeRecord(handle, place, RudbKindUser, units, length, frequency, 0);
  return scope.Finish(LX5_OK);
}

LX5STATUS _LX5AWRUDBAddReorderWord(LX5AWHandle *handle, const SelLstWord *word, u16 frequency,
                                   u8 language, u8 exact, u8 fold) {
  LX5AWEngineState *state = handle->pState;
  if (state->pRUDB == nullptr || word == nullptr) return LX5_OK;
  // A word of one unit could never be found again, so it is not stored.
  u16 length = word->info.wWordLen;
  if (length < RudbMinLength) return LX5_OK;
  if (length > RudbMaxReorderLength) length = RudbMaxReorderLength;

  // The caller's record stays as it is: the cut, the folding and the slot are the copy's.
  u16 units[RudbMaxReorderLength];
  u32 foldLanguage = word->bLanguageSlot == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb;
  for (u16 i = 0; i < length; ++i) {
    u16 unit = word->info.wUnits[i];
    units[i] = !exact && fold ? _LX5_SymToLowerLocale(unit, foldLanguage) : unit;
  }
  u8 slot = word->bLanguageSlot;
  u8 secondary = (u8)state->dwSecondaryLdb;
  if (secondary != 0 && language == secondary) {
    slot = 2;
  } else if (language == (u8)state->dwPrimaryLdb) {
    slot = 1;
  }

  RudbWriteScope scope(state);
  u32 existing = _LX5AWRUDBFindRecord(handle, units, length, slot, RudbKindReorder, 1, true);
  if (existing != RudbNoPosition) {
    _LX5AWRUDBSetFrequency(handle, existing, 0);
    return scope.Finish(LX5_OK);
  }
  u32 place = placeFor(handle, length, RudbKindReorder);
  if (place == RudbNoPosition) return scope.Finish(LX5_ERR_FAIL);
  writeRecord(handle, place, RudbKindReorder, units, length, frequency, language);
  return scope.Finish(LX5_OK);
}
