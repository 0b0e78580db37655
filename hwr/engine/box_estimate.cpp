// Box estimation: where free writing expects the next symbol, refined from the size class
// of a recognised character and the ink it was written with.
#include "hwr_core.h"

namespace {

// The same bit that category 105 has in the category mask table.
const u32 kCategory105Bit = 0x10;
const i32 kMaxSizeClass = 5;

}  // namespace

// Gives the vertical span a class fills in a line of the given size about centre. For size 80 and
// centre 100, class 0 spans 60 to 140, class 1 spans 80 to 120 and class 3 spans 40 to 80. On
// false the outputs are left untouched, which boxFromInk relies on.
bool classExtent(u32 boxClass, u32 size, i32 centre, i32 *top, i32 *height) {
  if (size == 0) return false;
  const i32 z = (i32)size;
  switch (boxClass) {
    case 0: *top = centre - z / 2; *height = z; return true;
    case 1: *top = centre - z / 4; *height = z / 2; return true;
    case 2: *top = centre - z / 2; *height = z / 2; return true;
    case 3: *top = centre - 3 * z / 4; *height = z / 2; return true;
    case 4: *top = centre - 3 * z / 8; *height = 3 * z / 4; return true;
    case 5: *top = centre - 5 * z / 8; *height = 3 * z / 4; return true;
    default: return false;
  }
}

// out is read as well as written: for a class above kMaxSizeClass its old y serves as the line's
// top, so it must hold a box on entry.
void boxFromInk(u32 boxClass, i32 left, i32 right, i32 top, i32 bottom, VarnekBox *out,
                i32 minimumHeight) {
  const i32 w = right - left, h = bottom - top;
  i32 size;
  // Flat, wide ink, such as a dash, is sized by its width, because its height says little about
  // the character.
  if (w > 3 * h) {
    size = w;
  } else if (h < minimumHeight) {
    size = minimumHeight;
    top = bottom - 2;
  } else {
    size = h;
  }
  if (size < 0) size = 0;
  // The zeros matter: an unknown class leaves classHeight at 0, which selects the fallback of four
  // times the size.
  i32 classTop = 0, classHeight = 0;
  classExtent(boxClass, (u32)size, 0, &classTop, &classHeight);
  // The line the character stands on, from the share of it that its class fills.
  const i32 line = classHeight != 0 ? (u16)((int64_t)size * size / classHeight) : (u16)(4 * size);
  const i32 centre = (bottom + top) / 2;
  i32 lineTop = out->y;
  if ((i32)boxClass <= kMaxSizeClass && !classExtent(boxClass, (u32)line, centre, &lineTop, &classHeight))
    lineTop = centre;
  // The box is a quarter larger than the line, with a tenth of its side above the line's top.
  // Narrow class 1 ink from 100 to 160 has size 60 and class height 30, so line is 120, s is 150
  // and y is 100 - 15 = 85.
  const i32 s = 5 * line / 4;
  const i32 side = s > w ? s : w;
  i32 y = lineTop - s / 10;
  // Ink wider than s enlarges the square, and half the excess goes above to keep it centred.
  if (w > s) y -= (w - s) / 2;
  out->width = (u16)side;
  out->height = (u16)side;
  out->y = (i16)y;
  out->x = (i16)(((left + right) - side) / 2);
}

void estimateSymbolBox(VarnekRecognizerState *state, i32 symbol, i32 prototype, VarnekBox *out) {
  const VarnekBoundDatabase *db = &state->db;
  VarnekArcWorkArea *work = state->arcWork;
  const u32 boxIndex = (u32)work->boxIndex[symbol];
  const bool inDatabase = prototype >= 0 && (u32)prototype < db->prototypeCount;
  bool keepBox = false;
  if (inDatabase) {
    // Small marks and category 105 characters keep the box in use instead of shaping a new one.
    keepBox = (hdbPrototypeAttribute(db, (u32)prototype) & HwrSmallMark) != 0 ||
              (db->keysInDb > 0 && (hdbPrototypeCategory(db, (u32)prototype) & kCategory105Bit) != 0);
  } else if (prototype >= HwrPrototypeIndexLimit) {
    VarnekAllographEntry entry;
    const u32 n = (u32)(prototype - HwrPrototypeIndexLimit);
    keepBox = n < allographCount(state) && readAllographEntry(state, n, &entry) && entry.userFlag != 0;
  }
  if (keepBox) {
    boxInUseAt(work->boxes, boxIndex, out);
    return;
  }
  // A user allograph has no size class of its own: class 0.
  const u32 boxClass = inDatabase ? hdbPrototypeBoxClass(db, (u32)prototype) : 0;
  VarnekBox ink = work->inkBoxes[symbol];
  if (state->rotationLimit == 0) {
    boxFromInk(boxClass, ink.x, ink.x + ink.width, ink.y, ink.y + ink.height, out, work->minInkHeight);
    return;
  }
  const HwrCentre centre = {work->rotationCentres[symbol].x, work->rotationCentres[symbol].y};
  const i32 estimate = state->rotationEstimate;
  // Measures the ink turned upright about the symbol's centre before a box is fitted to it.
  symbolInkBox(work, symbol, &centre, 360 - work->rotationMeasures[symbol] - estimate, &ink);
  boxFromInk(boxClass, ink.x, ink.x + ink.width, ink.y, ink.y + ink.height, out, work->minInkHeight);
  // The box's centre turned back by the estimate about the symbol's centre.
  const double s = sinDegrees(estimate), c = cosDegrees(estimate);
  // Only the centre is turned; the box itself stays upright and keeps its size.
  const double dx = out->x + out->width / 2 - centre.x, dy = out->y + out->height / 2 - centre.y;
  const i32 x = (i32)(centre.x + 0.5 + dx * c - dy * s);
  const i32 y = (i32)(centre.y + 0.5 + dx * s + dy * c);
  out->x = (i16)(x - out->width / 2);
  out->y = (i16)(y - out->height / 2);
}
