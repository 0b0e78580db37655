// The exact word: the text typed, as it shows, without any correction or completion.
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

// Spells the word from the symbols in order, taking locked characters up to the last lock end and
// each later symbol's first alternative, then lets the callback see every finished unit.
LX5STATUS LX5GetExactWord(LX5WordSymbInfo *info, LX5CountedWord *word, ConvertSymb callback,
                          void *userData) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (word == nullptr) return LX5_ERR_NULL;
  word->length = 0;
  word->completionLength = 0;
  if (info->symbCount == 0) {
    // With nothing typed, a reselected word is returned whole as completion, without calling the
    // callback.
    if (info->reselectedWord.length == 0) return LX5_ERR_NO_MORE_ENTRIES;
    *word = info->reselectedWord;
    word->completionLength = word->length;
    return LX5_OK;
  }
  // Lock ends at symbols 1 and 3 give 3 here, so symbols 0 to 3 all use lockedChar.
  int lastLocked = -1;
  for (int i = 0; i < info->symbCount; ++i) {
    if (info->symbs[i].lockEnd != 0) lastLocked = i;
  }
  u16 n = 0;
  // The output holds 64 units; a string key could spell more, and those are dropped.
  auto put = [word, &n](u16 c) {
    if (n < LX5MaxWordLength) word->units[n++] = c;
  };
  for (int i = 0; i < info->symbCount; ++i) {
    const LX5Symb &symb = info->symbs[i];
    if (i <= lastLocked) {
      put(symb.lockedChar);
      continue;
    }
    // One such symbol past the locked part voids the whole word; a partial spelling is never
    // returned.
    if (symb.traceId != 0 || symb.alts[0].undefinedMark == LX5UndefinedMark) {
      word->length = 0;
      return LX5_ERR_NO_MORE_ENTRIES;
    }
    if (symb.kind == LX5SymbKindString) {
      for (u8 k = 0; k < symb.alts[0].charCount && k < LX5MaxAltChars; ++k) put(symb.alts[0].lower[k]);
    } else {
      put(symb.shiftState != 0 ? symb.alts[0].upper[0] : symb.alts[0].lower[0]);
    }
  }
  word->length = n;
  if (callback != nullptr) {
    for (u16 i = 0; i < n; ++i) callback(userData, &word->units[i]);
  }
  return LX5_OK;
}
