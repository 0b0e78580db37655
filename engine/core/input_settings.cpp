// Input settings kept in the symbol buffer (caps and shift gestures, free symbols, free
// double letters) and the busy test that refuses setting changes under a reselected word.
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

namespace {

const u32 kMinFreeCount = 2;
const u32 kMaxFreeCount = 4;

// The field is named by a member pointer so that the record is checked before it is used.
LX5STATUS SetGesture(LX5WordSymbInfo *info, u8 LX5WordSymbInfo::*gesture, u8 on) {
  LX5STATUS status = _LX5CheckInputIdle(info);
  if (status != LX5_OK) return status;
  if (info->*gesture == on) return LX5_OK;
  info->*gesture = on;
  _LX5MarkListRebuild(info);
  return LX5_OK;
}

LX5STATUS SetFreeCount(LX5WordSymbInfo *info, u32 LX5WordSymbInfo::*stored, u32 count) {
  LX5STATUS status = _LX5CheckInputIdle(info);
  if (status != LX5_OK) return status;
  if (count < kMinFreeCount || count > kMaxFreeCount) return LX5_ERR_PARAM;
  if (info->*stored == count) return LX5_OK;
  info->*stored = count;
  _LX5MarkListRebuild(info);
  return LX5_OK;
}

}  // namespace

LX5STATUS _LX5CheckInputIdle(const LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (info->reselLoaded != 0 && info->symbCount != 0) return LX5_ERR_BUSY;
  return LX5_OK;
}

LX5STATUS LX5SetCapsGesture(LX5WordSymbInfo *info) {
  return SetGesture(info, &LX5WordSymbInfo::capsGesture, 1);
}

LX5STATUS LX5ClearCapsGesture(LX5WordSymbInfo *info) {
  return SetGesture(info, &LX5WordSymbInfo::capsGesture, 0);
}

LX5STATUS LX5SetShiftGesture(LX5WordSymbInfo *info) {
  return SetGesture(info, &LX5WordSymbInfo::shiftGesture, 1);
}

LX5STATUS LX5ClearShiftGesture(LX5WordSymbInfo *info) {
  return SetGesture(info, &LX5WordSymbInfo::shiftGesture, 0);
}

LX5STATUS LX5SetFreeSymbols(LX5WordSymbInfo *info, u32 count) {
  return SetFreeCount(info, &LX5WordSymbInfo::freeSymbols, count);
}

LX5STATUS LX5SetFreeDoubleLetters(LX5WordSymbInfo *info, u32 count) {
  return SetFreeCount(info, &LX5WordSymbInfo::freeDoubleLetters, count);
}
