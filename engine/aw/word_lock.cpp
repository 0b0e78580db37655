// Word lock: a chosen list word replaces the typed symbols as locked characters, on the
// host's request or, before a symbol change, on the symbol buffer's own.
#include "aw/aw_internal.h"
#include "aw/lx5_aw_symb_hooks.h"
#include "core/lx5_chars.h"

namespace {

const u8 kNoIndex = 255;
const u8 kDefaultWordLocked = 2;

// The last symbol asks for the word to be locked: a punctuation or kind-6 key, or one
// definite character that is punctuation.
bool lastSymbolEndsWord(const LX5Symb &last) {
  if (last.kind == LX5SymbKindSymbol || last.kind == LX5SymbKindPunct) return true;
  return last.exact == 1 && last.altCount == 1 && last.alts[0].charCount == 1 &&
         _LX5_GetSymbolClass(last.alts[0].lower[0]) == LX5_SYMB_PUNCT;
}

}  // namespace

LX5STATUS _LX5AWLockWordIntoInput(LX5AWEngineState *state, u8 index) {
  if (state->changeFlags.listRebuild) return LX5_ERR_LIST_UNAVAILABLE;
  const SelLstHeader *header = state->pActiveHeader;
  if (index >= header->dwCount) return LX5_ERR_RANGE;

  LX5CountedWord word;
  _LX5AWCopyWordInfoToWord(&header->pEntries[header->pOrder[index]].info, &word);
  LX5WordSymbInfo *info = state->pSymbInfo;
  LX5STATUS status = _LX5LockWordSymbs(info, &word);
  if (status != LX5_OK) return status;

  if (info->shiftState == LX5ShiftNone && info->lowerAfterContext != 1) {
    info->lowerAfterContext = info->symbCount;
  }
  if (index == state->dwExactEntryIndex) {
    info->symbs[info->symbCount - 1].lockEnd = kDefaultWordLocked;
  }
  return LX5_OK;
}

LX5STATUS LX5AWLockWord(LX5AWHandle *handle, u8 entryIndex) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  return _LX5AWLockWordIntoInput(handle->pState, entryIndex);
}

void _LX5AWLockWordFromCore(LX5AWEngineState *state, u8 punctuation, u8 adding) {
  if (state->wMarker != LX5InitMarker || state->pSymbInfo == nullptr) return;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u8 lockIndex = info->lockIndex;
  const u8 defaultIndex = (u8)(state->dwDefaultIndex & 0xFF);
  const u8 chosen = lockIndex != kNoIndex ? lockIndex : defaultIndex;
  const bool listReady = info->symbCount != 0 && !state->changeFlags.listRebuild;

  // A traced word the user goes on from stays as the list showed it.
  if (adding && listReady && chosen != kNoIndex && _LX5HasTraceInput(info) &&
      _LX5AWStatePrimaryLangIsAlphabetic(state)) {
    (void)_LX5AWLockWordIntoInput(state, chosen);
    return;
  }

  if (!listReady || lockIndex == kNoIndex || lockIndex == defaultIndex ||
      !_LX5AWStatePrimaryLangIsNot17(state)) {
    return;
  }
  const LX5Symb &last = info->symbs[info->symbCount - 1];
  if ((info->flags & LX5SymbFlagNextLocking) != 0 || lastSymbolEndsWord(last) || punctuation) {
    (void)_LX5AWLockWordIntoInput(state, lockIndex);
  }
}
