// Shift, caps lock and next-locking of the typed input, and the clearing of every symbol's
// case bytes. Flag bits 1 and 2 always change together with the buffer's shift state.
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

namespace {

const u32 kShiftBits = LX5SymbFlagShift | LX5SymbFlagCapsLock;

// Sets the shift bits and the shift state together; the engines rebuild their context only
// when the flags really changed, so pressing shift twice announces one change.
void ApplyShift(LX5WordSymbInfo *info, u32 before, u32 bit, u32 shiftState) {
  info->flags = (info->flags & ~kShiftBits) | bit;
  info->shiftState = shiftState;
  if (info->flags != before) _LX5MarkContextChanged(info);
}

}  // namespace

LX5STATUS LX5SetUnShift(LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  const u32 before = info->flags;
  if (info->symbCount == 0) info->autoCapState = LX5AutoCapNone;
  if (info->shiftState != LX5ShiftNone) info->lowerAfterContext = 0;
  ApplyShift(info, before, 0, LX5ShiftNone);
  return LX5_OK;
}

LX5STATUS LX5SetShift(LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  const u32 before = info->flags;
  if (info->autoCapState == LX5AutoCapPending) info->autoCapState = LX5AutoCapShifted;
  info->lowerAfterContext = 0;
  ApplyShift(info, before, LX5SymbFlagShift, LX5ShiftOnce);
  return LX5_OK;
}

LX5STATUS LX5SetCapsLock(LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  const u32 before = info->flags;
  info->autoCapState = LX5AutoCapNone;
  info->lowerAfterContext = 0;
  ApplyShift(info, before, LX5SymbFlagCapsLock, LX5ShiftCapsLock);
  return LX5_OK;
}

LX5STATUS LX5SetNextLocking(LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  info->flags |= LX5SymbFlagNextLocking;
  return LX5_OK;
}

LX5STATUS LX5ClearNextLocking(LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  info->flags &= ~static_cast<u32>(LX5SymbFlagNextLocking);
  return LX5_OK;
}

LX5STATUS _LX5ClearSymbShift(LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  for (u8 i = 0; i < info->symbCount && i < LX5MaxSymbs; ++i) {
    LX5Symb &symb = info->symbs[i];
    symb.shiftState = LX5ShiftNone;
    symb.loweredByContext = 0;
    symb.lowerCaseRequested = 0;
  }
  return LX5_OK;
}
