// Validation of a whole keyboard: every page is loaded through the given callback and the
// pages must agree on the page count.
#include "kdb/lx5_kdb_int.h"

LX5STATUS _LX5KDB_ValidatePages(LX5KDBInfo *kdb) {
  if (kdb->loadCallback == nullptr) return LX5_ERR_NO_KDB;
  u32 expected = 1;
  for (u32 i = 0; i < expected; ++i) {
    u16 keyCount = 0;
    LX5STATUS status = _LX5KDB_LoadPage(kdb, kdb->currentKdb, (u16)i, &keyCount);
    if (status != LX5_OK) return status;
    if (keyCount == 0) return LX5_ERR_PAGE_NO_KEYS;
    if (i == 0) {
      expected = kdb->currentPageCount;
    } else if (kdb->currentPageCount != expected) {
      return LX5_ERR_PAGE_COUNT_DIFFERS;
    }
  }
  return LX5_OK;
}

LX5STATUS LX5KDB_Validate(LX5KDBInfo *kdb, u32 kdbNumber, LX5KDBLoadCallback loadCallback) {
  if (kdb == nullptr || loadCallback == nullptr) return LX5_ERR_NULL;
  // Without the marker the page pointers below are not ours to follow; from inside a load
  // callback the loader's slot would be reloaded under it.
  if (kdb->marker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  if (kdb->loading) return LX5_ERR_IN_LOAD_CALLBACK;
  const u8 wasLoaded = kdb->pageLoaded;
  const u32 oldKdb = kdb->currentKdb;
  const u16 oldPage = kdb->currentPageNumber;
  const LX5KDBLoadCallback oldCallback = kdb->loadCallback;
  kdb->currentKdb = kdbNumber;
  kdb->loadCallback = loadCallback;
  kdb->pageLoaded = 0;
  const LX5STATUS status = _LX5KDB_ValidatePages(kdb);
  kdb->currentKdb = 0;
  kdb->loadCallback = oldCallback;
  if (wasLoaded) _LX5KDB_SelectPage(kdb, oldKdb, oldPage, nullptr);
  return status;
}
