// The case of a typed key text, for the alphabetic hosts: a capital typed while the engine
// holds no shift is pressed with a one-shot shift, so that the list takes the case typed.
#ifndef KV4_TYPED_CAPITAL_H
#define KV4_TYPED_CAPITAL_H

#include "core/lx5_chars.h"
#include "core/lx5_core.h"
#include "core/lx5_symbinfo.h"

// True for a capital (a unit that is its own upper-case form and has another lower-case one
// in the buffer's locale) while neither shift nor caps lock is set: a keyboard that sends
// its shifted key texts ("T") need not also send the shift state.
inline bool IsUnshiftedCapital(LX5WordSymbInfo *symbols, u16 unit) {
  if ((symbols->flags & (LX5SymbFlagShift | LX5SymbFlagCapsLock)) != 0) return false;
  LX5LanguageId locale = 0;
  (void)LX5GetLocale(symbols, &locale);
  return LX5SymToUpper(unit, locale) == unit && LX5SymToLower(unit, locale) != unit;
}

#endif
