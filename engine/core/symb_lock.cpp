// Word locking and input from a word: the input is made to spell a given word, and a locked
// word fixes each of its characters for the word searches.
#include <algorithm>

#include "core/lx5_char_services.h"
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

namespace {

const u16 kSpace = 0x0020;

// Length and completion length a word may have (27 otherwise). A completion longer than
// the word would leave a typed stem of negative length.
bool IsValidWordShape(const LX5CountedWord *word) {
  return word->length != 0 && word->length <= LX5MaxWordLength &&
         word->completionLength <= word->length;
}

}  // namespace

LX5STATUS LX5LockWord(LX5WordSymbInfo *info, const LX5CountedWord *word) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (word == nullptr) return LX5_ERR_NULL;
  if (!IsValidWordShape(word)) return LX5_ERR_PARAM;
  for (u16 i = 0; i < word->length; ++i) {
    if (word->units[i] != kSpace && LX5IsFunctionKeySymbol(word->units[i])) {
      return LX5_ERR_INVALID_CHAR;
    }
  }
  LX5CountedWord copy = *word;
  return _LX5LockWordSymbs(info, &copy);
}

LX5STATUS _LX5LockWordSymbs(LX5WordSymbInfo *info, LX5CountedWord *word) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (word == nullptr) return LX5_ERR_NULL;
  if (!IsValidWordShape(word)) return LX5_ERR_PARAM;
  if (info->reselUnchanged) return LX5_ERR_LIST_UNAVAILABLE;
  for (u16 i = 0; i < word->length; ++i) {
    const u16 c = word->units[i];
    if (c == 0 || (info->blanksRefused && _LX5_GetSymbolClass(c) == LX5_SYMB_BLANK)) {
      return LX5_ERR_INVALID_CHAR;
    }
  }
  const u32 shift = (info->symbCount != 0 && info->shiftState == 2) ? 2 : 0;

  if (_LX5HasTraceInput(info)) {
    // A traced input is replaced by the word's typed stem.
    const bool lastTraced = info->symbs[info->symbCount - 1].traceId != 0;
    LX5CountedWord stem = *word;
    if (word->completionLength != 0) stem.length = word->length - word->completionLength;
    _LX5SetInputFromWord(info, &stem);
    if (info->symbCount != 0 && lastTraced) info->symbs[info->symbCount - 1].wasTraced = 1;
  }

  const u8 typed = info->symbCount;
  while (info->symbCount > word->length) {
    // Not a backspace of the user's: no source switch, no erased tap.
    if (_LX5RemoveLastSymbs(info, 0) != LX5_OK) break;
  }
  for (u16 i = 0; i < word->length; ++i) {
    if (i >= info->symbCount) {
      status = LX5AddExplicitSymb(info, word->units[i], 0, shift, LX5NoLockIndex);
      if (status != LX5_OK) return status;
      _LX5MarkSymbLocked(info, (u8)i);
    }
    info->symbs[i].lockedChar = word->units[i];
  }

  info->symbs[word->length - 1].lockEnd = 1;
  const u16 completion = word->completionLength;
  if (completion != 0 && completion < word->length && word->length > typed) {
    const u16 stemEnd = std::max<u16>(word->length - completion, typed);
    info->symbs[stemEnd - 1].lockEnd = 1;
  }
  _LX5MarkListRebuild(info);
  return LX5_OK;
}

void _LX5SetInputFromWord(LX5WordSymbInfo *info, const LX5CountedWord *word) {
  if (word->length == 0) {
    LX5ClearAllSymbs(info);
    return;
  }
  _LX5ClearSymbs(info, 0);
  for (u16 i = 0; i < word->length; ++i) {
    // A word longer than the input can hold fails like a refused character.
    bool added = i < LX5MaxWordLength;
    if (added) {
      const u16 c = word->units[i];
      const u32 shift = _LX5_SymIsUpperLocale(c, info->locale) ? 1 : 0;
      added = LX5AddExplicitSymb(info, c, 0, shift, LX5NoLockIndex) == LX5_OK;
    }
    if (!added) {
      LX5ClearAllSymbs(info);
      return;
    }
  }
  _LX5MarkInputReplaced(info);
}
