// The shape feature vector: the 153 measures of a coded shape that the dense cluster tree's
// nodes test on the way down, computed lazily one group of neighbouring features at a time.
#include <string.h>

#include "shape_features.h"

namespace {

// The first feature number of each group; a group ends where the next one starts.
// computeShapeFeature picks the group by comparing the requested number with these in rising
// order, then one call fills the whole group. Several fillers write fixed indexes such as f[71] or
// f[148], so moving a value here does not move what they write.
enum {
  kLineFitFrom = 1,
  kStartFrom = 6,
  kCrossings = 11,
  kTemplatesFrom = 12,
  kFirstStrokeFrom = 22,
  kTurningFrom = 28,
  kSplitXFrom = 57,
  kStepsXFrom = 59,
  kSplitYFrom = 75,
  kStepsYFrom = 77,
  kRegionsFrom = 89,
  kTopmostFrom = 148,
};

const i32 kFeaturesPerPoll = 6;
// With at least 10 codes a split from 3 to n - 3 exists and leaves three or more codes in each
// piece, so no variance used as a divisor is zero.
const i32 kLeastFitPoints = 10;
const i32 kStartPoints = 6;
const i32 kTopmostSegments = 4;

// The shape's point codes in writing order, components expanded; at most 120.
i32 ReadCodes(const VarnekShapeRecord *shape, const VarnekBoundDatabase *db, u8 *codes) {
  // A stroke's byte 0 is its code count and the codes follow from byte 1. Codes past
  // HwrMaxCodedPoints are dropped, so the caller's array must hold that many.
  i32 n = 0;
  VarnekShapeReader reader;
  for (beginShapeReader(shape->shape, &reader, db); reader.stroke != nullptr; nextShapeStroke(&reader, db)) {
    for (i32 i = 1; i <= reader.stroke[0] && n < HwrMaxCodedPoints; ++i) codes[n++] = reader.stroke[i];
  }
  return n;
}

// One piece of the line fit: sums over the codes from..to - 1 of the prefix sums.
struct FitPart {
  i32 n, sx, sy, sg, sgy, sgg;
  // This is n times the covariance of point number and row, in whole numbers. Rows 3, 4, 5, 6, 7
  // at points 0 to 4 give 60 - 10 * 25 / 5 = 10, and Variance gives 30 - 100 / 5 = 10.
  i32 Covariance() const { return sgy - sg * sy / n; }
  i32 Variance() const { return sgg - sg * sg / n; }
};

// These index the rows of the prefix sums, so their order must match the values array in
// FillLineFit.
enum { kSumX, kSumY, kSumG, kSumXX, kSumYY, kSumGY, kSumGG };

FitPart Part(const VarnekLineFitSums &s, i32 from, i32 to) {
  // Column k holds the sum over the first k codes, so the difference covers from up to but not
  // including to.
  auto sum = [&](i32 c) { return s.sums[c][to] - s.sums[c][from]; };
  return {to - from, sum(kSumX), sum(kSumY), sum(kSumG), sum(kSumGY), sum(kSumGG)};
}

i32 Limit255(i32 v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Features 1 ... 5: the best split of the codes into two straight pieces, y against the
// point number, and where the pieces start and end.
void FillLineFit(u8 *f, const u8 *codes, i32 n, VarnekLineFitSums *s) {
  // A shape too short for the fit reports 0 in all five, which also clears the 0xFF that marks
  // them as not computed.
  memset(f + kLineFitFrom, 0, 5);
  if (n < kLeastFitPoints) return;
  for (i32 c = 0; c < HwrLineFitSums; ++c) s->sums[c][0] = 0;
  for (i32 g = 0; g < n; ++g) {
    const i32 x = pointCodeX(codes[g]), y = pointCodeY(codes[g]);
    const i32 values[HwrLineFitSums] = {x, y, g, x * x, y * y, g * y, g * g};
    for (i32 c = 0; c < HwrLineFitSums; ++c) s->sums[c][g + 1] = s->sums[c][g] + values[c];
  }
  // The sum of all squares is the same for every split. Subtracting each piece's fitted part
  // leaves the error of a model where x is constant within a piece and y is a straight line over
  // the point number.
  const i32 squares = s->sums[kSumXX][n] + s->sums[kSumYY][n];
  i32 bestSplit = 3, bestError = 0;
  for (i32 p = 3; p <= n - 3; ++p) {
    const FitPart a = Part(*s, 0, p), b = Part(*s, p, n);
    const i32 covA = a.Covariance(), covB = b.Covariance();
    const i32 error = squares - a.sx * a.sx / p - a.sy * a.sy / p - b.sx * b.sx / (n - p) -
                      b.sy * b.sy / (n - p) - covA * covA / a.Variance() - covB * covB / b.Variance();
    // The first split seeds the best values. The strict comparison keeps the earliest split when
    // errors are equal.
    if (p == 3 || error < bestError) {
      bestSplit = p;
      bestError = error;
    }
  }
  i32 start[2], end[2], column[2];
  const FitPart parts[2] = {Part(*s, 0, bestSplit), Part(*s, bestSplit, n)};
  for (i32 i = 0; i < 2; ++i) {
    const FitPart &part = parts[i];
    // The slope is in 256ths of a row per code, and middle is the mean row times 17, so that row
    // 15 becomes 255.
    const i32 slope = 256 * part.Covariance() / part.Variance();
    const i32 middle = 17 * part.sy / part.n;
    // Half the piece's length times the slope, brought to the 17 scale, is n * slope * 17 / 512,
    // or about n * slope / 30. Rows 3 to 7 over five codes give middle 85 and slope 256, so start
    // is 85 - 42 = 43 and end is 127.
    start[i] = Limit255(middle - part.n * slope / 30);
    end[i] = Limit255(middle + part.n * slope / 30);
    column[i] = (17 * part.sx / part.n) % 256;
  }
  // This is twice the distance between the pieces' middles, rows and columns added: it grows as
  // the second piece lies higher and further right. Halving it brings 0 to 255 into the feature
  // range.
  const i32 q = start[0] + end[0] - start[1] - end[1] + 2 * (column[1] - column[0]);
  f[1] = (u8)(q < -1 ? 0 : q < 256 ? q / 2 : HwrFeatureMax);
  f[2] = clampFeature(bestSplit);
  // The sum of both ends can reach 510, so three times it can reach 1530. From 1024 on the shift
  // by 3 would pass 127, hence the cap.
  const i32 first = 3 * (start[0] + end[0]), second = 3 * (start[1] + end[1]);
  f[3] = (u8)(first >= 1024 ? HwrFeatureMax : first >> 3);
  f[4] = (u8)(second >= 1024 ? HwrFeatureMax : second >> 3);
  f[5] = (u8)(start[0] >= 128 ? HwrFeatureMax : start[0]);
}

// Features 6 ... 10: where the first codes lie.
void FillStart(u8 *f, const u8 *codes, i32 n) {
  // The divisors below stay 60 and 90, which is 15 for each of four or six codes, even when the
  // shape has fewer codes. A short shape therefore gets smaller values. At least one code is
  // needed, since codes[count - 1] is read.
  const i32 count = n < kStartPoints ? n : kStartPoints;
  i32 x4 = 0, y4 = 0, x6 = 0, y6 = 0;
  for (i32 i = 0; i < count; ++i) {
    if (i < 4) {
      x4 += pointCodeX(codes[i]);
      y4 += pointCodeY(codes[i]);
    }
    x6 += pointCodeX(codes[i]);
    y6 += pointCodeY(codes[i]);
  }
  // Adding 15 keeps a rise from going negative. No change of row gives 127 * 15 / 150 = 12, and a
  // fall of 15 rows gives 25.
  f[6] = (u8)(127 * (pointCodeY(codes[count - 1]) - pointCodeY(codes[0]) + 15) / 150);
  f[7] = scaledFeature(x4, 60);
  f[8] = scaledFeature(x6, 90);
  f[9] = scaledFeature(y4, 60);
  f[10] = scaledFeature(y6, 90);
}

// The part split of an axis, computed once per symbol.
void PartSplit(const VarnekShapeRecord *shape, i32 n, i32 axis, VarnekRecognizerState *state,
               i32 *value, i32 *split) {
  // The split point is read as the word after the value, so in coreWords each axis must keep its
  // point directly behind its value.
  i32 *words = &state->coreWords[axis == HwrSplitAxisX ? HwrSplitValueX : HwrSplitValueY];
  // The -1 comes from beginShapeFeatures and means not yet computed. Storing both words lets the
  // split group and the step group of an axis share one search.
  if (words[0] == -1) words[0] = findPartSplit(shape, n, axis, &words[1], state);
  *value = words[0];
  *split = words[1];
}

void FillSplit(u8 *f, i32 first, i32 n, i32 value, i32 split) {
  f[first] = value < 0 ? 0 : clampFeature(value);
  // The share of codes that come after the split code, in 127ths. With n = 20 and split = 4, 15
  // codes follow and the value is 1905 / 20 = 95.
  f[first + 1] = clampFeature((127 * n - 127 * split - 127) / n);
}

// Counts and lengths of the steps on one side of a split.
struct StepTally {
  i32 horizontal, horizontalSum, vertical, verticalSum, rowSum;
};

// 127ths of the steps after the split among all; a share of nothing is the largest.
u8 AfterShare(i32 after, i32 before) { return after + before <= 0 ? (u8)HwrFeatureMax : scaledFeature(after, after + before); }

// Steps that go right or down by at least as much as they go across.
void TallyPlain(StepTally *t, i32 dx, i32 dy) {
  // Both tests accept equality, so an exact diagonal such as dx = 2, dy = 2 is counted as
  // horizontal and as vertical. A step of dx = -3, dy = 1 counts as neither.
  if (dx > 0 && dx >= (dy < 0 ? -dy : dy)) {
    t->horizontal++;
    t->horizontalSum += dx;
  }
  if (dy > 0 && dy >= (dx < 0 ? -dx : dx)) {
    t->vertical++;
    t->verticalSum += dy;
  }
}

// Writes twelve features from first on: four for the steps before the split, four for those after
// it, then the after side's share of each of the four measures.
void FillSideTallies(u8 *f, i32 first, const StepTally &before, const StepTally &after) {
  const StepTally *sides[2] = {&before, &after};
  for (i32 i = 0; i < 2; ++i) {
    u8 *g = f + first + 4 * i;
    g[0] = clampFeature(sides[i]->horizontal);
    g[1] = clampFeature(sides[i]->horizontalSum);
    g[2] = clampFeature(sides[i]->vertical);
    g[3] = clampFeature(sides[i]->verticalSum);
  }
  u8 *g = f + first + 8;
  g[0] = AfterShare(after.horizontal, before.horizontal);
  g[1] = AfterShare(after.horizontalSum, before.horizontalSum);
  g[2] = AfterShare(after.vertical, before.vertical);
  g[3] = AfterShare(after.verticalSum, before.verticalSum);
}

// Features 59 ... 74: horizontal and vertical steps before and after the x split, and the
// rows the steps reach. Before the split a level or rising step counts as horizontal
// whichever way it goes.
void FillStepsAroundX(u8 *f, const u8 *codes, i32 n, i32 split) {
  StepTally before = {}, after = {};
  for (i32 i = 1; i < n; ++i) {
    const i32 dx = pointCodeX(codes[i]) - pointCodeX(codes[i - 1]);
    const i32 dy = pointCodeY(codes[i]) - pointCodeY(codes[i - 1]);
    // Step i ends at code i, so the step that reaches the split code still belongs to the first
    // side. The row of code 0 enters neither sum because no step ends there.
    if (i <= split) {
      before.rowSum += pointCodeY(codes[i]);
      // The order of these tests matters. A rising step with any sideways movement is horizontal
      // however steep it is, so dx = 1, dy = -5 adds length 1, and a falling diagonal is caught by
      // the second test and counts as horizontal only, unlike in TallyPlain.
      if (dy <= 0 && dx != 0) {
        before.horizontal++;
        before.horizontalSum += dx < 0 ? -dx : dx;
      } else if (dy > 0 && dx >= dy) {
        before.horizontal++;
        before.horizontalSum += dx;
      } else if (dy > 0 && dy >= (dx < 0 ? -dx : dx)) {
        before.vertical++;
        before.verticalSum += dy;
      }
    } else {
      after.rowSum += pointCodeY(codes[i]);
      TallyPlain(&after, dx, dy);
    }
  }
  FillSideTallies(f, kStepsXFrom, before, after);
  // The largest row sum that split + 1 codes can have, 75 for a split at 4. It is the divisor for
  // both sides, so f[74] is relative to the codes up to the split.
  const i32 rows = 15 * (split + 1);
  f[71] = clampFeature(before.rowSum);
  f[72] = scaledFeature(before.rowSum, rows);
  f[73] = clampFeature(after.rowSum);
  f[74] = scaledFeature(after.rowSum, rows);
}

// Features 77 ... 88: horizontal and vertical steps before and after the y split.
void FillStepsAroundY(u8 *f, const u8 *codes, i32 n, i32 split) {
  StepTally before = {}, after = {};
  for (i32 i = 1; i < n; ++i) {
    const i32 dx = pointCodeX(codes[i]) - pointCodeX(codes[i - 1]);
    const i32 dy = pointCodeY(codes[i]) - pointCodeY(codes[i - 1]);
    // Both sides follow the plain rule here, so the special treatment of rising steps before the x
    // split does not apply.
    TallyPlain(i <= split ? &before : &after, dx, dy);
  }
  FillSideTallies(f, kStepsYFrom, before, after);
}

// A segment of a stroke, ranked by its upper and then its lower row.
struct Segment {
  u8 from, to;
  i32 Upper() const { return pointCodeY(from) < pointCodeY(to) ? pointCodeY(from) : pointCodeY(to); }
  i32 Lower() const { return pointCodeY(from) < pointCodeY(to) ? pointCodeY(to) : pointCodeY(from); }
  // The comparison is strict: segments with the same rows are not above each other, so the
  // insertion in FillTopmost keeps them in writing order.
  bool Above(const Segment &o) const {
    return Upper() < o.Upper() || (Upper() == o.Upper() && Lower() < o.Lower());
  }
};

// Features 148 ... 152: the four topmost segments inside strokes.
void FillTopmost(u8 *f, const VarnekShapeRecord *shape, const VarnekBoundDatabase *db) {
  Segment top[kTopmostSegments];
  i32 count = 0;
  VarnekShapeReader reader;
  for (beginShapeReader(shape->shape, &reader, db); reader.stroke != nullptr; nextShapeStroke(&reader, db)) {
    // Stopping one short of the count pairs each code with its successor in the same stroke. A
    // stroke of one code has no segment, and strokes are not joined.
    for (i32 i = 1; i < reader.stroke[0]; ++i) {
      const Segment s = {reader.stroke[i], reader.stroke[i + 1]};
      i32 at = count;
      while (at > 0 && s.Above(top[at - 1])) --at;
      // Reaching this with at at the limit means the list is full and the segment is not above any
      // kept one.
      if (at >= kTopmostSegments) continue;
      // In a full list the shift starts at the last slot and overwrites the lowest-ranked segment;
      // otherwise it opens one new slot at the end.
      for (i32 k = (count < kTopmostSegments ? count : kTopmostSegments - 1); k > at; --k) top[k] = top[k - 1];
      top[at] = s;
      if (count < kTopmostSegments) ++count;
    }
  }
  i32 right = 0, low = 0, across = 0, down = 0, length = 0;
  for (i32 i = 0; i < count; ++i) {
    const i32 x1 = pointCodeX(top[i].from), y1 = pointCodeY(top[i].from);
    const i32 x2 = pointCodeX(top[i].to), y2 = pointCodeY(top[i].to);
    const i32 dx = x2 - x1, dy = y2 - y1, ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    right += x1 > x2 ? x1 : x2;
    low += y1 > y2 ? y1 : y2;
    // Only falling segments count here, each towards its longer direction; an exact diagonal goes
    // to down.
    if (dy > 0) {
      if (ax > ay) across += ax;
      else down += dy;
    }
    length += (i32)isqrt32((u32)(dx * dx + dy * dy));
  }
  // The divisor 60 is four segments of 15 each. A shape with fewer segments keeps it and so gets
  // smaller values.
  f[148] = scaledFeature(right, 60);
  f[149] = scaledFeature(low, 60);
  f[150] = scaledFeature(across, 60);
  f[151] = scaledFeature(down, 60);
  // Equal to 127 * length / 40, so a total length of 40 reaches the maximum and 10 gives 31.
  f[152] = clampFeature(381 * length / 120);
}

}  // namespace

// Must run before the features of each new symbol, or the stored splits and finished features of
// the previous one would be taken as current.
void beginShapeFeatures(VarnekRecognizerState *state) {
  state->coreWords[HwrSplitValueX] = -1;
  state->coreWords[HwrSplitPointX] = 0;
  state->coreWords[HwrSplitValueY] = -1;
  state->coreWords[HwrSplitPointY] = 0;
  // Finished features are at most 127, so the top bit, set in 0xFF, marks an entry as not
  // computed.
  memset(state->featureVector, 0xFF, sizeof(state->featureVector));
  VarnekCandidateBuffer *buffer = state->arcWork->candidateBuffer;
  // The working arrays are borrowed from the candidate buffer, so state->arcWork and its buffer
  // must be in place before this call.
  state->core.lineFitSums = &buffer->lineFit;
  state->core.splitScratch = &buffer->split;
}

// Fills the whole group that contains number and returns HwrFeatureCount. An empty shape or a
// number outside the vector returns 0 and writes nothing.
int computeShapeFeature(u8 *featureVector, i32 number, VarnekShapeRecord *shape,
                        VarnekRecognizerState *state, const i16 *area) {
  if (shape->pointCount == 0 || number < 0 || number >= HwrFeatureCount) return 0;
  const VarnekBoundDatabase *db = &state->db;
  u8 *f = featureVector;
  u8 codes[HwrMaxCodedPoints];
  const i32 n = ReadCodes(shape, db, codes);
  i32 value, split;
  if (number == 0) {
    f[0] = clampFeature(shape->pointCount);
  } else if (number < kStartFrom) {
    FillLineFit(f, codes, n, state->core.lineFitSums);
  } else if (number < kCrossings) {
    FillStart(f, codes, n);
  } else if (number == kCrossings) {
    f[kCrossings] = clampFeature(countWholeShapeCrossings(shape->shape, state));
  } else if (number < kFirstStrokeFrom) {
    fillTemplateFeatures(f, shape, n, db);
  } else if (number < kTurningFrom) {
    fillFirstStrokeFeatures(f, shape, db);
  } else if (number < kSplitXFrom) {
    fillTurningFeatures(f, codes, n);
  } else if (number < kStepsXFrom) {
    PartSplit(shape, n, HwrSplitAxisX, state, &value, &split);
    FillSplit(f, kSplitXFrom, n, value, split);
  } else if (number < kSplitYFrom) {
    PartSplit(shape, n, HwrSplitAxisX, state, &value, &split);
    FillStepsAroundX(f, codes, n, split);
  } else if (number < kStepsYFrom) {
    PartSplit(shape, n, HwrSplitAxisY, state, &value, &split);
    FillSplit(f, kSplitYFrom, n, value, split);
  } else if (number < kRegionsFrom) {
    PartSplit(shape, n, HwrSplitAxisY, state, &value, &split);
    FillStepsAroundY(f, codes, n, split);
  } else if (number < kTopmostFrom) {
    fillRegionFeatures(f, codes, n, area);
  } else {
    FillTopmost(f, shape, db);
  }
  return HwrFeatureCount;
}

int fillShapeFeatures(VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  beginShapeFeatures(state);
  const i16 area[4] = {15, 0, 15, 0};  // the whole grid
  i32 calls = 0;
  for (i32 number = 0; number < HwrFeatureCount; ++number) {
    // A clear top bit means an earlier call already filled this entry along with its group.
    if ((state->featureVector[number] & 0x80) == 0) continue;
    // The result is not checked: for a shape without points nothing is written, and every entry
    // stays 0xFF.
    computeShapeFeature(state->featureVector, number, shape, state, area);
    // The counter is tested before it is raised, so polling happens after the first, seventh and
    // thirteenth call. An interrupt leaves the vector partly filled.
    if (calls++ % kFeaturesPerPoll == 0 && interruptRequested(state)) return VARNEK_ERR_INTERRUPTED;
  }
  return VARNEK_OK;
}
