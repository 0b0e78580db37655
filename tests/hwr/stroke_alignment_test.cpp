// Stroke alignment costs: refusals of the band, full and prefix costs, continuing inside an
// input stroke, and the pairing of whole shapes' strokes with its bound and ties.
#include <algorithm>
#include <random>

#include "hwr/hwr_fixture.h"

namespace {

// A coded stroke: its count byte and codes.
std::vector<u8> Stroke(std::vector<u8> codes) {
  codes.insert(codes.begin(), (u8)codes.size());
  return codes;
}

struct Alignment {
  i32 full;
  u32 prefixCost;
  u8 prefixEnd;
  i32 done;
};

Alignment Align(const std::vector<u8> &prototype, const std::vector<u8> &input, i32 offset = 0,
                i32 band = 9, i32 start = -1, u8 previous = 0) {
  Alignment a = {0, 0, 0, 0};
  a.full = bandedStrokeAlignment(Stroke(prototype).data(), Stroke(input).data(), offset, &a.prefixCost,
                                 &a.prefixEnd, previous, start, &a.done, band, false, 0, 0);
  return a;
}

// The banded alignment as its rows are written, over the whole table: cells outside the
// band or the input hold 9999.
Alignment BandAsWritten(const std::vector<u8> &v, const std::vector<u8> &input, i32 offset, i32 band, i32 start,
                        u8 previous) {
  const i32 h = band / 2, from = std::max(start, 0), n = (i32)input.size() - from, m = (i32)v.size();
  if (m - n > h) return {-1, HwrNoMatchScore, 0, 0};
  const u32 none = HwrNoMatchScore;
  auto w = [&](i32 i, u8 code) { return (u32)gridDistanceAt((u32)input[(size_t)(from + i)] - (u32)offset - code); };
  std::vector<std::vector<u32>> d((size_t)m + 1, std::vector<u32>((size_t)std::max(n, 1), none));
  auto inBand = [&](i32 j, i32 i) { return i >= 0 && i < n && i - j + 1 + h >= 0 && i - j + 1 + h < band; };
  auto at = [&](i32 j, i32 i) { return inBand(j, i) ? d[(size_t)j][(size_t)i] : none; };
  if (start >= 0) {
    d[0][0] = 0;
    for (i32 i = 1; i <= band - 2 - h && i < n; ++i) d[0][(size_t)i] = d[0][(size_t)i - 1] + w(i, previous);
  }
  for (i32 j = 1; j <= m; ++j) {
    for (i32 i = std::max(j - 1 - h, 0); i < std::min(n, h + j); ++i) {
      if (!inBand(j, i)) continue;
      d[(size_t)j][(size_t)i] = j == 1 && i == 0 ? w(0, v[0])
                                                  : std::min({at(j - 1, i - 1), at(j, i - 1), at(j - 1, i)}) + w(i, v[(size_t)j - 1]);
    }
  }
  Alignment a = {0, at(m, m - 1 - h), (u8)(from + std::max(m - 1 - h, 0)), 1};
  for (i32 k = 1; k < band && k + m - 1 - h <= n - 1; ++k) {
    if (at(m, k + m - 1 - h) < a.prefixCost) a.prefixCost = at(m, k + m - 1 - h), a.prefixEnd = (u8)(from + k + m - 1 - h);
  }
  a.full = n - m < h ? (i32)at(m, n - 1) : (i32)none;
  return a;
}

// The pairing as written: every free stroke warped in full, the first cheapest taken, 9999
// once the sum reaches the bound.
u32 PairingAsWritten(const Strokes &a, const Strokes &b, i32 offset, u32 bound) {
  auto warp = [&](const std::vector<u8> &p, const std::vector<u8> &q) {
    std::vector<std::vector<u32>> d(p.size(), std::vector<u32>(q.size()));
    for (size_t i = 0; i < p.size(); ++i) {
      for (size_t j = 0; j < q.size(); ++j) {
        const u32 cost = gridDistanceAt((u32)p[i] - (u32)offset - q[j]);
        u32 best = i == 0 && j == 0 ? 0 : 0xFFFFFFFFu;
        if (i > 0) best = std::min(best, d[i - 1][j]);
        if (j > 0) best = std::min(best, d[i][j - 1]);
        if (i > 0 && j > 0) best = std::min(best, d[i - 1][j - 1]);
        d[i][j] = best + cost;
      }
    }
    return d.back().back();
  };
  std::vector<bool> taken(b.size());
  u32 sum = 0;
  for (const auto &stroke : a) {
    size_t chosen = b.size();
    u32 best = 0;
    for (size_t q = 0; q < b.size(); ++q) {
      if (taken[q]) continue;
      const u32 cost = warp(stroke, b[q]);
      if (chosen == b.size() || cost < best) chosen = q, best = cost;
    }
    taken[chosen] = true;
    if ((sum += best) >= bound) return HwrNoMatchScore;
  }
  return sum;
}

}  // namespace

TEST(BandedStrokeAlignment, GivesWhatItsRowsAsWrittenGive) {
  // Strokes of up to 40 codes in both bands, whole or continued inside the input stroke.
  std::mt19937 random(71);
  auto below = [&](u32 n) { return (u32)(random() % n); };
  for (i32 trial = 0; trial < 4000; ++trial) {
    std::vector<u8> strokes[2];
    for (std::vector<u8> &stroke : strokes) {
      stroke.resize(1 + below(trial % 4 == 0 ? 40 : 14));
      u8 code = (u8)below(256);
      for (u8 &c : stroke) c = code = trial % 2 == 0 ? (u8)(code + below(3) + 16 * below(2)) : (u8)below(256);
    }
    const i32 band = trial % 3 == 0 ? 18 : 9;
    const i32 start = trial % 5 < 2 ? (i32)below((u32)strokes[1].size()) : -1;
    const i32 offset = (i32)below(33) - 16;
    const u8 previous = (u8)below(256);
    const Alignment got = Align(strokes[0], strokes[1], offset, band, start, previous);
    const Alignment wanted = BandAsWritten(strokes[0], strokes[1], offset, band, start, previous);
    EXPECT_EQ(got.full, wanted.full) << "trial " << trial;
    EXPECT_EQ(got.prefixCost, wanted.prefixCost) << "trial " << trial;
    EXPECT_EQ(got.prefixEnd, wanted.prefixEnd) << "trial " << trial;
    EXPECT_EQ(got.done, wanted.full < 0 ? 0 : 1) << "trial " << trial;
  }
}

TEST(ShapeAlignmentCost, GivesWhatThePairingAsWrittenGives) {
  // Shapes of four to eight strokes of up to ten codes, near each other or not, against
  // bounds that end the pairing early or never.
  std::mt19937 random(71);
  auto below = [&](u32 n) { return (u32)(random() % n); };
  for (i32 trial = 0; trial < 2000; ++trial) {
    const size_t strokes = 4 + below(5);
    Strokes shapes[2];
    for (Strokes &shape : shapes) {
      for (size_t s = 0; s < strokes; ++s) {
        std::vector<u8> stroke(1 + below(10));
        u8 code = (u8)below(256);
        for (u8 &c : stroke) c = code = trial % 2 == 0 ? (u8)(code + below(3) + 16 * below(2)) : (u8)below(256);
        shape.push_back(stroke);
      }
    }
    CodedInput a(shapes[0]), b(shapes[1]);
    const i32 offset = (i32)below(33) - 16;
    const u32 bound = trial % 4 == 0 ? HwrNoMatchScore : 1 + below(trial % 2 == 0 ? 300 : 3000);
    EXPECT_EQ(shapeAlignmentCost(&a.record, (i32)strokes, &b.record, (i32)strokes, offset, bound, nullptr),
              PairingAsWritten(shapes[0], shapes[1], offset, bound))
        << "trial " << trial;
  }
}

TEST(BandedStrokeAlignment, APrototypeStrokeTooLongForTheBandIsRefused) {
  // Six codes against one cannot fit four cells below the diagonal.
  Alignment refused = Align({0x81, 0x82, 0x83, 0x84, 0x85, 0x86}, {0x83});
  EXPECT_EQ(refused.full, HwrStrokeRefused);
  EXPECT_EQ(refused.prefixCost, HwrNoMatchScore);
  EXPECT_EQ(refused.prefixEnd, 0);
  EXPECT_EQ(refused.done, 0);
  // Five codes fit: every prototype code is matched with the one input code.
  Alignment fitted = Align({0x81, 0x82, 0x83, 0x84, 0x85}, {0x83});
  EXPECT_EQ(fitted.full, 4 + 1 + 0 + 1 + 4);
  EXPECT_EQ(fitted.done, 1);
  // The wide band takes nine more codes.
  EXPECT_NE(Align(std::vector<u8>(10, 0x88), {0x88}, 0, 18).full, HwrStrokeRefused);
}

TEST(BandedStrokeAlignment, CostsFollowTheOffsetAndTheBestPrefix) {
  const std::vector<u8> bar = {0x42, 0x4D};
  EXPECT_EQ(Align(bar, bar).full, 0);
  // With offset 0x01 each code pair lies one column apart.
  EXPECT_EQ(Align(bar, bar, 0x01).full, 2);
  EXPECT_EQ(Align(bar, {0x43, 0x4E}, 0x01).full, 0);

  // The prototype stroke matches the first two of four input codes exactly.
  Alignment a = Align({0x81, 0x84}, {0x81, 0x84, 0x88, 0x8C});
  EXPECT_EQ(a.prefixCost, 0u);
  EXPECT_EQ(a.prefixEnd, 1);
  EXPECT_EQ(a.full, 16 + 64);  // 0x84 also covers 0x88 and 0x8C
  // Four more input codes than prototype codes: the end cell lies outside the band.
  EXPECT_EQ(Align({0x81, 0x84}, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86}).full, (i32)HwrNoMatchScore);
}

TEST(BandedStrokeAlignment, AContinuationMayStartAFewCodesLater) {
  // The previous prototype stroke ended at input code 1 with code 0x84; the next one begins
  // at 0x88, so the input code it skips (0x83) costs its distance from 0x84.
  const std::vector<u8> input = {0x81, 0x82, 0x83, 0x88, 0x89};
  Alignment a = Align({0x88, 0x89}, input, 0, 9, 1, 0x84);
  EXPECT_EQ(a.full, 1);
  EXPECT_EQ(a.prefixCost, 1u);
  EXPECT_EQ(a.prefixEnd, 4);  // counted from the start of the input stroke
  EXPECT_EQ(a.done, 1);
  // Had the previous code been 0x83 itself, the skipped code would cost nothing.
  EXPECT_EQ(Align({0x88, 0x89}, input, 0, 9, 1, 0x83).full, 0);
  // The rest of the input from code 4 is one code: a prototype stroke of six is refused.
  EXPECT_EQ(Align(std::vector<u8>(6, 0x89), input, 0, 9, 4, 0x88).full, HwrStrokeRefused);
}

TEST(BandedStrokeAlignment, EmptyStrokesMatchNothing) {
  // A stroke of no codes has no cell to end in.
  EXPECT_EQ(Align({0x88}, {}).full, (i32)HwrNoMatchScore);
  EXPECT_EQ(Align({}, {0x88}).full, (i32)HwrNoMatchScore);
}

TEST(ShapeAlignmentCost, PairsEachStrokeWithTheCheapestFreeOne) {
  const VarnekBoundDatabase *db = nullptr;
  CodedInput three({{0x11, 0x15}, {0x21, 0x25}, {0x31, 0x35}}), two({{0x11, 0x15}, {0x21, 0x25}});
  EXPECT_EQ(shapeAlignmentCost(&three.record, 3, &two.record, 2, 0, 9999, db), HwrNoMatchScore);
  EXPECT_EQ(shapeAlignmentCost(&two.record, 0, &two.record, 0, 0, 9999, db), HwrNoMatchScore);

  // Strokes in the other order pair up at no cost.
  CodedInput reversed({{0x21, 0x25}, {0x11, 0x15}});
  EXPECT_EQ(shapeAlignmentCost(&two.record, 2, &reversed.record, 2, 0, 9999, db), 0u);

  // A first pair of cost 12 reaches a bound of 10 at once.
  CodedInput a({{0x11, 0x15}}), b({{0x13, 0x37}});
  EXPECT_EQ(shapeAlignmentCost(&a.record, 1, &b.record, 1, 0, 13, db), 12u);
  EXPECT_EQ(shapeAlignmentCost(&a.record, 1, &b.record, 1, 0, 12, db), HwrNoMatchScore);
  EXPECT_EQ(shapeAlignmentCost(&a.record, 1, &b.record, 1, 0, 10, db), HwrNoMatchScore);

  // Both strokes of B cost 2 for A's first: the earlier is taken, which leaves A's second
  // its exact match (a sum of 2; the later one would have left 8 more).
  CodedInput first({{0x44, 0x48}, {0x43, 0x47}}), second({{0x45, 0x49}, {0x43, 0x47}});
  EXPECT_EQ(shapeAlignmentCost(&first.record, 2, &second.record, 2, 0, 9999, db), 2u);
}

TEST(ShapeAlignmentCost, LongerStrokesAreWarpedInFull) {
  // 0x15 is matched with either code of B at the cheaper 16.
  CodedInput a({{0x11, 0x15, 0x19}}), b({{0x11, 0x19}});
  EXPECT_EQ(shapeAlignmentCost(&a.record, 1, &b.record, 1, 0, 9999, nullptr), 16u);
  EXPECT_EQ(shapeAlignmentCost(&b.record, 1, &a.record, 1, 0, 9999, nullptr), 16u);
  CodedInput empty(Strokes{{}});
  EXPECT_EQ(shapeAlignmentCost(&empty.record, 1, &b.record, 1, 0, 9999, nullptr), HwrNoMatchScore);
}
