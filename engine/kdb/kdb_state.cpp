// The checks every keyboard call runs first, and the state the keyboard record takes over
// from its symbol buffer (fixed locale, shift selector).
#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_int.h"

LX5STATUS _LX5KDB_CheckInfo(LX5KDBInfo *kdb, u8 pageRequired) {
  if (kdb == nullptr) return LX5_ERR_NULL;
  if (kdb->marker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  if (kdb->loading) return LX5_ERR_IN_LOAD_CALLBACK;
  if (pageRequired && kdb->pageMarker != LX5InitMarker) return LX5_ERR_NO_PAGE;
  LX5STATUS status = _LX5CheckWordSymbInfo(kdb->buffer);
  if (status != LX5_OK) return status;
  LX5WordSymbInfo *buffer = kdb->buffer;
  if (buffer->localeFixed && buffer->locale != kdb->localeCopy) {
    // Shifted characters are merged in lower-case form under the locale, so the cached
    // pages are stale. A failed reload must not pass for a usable keyboard.
    kdb->localeCopy = buffer->locale;
    status = _LX5KDB_DropPages(kdb, pageRequired);
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}

LX5STATUS _LX5KDB_CheckLoading(LX5KDBInfo *kdb) {
  if (kdb == nullptr) return LX5_ERR_NULL;
  if (kdb->marker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  if (!kdb->loading) return LX5_ERR_NOT_IN_LOAD_CALLBACK;
  return LX5_OK;
}

bool _LX5KDB_HasSecondary(const LX5KDBInfo *kdb) {
  const u32 low = kdb->secondaryKdb & 0xFF;
  return kdb->secondaryKdb != 0 && low != 0 && low != 0xFF;
}

void _LX5KDB_SetShiftSelector(LX5KDBInfo *kdb) {
  kdb->shiftSelector = _LX5KDB_ShiftOfFlags(kdb->buffer->flags);
}
