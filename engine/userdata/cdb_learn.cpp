// What the context database learns from finished text: a finished word (in the stored form
// of a shortcut it equals), a substitution the user typed, and the removal of a word.
#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "userdata/cdb_ring.h"
#include "userdata/asdb_sources.h"
#include "userdata/ud_internal.h"

namespace {

bool cdbOn(const LX5AWEngineState *state) {
  return state->pCDB != nullptr && state->bCDBEnabled;
}

bool secondaryIsSet(u32 secondary) { return secondary != 0 && (secondary & 0xFF) != 0; }

// A ring word (oldest unit `back` units before the write index, read towards the newest)
// equals the word when both sides lowered agree for one case language.
bool ringWordEquals(const LX5AWEngineState *state, u32 oldest, const u16 *word, u16 length) {
  const u8 *cdb = state->pCDB;
  const u32 ring = _LX5AWCDBRingLength(cdb);
  LX5LanguageId languages[2];
  const u32 languageCount = _LX5AWCDBCaseLanguages(state, languages);
  for (u16 i = 0; i < length; ++i) {
    const u16 ringUnit = _LX5AWCDBUnitAt(cdb, (oldest + i) % ring);
    bool same = false;
    for (u32 l = 0; !same && l < languageCount; ++l) {
      same = _LX5_SymToLowerLocale(ringUnit, languages[l]) ==
             _LX5_SymToLowerLocale(word[i], languages[l]);
    }
    if (!same) return false;
  }
  return true;
}

}  // namespace

LX5STATUS _LX5AWCDBAddWord(LX5AWHandle *handle, const SelLstWord *word) {
  LX5AWEngineState *state = handle->pState;
  if (!cdbOn(state)) return LX5_OK;
  SelLstWord copy = *word;
  u16 *units = copy.info.wUnits;
  const u16 length = copy.info.wWordLen <= LX5AWWordCapacity ? copy.info.wWordLen : 0;
  if (_LX5AWASDBMatchShortcut(handle, units, length, 1, 1) == 0 &&
      _LX5AWLdbASMatchShortcut(handle, state->dwPrimaryLdb, units, length, 1, 1) == 0 &&
      secondaryIsSet(state->dwSecondaryLdb)) {
    (void)_LX5AWLdbASMatchShortcut(handle, state->dwSecondaryLdb, units, length, 1, 1);
  }
  LX5STATUS status = _LX5AWCDBAppend(handle, units, length);
  if (status != LX5_OK) return status;
  return _LX5AWCDBEnsureBlanks(handle, 1);
}

LX5STATUS _LX5AWCDBNoteWordDone(LX5AWHandle *handle, const SelLstWord *word) {
  LX5STATUS status = _LX5AWCDBAddWord(handle, word);
  _LX5AWPushContextWord(handle, word);
  return status;
}

LX5STATUS _LX5AWCDBNoteSubstitution(LX5AWHandle *handle, const SelLstWord *entry) {
  if (!cdbOn(handle->pState)) return LX5_OK;
  LX5CountedWord previous = {};
  previous.length = _LX5AWCDBGetLastWord(handle, previous.units);
  if (previous.length == 0) return LX5_OK;
  // The typed form follows the word before it, and the ring ends with that word again, so
  // that the expanded text learned next follows it too.
  LX5STATUS status = _LX5AWCDBAddWord(handle, entry);
  if (status == LX5_OK) status = _LX5AWCDBAddBreak(handle);
  if (status == LX5_OK) {
    SelLstWord again;
    _LX5AWInitSelLstWord(&previous, &again);
    status = _LX5AWCDBAddWord(handle, &again);
  }
  return status;
}

LX5STATUS _LX5AWCDBDeleteWord(LX5AWHandle *handle, const u16 *word, u16 length) {
  if (word == nullptr) return LX5_ERR_NULL;
  if (length == 0 || length > LX5AWWordCapacity) return LX5_ERR_PARAM;
  const LX5AWEngineState *state = handle->pState;
  if (state->pCDB == nullptr) return LX5_ERR_NO_CDB;
  if (!state->bCDBEnabled) return LX5_ERR_FEATURE_OFF;

  const u8 *cdb = state->pCDB;
  const u32 ring = _LX5AWCDBRingLength(cdb);
  const u32 newest = (_LX5AWCDBWriteIndex(cdb) + ring - 1) % ring;
  // One pass from the newest unit to the oldest; a run of units is a word once the blank
  // before it (or the oldest unit) is met, and it counts only when a blank follows it.
  u32 run = 0;
  bool followedByBlank = false;
  for (u32 back = 0; back <= ring; ++back) {
    const bool atEnd = back == ring;
    const u32 index = (newest + ring - back % ring) % ring;
    if (!atEnd && _LX5AWCDBUnitAt(cdb, index) != CdbBlank) {
      ++run;
      continue;
    }
    if (run == length && followedByBlank) {
      const u32 oldest = (newest + ring - (back - 1)) % ring;
      if (ringWordEquals(state, oldest, word, length)) {
        LX5STATUS status = _LX5AWCDBBlankRange(handle, oldest, length);
        if (status != LX5_OK) return status;
      }
    }
    if (atEnd) break;
    run = 0;
    followedByBlank = true;
  }
  return LX5_OK;
}
