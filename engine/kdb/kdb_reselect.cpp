// Reselection of a word already in the text: its input replayed from the newest fitting
// history entry, else typed key by key, and the word marked as reselected in the buffer.
#include <string.h>

#include "core/lx5_base.h"
#include "core/lx5_byte_io.h"
#include "core/lx5_char_services.h"
#include "core/lx5_core.h"
#include "core/lx5_history.h"
#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_reselect_int.h"

namespace {

// The newest entry of the word, or the newest one saved under the context; 0xFFFF none. The
// search runs back from the head through the whole ring and stops at an empty entry.
u16 FindEntry(const SelLstHistory &history, u32 wordHash, u32 contextHash) {
  if (history.head >= LX5HistoryEntries) return LX5KDBNoHistoryEntry;
  u16 found = LX5KDBNoHistoryEntry;
  u16 index = history.head;
  for (u32 i = 0; i < LX5HistoryEntries; ++i) {
    const SelLstHistoryEntry &entry = history.ring[index];
    if (_LX5HistoryFirstRecord(entry) == LX5HistEmptyEntry) break;
    u32 hash = 0;
    _LX5_ReadU32LE(entry.bytes, LX5HistWordHashAt, &hash);
    if (hash == wordHash) {
      u32 context = 0;
      _LX5_ReadU32LE(entry.bytes, LX5HistContextHashAt, &context);
      if (context == contextHash) return index;
      if (found == LX5KDBNoHistoryEntry) found = index;
    }
    index = (u16)(index == 0 ? LX5HistoryEntries - 1 : index - 1);
  }
  return found;
}

// Puts the word's own character first on the symbol's main alternative.
void PutCharFirst(LX5Symb *symb, u16 character) {
  LX5SymbAlt &alt = symb->alts[0];
  if (alt.lower[0] == character || alt.upper[0] == character) return;
  const u8 count = _LX5AltCharCount(alt);
  for (u8 k = 1; k < count; ++k) {
    if (alt.lower[k] != character && alt.upper[k] != character) continue;
    const u16 lower = alt.lower[0];
    const u16 upper = alt.upper[0];
    alt.lower[0] = alt.lower[k];
    alt.upper[0] = alt.upper[k];
    alt.lower[k] = lower;
    alt.upper[k] = upper;
    return;
  }
}

// Presses the key of the character on the current keyboard: false when no key gives it as a
// symbol (a function key, or a press that ends in a function-key symbol, which is taken back).
bool PressKeyOf(LX5KDBInfo *kdb, u16 character) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  const u16 lower = _LX5_SymToLowerLocale(character, buffer->locale);
  const u32 number = kdb->currentKdb;
  const u16 page = number == kdb->primaryKdb ? kdb->primaryPage : kdb->secondaryPage;
  u16 keyId = LX5KDBNoKeyId;
  LX5STATUS status = _LX5KDB_FindKeyBySymbol(kdb, lower, number, page, &keyId, 1);
  if (status != LX5_OK) status = _LX5KDB_FindKeyBySymbol(kdb, lower, number, page, &keyId, 0);
  if (status != LX5_OK) return false;
  const u8 before = buffer->symbCount;
  u16 functionKeyChar = 0;
  status = LX5KDB_ProcessKey(kdb, keyId, 0, LX5NoLockIndex, &functionKeyChar);
  if (status != LX5_OK || functionKeyChar != 0 || buffer->symbCount <= before) return false;
  LX5Symb *last = &buffer->symbs[buffer->symbCount - 1];
  if (last->kind == LX5SymbKindFunction) {
    // The freed record is left as a cleared one, like every record past the input.
    memset(last, 0, sizeof(*last));
    --buffer->symbCount;
    return false;
  }
  PutCharFirst(last, character);
  return true;
}

// Types the word on the current keyboard; the status of an explicit character that could
// not be added.
LX5STATUS TypeWord(LX5KDBInfo *kdb, const u16 *word, u16 length) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  (void)LX5ClearAllSymbs(buffer);
  for (u16 i = 0; i < length; ++i) {
    const u16 character = word[i];
    if (!PressKeyOf(kdb, character)) {
      const LX5STATUS status = LX5AddExplicitSymb(buffer, character, 0, 0, LX5NoLockIndex);
      if (status != LX5_OK) return status;
    }
    if (i < buffer->symbCount) {
      buffer->symbs[i].shiftState =
          _LX5_SymIsUpperLocale(character, buffer->locale) ? LX5ShiftOnce : LX5ShiftNone;
    }
  }
  return LX5_OK;
}

void MarkReselected(LX5WordSymbInfo *buffer, const u16 *word, u16 length) {
  LX5CountedWord &reselected = buffer->reselectedWord;
  memset(&reselected, 0, sizeof(reselected));
  reselected.length = length;
  memcpy(reselected.units, word, length * sizeof(u16));
  buffer->reselLoaded = 1;
  buffer->reselUnchanged = 1;
  buffer->reselReleased = 0;
  buffer->reselReleasedNoKey = 0;
  buffer->reselInputAmbiguous = _LX5HasAmbiguousInput(buffer) ? 1 : 0;
  _LX5MarkContextChanged(buffer);
}

}  // namespace

LX5STATUS _LX5KDB_ReselectWord(LX5KDBInfo *kdb, const u16 *word, u16 length, u32 contextHash,
                               u16 *historyIndex) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (word == nullptr) return LX5_ERR_NULL;
  if (length == 0 || length > LX5MaxWordLength) return LX5_ERR_RANGE;
  LX5WordSymbInfo *buffer = kdb->buffer;
  kdb->modeFlags &= ~(u32)LX5KDBModeCycleRunning;
  const u32 modeFlags = kdb->modeFlags;
  kdb->modeFlags = LX5KDBModeAmbiguous | (modeFlags & LX5KDBModeDiscrete);

  const u16 index = FindEntry(buffer->history, _LX5_HashSymbs(word, length), contextHash);
  const bool replayed = index != LX5KDBNoHistoryEntry &&
                        _LX5KDB_ReplayInput(kdb, &buffer->history.ring[index]) == LX5_OK;
  if (historyIndex != nullptr) *historyIndex = replayed ? index : LX5KDBNoHistoryEntry;
  if (!replayed) {
    status = TypeWord(kdb, word, length);
    if (status != LX5_OK) {
      kdb->modeFlags = modeFlags;
      (void)LX5ClearAllSymbs(buffer);
      return status;
    }
  }
  MarkReselected(buffer, word, length);
  kdb->modeFlags = modeFlags;
  return LX5_OK;
}
