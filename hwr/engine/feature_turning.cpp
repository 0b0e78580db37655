// Turning features: the bearing of each step between point codes, and how the pen turns from
// step to step, overall and in the segments between sharp turns.
#include "shape_features.h"

namespace {

enum { kArctanEntries = 1025 };
const i32 kQuarterTurn = 1608;  // bearings in 1/1024 radian, clockwise from straight up
const i32 kHalfTurn = 3217;
const i32 kTurnHalf = 3141;  // turns wrap and scale in thousandths of a radian
const i32 kTurnWhole = 6283;
const i32 kStraight = 9;     // |r| of a turn that keeps the direction
const i32 kSharp = 101;      // |r| of a turn that ends a segment

// atan(x) for 0 <= x <= 1 by Euler's series, whose terms shrink by x^2 / (1 + x^2) <= 1/2.
constexpr double Arctan(double x) {
  const double y = x * x / (1 + x * x);
  double term = x / (1 + x * x), sum = 0;
  for (int n = 1; n < 80; ++n) {
    sum += term;
    term *= y * (2.0 * n) / (2.0 * n + 1);
  }
  return sum;
}

struct ArctanTable {
  i16 entries[kArctanEntries];  // entry k: 1024 atan(k / 1024), rounded
};

constexpr ArctanTable MakeArctanTable() {
  ArctanTable table = {};
  for (i32 k = 0; k < kArctanEntries; ++k) table.entries[k] = (i16)(1024 * Arctan(k / 1024.0) + 0.5);
  return table;
}

constexpr ArctanTable kArctan = MakeArctanTable();
static_assert(kArctan.entries[1024] == 804 && kArctan.entries[512] == 475,
              "the table holds 1024 atan(k / 1024)");

// The bearing of a step; a step that does not move keeps the previous one.
i32 Bearing(i32 dx, i32 dy, i32 previous) {
  if (dx == 0 && dy == 0) return previous;
  const i32 ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const i32 s = ax < ay ? ax : ay, l = ax < ay ? ay : ax;
  const i32 q = s * 2048 / l;
  const i32 angle = q % 2 == 0 ? kArctan.entries[q / 2]
                               : (kArctan.entries[q / 2] + kArctan.entries[q / 2 + 1] + 1) / 2;
  i32 bearing;
  if (ax <= ay) bearing = dy < 0 ? angle : kHalfTurn - angle;  // nearer the vertical
  else bearing = dy <= 0 ? kQuarterTurn - angle : kQuarterTurn + angle;
  return dx < 0 ? -bearing : bearing;
}

// Turns booked to one part of the path.
struct TurnTally {
  i32 count, turnSum, rowSum, columnSum;

  void Book(i32 r, i32 previousDx, i32 previousDy, i32 previousBearing) {
    ++count;
    turnSum += r < 0 ? -r : r;
    if (previousBearing >= -2299 && previousBearing <= -701) rowSum += previousDy < 0 ? -previousDy : previousDy;
    if (previousBearing >= -699 && previousBearing <= 699) columnSum += previousDx < 0 ? -previousDx : previousDx;
  }
};

u8 Sixth(i32 v) { return (u8)(v >= 768 ? HwrFeatureMax : v / 6); }

}  // namespace

void fillTurningFeatures(u8 *f, const u8 *codes, i32 n) {
  i32 right = 0, left = 0, straight = 0, segment = 0;
  TurnTally upTo[2] = {}, after[2] = {};
  i32 previousBearing = 0, previousDx = 0, previousDy = 0;
  for (i32 i = 1; i < n; ++i) {
    const i32 dx = pointCodeX(codes[i]) - pointCodeX(codes[i - 1]);
    const i32 dy = pointCodeY(codes[i]) - pointCodeY(codes[i - 1]);
    const i32 bearing = Bearing(dx, dy, previousBearing);
    if (i >= 2) {
      i32 turn = bearing - previousBearing;
      if (turn > kTurnHalf) turn -= kTurnWhole;
      if (turn < -kTurnHalf) turn += kTurnWhole;
      const i32 r = 127 * turn / kTurnHalf;
      if (r >= 0) right += r;
      else left -= r;
      if (r >= -kStraight && r <= kStraight) ++straight;
      // Up to set j: the segments 0 .. j; after set j: past the (j + 1)-th sharp turn.
      for (i32 j = segment; j <= 1; ++j) upTo[j].Book(r, previousDx, previousDy, previousBearing);
      for (i32 j = 0; j < (segment < 2 ? segment : 2); ++j) after[j].Book(r, previousDx, previousDy, previousBearing);
      if (r >= kSharp || r <= -kSharp) ++segment;
    }
    previousBearing = bearing;
    previousDx = dx;
    previousDy = dy;
  }
  f[28] = Sixth(left);
  f[29] = Sixth(right);
  f[30] = Sixth(left + right);
  f[31] = clampFeature(left / n);
  f[32] = clampFeature(right / n);
  f[33] = clampFeature((left + right) / n);
  f[34] = scaledFeature(straight, n);
  for (i32 j = 0; j < 2; ++j) {
    u8 *g = f + 35 + 11 * j;
    g[0] = clampFeature(upTo[j].count);
    g[1] = scaledFeature(upTo[j].count, n);
    g[2] = straight == 0 ? 0 : scaledFeature(upTo[j].count, straight);
    g[3] = scaledFeature(after[j].count, n);
    g[4] = clampFeature(after[j].count);
    g[5] = clampFeature(upTo[j].rowSum);
    g[6] = clampFeature(upTo[j].columnSum);
    g[7] = clampFeature(after[j].rowSum);
    g[8] = clampFeature(after[j].columnSum);
    g[9] = clampFeature(upTo[j].turnSum);
    g[10] = clampFeature(after[j].turnSum);
  }
}
