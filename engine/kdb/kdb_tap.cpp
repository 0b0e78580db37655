// Taps: a screen point becomes a layout point, may snap to the point the host asked about
// just before, and becomes a symbol of the keys around it, or a function key's character.
#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"

// Turns a tap into input in stages that share the LX5KDBInfo state. LX5KDB_ProcessTap converts the
// screen point to layout units; _LX5KDB_ProcessTapPoint may move it to the armed point, records it
// in lastPress and hands it to the ambiguous or multitap handler. _LX5KDB_AddTapSymbol takes the
// shift state from that record and finds the key by its box; where boxes overlap, the first key in
// page order wins.
const LX5KDBKey *_LX5KDB_KeyWithBoxAt(const LX5KDBInfo *kdb, u32 x, u32 y) {
  const LX5KDBPage *page = kdb->currentPage;
  for (u32 i = 0; i < page->keyCount; ++i) {
    if (_LX5KDB_BoxHolds(page->keys[i].box, x, y)) return &page->keys[i];
  }
  return nullptr;
}

LX5STATUS LX5KDB_ProcessTap(LX5KDBInfo *kdb, u16 x, u16 y, u32 reserved, u8 lockIndex,
                            u16 *functionKeyChar) {
  (void)reserved;
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (functionKeyChar == nullptr) return LX5_ERR_NULL;
  LX5KDBTapPoint point = _LX5KDB_TapAt(_LX5KDB_ScreenToLayoutX(kdb, x), _LX5KDB_ScreenToLayoutY(kdb, y));
  status = _LX5KDB_ProcessTapPoint(kdb, &point, lockIndex, functionKeyChar);
  if (status != LX5_OK) return status;
  // A nonzero character means a function key was hit, so the source is noted only when it is zero.
  if (*functionKeyChar == 0) _LX5NoteInputSource(kdb->buffer, LX5InputSourceAdded);
  return LX5_OK;
}

LX5STATUS _LX5KDB_ProcessTapPoint(LX5KDBInfo *kdb, LX5KDBTapPoint *point, u8 lockIndex,
                                  u16 *functionKeyChar) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  if (!_LX5KDB_HasDirection(*point) && kdb->armedTapX != LX5KDBNoTapPoint &&
      kdb->armedTapY != LX5KDBNoTapPoint) {
    const f32 dx = (f32)point->x - (f32)kdb->armedTapX;
    const f32 dy = (f32)point->y - (f32)kdb->armedTapY;
    // Squares are compared, so no root is needed, and the edge counts as inside: with a squared
    // radius of 25, an offset of 3 and 4 snaps, 4 and 4 does not.
    if (kdb->snapRadiusSquared >= dx * dx + dy * dy) {
      point->x = kdb->armedTapX;
      point->y = kdb->armedTapY;
    }
  }
  // One tap uses up the armed point, whether or not it snapped or fails further on.
  kdb->armedTapX = LX5KDBNoTapPoint;
  kdb->armedTapY = LX5KDBNoTapPoint;
  kdb->lastPress.kind = 0;
  kdb->lastPress.lockIndex = lockIndex;
  kdb->lastPress.shiftAtPress = (buffer->flags & LX5SymbFlagShift) ? 1 : 0;
  kdb->lastPress.keyIdOrTapX = (u16)point->x;
  kdb->lastPress.tapY = (u16)point->y;
  *functionKeyChar = 0;
  LX5STATUS status;
  if (kdb->modeFlags & LX5KDBModeAmbiguous) {
    kdb->modeFlags &= ~(u32)LX5KDBModeCycleRunning;
    status = _LX5KDB_AmbigTap(kdb, point, functionKeyChar, lockIndex, LX5KDBBuildAppend);
  } else if (kdb->modeFlags & LX5KDBModeMultitap) {
    status = _LX5KDB_MultitapTap(kdb, point, functionKeyChar, lockIndex, LX5KDBBuildAppend);
  } else {
    return LX5_ERR_KDB_MODE;
  }
  if (status != LX5_OK) return status;
  _LX5KDB_FinishPress(kdb, *functionKeyChar, 0);
  return LX5_OK;
}

LX5STATUS _LX5KDB_AddTapSymbol(LX5KDBInfo *kdb, const LX5KDBTapPoint *point, u8 lockIndex,
                               u16 *functionKeyChar, LX5KDBBuildMode mode,
                               LX5KDBCommitUndo *undo) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  // A shift that was on at the press is put back before the symbol is built, even if the buffer's
  // flag has been cleared since.
  if (kdb->lastPress.shiftAtPress) buffer->flags |= LX5SymbFlagShift;
  *functionKeyChar = 0;
  if (!point->trace) {
    const LX5KDBKey *key = _LX5KDB_KeyWithBoxAt(kdb, point->x, point->y);
    // A function key returns before _LX5BeginSymbChange, so it starts no symbol change in the
    // buffer.
    if (key != nullptr && key->kind == LX5KDBKindFunction) {
      *functionKeyChar = key->chars.chars[0];
      return LX5_OK;
    }
    const bool punctuation =
        key != nullptr && (key->kind == LX5KDBKindPunct || key->kind == LX5KDBKindSymbol);
    _LX5BeginSymbChange(buffer, lockIndex, punctuation ? 1 : 0,
                        _LX5KDB_HasDirection(*point) ? 0 : 1);
  }
  LX5KDBCommitUndo own = {};
  // The slot of the new symbol is read from undo->symbCount below, so a caller without an undo
  // record gets a local one.
  if (undo == nullptr) undo = &own;
  LX5STATUS status = _LX5KDB_BuildSymbol(kdb, point, functionKeyChar, mode, undo);
  if (status != LX5_OK || *functionKeyChar != 0) return status;
  LX5Symb &symb = buffer->symbs[undo->symbCount];
  symb.keyId = LX5KDBNoKeyId;
  symb.tapX = (u16)point->x;
  symb.tapY = (u16)point->y;
  return LX5_OK;
}
