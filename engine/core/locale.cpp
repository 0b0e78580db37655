// The case-mapping locale of the typed input: fixed by the host, or the default that the
// engines set when they activate a language database.
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

LX5STATUS LX5SetLocale(LX5WordSymbInfo *info, LX5LanguageId locale) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  // Nothing is announced: the keyboard layer compares the fixed locale at its next call.
  info->locale = locale;
  info->localeFixed = 1;
  return LX5_OK;
}

LX5STATUS LX5GetLocale(LX5WordSymbInfo *info, LX5LanguageId *locale) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (locale == nullptr) return LX5_ERR_NULL;
  *locale = info->locale;
  return LX5_OK;
}

LX5STATUS _LX5SetDefaultLocale(LX5WordSymbInfo *info, LX5LanguageId locale) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  // A locale the host fixed wins over every engine default.
  if (info->localeFixed == 0) info->locale = locale;
  return LX5_OK;
}

LX5STATUS _LX5ResetLocale(LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  info->locale = 0;
  info->localeFixed = 0;
  return LX5_OK;
}
