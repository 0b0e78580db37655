// Writing angle and rotation: integer-degree angles by table, the angle a symbol was written
// at and its removal, rotated point codes and ink boxes, and the rotation hint of a result.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "hwr_core.h"

namespace {

// tan(k degrees) and sin(k degrees) rounded to f32.
const float kTangent[90] = {
    0.0f, 0.0174550656f, 0.0349207707f, 0.0524077788f, 0.0699268132f, 0.0874886662f, 0.105104238f,
    0.122784562f, 0.140540838f, 0.158384442f, 0.176326975f, 0.194380313f, 0.212556556f,
    0.230868191f, 0.249328002f, 0.267949194f, 0.286745399f, 0.305730671f, 0.324919701f,
    0.344327599f, 0.36397022f, 0.383864045f, 0.40402624f, 0.424474806f, 0.445228696f,
    0.46630767f, 0.487732589f, 0.509525478f, 0.531709433f, 0.55430907f, 0.577350259f,
    0.600860596f, 0.624869347f, 0.649407566f, 0.674508512f, 0.700207531f, 0.726542532f,
    0.753554046f, 0.781285644f, 0.809784055f, 0.839099646f, 0.869286716f, 0.900404036f,
    0.932515085f, 0.965688765f, 1.0f, 1.03553033f, 1.07236874f, 1.11061251f, 1.15036845f,
    1.19175363f, 1.23489714f, 1.27994168f, 1.32704484f, 1.37638187f, 1.42814803f, 1.48256099f,
    1.53986502f, 1.60033453f, 1.66427946f, 1.73205078f, 1.8040477f, 1.88072646f, 1.96261048f,
    2.05030394f, 2.14450693f, 2.24603677f, 2.35585237f, 2.47508693f, 2.60508895f, 2.74747753f,
    2.90421081f, 3.07768345f, 3.27085257f, 3.48741436f, 3.7320509f, 4.01078081f, 4.33147573f,
    4.7046299f, 5.14455414f, 5.67128181f, 6.3137517f, 7.1153698f, 8.14434624f, 9.51436424f,
    11.4300528f, 14.3006659f, 19.0811367f, 28.6362534f, 57.2899628f,
};
// Entry 90 is there because sinDegrees folds its angle onto 0 to 90 and reads both ends; the
// tangent table stops at 89, since directionDegrees answers vertical directions before it looks
// there.
const float kSine[91] = {
    0.0f, 0.0174524058f, 0.0348994955f, 0.0523359552f, 0.0697564706f, 0.0871557444f, 0.104528464f,
    0.121869341f, 0.139173105f, 0.156434461f, 0.173648179f, 0.190808997f, 0.207911685f,
    0.224951059f, 0.241921902f, 0.258819044f, 0.275637358f, 0.29237169f, 0.309017003f,
    0.325568169f, 0.342020154f, 0.35836795f, 0.37460658f, 0.390731126f, 0.406736642f,
    0.42261827f, 0.438371152f, 0.453990489f, 0.469471574f, 0.484809607f, 0.5f, 0.515038073f,
    0.529919267f, 0.544639051f, 0.559192896f, 0.57357645f, 0.587785244f, 0.601815045f,
    0.615661502f, 0.629320383f, 0.642787635f, 0.656059027f, 0.669130623f, 0.681998372f,
    0.694658399f, 0.707106769f, 0.719339788f, 0.7313537f, 0.74314481f, 0.754709601f,
    0.766044438f, 0.777145982f, 0.788010776f, 0.798635483f, 0.809017003f, 0.819152057f,
    0.829037547f, 0.838670552f, 0.848048091f, 0.857167304f, 0.866025388f, 0.874619722f,
    0.882947564f, 0.891006529f, 0.898794055f, 0.906307817f, 0.91354543f, 0.920504868f,
    0.927183867f, 0.933580399f, 0.939692616f, 0.945518553f, 0.95105654f, 0.956304729f,
    0.96126169f, 0.965925813f, 0.970295727f, 0.974370062f, 0.978147626f, 0.981627166f,
    0.98480773f, 0.987688363f, 0.990268052f, 0.992546141f, 0.994521916f, 0.99619472f,
    0.997564077f, 0.99862951f, 0.999390841f, 0.99984771f, 1.0f,
};

// The histogram buffer holds the 360 bins, then 15 peak angles from 360 and 15 peak weights from
// 375, so a caller must supply at least 390 values. Raising kMaxPeaks means moving kPeakWeights
// and enlarging that buffer.
enum {
  kBins = 360,
  kPeakAngles = 360,
  kPeakWeights = 375,
  kMaxPeaks = 15,
  kPeakWindow = 5,
  kTurnLimit = 24,  // degrees a step may turn from its chord before the chord ends
};

// The remainder keeps the sign of a negative angle, hence the second step: -9 stays -9 and becomes
// 351.
i32 Wrap(i32 angle) {
  angle %= 360;
  return angle < 0 ? angle + 360 : angle;
}

// Bins form a circle, so a window starting at 358 adds bins 358, 359, 0, 1 and 2.
i32 WindowSum(const i32 *bins, i32 start) {
  i32 sum = 0;
  for (i32 k = 0; k < kPeakWindow; ++k) sum += bins[(start + k) % kBins];
  return sum;
}

// Keeps the 15 strongest 5-degree windows of the histogram as single-bin peaks; false when
// there is none.
bool KeepPeaks(i32 *histogram) {
  i32 *angles = histogram + kPeakAngles;
  i32 *weights = histogram + kPeakWeights;
  i32 peaks = 0;
  while (peaks < kMaxPeaks) {
    i32 start = 0, best = WindowSum(histogram, 0);
    for (i32 s = 1; s < kBins; ++s) {
      const i32 sum = WindowSum(histogram, s);
      // The strict comparison keeps the lowest start among windows of equal sum.
      if (sum > best) {
        best = sum;
        start = s;
      }
    }
    if (best < 1) break;
    // When the bin that leaves equals the bin that enters, the window can move on without changing
    // its sum, so best stays true. This centres a lone peak: with only bin 100 filled, the first
    // best window starts at 96, moves twice to 98, and its middle is 100.
    for (i32 moves = 0; moves < 2 && histogram[start] == histogram[(start + kPeakWindow) % kBins];
         ++moves)
      start = (start + 1) % kBins;
    // Emptying the window lets the next round find another peak, and it keeps the centres
    // distinct, as a window of zeros is not chosen again.
    for (i32 k = 0; k < kPeakWindow; ++k) histogram[(start + k) % kBins] = 0;
    angles[peaks] = (start + 2) % kBins;
    weights[peaks] = best;
    ++peaks;
  }
  if (peaks == 0) return false;
  // Only the bins are cleared; the peak lists behind them in the same buffer are still needed by
  // the next line.
  memset(histogram, 0, kBins * sizeof(i32));
  for (i32 p = 0; p < peaks; ++p) histogram[angles[p]] = weights[p];
  return true;
}

// Adds every straight run of every arc to the direction histogram: from each start point
// the run goes on while each step stays within 24 degrees of the chord so far.
void FillDirections(const VarnekPoint *points, const VarnekArcRecord *arcs, i32 arcCount,
                    i32 *histogram) {
  memset(histogram, 0, kBins * sizeof(i32));
  for (i32 a = 0; a < arcCount; ++a) {
    const VarnekPoint *p = points + arcs[a].firstPoint;
    const i32 n = arcs[a].pointCount;
    // Each point starts a run of its own, so long strokes weigh more than their length: points at
    // x 0, 10 and 20 on a level line add 20 and then 10 to bin 0.
    for (i32 i = 0; i + 1 < n; ++i) {
      i32 end = i, chord = 0;
      for (i32 j = i + 1; j < n; ++j) {
        const i32 dx = p[j].x - p[j - 1].x, dy = p[j].y - p[j - 1].y;
        // A repeated point has no direction; directionDegrees would call it 0, which could end the
        // run as a false turn.
        if (dx == 0 && dy == 0) continue;
        // While end is still i there is no chord to compare with, so the first real step is taken
        // whatever its direction.
        if (end != i && abs(angleDifference(directionDegrees(dx, dy), chord)) > kTurnLimit) break;
        end = j;
        chord = directionDegrees(p[end].x - p[i].x, p[end].y - p[i].y);
      }
      if (end == i) break;  // only repeats of point i remain
      // Differences of 16-bit coordinates reach 65535, and the sum of two such squares needs more
      // than 32 bits; the clamp below limits the length to what isqrt32 can take.
      const int64_t dx = p[end].x - p[i].x, dy = p[end].y - p[i].y;
      const uint64_t squared = (uint64_t)(dx * dx + dy * dy);
      histogram[chord] += (i32)isqrt32(squared > 0xFFFFFFFFu ? 0xFFFFFFFFu : (u32)squared);
    }
  }
}

// Point rotated by the angle whose sine and cosine are s and k about (cx, cy).
void RotateAbout(i32 x, i32 y, float s, float k, i32 cx, i32 cy, i32 *outX, i32 *outY) {
  // With y growing downward, turning by an angle takes that angle off a direction as
  // directionDegrees counts it: the offset (0, -10) points to 90, and turned by 90 it becomes (10,
  // 0), which points to 0.
  const float dx = (float)(x - cx), dy = (float)(y - cy);
  *outX = (i32)((double)(k * dx) + cx + 0.5 - (double)(s * dy));
  *outY = (i32)((double)(s * dx) + cy + 0.5 + (double)(k * dy));
}

}  // namespace

// Directions run from 0 to 359, with 0 to the right, 90 up (negative dy), 180 left and 270 down. A
// zero step gives 0.
i32 directionDegrees(i32 dx, i32 dy) {
  if (dx == 0) return dy == 0 ? 0 : dy < 0 ? 90 : 270;
  // The sign is dropped here and the quadrant restored after the search. A dx of 0 has already
  // returned, so the division is defined.
  const float e = fabsf((float)dy / (float)dx);
  i32 lo = 0, hi = 89;
  do {
    const i32 mid = (lo + hi) / 2;
    // Both bounds close in until they meet on one table index. For the step (10, -10) the ratio is
    // 1: index 44 is too small, so lo becomes 45, then hi falls through 66, 54 and 48 to 45.
    if (kTangent[mid] >= e) hi = mid - 1 > lo ? mid - 1 : lo;
    else lo = mid + 1;
  } while (hi > lo);
  const i32 f = hi;
  i32 angle;
  if (dx > 0) angle = dy <= 0 ? f : 360 - f;
  else angle = dy < 0 ? 180 - f : 180 + f;
  // A slight fall to the right such as (100, 1) finds f = 0 and so 360, which would lie past the
  // last histogram bin.
  return angle == 360 ? 0 : angle;
}

// Takes any whole angle, negative ones included. The second half of the circle is read from the
// first with the sign turned: 210 becomes 30 and gives -0.5.
float sinDegrees(i32 angle) {
  while (angle < 0) angle += 360;
  while (angle > 360) angle -= 360;
  float sign = 1.0f;
  if (angle >= 180) {
    sign = -1.0f;
    angle -= 180;
  }
  // Angles from 90 to 180 mirror back into the table, so 120 reads entry 60.
  return sign * (angle <= 89 ? kSine[angle] : kSine[180 - angle]);
}

// The signed shorter way from b to a: (10, 350) gives 20 and (350, 10) gives -20. Exactly opposite
// angles give 180 when a is the larger and -180 otherwise. The sign holds for angles at most 360
// apart.
i32 angleDifference(i32 a, i32 b) {
  const i32 g = abs(a - b);
  const i32 d = g > 180 ? 360 - g : g;
  return (a > b && g <= 180) || (a <= b && g > 180) ? d : -d;
}

// Each peak costs its weight times the square of its distance to the nearer of two directions, the
// angle itself and the one 90 below it; for upright writing these are right (0) and down (270). A
// peak of weight 20 at 13 costs 3 * 3 * 20 = 180 against angle 10.
float axisAlignmentCost(i32 angle, const i32 *histogram, float bound) {
  float sum = 0.0f;
  for (i32 b = 0; b < kBins; ++b) {
    const i32 v = histogram[b];
    if (v <= 0) continue;
    const i32 toFirst = abs(angleDifference(b, angle));
    // The second direction can be as low as -90, so the gap can reach 449; angleDifference then
    // works with 360 - 449 = -89, and abs still gives the true distance, 89.
    const i32 toSecond = abs(angleDifference(b, angle - 90));
    const float m = (float)(toFirst < toSecond ? toFirst : toSecond);
    sum += m * ((float)v * m);
    // No term is negative, so a sum above the bound cannot win any more. The value returned here
    // is partial and serves only for comparison with that bound.
    if (sum > bound) return sum;
  }
  return sum;
}

// Returns the writing angle from 0 to 359 and, unless it is 0, turns the points in place to remove
// it. The histogram is scratch space for the bins and the peak lists.
i32 estimateWritingAngle(VarnekPoint *points, const VarnekArcRecord *arcs, i32 arcCount,
                         i32 *histogram, VarnekPoint *centroid) {
  if (arcs == nullptr || arcCount <= 0 || histogram == nullptr) return 0;
  int64_t n = 0, sumX = 0, sumY = 0;
  for (i32 a = 0; a < arcCount; ++a) {
    for (i32 i = 0; i < arcs[a].pointCount; ++i) {
      sumX += points[arcs[a].firstPoint + (u32)i].x;
      sumY += points[arcs[a].firstPoint + (u32)i].y;
    }
    n += arcs[a].pointCount;
  }
  const i32 cx = (i32)(n > 0 ? (n / 2 + sumX) / n : sumX);
  const i32 cy = (i32)(n > 0 ? (n / 2 + sumY) / n : sumY);
  // Stored before the later returns, so the caller gets the centre even when no rotation follows;
  // only the argument check above leaves it untouched.
  if (centroid != nullptr) *centroid = {(i16)cx, (i16)cy};

  FillDirections(points, arcs, arcCount, histogram);
  // There is no peak when no arc moves, as with single dots, and such ink counts as upright.
  if (!KeepPeaks(histogram)) return 0;

  float best = 1e30f;
  i32 winner = 0;
  // The search first tries every tenth degree, then the 9 degrees on each side of the best one.
  // Passing the best cost so far as the bound cuts losing angles short.
  for (i32 angle = 0; angle < 360; angle += 10) {
    const float cost = axisAlignmentCost(angle, histogram, best);
    if (cost < best) {
      best = cost;
      winner = angle;
    }
  }
  const i32 coarse = winner;
  for (i32 d = -9; d <= 9; ++d) {
    if (d == 0) continue;
    // Offsets are taken from coarse, not from winner, which may change during the loop. Around 0
    // they wrap, so -9 is tried as 351.
    const i32 angle = Wrap(coarse + d);
    const float cost = axisAlignmentCost(angle, histogram, best);
    if (cost < best) {
      best = cost;
      winner = angle;
    }
  }
  // The signed form is brought back to 0 to 359: a winner of 350 gives -10 and then 350.
  i32 r = angleDifference(winner, 0);
  if (r < 0) r += 360;
  if (r == 0) return 0;

  const float s = sinDegrees(r), k = cosDegrees(r);
  for (i32 a = 0; a < arcCount; ++a) {
    for (i32 i = 0; i < arcs[a].pointCount; ++i) {
      VarnekPoint &p = points[arcs[a].firstPoint + (u32)i];
      i32 x, y;
      RotateAbout(p.x, p.y, s, k, cx, cy, &x, &y);
      p.x = (i16)x;
      p.y = (i16)y;
    }
  }
  return r;
}

// Turns one cell of a 16 by 16 grid about another, with x in the low four bits and y in the high
// four. About cell (8, 8), a turn of 90 takes (12, 8) to (8, 12).
u8 rotatePointCode(u8 code, i32 angle, u8 centre) {
  const float s = sinDegrees(angle), k = cosDegrees(angle);
  const float dx = (float)(pointCodeX(code) - pointCodeX(centre));
  const float dy = (float)(pointCodeY(code) - pointCodeY(centre));
  // The added 0.5 measures from the middle of the cell, so the cast below picks the cell in which
  // the turned middle falls.
  const float x = (float)pointCodeX(centre) + 0.5f + dx * k - dy * s;
  const float y = (float)pointCodeY(centre) + 0.5f + s * dx + k * dy;
  // A turn can push a corner cell off the grid; without the limit, an x of 16 would spill into the
  // bits of y.
  const i32 cellX = x < 0.0f ? 0 : x >= 16.0f ? 15 : (i32)x;
  const i32 cellY = y < 0.0f ? 0 : y >= 16.0f ? 15 : (i32)y;
  return (u8)(cellX | cellY << 4);
}

// Measures the symbol as if turned about the centre, leaving the stored points as they are.
// Without a centre, or at a multiple of 360, the box is that of the ink as written.
void symbolInkBox(const VarnekArcWorkArea *work, i32 symbol, const HwrCentre *centre,
                  i32 angle, VarnekBox *out) {
  const bool rotate = centre != nullptr && angle % 360 != 0;
  const float s = rotate ? sinDegrees(angle) : 0.0f, k = rotate ? cosDegrees(angle) : 1.0f;
  i32 minX = 0x7FFF, minY = 0x7FFF, maxX = -32768, maxY = -32768;
  const VarnekSymbolArcs &arcs = work->symbols[symbol];
  for (i32 a = 0; a < arcs.arcCount; ++a) {
    const VarnekArcRecord &arc = work->arcs[arcs.firstArc + (u32)a];
    for (i32 p = 0; p < arc.pointCount; ++p) {
      const VarnekPoint &point = work->points[arc.firstPoint + (u32)p];
      i32 x = point.x, y = point.y;
      if (rotate) RotateAbout(point.x, point.y, s, k, centre->x, centre->y, &x, &y);
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
  }
  out->x = (i16)minX;
  out->y = (i16)minY;
  // The size is the distance between the outermost points, so x from 10 to 25 gives 15 and a
  // single point gives 0.
  out->width = (u16)(maxX - minX);
  out->height = (u16)(maxY - minY);
}

// The result is a signed number of degrees within the rotation limit, or the page's start angle
// when the candidate offers nothing to compare.
i32 candidateRotationHint(const VarnekRecognizerState *state, const VarnekStringCandidate *list,
                          i32 index) {
  if (index < 0 || list[index].length == 0) return state->pageStartAngle;
  const VarnekStringCandidate &candidate = list[index];
  // The last character decides, to match the last recognised symbol whose measure is read below.
  const i32 prototype = candidate.prototypes[candidate.length - 1];
  const VarnekBoundDatabase *db = &state->db;
  i32 mean = 0;
  if (prototype >= 0 && (u32)prototype < db->prototypeCount) {
    if (hdbPrototypeAttribute(db, (u32)prototype) & HwrSmallMark)
      return state->pageStartAngle;
    // The stored byte spreads a full circle over 0 to 255, so 64 gives 90. A section offset of 0
    // means the database has no such table, and the mean stays 0.
    if (db->sections[HdbDerotationMean] != 0)
      mean = db->image[db->sections[HdbDerotationMean] + (u32)prototype] * 360 / 255;
  } else {
    // A user allograph carries the angle it was written at.
    VarnekAllographEntry entry;
    if (prototype >= HwrPrototypeIndexLimit &&
        readAllographEntry(state, (u32)(prototype - HwrPrototypeIndexLimit), &entry))
      mean = entry.writingAngle;
  }
  const i32 symbol = state->recognisedSymbols > 0 ? state->recognisedSymbols - 1 : 0;
  i32 v = angleDifference(mean, state->arcWork->rotationMeasures[symbol]);
  const i32 limit = (i32)state->rotationLimit;
  if (v > limit) v = limit;
  if (v < -limit) v = -limit;
  // Differences of up to 5 degrees count as none. With a limit of 30, -42 becomes -30 and 4
  // becomes 0; a limit of 5 or less makes every difference 0.
  return abs(v) <= 5 ? 0 : v;
}
