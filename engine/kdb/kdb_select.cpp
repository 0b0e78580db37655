// Keyboard and page selection of the primary and secondary keyboards, with the layout
// comparison that keeps the two keyboards' pages interchangeable key for key.
#include "core/lx5_hash_step.h"
#include "kdb/lx5_kdb_int.h"

namespace {

// A snapshot of the selection numbers alone. It says nothing about which page is loaded as the
// current one.
struct StoredKeyboards {
  u32 primaryKdb;
  u16 primaryPage;
  u32 secondaryKdb;
  u16 secondaryPage;
};

StoredKeyboards Remember(const LX5KDBInfo *kdb) {
  return {kdb->primaryKdb, kdb->primaryPage, kdb->secondaryKdb, kdb->secondaryPage};
}

// Writes only the four selection fields, whereas RestorePage also selects the old page again.
void PutBack(LX5KDBInfo *kdb, const StoredKeyboards &stored) {
  kdb->primaryKdb = stored.primaryKdb;
  kdb->primaryPage = stored.primaryPage;
  kdb->secondaryKdb = stored.secondaryKdb;
  kdb->secondaryPage = stored.secondaryPage;
}

// The field is written before the selection, as in SelectOrRestore. The selection's status is
// dropped because the callers already have an error of their own to return.
void RestorePage(LX5KDBInfo *kdb, u32 kdbNumber, u16 *currentPage, u16 oldPage) {
  *currentPage = oldPage;
  _LX5KDB_SelectPage(kdb, kdbNumber, oldPage, nullptr);
}

// Makes page the current page of one keyboard; when that fails the keyboard's old page is
// selected again and the failure returned.
LX5STATUS SelectOrRestore(LX5KDBInfo *kdb, u32 kdbNumber, u16 *currentPage, u16 page,
                          u16 *keyCount) {
  const u16 oldPage = *currentPage;
  *currentPage = page;
  // The field already holds the new page while the selection runs, so the old value must be saved
  // beforehand.
  const LX5STATUS status = _LX5KDB_SelectPage(kdb, kdbNumber, page, keyCount);
  if (status != LX5_OK) RestorePage(kdb, kdbNumber, currentPage, oldPage);
  return status;
}

}  // namespace

// Hashes whichever page is current, so a caller must select the page first and take the hash
// before selecting another. Layout size and each key's id, kind and regional value count.
// Characters do not, so two languages with different letters on the same keys can still match.
u32 _LX5KDB_LayoutHash(const LX5KDBInfo *kdb) {
  const LX5KDBPage *page = kdb->currentPage;
  u32 h = page->layoutWidth;
  h = lx5HashStep(h, page->layoutHeight);
  for (u32 i = 0; i < page->keyCount && i < LX5KDBMaxKeys; ++i) {
    const LX5KDBKey &key = page->keys[i];
    h = lx5HashStep(h, key.keyId);
    h = lx5HashStep(h, key.kind);
    h = lx5HashStep(h, key.regional);
  }
  return h;
}

LX5STATUS LX5KDB_SetKdbNum(LX5KDBInfo *kdb, u32 primaryKdb, u16 primaryPage, u32 secondaryKdb,
                           u16 secondaryPage) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 0);
  if (status != LX5_OK) return status;
  // The low byte alone decides whether a secondary keyboard is named. For example, 0x0100 has a
  // low byte of 0, so it counts as none and is stored as 0.
  const bool secondaryNamed = (secondaryKdb & 0xFF) != 0;
  // A page without a keyboard is refused before any state changes. From the next line on, a
  // running cycle is ended even if the selection then fails.
  if (secondaryPage != 0 && !secondaryNamed) return LX5_ERR_NO_SECONDARY_KDB;
  kdb->modeFlags &= ~(u32)LX5KDBModeCycleRunning;
  const StoredKeyboards stored = Remember(kdb);
  kdb->primaryKdb = primaryKdb;
  kdb->primaryPage = primaryPage;
  kdb->secondaryKdb = secondaryNamed ? secondaryKdb : 0;
  kdb->secondaryPage = secondaryNamed ? secondaryPage : 0;
  u16 secondaryPageCount = 0;
  u16 secondaryKeys = 0;
  u32 secondaryHash = 0;
  // The secondary goes first so that the primary's page is the current one when the call succeeds.
  // Its page count and hash must be read here, since selecting the primary replaces the current
  // page.
  if (secondaryNamed) {
    status = _LX5KDB_SelectPage(kdb, secondaryKdb, secondaryPage, &secondaryKeys);
    if (status != LX5_OK) {
      PutBack(kdb, stored);
      return status;
    }
    secondaryPageCount = kdb->currentPageCount;
    secondaryHash = _LX5KDB_LayoutHash(kdb);
  }
  u16 primaryKeys = 0;
  status = _LX5KDB_SelectPage(kdb, primaryKdb, primaryPage, &primaryKeys);
  if (status != LX5_OK) {
    PutBack(kdb, stored);
    return status;
  }
  // There is nothing to compare when both numbers are the same keyboard, when the primary's low
  // byte is 0, or when no secondary is named.
  if (primaryKdb == secondaryKdb || (primaryKdb & 0xFF) == 0 || !secondaryNamed) return LX5_OK;
  // Page count, key count and layout hash must all agree. A difference in one of them puts the old
  // numbers back and rejects the pair.
  if (kdb->currentPageCount == secondaryPageCount && primaryKeys == secondaryKeys &&
      _LX5KDB_LayoutHash(kdb) == secondaryHash) {
    return LX5_OK;
  }
  PutBack(kdb, stored);
  return LX5_ERR_KDB_LAYOUT_DIFFERS;
}

LX5STATUS LX5KDB_GetKdbNum(LX5KDBInfo *kdb, u32 *primaryKdb, u32 *secondaryKdb) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  // The secondary pointer may be null when _LX5KDB_HasSecondary is false, which includes a stored
  // number whose low byte is 0xFF. If a pointer is given it still receives the stored number.
  if (primaryKdb == nullptr || (_LX5KDB_HasSecondary(kdb) && secondaryKdb == nullptr)) {
    return LX5_ERR_NULL;
  }
  *primaryKdb = kdb->primaryKdb;
  if (secondaryKdb != nullptr) *secondaryKdb = kdb->secondaryKdb;
  return LX5_OK;
}

LX5STATUS LX5KDB_SetPageNum(LX5KDBInfo *kdb, u16 primaryPage, u16 secondaryPage) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (secondaryPage != 0 && kdb->secondaryKdb == 0) return LX5_ERR_NO_SECONDARY_KDB;
  kdb->modeFlags &= ~(u32)LX5KDBModeCycleRunning;
  const u16 oldPrimary = kdb->primaryPage;
  u16 primaryKeys = 0;
  status = SelectOrRestore(kdb, kdb->primaryKdb, &kdb->primaryPage, primaryPage, &primaryKeys);
  if (status != LX5_OK) return status;
  // The primary's hash has to be taken now, because selecting the secondary page below replaces
  // the current page that the hash reads.
  const u32 primaryHash = _LX5KDB_LayoutHash(kdb);
  if (!_LX5KDB_HasSecondary(kdb)) return LX5_OK;
  const u16 oldSecondary = kdb->secondaryPage;
  u16 secondaryKeys = 0;
  status = SelectOrRestore(kdb, kdb->secondaryKdb, &kdb->secondaryPage, secondaryPage,
                           &secondaryKeys);
  if (status != LX5_OK) return status;
  // Two pages of the same keyboard are accepted without comparison, as are numbers with a low byte
  // of 0. Otherwise key count and hash must match.
  if (kdb->primaryKdb == kdb->secondaryKdb || (kdb->primaryKdb & 0xFF) == 0 ||
      (kdb->secondaryKdb & 0xFF) == 0 ||
      (primaryKeys == secondaryKeys && primaryHash == _LX5KDB_LayoutHash(kdb))) {
    return LX5_OK;
  }
  // Both keyboards go back to their old pages in the order used above, primary and then secondary.
  RestorePage(kdb, kdb->primaryKdb, &kdb->primaryPage, oldPrimary);
  RestorePage(kdb, kdb->secondaryKdb, &kdb->secondaryPage, oldSecondary);
  return LX5_ERR_KDB_LAYOUT_DIFFERS;
}

LX5STATUS LX5KDB_GetPageNum(LX5KDBInfo *kdb, u16 *primaryPage, u16 *secondaryPage) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (primaryPage == nullptr || (_LX5KDB_HasSecondary(kdb) && secondaryPage == nullptr)) {
    return LX5_ERR_NULL;
  }
  *primaryPage = 0;
  // Both pages are checked against the page count of the current keyboard. With a count of 3, page
  // 2 passes and page 3 is refused. On refusal the primary output is already 0 and the secondary
  // output is untouched.
  if (kdb->primaryPage >= kdb->currentPageCount || kdb->secondaryPage >= kdb->currentPageCount) {
    return LX5_ERR_PAGE_RANGE;
  }
  *primaryPage = kdb->primaryPage;
  if (secondaryPage != nullptr) *secondaryPage = kdb->secondaryPage;
  return LX5_OK;
}
