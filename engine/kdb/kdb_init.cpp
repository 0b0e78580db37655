// Binding a keyboard record to a symbol buffer and selecting its first keyboards.
#include <string.h>

#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_int.h"

LX5STATUS LX5KDB_Init(LX5KDBInfo *kdb, LX5WordSymbInfo *buffer, u32 primaryKdb, u16 primaryPage,
                      u32 secondaryKdb, u16 secondaryPage, LX5KDBLoadCallback loadCallback,
                      LX5KDBRequestCallback requestCallback, void *hostData) {
  if (kdb == nullptr || buffer == nullptr || loadCallback == nullptr) return LX5_ERR_NULL;
  // Zeroing the record under a running load would pull the page out from under the loader.
  if (kdb->marker == LX5InitMarker && kdb->loading) return LX5_ERR_IN_LOAD_CALLBACK;
  memset(kdb, 0, sizeof(*kdb));
  LX5STATUS status = _LX5WordSymbSetup(buffer);
  if (status != LX5_OK) return status;
  if (buffer->localeFixed) kdb->localeCopy = buffer->locale;
  kdb->requestCallback = requestCallback;
  kdb->loadCallback = loadCallback;
  kdb->hostData = hostData;
  kdb->marker = LX5InitMarker;
  kdb->buffer = buffer;
  kdb->currentPage = kdb->cache;
  kdb->lastLoaded = kdb->cache;
  kdb->armedTapX = LX5KDBNoTapPoint;
  kdb->armedTapY = LX5KDBNoTapPoint;
  kdb->modeFlags = LX5KDBModeAmbiguous;
  status = LX5KDB_SetKdbNum(kdb, primaryKdb, primaryPage, secondaryKdb, secondaryPage);
  if (status != LX5_OK) {
    // The record stays initialised so that the host may select keyboards later.
    kdb->modeFlags = 0;
    return status;
  }
  return LX5_OK;
}
