// Stand-ins for symbol-buffer calls whose own code arrives with the buffer's settings and
// locale; each gives the plain answer the callers can live with until then.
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
LX5STATUS _LX5SetDefaultLocale(LX5WordSymbInfo *info, LX5LanguageId language) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (!info->localeFixed) info->locale = language;
  return LX5_OK;
}
