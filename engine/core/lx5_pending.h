// Symbol-buffer calls that the alphabetic engine uses before their own code is merged in:
// the input-idle check and the default locale.
#ifndef KV4_LX5_PENDING_H
#define KV4_LX5_PENDING_H

#include "core/lx5_symbinfo.h"

// 9 / 2 from the buffer check; 64 while a reselected word is loaded and the input is not empty.
LX5STATUS _LX5CheckInputIdle(LX5WordSymbInfo *info);
// The case-mapping language the engines propose (ignored while the host fixed one).
LX5STATUS _LX5SetDefaultLocale(LX5WordSymbInfo *info, LX5LanguageId language);

#endif
