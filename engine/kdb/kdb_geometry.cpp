// Conversions between screen units and the layout units of the current page, and the
// common area of two inclusive key boxes.
#include "kdb/lx5_kdb_int.h"

// Computes the area two boxes share and converts coordinates between screen and layout. In the
// conversions o is the screen offset, s the screen size and l the layout size; a screen size of 0
// means no scaling, only the offset. The X and Y forms take these from the record and its current
// page, which must be set.
u32 _LX5KDB_SharedArea(const LX5KDBBox &a, const LX5KDBBox &b) {
  if (!_LX5KDB_BoxesMeet(a, b)) return 0;
  // With inclusive edges, 0 to 9 and 5 to 14 share 9 - 5 + 1 = 5 columns.
  const u32 w = (u32)(a.right < b.right ? a.right : b.right) - (a.left > b.left ? a.left : b.left) + 1;
  const u32 h = (u32)(a.bottom < b.bottom ? a.bottom : b.bottom) - (a.top > b.top ? a.top : b.top) + 1;
  return w * h;
}

u32 _LX5KDB_ScreenToLayout(u32 v, u32 o, u32 s, u32 l) {
  if (v < o) return LX5KDBOutside;
  if (s == 0) return v - o;
  const u32 q = l * (v - o);
  // Rounds to the nearest unit, with an exact half going down. For s = 300, l = 100 and a distance
  // of 50, q is 5000: 16 with remainder 200, above 150, gives 17.
  return q / s + (q % s > s / 2 ? 1 : 0);
}

u32 _LX5KDB_LayoutToScreen(u32 v, u32 o, u32 s, u32 l) {
  if (s == 0) return v + o;
  const u32 q = v * s;
  // The offset is added after scaling, the reverse of the other direction. The layout size divides
  // here and must not be 0 when a screen size is set.
  return q / l + (q % l > l / 2 ? 1 : 0) + o;
}

f32 _LX5KDB_ScreenToLayoutF(f32 v, f32 o, u32 s, u32 l) {
  if (s == 0) return v - o;
  return (v - o) * (f32)l / (f32)s;
}

f32 _LX5KDB_LayoutToScreenF(f32 v, f32 o, u32 s, u32 l) {
  if (s == 0) return v + o;
  return v * (f32)s / (f32)l + o;
}

u32 _LX5KDB_ScreenToLayoutX(const LX5KDBInfo *kdb, u32 x) {
  return _LX5KDB_ScreenToLayout(x, kdb->offsetX, kdb->keyboardWidth, kdb->currentPage->layoutWidth);
}

u32 _LX5KDB_ScreenToLayoutY(const LX5KDBInfo *kdb, u32 y) {
  return _LX5KDB_ScreenToLayout(y, kdb->offsetY, kdb->keyboardHeight,
                                kdb->currentPage->layoutHeight);
}

u32 _LX5KDB_LayoutToScreenX(const LX5KDBInfo *kdb, u32 x) {
  return _LX5KDB_LayoutToScreen(x, kdb->offsetX, kdb->keyboardWidth, kdb->currentPage->layoutWidth);
}

u32 _LX5KDB_LayoutToScreenY(const LX5KDBInfo *kdb, u32 y) {
  return _LX5KDB_LayoutToScreen(y, kdb->offsetY, kdb->keyboardHeight,
                                kdb->currentPage->layoutHeight);
}
