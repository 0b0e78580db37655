// Where and how large the host draws the keyboard on the screen, and the top of the
// shift-gesture margin above the keys.
#include "kdb/lx5_kdb_int.h"

// A stored 0 stands for the layout's default, and each dimension falls back by itself.
// LX5KDB_SetKeyboardSize lets zeros in only as a pair, so the two dimensions normally fall back
// together.
void _LX5KDB_EffectiveSize(const LX5KDBInfo *kdb, u16 *width, u16 *height) {
  *width = kdb->keyboardWidth != 0 ? kdb->keyboardWidth : kdb->defaultWidth;
  *height = kdb->keyboardHeight != 0 ? kdb->keyboardHeight : kdb->defaultHeight;
}

LX5STATUS LX5KDB_SetKeyboardSize(LX5KDBInfo *kdb, u16 width, u16 height) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  // Both 0 select the layout size; one of them alone means nothing.
  if ((width == 0) != (height == 0)) return LX5_ERR_FAIL;
  kdb->keyboardWidth = width;
  kdb->keyboardHeight = height;
  // The request goes out after the new size is stored, so a callback that asks for the size gets
  // the new one. The published copy is updated only once the callback has returned.
  _LX5KDB_RequestGeometry(kdb);
  LX5PublishedKdb &published = kdb->buffer->published;
  // The effective size is published, not the raw arguments. Setting 0 and 0 on a layout of 320 by
  // 200 publishes 320 and 200.
  _LX5KDB_EffectiveSize(kdb, &published.width, &published.height);
  return LX5_OK;
}

LX5STATUS LX5KDB_GetKeyboardSize(LX5KDBInfo *kdb, u16 *width, u16 *height) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (width == nullptr || height == nullptr) return LX5_ERR_NULL;
  _LX5KDB_EffectiveSize(kdb, width, height);
  return LX5_OK;
}

LX5STATUS LX5KDB_GetKeyboardDefaultSize(LX5KDBInfo *kdb, u16 *width, u16 *height) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (width == nullptr || height == nullptr) return LX5_ERR_NULL;
  *width = kdb->defaultWidth;
  *height = kdb->defaultHeight;
  return LX5_OK;
}

// Zero is an ordinary offset here, unlike in the size call, so the two values are stored without a
// pairing check.
LX5STATUS LX5KDB_SetKeyboardOffset(LX5KDBInfo *kdb, u16 x, u16 y) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  kdb->offsetX = x;
  kdb->offsetY = y;
  _LX5KDB_RequestGeometry(kdb);
  return LX5_OK;
}

// The margin is kept per page in layout units and converted on each call, so the result depends on
// the current page.
LX5STATUS LX5KDB_GetTopOfShiftGestureMargin(LX5KDBInfo *kdb, u32 *y) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (y == nullptr) return LX5_ERR_NULL;
  *y = _LX5KDB_LayoutToScreenY(kdb, kdb->currentPage->shiftMarginTop);
  return LX5_OK;
}

LX5STATUS LX5KDB_SetTopOfShiftGestureMargin(LX5KDBInfo *kdb, u16 y) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  LX5KDBPage *page = kdb->currentPage;
  const u32 a = _LX5KDB_ScreenToLayoutY(kdb, y);
  // The margin may not start below the top of the keys, which also keeps the subtraction below
  // from wrapping. With keyboardTop 40, a value of 30 gives height 10, 40 gives height 0, and 41
  // is refused.
  if (a > page->keyboardTop) return LX5_ERR_PARAM;
  page->shiftMarginTop = (u16)a;
  page->shiftMarginHeight = (u16)(page->keyboardTop - a);
  return LX5_OK;
}
