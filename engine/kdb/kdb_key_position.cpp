// Keys by position: the host's view of the key positions in screen units and of the key
// under a screen point (which arms tap snapping), and the key at or near a layout point.
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_tapmemo_int.h"

namespace {

// Relates keys to positions on the current page, in layout units for internal callers and in
// screen units for the host. _LX5KDB_KeyAtPoint finds the key at or near a layout point, while the
// two host calls check the keyboard info and report keys through FillPosition. The lookup by tap
// also selects the first keyboard's page and leaves the tap and a snap radius in kdb for later tap
// snapping.
void FillPosition(const LX5KDBInfo *kdb, const LX5KDBKey &key, LX5KDBKeyPosition *out) {
  out->kind = key.kind;
  out->regional = key.regional;
  out->keyId = key.keyId;
  out->firstChar = key.chars.chars[0];
  out->charCount = key.chars.count;
  // The record points at the page's own character list, so it holds only as long as that page's
  // keys stay loaded.
  out->chars = key.chars.chars;
  out->centreX = _LX5KDB_LayoutToScreenX(kdb, key.centreX);
  out->centreY = _LX5KDB_LayoutToScreenY(kdb, key.centreY);
  out->left = (u16)_LX5KDB_LayoutToScreenX(kdb, key.box.left);
  out->top = (u16)_LX5KDB_LayoutToScreenY(kdb, key.box.top);
  out->right = (u16)_LX5KDB_LayoutToScreenX(kdb, key.box.right);
  out->bottom = (u16)_LX5KDB_LayoutToScreenY(kdb, key.box.bottom);
}

}  // namespace

// Returns 1 with a key id, or 0 with *keyId saying why there is none. A key whose box holds the
// point wins at once; otherwise the key sharing the largest area with a box around the point is
// taken.
u8 _LX5KDB_KeyAtPoint(LX5KDBInfo *kdb, f32 x, f32 y, u32 *keyId) {
  const LX5KDBPage *page = kdb->currentPage;
  if (x >= page->layoutWidth || y >= page->layoutHeight) {
    *keyId = LX5KDBKeyOutsideLayout;
    return 0;
  }
  if (y < page->shiftMarginTop) {
    *keyId = LX5KDBKeyAboveMargin;
    return 0;
  }
  // A trace point left of the keyboard comes as a negative layout value: it is cut at 0
  // before it becomes unsigned.
  const u16 px = (u16)(x + 0.5f > 0.0f ? x + 0.5f : 0.0f);
  const u16 py = (u16)(y + 0.5f > 0.0f ? y + 0.5f : 0.0f);
  const u16 w = (u16)page->smallestKeyWidth;
  const u16 h = (u16)page->smallestKeyHeight;
  LX5KDBBox search;
  // The search box has the size of the smallest key and is held at 0. With w 20, px 50 gives 40 to
  // 59, and px 3 gives 0 to 19.
  search.left = (u16)(px - (w / 2 < px ? w / 2 : px));
  search.top = (u16)(py - (h / 2 < py ? h / 2 : py));
  search.right = (u16)(search.left + w - 1);
  search.bottom = (u16)(search.top + h - 1);
  const LX5KDBKey *found = nullptr;
  u32 largest = 0;
  for (u32 i = 0; i < page->keyCount; ++i) {
    const LX5KDBKey &key = page->keys[i];
    if (x >= key.box.left && x <= key.box.right && y >= key.box.top && y <= key.box.bottom) {
      *keyId = key.keyId;
      return 1;
    }
    const u32 overlap = _LX5KDB_SharedArea(key.box, search);
    // Starting from 0 with a strict comparison, a key that shares no area is not chosen, and on a
    // tie the earlier key on the page stays.
    if (overlap > largest) {
      largest = overlap;
      found = &key;
    }
  }
  if (found == nullptr) {
    *keyId = LX5KDBNoKeyId;
    return 0;
  }
  *keyId = found->keyId;
  return 1;
}

const LX5KDBKey *_LX5KDB_KeyById(const LX5KDBInfo *kdb, u16 keyId) {
  const LX5KDBPage *page = kdb->currentPage;
  for (u32 i = 0; i < page->keyCount; ++i) {
    if (page->keys[i].keyId == keyId) return &page->keys[i];
  }
  return nullptr;
}

void _LX5KDB_GetKeyCentre(const LX5KDBInfo *kdb, u16 keyId, u32 *x, u32 *y) {
  const LX5KDBKey *key = _LX5KDB_KeyById(kdb, keyId);
  *x = key != nullptr ? key->centreX : 0;
  *y = key != nullptr ? key->centreY : 0;
}

LX5STATUS LX5KDB_GetKeyPositions(LX5KDBInfo *kdb, LX5KDBKeyPosition *records, u32 capacity,
                                 u32 *count) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (records == nullptr || count == nullptr) return LX5_ERR_NULL;
  *count = 0;
  const LX5KDBPage *page = kdb->currentPage;
  if (page->keyCount == 0) return LX5_OK;
  // The list is given whole or not at all: with too little room *count stays 0 and no record is
  // written.
  if (capacity < page->keyCount) return LX5_ERR_PARAM;
  for (u32 i = 0; i < page->keyCount; ++i) FillPosition(kdb, page->keys[i], &records[i]);
  *count = page->keyCount;
  return LX5_OK;
}

LX5STATUS LX5KDB_GetKeyPositionByTap(LX5KDBInfo *kdb, u16 x, u16 y, LX5KDBKeyPosition *record) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (record == nullptr) return LX5_ERR_NULL;
  const LX5KDBKeyboardOrder order = _LX5KDB_GetKeyboardOrder(kdb);
  status = _LX5KDB_SelectPage(kdb, order.first, order.firstPage, nullptr);
  if (status != LX5_OK) return status;
  const LX5KDBPage *page = kdb->currentPage;
  const u32 lx = _LX5KDB_ScreenToLayoutX(kdb, x);
  const u32 ly = _LX5KDB_ScreenToLayoutY(kdb, y);
  // The tap is armed before the key is looked up, so it stays armed even when the call ends with
  // LX5_ERR_NO_KEY.
  kdb->armedTapX = lx;
  kdb->armedTapY = ly;
  const u32 mw = page->medianKeyWidth;
  const u32 mh = page->medianKeyHeight;
  // This is the squared half diagonal of a median key: 40 by 60 gives 400 + 900 = 1300, a radius
  // of about 36 layout units.
  kdb->snapRadiusSquared = (f32)(mh * mh / 4 + mw * mw / 4);
  const LX5KDBKey *key = nullptr;
  if (_LX5TapmemoIsActive(kdb->buffer)) {
    LX5KDBKeyCandidate list[LX5KDBCandidateCapacity];
    u32 n = 0;
    const LX5KDBTapPoint point = _LX5KDB_TapAt(lx, ly);
    _LX5KDB_GetKeysAtPoint(kdb, &point, list, LX5KDBCandidateCapacity, &n);
    if (n == 0) return LX5_ERR_NO_KEY;
    // With Tapmemo active the first candidate decides, except that a function key there sends the
    // lookup back to the plain key boxes.
    key = list[0].functionKey ? _LX5KDB_KeyWithBoxAt(kdb, lx, ly) : list[0].key;
  } else {
    key = _LX5KDB_KeyWithBoxAt(kdb, lx, ly);
  }
  if (key == nullptr) return LX5_ERR_NO_KEY;
  FillPosition(kdb, *key, record);
  return LX5_OK;
}
