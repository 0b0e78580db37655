// The context database's ring of recent text: the one write path into the host's buffer,
// appends, trailing blanks and breaks, tail comparison and the context written into it.
#include "userdata/cdb_ring.h"

#include <string.h>

#include "core/lx5_char_services.h"

namespace {

// Null while no buffer is attached. _LX5AWCDBAddBreak and _LX5AWCDBWriteContext allow for that;
// the other functions here need an attached buffer.
u8 *cdbOf(LX5AWHandle *handle) { return handle->pState->pCDB; }

u32 ringOffset(u32 index) { return CdbOffRing + 2 * index; }

// The ring index `back` units before the write index (back 0 is the newest unit).
u32 newestMinus(const u8 *cdb, u32 back) {
  // Adding the ring length before subtracting keeps the unsigned value from going below zero. In a
  // ring of 10 with write index 0, back 0 gives 9 and back 3 gives 6.
  const u32 ring = _LX5AWCDBRingLength(cdb);
  const u32 w = _LX5AWCDBWriteIndex(cdb);
  return (w + ring - 1 - back % ring) % ring;
}

// A language whose low byte is 0 counts as not set, even when its other bits are not 0.
bool secondaryIsSet(u32 secondary) { return secondary != 0 && (secondary & 0xFF) != 0; }

}  // namespace

// Copies the bytes in the machine's own order, as _LX5AWCDBPut16 does, so values survive the round
// trip and the offset needs no alignment.
u16 _LX5AWCDBGet16(const u8 *cdb, u32 offset) {
  u16 value;
  memcpy(&value, cdb + offset, sizeof(value));
  return value;
}

u32 _LX5AWCDBRingLength(const u8 *cdb) { return (_LX5AWCDBGet16(cdb, CdbOffSize) - CdbOffRing) / 2; }

u32 _LX5AWCDBWriteIndex(const u8 *cdb) {
  // The attach resets a buffer whose index lies outside the ring; the modulo keeps a buffer
  // that the host changed afterwards from being written outside its ring.
  return _LX5AWCDBGet16(cdb, CdbOffWriteIndex) % _LX5AWCDBRingLength(cdb);
}

u16 _LX5AWCDBUnitAt(const u8 *cdb, u32 index) { return _LX5AWCDBGet16(cdb, ringOffset(index)); }

// The array must have room for two languages. Without a secondary language the locale of the
// symbol information is used, not the primary database's language.
u32 _LX5AWCDBCaseLanguages(const LX5AWEngineState *state, LX5LanguageId *languages) {
  if (secondaryIsSet(state->dwSecondaryLdb)) {
    languages[0] = state->dwPrimaryLdb;
    languages[1] = state->dwSecondaryLdb;
    return 2;
  }
  languages[0] = state->pSymbInfo->locale;
  return 1;
}

// The callback gets the addresses of the last bytes of both ranges and must copy downwards from
// them. Its status goes back to the caller, while the direct copy cannot fail.
LX5STATUS _LX5AWCDBWrite(LX5AWHandle *handle, u8 *destination, const u8 *source, u32 n) {
  if (n == 0) return LX5_OK;
  if (handle->pCDBWriteCallback != nullptr) {
    return handle->pCDBWriteCallback(handle, destination + n - 1, source + n - 1, n);
  }
  for (u32 i = n; i-- > 0;) destination[i] = source[i];
  return LX5_OK;
}

LX5STATUS _LX5AWCDBPut16(LX5AWHandle *handle, u32 offset, u16 value) {
  u8 bytes[sizeof(value)];
  memcpy(bytes, &value, sizeof(value));
  return _LX5AWCDBWrite(handle, cdbOf(handle) + offset, bytes, sizeof(bytes));
}

// An n of 0 sets the counter to zero instead of leaving it alone. Otherwise it wraps from 65535 to
// 0.
LX5STATUS _LX5AWCDBCountUpdate(LX5AWHandle *handle, u8 n) {
  u16 counter = n == 0 ? 0 : (u16)(_LX5AWCDBGet16(cdbOf(handle), CdbOffCounter) + n);
  return _LX5AWCDBPut16(handle, CdbOffCounter, counter);
}

// Stops at the first failed write, and the units blanked before it stay blank.
LX5STATUS _LX5AWCDBBlankRange(LX5AWHandle *handle, u32 start, u32 count) {
  const u32 ring = _LX5AWCDBRingLength(cdbOf(handle));
  for (u32 i = 0; i < count; ++i) {
    LX5STATUS status = _LX5AWCDBPut16(handle, ringOffset((start + i) % ring), CdbBlank);
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}

LX5STATUS _LX5AWCDBClearRing(LX5AWHandle *handle) {
  return _LX5AWCDBBlankRange(handle, 0, _LX5AWCDBRingLength(cdbOf(handle)));
}

// The write index moves only after the units are in and the old remnant is cleared, so a failure
// before that leaves it at the old place. A completed append raises the counter by two, once on
// each side of those last steps. In a ring of 10 with index 8, three units go to 8, 9 and 0 and
// the index becomes 1. n must not exceed the ring.
LX5STATUS _LX5AWCDBAppend(LX5AWHandle *handle, const u16 *units, u32 n) {
  const u8 *cdb = cdbOf(handle);
  const u32 ring = _LX5AWCDBRingLength(cdb);
  const u32 start = _LX5AWCDBWriteIndex(cdb);
  const u32 next = (start + n) % ring;

  u32 at = start;
  for (u32 i = 0; i < n; ++i) {
    LX5STATUS status = _LX5AWCDBPut16(handle, ringOffset(at), units[i]);
    if (status != LX5_OK) return status;
    at = (at + 1) % ring;
  }
  LX5STATUS status = _LX5AWCDBCountUpdate(handle, 1);
  if (status != LX5_OK) return status;
  // The rest of an old word that the new text cut into would read as a word of its own.
  for (u32 p = at; p != start && _LX5AWCDBUnitAt(cdb, p) != CdbBlank; p = (p + 1) % ring) {
    status = _LX5AWCDBPut16(handle, ringOffset(p), CdbBlank);
    if (status != LX5_OK) return status;
  }
  status = _LX5AWCDBPut16(handle, CdbOffWriteIndex, (u16)next);
  if (status != LX5_OK) return status;
  return _LX5AWCDBCountUpdate(handle, 1);
}

// Compares from the newest unit backwards. Only the ring's unit is lowered, so a stored capital
// matches a small letter in the text, but a capital in the text needs the same unit in the ring.
// Each unit may match through either language.
bool _LX5AWCDBTailEquals(LX5AWHandle *handle, const u16 *text, u32 n) {
  const LX5AWEngineState *state = handle->pState;
  const u8 *cdb = state->pCDB;
  // A longer text would wrap and compare the same ring units twice.
  if (n > _LX5AWCDBRingLength(cdb)) return false;
  LX5LanguageId languages[2];
  const u32 languageCount = _LX5AWCDBCaseLanguages(state, languages);
  for (u32 j = 0; j < n; ++j) {
    const u16 ringUnit = _LX5AWCDBUnitAt(cdb, newestMinus(cdb, j));
    const u16 textUnit = text[n - 1 - j];
    bool same = ringUnit == textUnit;
    for (u32 l = 0; !same && l < languageCount; ++l) {
      same = _LX5_SymToLowerLocale(ringUnit, languages[l]) == textUnit;
    }
    if (!same) return false;
  }
  return true;
}

// Stops at n, so the result tells whether there are at least n blanks, not how many there are in
// all.
u32 _LX5AWCDBCountTrailingBlanks(LX5AWHandle *handle, u32 n) {
  const u8 *cdb = cdbOf(handle);
  const u32 ring = _LX5AWCDBRingLength(cdb);
  u32 count = 0;
  while (count < n && count < ring && _LX5AWCDBUnitAt(cdb, newestMinus(cdb, count)) == CdbBlank) {
    ++count;
  }
  return count;
}

// Adds only what is lacking: with one blank at the end and n 2, a single blank is appended. n must
// not exceed the ring length, since the count stops there and the loop would not end.
LX5STATUS _LX5AWCDBEnsureBlanks(LX5AWHandle *handle, u32 n) {
  const u16 blank = CdbBlank;
  while (_LX5AWCDBCountTrailingBlanks(handle, n) < n) {
    LX5STATUS status = _LX5AWCDBAppend(handle, &blank, 1);
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}

// Words are parted by one blank and a break is two, which makes _LX5AWCDBGetLastWord find no word
// after it. The null test lets LX5AWCDBInit call this when it detaches a buffer.
LX5STATUS _LX5AWCDBAddBreak(LX5AWHandle *handle) {
  if (cdbOf(handle) == nullptr) return LX5_OK;
  return _LX5AWCDBEnsureBlanks(handle, 2);
}

// Slots are taken from the highest down, so slot 0 ends up last, next to the write index. With
// "ab" in slot 1 and "c" in slot 0 the text is blank, a, b, blank, c, blank: 6 units. The caller's
// array needs one unit plus a full word and a blank for each slot.
u32 _LX5AWCDBContextText(const LX5AWEngineState *state, u16 *text) {
  u32 n = 0;
  text[n++] = CdbBlank;
  for (u32 slot = LX5AWContextWordCount; slot-- > 0;) {
    const LX5AWContextWord &word = state->contextWords[slot];
    if (word.wLength == 0) continue;
    memcpy(text + n, word.wUnits, word.wLength * sizeof(u16));
    n += word.wLength;
    text[n++] = CdbBlank;
  }
  return n;
}

bool _LX5AWCDBHoldsContext(LX5AWHandle *handle, const u16 *text, u32 n) {
  return _LX5AWCDBTailEquals(handle, text, n);
}

LX5STATUS _LX5AWCDBWriteContext(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  if (state->pCDB == nullptr || !state->bCDBEnabled) return LX5_OK;
  // An empty slot 0 means no context to write, whatever the other slots hold.
  if (state->contextWords[0].wLength == 0) return _LX5AWCDBAddBreak(handle);

  u16 text[1 + LX5AWContextWordCount * (LX5AWWordCapacity + 1)];
  const u32 n = _LX5AWCDBContextText(state, text);
  // Text that already ends the ring is not written again, so repeated calls do not pile up copies.
  if (_LX5AWCDBHoldsContext(handle, text, n)) return LX5_OK;
  LX5STATUS status = _LX5AWCDBAddBreak(handle);
  for (u32 slot = LX5AWContextWordCount; status == LX5_OK && slot-- > 0;) {
    const LX5AWContextWord &word = state->contextWords[slot];
    if (word.wLength == 0) continue;
    status = _LX5AWCDBAppend(handle, word.wUnits, word.wLength);
    if (status == LX5_OK) status = _LX5AWCDBEnsureBlanks(handle, 1);
  }
  return status;
}

// Answers 0 when the newest unit is not a blank, as the word is then unfinished, and also when two
// blanks end the ring.
u16 _LX5AWCDBGetLastWord(LX5AWHandle *handle, u16 *units) {
  const u8 *cdb = cdbOf(handle);
  const u32 ring = _LX5AWCDBRingLength(cdb);
  if (_LX5AWCDBUnitAt(cdb, newestMinus(cdb, 0)) != CdbBlank) return 0;
  u32 length = 0;
  while (length + 1 < ring && _LX5AWCDBUnitAt(cdb, newestMinus(cdb, length + 1)) != CdbBlank) {
    // A word above the capacity is refused whole rather than cut, before anything is written to
    // units.
    if (length == LX5AWWordCapacity) return 0;
    ++length;
  }
  // Back 0 is the closing blank, so a word of 3 units is read at backs 3, 2 and 1, oldest first.
  for (u32 i = 0; i < length; ++i) units[i] = _LX5AWCDBUnitAt(cdb, newestMinus(cdb, length - i));
  return (u16)length;
}
