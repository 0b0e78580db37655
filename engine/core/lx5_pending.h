// Foundation calls that the alphabetic engine uses before their own code is merged in:
// the input-idle check, the default locale and the character classes and case tests.
#ifndef KV4_LX5_PENDING_H
#define KV4_LX5_PENDING_H

#include "core/lx5_symbinfo.h"

enum {
  LX5SymbClassBlank = 0,
  LX5SymbClassPunct = 1,
  LX5SymbClassDigit = 2,
  LX5SymbClassLetter = 3,
  LX5SymbClassUnassigned = 4,
};

// 9 / 2 from the buffer check; 64 while a reselected word is loaded and the input is not empty.
LX5STATUS _LX5CheckInputIdle(LX5WordSymbInfo *info);
// The case-mapping language the engines propose (ignored while the host fixed one).
void _LX5SetDefaultLocale(LX5WordSymbInfo *info, LX5LanguageId language);

u8 _LX5_GetSymbolClass(u16 unit);
bool _LX5_SymIsLowerLocale(u16 unit, LX5LanguageId language);
bool _LX5_SymIsUpperLocale(u16 unit, LX5LanguageId language);
u16 _LX5_SymToOtherLocale(u16 unit, LX5LanguageId language);
extern const u8 _LX5_pbFreeCharTable[8192];

#endif
