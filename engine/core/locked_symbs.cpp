// Preparation of the locked positions before a list build: which symbols lie in a locked
// word, their locked characters in both cases, and where locked punctuation may follow.
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_symb_lookup.h"

void _LX5PrepareLockedSymbs(LX5WordSymbInfo *info, const u8 *bytes, LX5LanguageId language) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return;
  const u8 count = info->symbCount < LX5MaxSymbs ? info->symbCount : static_cast<u8>(LX5MaxSymbs);
  // Positions behind the input are not locked.
  for (u8 p = count; p < LX5MaxSymbs; ++p) {
    info->lockedChars[p] = 0;
    info->lockedCharsOther[p] = 0;
  }
  // Walking back, every position up to the last lock end belongs to a locked word.
  u8 lockEnds = 0;
  for (u8 p = count; p-- > 0;) {
    LX5Symb &symb = info->symbs[p];
    lockEnds |= symb.lockEnd;
    symb.inLockedWord = lockEnds;
    if (lockEnds != 0) {
      info->lockedChars[p] = symb.lockedChar;
      info->lockedCharsOther[p] = _LX5_SymToOtherLocale(symb.lockedChar, language);
    } else {
      info->lockedChars[p] = 0;
      info->lockedCharsOther[p] = 0;
    }
    symb.lockedPunctAllowed =
        (bytes != nullptr && p > 0 && bytes[p - 1] != 0 && bytes[p - 1] <= info->symbCount) ? 1
                                                                                              : 0;
  }
}
