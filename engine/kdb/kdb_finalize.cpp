// Page finalisation: the geometry that tap, trace and Tapmemo processing read, derived from
// the key boxes once the load callback described the page.
#include <math.h>

#include "core/lx5_base.h"
#include "kdb/lx5_kdb_int.h"

namespace {

// Derives a page's tap and touch geometry from its key boxes. Each step stores its results in the
// page for later ones: the median key sizes shape the tap box and core rectangles, the touch
// factor shapes the hit boxes, those bound the free areas, and the tap box selects the neighbours
// that set the key spacing. The order of the calls in _LX5KDB_FinalizePage therefore matters.
// Function keys are left out of the sizes, tap box and spacing but still bound their neighbours'
// free areas.
enum { kKinds = 8, kDefaultKeySize = 10, kFewKeys = 20 };

const f64 kGapScale = 1.3;
const f64 kMarginShare = 0.3333333333333333;
const f32 kDenseRatio = 0.85f;

// Box edges are inclusive, so a box from 10 to 19 is 10 units wide.
u32 Width(const LX5KDBBox &b) { return (u32)b.right - b.left + 1; }
u32 Height(const LX5KDBBox &b) { return (u32)b.bottom - b.top + 1; }

// A w x h window round a centre, cut to 0 .. 0xFFFF.
LX5KDBBox Window(u32 cx, u32 cy, u32 w, u32 h) {
  // Signed 64-bit edges let a window reach past 0 before it is cut. Centre 3 and width 10 give -2
  // to 7, cut to 0 to 7: the far edge stays put and the window gets narrower.
  const int64_t left = (int64_t)cx - (int64_t)(w / 2);
  const int64_t top = (int64_t)cy - (int64_t)(h / 2);
  auto cut = [](int64_t v) { return (u16)(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); };
  return {cut(left), cut(top), cut(left + w - 1), cut(top + h - 1)};
}

bool IsFunction(const LX5KDBKey &key) { return key.kind == LX5KDBKindFunction; }

// One step of an insertion sort: the first n values must already be sorted and the array must have
// room for one more.
void InsertSorted(u32 *values, u32 n, u32 v) {
  u32 i = n;
  while (i > 0 && values[i - 1] > v) {
    values[i] = values[i - 1];
    --i;
  }
  values[i] = v;
}

void KeySizes(LX5KDBPage *page) {
  u32 widths[LX5KDBMaxKeys];
  u32 heights[LX5KDBMaxKeys];
  u32 n = 0;
  for (u32 i = 0; i < page->keyCount; ++i) {
    const LX5KDBKey &key = page->keys[i];
    if (IsFunction(key)) continue;
    InsertSorted(widths, n, Width(key.box));
    InsertSorted(heights, n, Height(key.box));
    ++n;
  }
  // A page with nothing but function keys has no sizes to measure, so fixed ones keep the later
  // steps from working with 0.
  if (n == 0) {
    page->smallestKeyWidth = page->smallestKeyHeight = kDefaultKeySize;
    page->medianKeyWidth = page->medianKeyHeight = kDefaultKeySize;
    return;
  }
  page->smallestKeyWidth = widths[0];
  page->smallestKeyHeight = heights[0];
  // For an even number of keys this is the upper of the two middle values: 8, 10, 12, 20 gives 12.
  // Widths and heights are sorted apart, so the two medians may come from different keys.
  page->medianKeyWidth = widths[n / 2];
  page->medianKeyHeight = heights[n / 2];
}

// Turns the widest gap into a tap box size, never above twice the median less one. Median 40 and
// gap 22 give trunc(58.2) = 58; gap 35 would give 92 and is held at 79. A gap of 0 means no
// neighbour lay apart on this axis, and the full size is used.
u32 TapExtent(u32 median, u32 gap) {
  const u32 full = 2 * median - 1;
  if (gap == 0) return full;
  const u32 scaled = (u32)trunc(2.0 * gap * kGapScale + 1.0);
  return scaled >= full ? full : scaled;
}

// Distance from a centre to the nearest edge of a range, 0 when the centre lies within it.
u32 Gap(u32 centre, u32 low, u32 high) {
  if (centre < low) return low - centre;
  if (centre > high) return centre - high;
  return 0;
}

// Works in two passes. The first lays the largest possible window round each key and finds the
// widest gap to a neighbour of the same kind that meets it; the second uses the resulting tap box
// to find the smallest area it shares with such a neighbour.
void TapBox(LX5KDBPage *page) {
  const u32 w = 2 * page->medianKeyWidth - 1;
  const u32 h = 2 * page->medianKeyHeight - 1;
  u32 gx = 0;
  u32 gy = 0;
  for (u32 i = 0; i < page->keyCount; ++i) {
    const LX5KDBKey &p = page->keys[i];
    if (IsFunction(p)) continue;
    const LX5KDBBox window = Window(p.centreX, p.centreY, w, h);
    for (u32 j = 0; j < page->keyCount; ++j) {
      const LX5KDBKey &q = page->keys[j];
      if (j == i || q.kind != p.kind || !_LX5KDB_BoxesMeet(q.box, window)) continue;
      const u32 x = Gap(p.centreX, q.box.left, q.box.right);
      const u32 y = Gap(p.centreY, q.box.top, q.box.bottom);
      if (x > gx) gx = x;
      if (y > gy) gy = y;
    }
  }
  page->tapBoxWidth = TapExtent(page->medianKeyWidth, gx);
  page->tapBoxHeight = TapExtent(page->medianKeyHeight, gy);
  u32 smallest = 0;
  for (u32 i = 0; i < page->keyCount; ++i) {
    const LX5KDBKey &q = page->keys[i];
    if (IsFunction(q)) continue;
    const LX5KDBBox window = Window(q.centreX, q.centreY, page->tapBoxWidth, page->tapBoxHeight);
    for (u32 j = 0; j < page->keyCount; ++j) {
      const LX5KDBKey &r = page->keys[j];
      if (j == i || r.kind != q.kind) continue;
      const u32 area = _LX5KDB_SharedArea(window, r.box);
      // Here 0 stands for nothing found yet, so areas of 0 must not be taken as the smallest.
      if (area != 0 && (smallest == 0 || area < smallest)) smallest = area;
    }
  }
  // _LX5KDB_GetKeysAtPoint drops an unmatched key whose overlap does not exceed this value. If no
  // neighbours share area it is 0, and any overlap is enough.
  page->minOverlap = smallest / 2;
}

void CoreRectangles(LX5KDBPage *page) {
  const u32 hx = (page->medianKeyWidth + 1) / 2;
  const u32 hy = (page->medianKeyHeight + 1) / 2;
  for (u32 i = 0; i < page->keyCount; ++i) {
    LX5KDBKey &key = page->keys[i];
    // The core is the box drawn in by half a median key on each side. With a median of 40, a key
    // from 0 to 99 gets the core 20 to 79, while a key 40 wide would have nothing left and shrinks
    // to its centre.
    if (hx > 0 && 2 * hx < Width(key.box)) {
      key.core.left = (u16)(key.box.left + hx);
      key.core.right = (u16)(key.box.right - hx);
    } else {
      key.core.left = key.core.right = (u16)key.centreX;
    }
    if (hy > 0 && 2 * hy < Height(key.box)) {
      key.core.top = (u16)(key.box.top + hy);
      key.core.bottom = (u16)(key.box.bottom - hy);
    } else {
      key.core.top = key.core.bottom = (u16)key.centreY;
    }
  }
}

void TouchFactor(LX5KDBPage *page) {
  uint64_t keyArea = 0;
  LX5KDBBox bounds = page->keys[0].box;
  u32 n = 0;
  u32 nonRegional = 0;
  for (u32 i = 0; i < page->keyCount; ++i) {
    const LX5KDBKey &key = page->keys[i];
    keyArea += (uint64_t)Width(key.box) * Height(key.box);
    if (key.box.left < bounds.left) bounds.left = key.box.left;
    if (key.box.top < bounds.top) bounds.top = key.box.top;
    if (key.box.right > bounds.right) bounds.right = key.box.right;
    if (key.box.bottom > bounds.bottom) bounds.bottom = key.box.bottom;
    if (IsFunction(key)) continue;
    ++n;
    if (key.regional == 0) ++nonRegional;
  }
  const f32 ratio = (f32)keyArea / (f32)((uint64_t)Width(bounds) * Height(bounds));
  // Function keys count towards the covered area but not towards these two numbers. With 12 other
  // keys, 6 that are not regional are enough for the full factor; with one or none, n / 2 is 0 and
  // the test passes.
  if (n <= kFewKeys && nonRegional >= n / 2) {
    page->touchFactor = 1.0f;
  } else {
    page->touchFactor = ratio > kDenseRatio ? 0.6f : 0.8f;
  }
}

// The box is drawn in evenly on both sides by the part the touch factor leaves out. Function and
// string keys keep their whole box.
void HitBoxes(LX5KDBPage *page) {
  for (u32 i = 0; i < page->keyCount; ++i) {
    LX5KDBKey &key = page->keys[i];
    if (IsFunction(key) || key.kind == LX5KDBKindString) {
      key.hitBox = key.box;
      continue;
    }
    const u32 w = Width(key.box);
    const u32 h = Height(key.box);
    // A key 50 wide with factor 0.6 keeps 30 units, so each side gives up 10 and a box from 0 to
    // 49 becomes 10 to 39.
    const u32 dx = (w - (u32)((f32)w * page->touchFactor)) / 2;
    const u32 dy = (h - (u32)((f32)h * page->touchFactor)) / 2;
    key.hitBox = {(u16)(key.box.left + dx), (u16)(key.box.top + dy), (u16)(key.box.right - dx),
                  (u16)(key.box.bottom - dy)};
  }
}

bool ShareColumn(const LX5KDBBox &a, const LX5KDBBox &b) {
  return a.left <= b.right && b.left <= a.right;
}
bool ShareRow(const LX5KDBBox &a, const LX5KDBBox &b) {
  return a.top <= b.bottom && b.top <= a.bottom;
}

// Starts from the whole coordinate range and pulls each side in to the nearest facing hit box, so
// all hit boxes must be final. A key that shares neither a column nor a row with this one sets no
// limit. The bound is the neighbour's own edge: a left neighbour ending at 9 gives a free area
// starting at 9.
void FreeAreas(LX5KDBPage *page) {
  for (u32 i = 0; i < page->keyCount; ++i) {
    LX5KDBKey &p = page->keys[i];
    const LX5KDBBox &ph = p.hitBox;
    LX5KDBBox free = {0, 0, 0xFFFF, 0xFFFF};
    for (u32 j = 0; j < page->keyCount; ++j) {
      if (j == i) continue;
      const LX5KDBBox &qh = page->keys[j].hitBox;
      if (qh.bottom < ph.top && ShareColumn(qh, ph)) {
        if (qh.bottom > free.top) free.top = qh.bottom;
      } else if (qh.top > ph.bottom && ShareColumn(qh, ph)) {
        if (qh.top < free.bottom) free.bottom = qh.top;
      } else if (qh.right < ph.left && ShareRow(qh, ph)) {
        if (qh.right > free.left) free.left = qh.right;
      } else if (qh.left > ph.right && ShareRow(qh, ph)) {
        if (qh.left < free.right) free.right = qh.left;
      }
    }
    p.freeArea = free;
  }
}

void KeySpacing(LX5KDBPage *page) {
  f32 spread[kKinds];
  // The spreads are squared distances, and 1.0 doubles as the sign that a kind has no neighbouring
  // pair.
  for (f32 &s : spread) s = 1.0f;
  for (u32 i = 0; i < page->keyCount; ++i) {
    const LX5KDBKey &p = page->keys[i];
    // The kind is used as an index into the spread array, so larger values must be skipped.
    if (IsFunction(p) || p.kind >= kKinds) continue;
    const LX5KDBBox window = Window(p.centreX, p.centreY, page->tapBoxWidth, page->tapBoxHeight);
    for (u32 j = 0; j < page->keyCount; ++j) {
      const LX5KDBKey &q = page->keys[j];
      if (j == i || q.kind != p.kind || !_LX5KDB_BoxesMeet(q.box, window)) continue;
      const f32 dx = (f32)((i32)p.centreX - (i32)q.centreX);
      const f32 dy = (f32)((i32)p.centreY - (i32)q.centreY);
      const f32 d = dx * dx + dy * dy;
      if (d > spread[p.kind]) spread[p.kind] = d;
    }
  }
  static const u32 kOrder[] = {LX5KDBKindLetter, LX5KDBKindPunct, LX5KDBKindSymbol,
                               LX5KDBKindDigit, LX5KDBKindString};
  page->keySpacing = 1.0f;
  // The first kind in this order with a neighbouring pair decides, even if a later kind is spaced
  // wider; the root is taken only for that one.
  for (u32 kind : kOrder) {
    if (spread[kind] > 1.0f) {
      page->keySpacing = _LX5_Sqrt(spread[kind]);
      return;
    }
  }
}

void ShiftMargin(LX5KDBPage *page) {
  u16 top = page->keys[0].box.top;
  u16 left = page->keys[0].box.left;
  for (u32 i = 1; i < page->keyCount; ++i) {
    if (page->keys[i].box.top < top) top = page->keys[i].box.top;
    if (page->keys[i].box.left < left) left = page->keys[i].box.left;
  }
  page->keyboardTop = top;
  page->keyboardLeft = left;
  // The margin is a third of the median key height, cut to whole units: 40 gives 13. A keyboard
  // starting at 50 then has its margin at 37, and one starting at 5 has it at 0 instead of
  // wrapping.
  page->shiftMarginHeight = (u16)trunc(page->medianKeyHeight * kMarginShare);
  page->shiftMarginTop = top < page->shiftMarginHeight ? 0 : (u16)(top - page->shiftMarginHeight);
}

}  // namespace

LX5STATUS _LX5KDB_FinalizePage(LX5KDBInfo *kdb) {
  LX5KDBPage *page = kdb->currentPage;
  // Refused before any step runs, since some of them read the first key without looking at the
  // count.
  if (page->keyCount == 0) return LX5_ERR_PAGE_NO_KEYS;
  KeySizes(page);
  TapBox(page);
  CoreRectangles(page);
  // On other pages the touch factor stays as it was before finalisation, and HitBoxes uses that
  // value.
  if (page->tapmemo == 2) TouchFactor(page);
  HitBoxes(page);
  FreeAreas(page);
  KeySpacing(page);
  ShiftMargin(page);
  return LX5_OK;
}
