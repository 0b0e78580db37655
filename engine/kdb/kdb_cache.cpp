// The four-page cache: loading a page through the host's load callback into the next slot
// in turn, selecting a page, and publishing the current page into the symbol buffer.
#include <stdint.h>
#include <string.h>

#include "kdb/lx5_kdb_int.h"

namespace {

// Makes a cached slot the current page.
void MakeCurrent(LX5KDBInfo *kdb, LX5KDBPage *slot, u16 page, u16 *keyCount) {
  // The record repeats some of the slot's values, and _LX5KDB_SelectPage compares them with the
  // slot before it trusts the current page.
  kdb->currentPage = slot;
  kdb->pageLoaded = 1;
  kdb->currentKdb = slot->kdbNumber;
  kdb->currentPageCount = slot->pageCount;
  kdb->currentPageNumber = page;
  kdb->currentKeyCount = (u16)slot->keyCount;
  kdb->defaultWidth = slot->layoutWidth;
  kdb->defaultHeight = slot->layoutHeight;
  if (keyCount != nullptr) *keyCount = (u16)slot->keyCount;
}

// Both flags are needed: a slot being filled is already in use and carries its numbers, but
// becomes valid only after the load has succeeded.
bool Holds(const LX5KDBPage *slot, u32 kdbNumber, u16 page) {
  return slot->valid && slot->inUse && slot->kdbNumber == kdbNumber && slot->pageNumber == page;
}

}  // namespace

// Only the valid flags are cleared, so currentPage still points at its slot, yet no lookup matches
// it until a page is loaded again. With reselect set, the result is that of selecting the primary
// and secondary keyboards anew.
LX5STATUS _LX5KDB_DropPages(LX5KDBInfo *kdb, u8 reselect) {
  for (LX5KDBPage &slot : kdb->cache) slot.valid = 0;
  kdb->pageLoaded = 0;
  if (!reselect) return LX5_OK;
  return LX5KDB_SetKdbNum(kdb, kdb->primaryKdb, kdb->primaryPage, kdb->secondaryKdb,
                          kdb->secondaryPage);
}

LX5STATUS _LX5KDB_LoadPage(LX5KDBInfo *kdb, u32 kdbNumber, u16 page, u16 *keyCount) {
  if (kdb->loadCallback == nullptr) return LX5_ERR_NOT_AVAILABLE;
  if (kdbNumber == 0) return LX5_ERR_NO_KDB;
  // A hit leaves lastLoaded alone, so using a page does not protect its slot from being the next
  // one replaced.
  for (LX5KDBPage &slot : kdb->cache) {
    if (Holds(&slot, kdbNumber, page)) {
      MakeCurrent(kdb, &slot, page, keyCount);
      return LX5_OK;
    }
  }
  // Slots are filled strictly in turn, whatever the chosen one holds.
  LX5KDBPage *slot = kdb->lastLoaded + 1;
  // With four slots, slot 3 is followed by slot 0. Initialisation sets lastLoaded to slot 0, so
  // the first load fills slot 1.
  if (slot == kdb->cache + LX5KDBCachePages) slot = kdb->cache;
  kdb->currentPage = slot;
  kdb->lastLoaded = slot;
  // The slot stops matching before the callback runs, so a load that fails at any later step
  // leaves no half-built page to be found. currentPage already points here because the load
  // functions write through it.
  slot->valid = 0;
  slot->inUse = 1;
  slot->kdbNumber = kdbNumber;
  slot->pageNumber = page;
  kdb->currentKdb = kdbNumber;
  kdb->currentPageCount = 0;
  kdb->pageLoaded = 0;
  // Marks the time in which the host may describe the page; LX5KDB_Init refuses to reset the
  // record while it is set. Every way out below clears it again.
  kdb->loading = 1;
  LX5STATUS status = LX5KDB_Load_Reset(kdb);
  if (status != LX5_OK) {
    kdb->loading = 0;
    return status;
  }
  status = kdb->loadCallback(kdb, kdbNumber, page);
  kdb->loading = 0;
  if (status != LX5_OK) return status;
  status = _LX5KDB_FinalizePage(kdb);
  if (status != LX5_OK) return status;
  // Bytes 2 and 3 of the page's version must repeat the low 16 bits of the keyboard number, low
  // byte first: 0x1234 needs 0x34 and 0x12. A mismatch leaves the slot invalid.
  if (slot->version[2] != (kdbNumber & 0xFF) || slot->version[3] != ((kdbNumber >> 8) & 0xFF)) {
    return LX5_ERR_WRONG_PAGE;
  }
  slot->valid = 1;
  MakeCurrent(kdb, slot, page, keyCount);
  return LX5_OK;
}

// Makes a page current and published. If it already is the current page, nothing is loaded, and it
// is published again only when the buffer shows another page or one owned by another keyboard
// record.
LX5STATUS _LX5KDB_SelectPage(LX5KDBInfo *kdb, u32 kdbNumber, u16 page, u16 *keyCount) {
  const LX5KDBPage *current = kdb->currentPage;
  if (current != nullptr && Holds(current, kdbNumber, page) && kdb->pageMarker != 0 &&
      kdb->pageLoaded && kdb->currentKdb == current->kdbNumber &&
      kdb->currentPageCount == current->pageCount) {
    if (keyCount != nullptr) *keyCount = kdb->currentKeyCount;
    const LX5PublishedKdb &published = kdb->buffer->published;
    if (!(published.page.valid && published.page.kdbNumber == kdbNumber &&
          published.page.pageNumber == page && published.owner == kdb)) {
      _LX5KDB_PublishPage(kdb);
    }
    return LX5_OK;
  }
  // The marker and the published page are withdrawn before loading, so after a failure neither
  // claims a page and the next call takes the full path again.
  kdb->pageMarker = 0;
  kdb->buffer->published.page.valid = 0;
  LX5STATUS status = _LX5KDB_LoadPage(kdb, kdbNumber, page, keyCount);
  if (status != LX5_OK) return status;
  kdb->pageMarker = LX5InitMarker;
  _LX5KDB_PublishPage(kdb);
  _LX5KDB_RequestPage(kdb, kdbNumber, page);
  return LX5_OK;
}

// A plain copy would leave the character lists pointing into the source page, whose slot is later
// refilled, so the pointers are moved to the same places in the copy.
void _LX5KDB_CopyPage(LX5KDBPage *destination, const LX5KDBPage *source) {
  memcpy(destination, source, sizeof(*destination));
  const uintptr_t begin = (uintptr_t)source;
  const uintptr_t end = begin + sizeof(*source);
  const intptr_t shift = (intptr_t)((uintptr_t)destination - begin);
  for (LX5KDBKey &key : destination->keys) {
    LX5KDBCharList *lists[] = {&key.chars, &key.shiftedChars, &key.multitapChars,
                               &key.shiftedMultitapChars};
    for (LX5KDBCharList *list : lists) {
      const uintptr_t p = (uintptr_t)list->chars;
      // Pointers outside the source, null among them, stay as copied. With the source at 0x1000
      // and the destination at 0x5000, a list at 0x1040 becomes 0x5040.
      if (p >= begin && p < end) list->chars = (u16 *)(p + shift);
    }
  }
}

void _LX5KDB_PublishPage(LX5KDBInfo *kdb) {
  LX5PublishedKdb &published = kdb->buffer->published;
  // The key cache is cleared on every publication, so nothing kept for the earlier page outlives
  // it.
  memset(&kdb->buffer->keyCache, 0, sizeof(kdb->buffer->keyCache));
  if (kdb->currentPage != nullptr) {
    _LX5KDB_CopyPage(&published.page, kdb->currentPage);
    published.owner = kdb;
    _LX5KDB_EffectiveSize(kdb, &published.width, &published.height);
  } else {
    published.page.valid = 0;
    published.owner = nullptr;
    published.width = 0;
    published.height = 0;
  }
}
