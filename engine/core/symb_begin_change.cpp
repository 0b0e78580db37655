// The step run before every change of the input: the word engines may lock their chosen word
// first, a pending post-shift mode re-cases the typed symbols, and an erased tap is confirmed.
#include "aw/lx5_aw_symb_hooks.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "kdb/lx5_tapmemo_int.h"

namespace {

void ApplyPostShift(LX5WordSymbInfo *info) {
  const u32 mode = info->postShiftMode;
  for (u8 i = 0; i < info->symbCount; ++i) {
    LX5Symb &symb = info->symbs[i];
    if (mode == LX5PostShiftUpper || (mode == LX5PostShiftFirstUpper && i == 0)) {
      symb.shiftState = 1;
      symb.lowerCaseRequested = 0;
      if (symb.lockedChar != 0) symb.lockedChar = _LX5_SymToUpperLocale(symb.lockedChar, info->locale);
    } else {
      symb.shiftState = 0;
      if (symb.lockedChar != 0) symb.lockedChar = _LX5_SymToLowerLocale(symb.lockedChar, info->locale);
      if (mode == LX5PostShiftLower) symb.lowerCaseRequested = 1;
    }
  }
  if (mode == LX5PostShiftUpper) {
    info->flags = (info->flags & ~(u32)LX5SymbFlagShift) | LX5SymbFlagCapsLock;
    info->shiftState = 2;
  } else if (mode == LX5PostShiftLower || mode == LX5PostShiftFirstUpper) {
    info->flags &= ~(u32)(LX5SymbFlagShift | LX5SymbFlagCapsLock);
    info->shiftState = 0;
  }
  info->postShiftMode = LX5PostShiftNone;
}

}  // namespace

void _LX5BeginSymbChange(LX5WordSymbInfo *info, u8 lockIndex, u8 punctuation, u8 adding) {
  info->lockIndex = lockIndex;
  for (int slot = LX5ModuleSlotAlpha0; slot <= LX5ModuleSlotAlpha1; ++slot) {
    void *state = info->moduleTable[slot];
    if (state != nullptr) {
      _LX5AWLockWordFromCore(static_cast<LX5AWEngineState *>(state), punctuation, adding);
    }
  }
  if (info->postShiftMode != LX5PostShiftNone) ApplyPostShift(info);
  if (adding) _LX5TapmemoConfirmErasedTap(info);
}
