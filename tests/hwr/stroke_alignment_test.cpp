// Stroke alignment costs: refusals of the band, full and prefix costs, continuing inside an
// input stroke, and the pairing of whole shapes' strokes with its bound and ties.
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

}  // namespace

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
