// A press on the current keyboards in order: the keyboard of the current language builds
// the symbol, the other one merges the characters of the same place into it.
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"

namespace {

// One keyboard's step, for a key id or a tap point.
struct Step {
  u16 keyId;
  const LX5KDBTapPoint *point;

  LX5STATUS operator()(LX5KDBInfo *kdb, u8 lockIndex, u16 *fk, LX5KDBBuildMode mode,
                       LX5KDBCommitUndo *undo) const {
    return point == nullptr ? _LX5KDB_AddKeySymbol(kdb, keyId, lockIndex, fk, mode, undo)
                            : _LX5KDB_AddTapSymbol(kdb, point, lockIndex, fk, mode, undo);
  }
};

LX5STATUS PressInOrder(LX5KDBInfo *kdb, const Step &step, u16 *fk, u8 lockIndex,
                       LX5KDBBuildMode mode) {
  const LX5KDBKeyboardOrder order = _LX5KDB_GetKeyboardOrder(kdb);
  LX5WordSymbInfo *buffer = kdb->buffer;
  LX5KDBCommitUndo first = {};
  LX5STATUS status = _LX5KDB_SelectPage(kdb, order.first, order.firstPage, nullptr);
  if (status == LX5_OK) status = step(kdb, lockIndex, fk, mode, &first);
  if (status == LX5_ERR_FULL) return status;
  const bool firstAdded = status == LX5_OK && *fk == 0;
  bool added = firstAdded;
  u8 position = first.symbCount;
  if (order.second != 0) {
    LX5KDBCommitUndo second = {};
    status = _LX5KDB_SelectPage(kdb, order.second, order.secondPage, nullptr);
    if (status == LX5_OK) {
      status = step(kdb, lockIndex, fk, firstAdded ? LX5KDBBuildMerge : mode, &second);
    }
    if (status != LX5_OK && firstAdded) {
      // The press is taken back whole rather than leaving the first keyboard's symbol
      // behind a reported failure (a failed merge would even have dropped it half-way).
      buffer->symbCount = first.symbCount;
      buffer->flags = first.flags;
      buffer->shiftState = first.shiftState;
      return status;
    }
    if (firstAdded) {
      // A function key on the second keyboard merges nothing; the press wrote its symbol.
      *fk = 0;
    } else {
      added = status == LX5_OK && *fk == 0;
      position = second.symbCount;
    }
  }
  if (mode == LX5KDBBuildAppend && status == LX5_OK && added) {
    LX5Symb &symb = buffer->symbs[position];
    symb.kdbNumber = order.first;
    symb.page = order.firstPage;
    symb.secondaryKdbNumber = order.second;
    symb.secondaryPage = order.secondPage;
  }
  return status;
}

}  // namespace

LX5KDBKeyboardOrder _LX5KDB_GetKeyboardOrder(const LX5KDBInfo *kdb) {
  if (!_LX5KDB_HasSecondary(kdb)) return {kdb->primaryKdb, kdb->primaryPage, 0, 0};
  if (kdb->buffer->secondaryLangCurrent) {
    return {kdb->secondaryKdb, kdb->secondaryPage, kdb->primaryKdb, kdb->primaryPage};
  }
  return {kdb->primaryKdb, kdb->primaryPage, kdb->secondaryKdb, kdb->secondaryPage};
}

LX5STATUS _LX5KDB_AmbigKeyPress(LX5KDBInfo *kdb, u16 keyId, u16 *functionKeyChar, u8 lockIndex,
                                LX5KDBBuildMode mode) {
  return PressInOrder(kdb, Step{keyId, nullptr}, functionKeyChar, lockIndex, mode);
}

LX5STATUS _LX5KDB_AmbigTap(LX5KDBInfo *kdb, const LX5KDBTapPoint *point, u16 *functionKeyChar,
                           u8 lockIndex, LX5KDBBuildMode mode) {
  const LX5STATUS status = PressInOrder(kdb, Step{0, point}, functionKeyChar, lockIndex, mode);
  const LX5KDBKeyboardOrder order = _LX5KDB_GetKeyboardOrder(kdb);
  // After a tap the first keyboard's page is current again.
  if (order.second != 0) _LX5KDB_SelectPage(kdb, order.first, order.firstPage, nullptr);
  return status;
}
