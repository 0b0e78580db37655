// Template features: banded alignment of a shape's codes or moves with constant template
// shapes of one, two and three strokes, and the shape's first stroke against one-stroke ones.
#include "shape_features.h"

namespace {

// Ten cells cover offsets i - j from -4 to 5, but rows are filled only up to offset 4. The tenth
// cell keeps the no-match cost, so reading row[c + 1] at c = 8 stays inside the array.
enum { kBandBelow = 4, kBandAbove = 5, kBandCells = 10 };
const u32 kStrokeStartPenalty = 40;
const u32 kFarPoints = 2;  // a new stroke of A costs more across a gap wider than this
const i32 kLongFirstStroke = 11;

// Coded shapes of the templates: [L] then strokes of [count][codes], then 0.
#define KV4_T2(a, b, c, d) {7, 2, a, b, 2, c, d, 0}
// The length byte counts itself, the stroke counts and the codes, but not the closing 0: here 1 +
// 3 + 3 = 7 in a row of 8 bytes.
const u8 kTwoStrokes[12][8] = {
    KV4_T2(0x15, 0x61, 0x43, 0xE3), KV4_T2(0x26, 0x62, 0x44, 0xD4), KV4_T2(0x26, 0x92, 0x54, 0xC4),
    KV4_T2(0x45, 0x73, 0x64, 0xE4), KV4_T2(0x45, 0xA3, 0x74, 0xD4), KV4_T2(0x44, 0x91, 0x53, 0xE3),
    KV4_T2(0x16, 0x90, 0x94, 0xE4), KV4_T2(0x06, 0x82, 0x74, 0xE4), KV4_T2(0x44, 0x62, 0x64, 0xB4),
    KV4_T2(0x46, 0x60, 0x75, 0xD5), KV4_T2(0x54, 0x91, 0x84, 0xB4), KV4_T2(0x24, 0xA0, 0x73, 0xC3),
};
#undef KV4_T2

// Three strokes of 2, 3 and 2 codes (one of them 2, 2 and 3).
const u8 kThreeStrokesA[11][12] = {
    {11, 2, 0x52, 0x56, 3, 0x24, 0xE4, 0xD3, 2, 0xA2, 0x86, 0},
    {11, 2, 0x41, 0x45, 3, 0x13, 0xE3, 0xD2, 2, 0x91, 0x75, 0},
    {11, 2, 0x02, 0x54, 3, 0x22, 0xE2, 0xD1, 2, 0x90, 0x73, 0},
    {11, 2, 0x61, 0x65, 3, 0x33, 0xF3, 0xE1, 2, 0xC1, 0xA4, 0},
    {11, 2, 0x61, 0x65, 3, 0x23, 0xE3, 0xD2, 2, 0xC1, 0xA5, 0},
    {11, 2, 0x61, 0x65, 2, 0xC1, 0xA5, 3, 0x23, 0xE3, 0xD2, 0},
    {11, 2, 0x62, 0x55, 2, 0x82, 0x75, 3, 0x13, 0xE3, 0xD2, 0},
    {11, 2, 0x52, 0x37, 3, 0x15, 0xF5, 0xC4, 2, 0xA1, 0x75, 0},
    {11, 2, 0x62, 0x57, 3, 0x36, 0xB6, 0x93, 2, 0x83, 0x76, 0},
    {11, 2, 0x64, 0x59, 3, 0x26, 0xD6, 0xC3, 2, 0xA2, 0x78, 0},
    {11, 2, 0x54, 0x56, 2, 0x83, 0x77, 3, 0x35, 0xF5, 0xD3, 0},
};

#define KV4_T3B(a, b, c, d, e, f) {10, 2, a, b, 2, c, d, 2, e, f, 0}
const u8 kThreeStrokesB[5][11] = {
    KV4_T3B(0x32, 0x44, 0x62, 0x74, 0xD2, 0xA4), KV4_T3B(0x33, 0x45, 0x63, 0x75, 0xC3, 0x95),
    KV4_T3B(0x33, 0x45, 0x63, 0x75, 0xC3, 0x86), KV4_T3B(0x31, 0x43, 0x61, 0x73, 0xD1, 0xA3),
    KV4_T3B(0x52, 0x64, 0x72, 0x74, 0xA2, 0x84),
};
#undef KV4_T3B

#define KV4_T3C(a, b, c, d, e, f, g, h) {12, 3, a, b, c, 3, d, e, f, 2, g, h, 0}
const u8 kThreeStrokesC[6][13] = {
    KV4_T3C(0x15, 0x52, 0x55, 0x46, 0x92, 0x85, 0xE1, 0xA6),
    KV4_T3C(0x14, 0x61, 0x54, 0x54, 0xA1, 0x94, 0xE1, 0xC4),
    KV4_T3C(0x36, 0x64, 0x56, 0x56, 0x74, 0x75, 0x95, 0x56),
    KV4_T3C(0x23, 0x50, 0x52, 0x52, 0x81, 0x83, 0x91, 0x93),
    KV4_T3C(0x33, 0x60, 0x63, 0x63, 0x91, 0x83, 0xD2, 0xB4),
    KV4_T3C(0x06, 0x82, 0x84, 0x84, 0xC1, 0x94, 0xA2, 0xA4),
};
#undef KV4_T3C

// One-stroke templates of two codes, by group.
#define KV4_T1(a, b) {4, 2, a, b, 0}
const u8 kOneStroke1[3][5] = {KV4_T1(0x12, 0x42), KV4_T1(0x32, 0x34), KV4_T1(0x14, 0x51)};
const u8 kOneStroke2[2][5] = {KV4_T1(0x1D, 0x4D), KV4_T1(0x2C, 0x5E)};
const u8 kOneStroke3[3][5] = {KV4_T1(0x22, 0x2D), KV4_T1(0x02, 0x0D), KV4_T1(0x42, 0x4D)};
const u8 kOneStroke4[2][5] = {KV4_T1(0x22, 0xD2), KV4_T1(0x42, 0xE1)};
#undef KV4_T1

// A shape's first count codes in writing order, marked where a stroke starts.
i32 Flatten(const VarnekShapeRecord *shape, i32 count, const VarnekBoundDatabase *db, u8 *codes,
            bool *starts) {
  i32 n = 0;
  VarnekShapeReader reader;
  for (beginShapeReader(shape->shape, &reader, db); reader.stroke != nullptr && n < count;
       nextShapeStroke(&reader, db)) {
    // Both limits are tested for each code, so a stroke can be cut in the middle, and a count
    // larger than the caller's arrays is harmless to them.
    for (i32 i = 1; i <= reader.stroke[0] && n < count && n < HwrMaxCodedPoints; ++i, ++n) {
      codes[n] = reader.stroke[i];
      starts[n] = i == 1;
    }
  }
  return n;
}

void TakeMoves(u8 *codes, i32 n) {
  // Runs from the back so that codes[i - 1] is still a point when the move into i is computed;
  // running forward would feed a finished move into the next one.
  for (i32 i = n - 1; i >= 1; --i) codes[i] = directionCode(codes[i - 1], codes[i]);
  if (n > 0) codes[0] = 0;
}

inline u32 Smaller(u32 a, u32 b) { return a < b ? a : b; }

// The smallest cost of the shape (its first count codes) against each template of a set.
template <size_t N, size_t L>
u32 SetCost(const VarnekShapeRecord *shape, i32 count, const u8 (&set)[N][L], i32 mode,
            const VarnekBoundDatabase *db, bool templateFirst) {
  u32 best = HwrNoMatchScore;
  for (size_t t = 0; t < N; ++t) {
    VarnekShapeRecord shapeOf = {};
    shapeOf.shape = set[t];
    // Has to come before the alignment, which takes the template's pointCount as its count.
    measureShape(&shapeOf, nullptr);
    i32 end;
    // The alignment is not symmetric: stroke-start penalties follow the strokes of the first
    // argument, and only the second argument has to be matched to its end.
    const u32 cost = templateFirst
                         ? alignGroupStrokes(&shapeOf, shapeOf.pointCount, shape, count, &end, mode, db)
                         : alignGroupStrokes(shape, count, &shapeOf, shapeOf.pointCount, &end, mode, db);
    best = Smaller(best, cost);
  }
  return best;
}

}  // namespace

// Time-warping alignment inside a diagonal band. It matches all of B's codes with a leading part
// of A, returns the lowest cost and sets *end to the index of A's last matched code. Codes of A
// after *end cost nothing.
u32 alignGroupStrokes(const VarnekShapeRecord *a, i32 countA, const VarnekShapeRecord *b,
                      i32 countB, i32 *end, i32 mode, const VarnekBoundDatabase *db) {
  u8 ac[HwrMaxCodedPoints], bc[HwrMaxCodedPoints];
  bool as[HwrMaxCodedPoints], bs[HwrMaxCodedPoints];
  const i32 nA = Flatten(a, countA, db, ac, as), nB = Flatten(b, countB, db, bc, bs);
  *end = 0;
  if (nA == 0 || nB == 0) return HwrNoMatchScore;
  if (mode == 1) {
    TakeMoves(ac, nA);
    TakeMoves(bc, nB);
  }
  auto cost = [&](i32 i, i32 j) { return (u32)squaredGridDistance(bc[j], ac[i]); };
  // A stroke of A begins at i (and not already at i - 1).
  auto newStroke = [&](i32 i) { return i > 0 && as[i] && !as[i - 1]; };

  // Cell c of row j stands for code i = j + c - 4 of A; cells outside the band hold 9999.
  u32 row[kBandCells], next[kBandCells];
  for (i32 c = 0; c < kBandCells; ++c) row[c] = HwrNoMatchScore;
  u32 sum = 0;
  for (i32 i = 0; i < nA && i < kBandAbove; ++i) {
    // In the first row, A's codes 0 to i all share B's first code, so the costs simply add up.
    sum += cost(i, 0) + (newStroke(i) ? kStrokeStartPenalty : 0);
    row[i + kBandBelow] = sum;
  }
  for (i32 j = 1; j < nB; ++j) {
    for (i32 c = 0; c < kBandCells; ++c) next[c] = HwrNoMatchScore;
    // A much shorter A runs out of the band: with nA = 3 and j = 7, first is 4 - 1 = 3 and last is
    // 2, so the row stays at the no-match cost.
    const i32 first = j > kBandBelow ? j - kBandBelow : 0;
    const i32 last = nA - 1 < j + kBandBelow ? nA - 1 : j + kBandBelow;
    for (i32 i = first; i <= last; ++i) {
      const i32 c = i - j + kBandBelow;
      const u32 w = cost(i, j);
      // Cells shift with the row: row[c] is (i - 1, j - 1), row[c + 1] is (i, j - 1) and next[c -
      // 1] is (i - 1, j).
      u32 diagonal = row[c];
      if (newStroke(i) && !bs[j]) diagonal += kStrokeStartPenalty;
      // A diagonal step uses up a code on both sides and counts its distance twice, which keeps it
      // level with the two single steps around the corner.
      u32 best = Smaller(diagonal + 2 * w, row[c + 1] + w);
      // The first cell of a row has no left neighbour; from row 4 on it is cell 0, where next[c -
      // 1] would lie before the array.
      if (i > first) {
        u32 across = next[c - 1] + w;
        if (newStroke(i) && squaredGridDistance(ac[i], ac[i - 1]) > kFarPoints) across += kStrokeStartPenalty;
        best = Smaller(best, across);
      }
      next[c] = best;
    }
    for (i32 c = 0; c < kBandCells; ++c) row[c] = next[c];
  }
  u32 best = HwrNoMatchScore;
  // These bounds map to cells 0 to 8 of B's last row. If A ends before the band does, the loop is
  // empty and the no-match cost is returned with *end at 0.
  const i32 from = nB - 5 > 0 ? nB - 5 : 0, to = nA - 1 < nB + 3 ? nA - 1 : nB + 3;
  bool found = false;
  for (i32 i = from; i <= to; ++i) {
    const u32 value = row[i - nB + 1 + kBandBelow];
    // The strict comparison keeps the earliest end when costs tie.
    if (!found || value < best) {
      best = value;
      *end = i;
      found = true;
    }
  }
  return best;
}

void fillTemplateFeatures(u8 *f, const VarnekShapeRecord *shape, i32 count, const VarnekBoundDatabase *db) {
  // For point codes the scale is 50 per template code: 200 for four codes, 350 for seven, 300 for
  // six and 400 for eight. The alignment of moves below uses 150.
  f[12] = scaledFeature((i32)SetCost(shape, count, kTwoStrokes, 0, db, false), 200);
  f[13] = scaledFeature((i32)SetCost(shape, count, kTwoStrokes, 1, db, false), 150);
  f[14] = scaledFeature((i32)SetCost(shape, count, kThreeStrokesA, 0, db, false), 350);
  f[15] = scaledFeature((i32)SetCost(shape, count, kThreeStrokesB, 0, db, false), 300);
  f[16] = scaledFeature((i32)SetCost(shape, count, kThreeStrokesC, 0, db, false), 400);
  // The minima build on one another, so their order matters: f[19] ends up as the least of f[12],
  // f[14] and f[15], and f[21] adds f[16] to these. f[13] takes no part.
  f[17] = Smaller(f[12], f[14]);
  f[18] = Smaller(f[14], f[15]);
  f[19] = Smaller(f[17], f[18]);
  f[20] = Smaller(f[12], f[16]);
  f[21] = Smaller(f[20], f[19]);
}

void fillFirstStrokeFeatures(u8 *f, const VarnekShapeRecord *shape, const VarnekBoundDatabase *db) {
  VarnekShapeReader reader;
  beginShapeReader(shape->shape, &reader, db);
  const u8 *stroke = reader.stroke;
  const i32 m = stroke != nullptr ? stroke[0] : 0;
  f[22] = m < 2 ? (u8)HwrFeatureMax : (u8)pointCodeY(stroke[2]);
  // Long first strokes skip the alignments and get the largest value in all five features.
  if (m >= kLongFirstStroke) {
    for (i32 i = 23; i <= 27; ++i) f[i] = HwrFeatureMax;
    return;
  }
  // The first stroke alone, as a shape of its own.
  u8 single[HwrMaxCodedPoints + 3] = {(u8)(m + 2), (u8)m};
  // The codes follow the length and count bytes; the zero-filled rest of the array supplies the
  // closing 0.
  for (i32 i = 1; i <= m; ++i) single[1 + i] = stroke[i];
  VarnekShapeRecord first = {};
  first.shape = single;
  measureShape(&first, nullptr);
  const i32 d = 50 * m;
  // The template goes first, so the whole stroke must be matched. The band limits this: at m = 7
  // the last row starts at template code 2, past the last code 1, and the cost stays at no match.
  f[23] = scaledFeature((i32)SetCost(&first, m, kOneStroke1, 0, nullptr, true), d);
  f[24] = scaledFeature((i32)SetCost(&first, m, kOneStroke2, 0, nullptr, true), d);
  f[25] = Smaller(f[23], f[24]);
  f[26] = scaledFeature((i32)SetCost(&first, m, kOneStroke3, 0, nullptr, true), d);
  f[27] = scaledFeature((i32)SetCost(&first, m, kOneStroke4, 0, nullptr, true), d);
}
