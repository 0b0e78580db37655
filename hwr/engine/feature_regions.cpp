// Region features: the steps between point codes counted by direction class in four
// overlapping quarters of the area, sampled along their length, and the strokes crossing it.
#include "shape_features.h"

namespace {

enum { kRegions = 4, kTotals = 4, kCounters = 9, kClasses = 4 };
enum { kUpperLeft, kUpperRight, kLowerLeft, kLowerRight };
enum { kDownClass = 1, kRightClass = 2 };  // classes 2 and 3, counted from 0

// The direction codes of each step class.
const u8 kClassCodes[kClasses][4] = {
    {0x04, 0x13, 0x14, 0},     // down and right
    {0x02, 0x03, 0x04, 0x12},  // down
    {0x14, 0x23, 0x24, 0x34},  // right
    {0x02, 0x10, 0x11, 0},     // down and left
};

bool InClass(i32 cls, u8 code) {
  for (u8 c : kClassCodes[cls]) {
    if (c != 0 && c == code) return true;
  }
  return false;
}

// (4 a + 6 b) / 10 and the like, a remainder of 5 or more rounding up.
i32 TenthsRounded(i32 v) { return v / 10 + (v % 10 >= 5 ? 1 : 0); }

struct Lines {
  i32 x40, x60, y40, y60;

  bool InX(i32 region, i32 x) const {
    return region == kUpperLeft || region == kLowerLeft ? x <= x60 : x >= x40;
  }
  bool InY(i32 region, i32 y) const {
    return region == kUpperLeft || region == kUpperRight ? y <= y60 : y >= y40;
  }
};

}  // namespace

void fillRegionFeatures(u8 *f, const u8 *codes, i32 n, const i16 *area) {
  const i32 yMax = area[0], yMin = area[1], xMax = area[2], xMin = area[3];
  const Lines lines = {TenthsRounded(4 * xMax + 6 * xMin), TenthsRounded(6 * xMax + 4 * xMin),
                       TenthsRounded(4 * yMax + 6 * yMin), TenthsRounded(6 * yMax + 4 * yMin)};
  // Per region and for all: steps, step ends by class, samples by class; eight bits each.
  u8 counts[kRegions + 1][kCounters] = {};
  i32 left = 0, right = 0, upper = 0, lower = 0, path = 0;
  for (i32 i = 1; i < n; ++i) {
    const u8 from = codes[i - 1], to = codes[i];
    const i32 x0 = pointCodeX(from), y0 = pointCodeY(from), x1 = pointCodeX(to), y1 = pointCodeY(to);
    const i32 dx = x1 - x0, dy = y1 - y0;
    const u8 move = directionCode(from, to);
    bool classes[kClasses];
    for (i32 c = 0; c < kClasses; ++c) classes[c] = InClass(c, move);
    for (i32 r = 0; r <= kRegions; ++r) {
      if (r < kRegions && !(lines.InX(r, x1) && lines.InY(r, y1))) continue;
      ++counts[r][0];
      for (i32 c = 0; c < kClasses; ++c) counts[r][1 + c] += classes[c];
    }
    const i32 length = (i32)isqrt32((u32)(dx * dx + dy * dy));
    path += length;
    for (i32 k = 0; k < length; ++k) {
      // The sample's column is compared with both ranges of a region.
      const i32 v = (x0 * length + k * dx) / length;
      for (i32 r = 0; r <= kRegions; ++r) {
        if (r < kRegions && !(lines.InX(r, v) && lines.InY(r, v))) continue;
        for (i32 c = 0; c < kClasses; ++c) counts[r][1 + kTotals + c] += classes[c];
      }
    }
    if (classes[kDownClass] && 3 * dy > yMax && y0 < lines.y60 && y1 > lines.y40) {
      const i32 column = (x0 + x1) / 2;
      if (column < lines.x60) ++left;
      if (column > lines.x40) ++right;
    }
    if (classes[kRightClass] && 3 * dx > xMax && x0 < lines.x60 && x1 > lines.x40) {
      const i32 row = (y0 + y1) / 2;
      if (row < lines.y60) ++upper;
      if (row > lines.y40) ++lower;
    }
  }
  f[89] = clampFeature(left);
  f[90] = clampFeature(right);
  f[91] = clampFeature(upper);
  f[92] = clampFeature(lower);
  for (i32 r = 0; r < kRegions; ++r) {
    for (i32 k = 0; k < kCounters; ++k) f[93 + kCounters * r + k] = clampFeature(counts[r][k]);
  }
  for (i32 k = 0; k < kCounters; ++k) {
    f[129 + k] = clampFeature(counts[kRegions][k]);
    f[138 + k] = scaledFeature(counts[kRegions][k], n);
  }
  f[147] = clampFeature(127 * path / 150);
}
