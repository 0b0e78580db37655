// Stand-ins for foundation calls whose own code arrives with the symbol buffer settings and
// the character tables; each gives the plain answer the callers can live with until then.
#include "core/lx5_pending.h"
#include "core/lx5_symb_int.h"

// TODO(kv4): replaced by the symbol buffer's settings code.
LX5STATUS _LX5CheckInputIdle(LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (info->reselLoaded && info->symbCount != 0) return LX5_ERR_BUSY;
  return LX5_OK;
}

// TODO(kv4): replaced by the symbol buffer's locale code.
void _LX5SetDefaultLocale(LX5WordSymbInfo *info, LX5LanguageId language) {
  if (!info->localeFixed) info->locale = language;
}

// TODO(kv4): replaced by the character class table.
u8 _LX5_GetSymbolClass(u16 unit) {
  if (unit <= 0x20 || (unit >= 0x7F && unit < 0xA0)) return LX5SymbClassBlank;
  if (unit >= '0' && unit <= '9') return LX5SymbClassDigit;
  if ((unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z')) return LX5SymbClassLetter;
  if (unit == 0xFFFE || unit == 0xFFFF) return LX5SymbClassUnassigned;
  if (unit < 0xC0) return LX5SymbClassPunct;
  return LX5SymbClassLetter;
}

// TODO(kv4): replaced by the case tables.
bool _LX5_SymIsLowerLocale(u16 unit, LX5LanguageId) {
  return (unit >= 'a' && unit <= 'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7);
}

// TODO(kv4): replaced by the case tables.
bool _LX5_SymIsUpperLocale(u16 unit, LX5LanguageId) {
  return (unit >= 'A' && unit <= 'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7);
}

// TODO(kv4): replaced by the case tables.
u16 _LX5_SymToOtherLocale(u16 unit, LX5LanguageId language) {
  if (_LX5_SymIsLowerLocale(unit, language)) return (u16)(unit - 0x20);
  if (_LX5_SymIsUpperLocale(unit, language)) return (u16)(unit + 0x20);
  return unit;
}

// TODO(kv4): replaced by the free-character table.
const u8 _LX5_pbFreeCharTable[8192] = {};
