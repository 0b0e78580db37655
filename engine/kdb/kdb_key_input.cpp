// Key presses, by key id or by the character a host's button shows: a symbol with the
// pressed key's characters and those of its neighbours, or a function key's character.
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"

namespace {

// Turns a press given by key id or by character into a symbol in the buffer or a function key's
// character. A character is first resolved to a key id, then follows the key id path: the press is
// recorded in kdb->lastPress, handed to the ambiguous or multitap code, and closed by
// _LX5KDB_FinishPress. Both modes come back to _LX5KDB_AddKeySymbol with a page already selected,
// because key ids are looked up on the current page only. The one-shot shift flag in the buffer is
// shared by all these steps.
const u16 kVersionCapacity = 100;

// The lower-case form of the character, then its upper-case form, on one keyboard.
LX5STATUS FindOnKeyboard(LX5KDBInfo *kdb, u16 lower, u16 upper, u32 number, u16 page,
                         u16 *keyId, u8 mainCharOnly) {
  LX5STATUS status = _LX5KDB_FindKeyBySymbol(kdb, lower, number, page, keyId, mainCharOnly);
  // The upper form is skipped when it equals the lower one, as for a digit, since the same search
  // would only fail again.
  if (status != LX5_OK && upper != lower) {
    status = _LX5KDB_FindKeyBySymbol(kdb, upper, number, page, keyId, mainCharOnly);
  }
  return status;
}

}  // namespace

LX5STATUS _LX5KDB_FindKeyBySymbol(LX5KDBInfo *kdb, u16 character, u32 kdbNumber, u16 page,
                                  u16 *keyId, u8 mainCharOnly) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (keyId == nullptr) return LX5_ERR_NULL;
  // The searched page stays current after the call, whether or not the character is found.
  status = _LX5KDB_SelectPage(kdb, kdbNumber, page, nullptr);
  if (status != LX5_OK) return status;
  *keyId = LX5KDBNoKeyId;
  u8 regional = 0;
  u16 box[4];
  if (_LX5KDB_FindKeyByChar(kdb, character, &regional, keyId, box, mainCharOnly) != 0) {
    return LX5_ERR_NO_KEY;
  }
  return LX5_OK;
}

LX5STATUS LX5KDB_ProcessKeyBySymbol(LX5KDBInfo *kdb, u16 character, u32 reserved, u8 lockIndex,
                                    u16 *functionKeyChar, u8 mainCharOnly) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (functionKeyChar == nullptr) return LX5_ERR_NULL;
  const LX5LanguageId locale = kdb->buffer->locale;
  const u16 lower = _LX5_SymToLowerLocale(character, locale);
  const u16 upper = _LX5_SymToUpperLocale(character, locale);
  u16 keyId = LX5KDBNoKeyId;
  status = FindOnKeyboard(kdb, lower, upper, kdb->primaryKdb, kdb->primaryPage, &keyId,
                          mainCharOnly);
  // The secondary keyboard is searched only after both case forms failed on the primary one, so a
  // character on both gives the primary keyboard's key id.
  if (status != LX5_OK && _LX5KDB_HasSecondary(kdb)) {
    status = FindOnKeyboard(kdb, lower, upper, kdb->secondaryKdb, kdb->secondaryPage, &keyId,
                            mainCharOnly);
  }
  if (status != LX5_OK) return status;
  return LX5KDB_ProcessKey(kdb, keyId, reserved, lockIndex, functionKeyChar);
}

LX5STATUS LX5KDB_ProcessKey(LX5KDBInfo *kdb, u16 keyId, u32 reserved, u8 lockIndex,
                            u16 *functionKeyChar) {
  (void)reserved;
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (functionKeyChar == nullptr) return LX5_ERR_NULL;
  LX5WordSymbInfo *buffer = kdb->buffer;
  // The record has to be complete before the mode code runs: _LX5KDB_AddKeySymbol reads
  // shiftAtPress, and the multitap step reads kind 1 as a key id rather than a tap.
  kdb->lastPress.kind = 1;
  kdb->lastPress.lockIndex = lockIndex;
  kdb->lastPress.shiftAtPress = (buffer->flags & LX5SymbFlagShift) ? 1 : 0;
  kdb->lastPress.keyIdOrTapX = keyId;
  *functionKeyChar = 0;
  if (kdb->modeFlags & LX5KDBModeAmbiguous) {
    kdb->modeFlags &= ~(u32)LX5KDBModeCycleRunning;
    status = _LX5KDB_AmbigKeyPress(kdb, keyId, functionKeyChar, lockIndex, LX5KDBBuildAppend);
  } else if (kdb->modeFlags & LX5KDBModeMultitap) {
    // A different key ends the running cycle's shift. shiftAtPress is cleared too, or PressKey
    // would set the flag again from it.
    if ((kdb->modeFlags & LX5KDBModeCycleRunning) && keyId != kdb->multitap.multitapKey) {
      buffer->flags &= ~(u32)LX5SymbFlagShift;
      kdb->lastPress.shiftAtPress = 0;
    }
    status = _LX5KDB_MultitapKeyPress(kdb, keyId, functionKeyChar, lockIndex, LX5KDBBuildAppend);
  } else {
    return LX5_ERR_KDB_MODE;
  }
  if (status != LX5_OK) return status;
  if (*functionKeyChar == 0) _LX5NoteInputSource(buffer, LX5InputSourceAdded);
  return _LX5KDB_FinishPress(kdb, *functionKeyChar, 1);
}

LX5STATUS _LX5KDB_FinishPress(LX5KDBInfo *kdb, u16 functionKeyChar, u8 versionFailureEnds) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  // While a multitap cycle runs the shift stays, so that the next press of the same key still sees
  // it; a function key does not use it up either.
  if (!(kdb->modeFlags & LX5KDBModeCycleRunning) && functionKeyChar == 0) {
    buffer->flags &= ~(u32)LX5SymbFlagShift;
  }
  if (buffer->symbCount == 32 && _LX5IsVersionRequest(buffer)) {
    const LX5STATUS status =
        LX5KDB_GetKdbVersion(kdb, buffer->diagText, kVersionCapacity, &buffer->diagTextLength);
    if (status != LX5_OK && versionFailureEnds) return status;
  }
  if (functionKeyChar == 0) buffer->reselReleasedNoKey = 0;
  return LX5_OK;
}

LX5STATUS _LX5KDB_AddKeySymbol(LX5KDBInfo *kdb, u16 keyId, u8 lockIndex, u16 *functionKeyChar,
                               LX5KDBBuildMode mode, LX5KDBCommitUndo *undo) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  // Both keyboards' steps see the press's shift, though the first step's commit used it up.
  if (kdb->lastPress.shiftAtPress) buffer->flags |= LX5SymbFlagShift;
  *functionKeyChar = 0;
  const LX5KDBKey *key = _LX5KDB_KeyById(kdb, keyId);
  // A function key returns before the symbol change begins, so no symbol is started for it.
  if (key != nullptr && key->kind == LX5KDBKindFunction) {
    *functionKeyChar = key->chars.chars[0];
    return LX5_OK;
  }
  const bool punctuation =
      key != nullptr && (key->kind == LX5KDBKindPunct || key->kind == LX5KDBKindSymbol);
  _LX5BeginSymbChange(buffer, lockIndex, punctuation ? 1 : 0, 1);
  if (key == nullptr) return LX5_ERR_RANGE;
  // The key is built like a tap at its own centre, which brings in the neighbours' characters
  // through the same code as a real tap.
  const LX5KDBTapPoint point = _LX5KDB_TapAt(key->centreX, key->centreY);
  LX5KDBCommitUndo own = {};
  if (undo == nullptr) undo = &own;
  LX5STATUS status = _LX5KDB_BuildSymbol(kdb, &point, functionKeyChar, mode, undo);
  if (status != LX5_OK || *functionKeyChar != 0) return status;
  // undo->symbCount is the count before the press, so with 3 symbols already there an append is
  // found at symbs[3]. The tap position is then blanked, as the centre was no real tap.
  LX5Symb &symb = buffer->symbs[undo->symbCount];
  symb.keyId = keyId;
  symb.tapX = LX5NoTapPos;
  symb.tapY = LX5NoTapPos;
  return LX5_OK;
}
