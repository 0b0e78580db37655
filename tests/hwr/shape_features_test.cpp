// The shape feature vector: lazy filling by group, and the values of each group on small
// shapes worked out by hand.
#include "hwr/hwr_fixture.h"

namespace {

struct Features : HwrTest {
  void SetUp() override {
    Begin();
    beginShapeFeatures(session.state());
  }
  u8 *vector() { return session.state()->featureVector; }
  // Computes the group of number over the shape; the vector keeps what it had.
  int Compute(CodedInput &input, i32 number) {
    static const i16 kWholeGrid[4] = {15, 0, 15, 0};
    return computeShapeFeature(vector(), number, &input.record, session.state(), kWholeGrid);
  }
  std::vector<int> Values(i32 first, i32 last) {
    return std::vector<int>(vector() + first, vector() + last + 1);
  }
};

// One stroke of the given codes.
Strokes OneStroke(std::vector<u8> codes) { return {codes}; }

}  // namespace

TEST_F(Features, ACallFillsTheWholeGroupOfItsNumber) {
  CodedInput diagonal(OneStroke({0x11, 0x23, 0x35, 0x47, 0x59, 0x6B, 0x7D}));
  EXPECT_EQ(Compute(diagonal, 7), 153);
  // Over the first six codes: rows 1 to 6, columns 1, 3 ... 11.
  EXPECT_EQ(Values(6, 10), (std::vector<int>{127 * 20 / 150, 127 * 16 / 60, 127 * 36 / 90, 127 * 10 / 60,
                                             127 * 21 / 90}));
  EXPECT_EQ(vector()[5], 0xFF);
  EXPECT_EQ(vector()[11], 0xFF);
  EXPECT_EQ(Compute(diagonal, 153), 0);  // no such feature
  CodedInput empty(Strokes{{}});
  EXPECT_EQ(Compute(empty, 0), 0);
  EXPECT_EQ(vector()[0], 0xFF);

  // The recognizer's walk computes each group once and leaves nothing unknown.
  EXPECT_EQ(fillShapeFeatures(&diagonal.record, session.state()), 0);
  for (i32 i = 0; i < HwrFeatureCount; ++i) EXPECT_LE(vector()[i], 127) << i;
  EXPECT_EQ(vector()[0], 7);
}

TEST_F(Features, PointCountAndTheTwoPieceLineFit) {
  CodedInput long200({std::vector<u8>(100, 0x11), std::vector<u8>(100, 0x22)});
  Compute(long200, 0);
  EXPECT_EQ(vector()[0], 127);

  CodedInput nine(OneStroke({0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58}));
  Compute(nine, 1);
  EXPECT_EQ(Values(1, 5), (std::vector<int>{0, 0, 0, 0, 0}));
  // Ten codes along row 5: the pieces are flat (ends 17 x 5), split where the column
  // spread is least (after 5 codes), with mean columns 34 and 119 in 17ths.
  CodedInput ten(OneStroke({0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59}));
  Compute(ten, 3);
  EXPECT_EQ(Values(1, 5), (std::vector<int>{(2 * (119 - 34)) / 2, 5, 3 * 170 >> 3, 3 * 170 >> 3, 85}));
}

TEST_F(Features, CrossingsAndTemplates) {
  CodedInput cross({{0x72, 0x7C}, {0x27, 0xC7}});
  Compute(cross, 11);
  EXPECT_EQ(vector()[11], 1);

  // The first two-stroke template itself: no distance by codes or by moves.
  CodedInput two({{0x15, 0x61}, {0x43, 0xE3}});
  Compute(two, 12);
  EXPECT_EQ(vector()[12], 0);
  EXPECT_EQ(vector()[13], 0);
  for (i32 i = 14; i <= 16; ++i) EXPECT_GT(vector()[i], 0) << i;
  EXPECT_EQ(Values(17, 21), (std::vector<int>{0, std::min(vector()[14], vector()[15]), 0, 0, 0}));

  i32 end = -1;
  CodedInput bar(OneStroke({0x12, 0x42}));
  EXPECT_EQ(alignGroupStrokes(&bar.record, 2, &bar.record, 2, &end, 0, nullptr), 0u);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(alignGroupStrokes(&bar.record, 2, &bar.record, 2, &end, 1, nullptr), 0u);
}

TEST_F(Features, TheFirstStrokeAgainstOneStrokeTemplates) {
  // The first stroke is the first template of group 1.
  CodedInput first({{0x12, 0x42}, {0x88}});
  Compute(first, 22);
  EXPECT_EQ(vector()[22], 4);
  EXPECT_EQ(vector()[23], 0);
  EXPECT_EQ(vector()[25], 0);
  for (i32 i = 26; i <= 27; ++i) EXPECT_LT(vector()[i], 127) << i;

  CodedInput eleven(OneStroke({0x11, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B}));
  Compute(eleven, 23);
  EXPECT_EQ(Values(22, 27), (std::vector<int>{3, 127, 127, 127, 127, 127}));
  // A first stroke without codes: no second code, and nothing to measure the distances
  // by (rather than a division by zero).
  CodedInput empty({{}, {0x11, 0x22}});
  Compute(empty, 22);
  EXPECT_EQ(Values(22, 27), (std::vector<int>{127, 127, 127, 127, 127, 127}));
}

TEST_F(Features, TurningOfThePen) {
  // Right 8, left and down (-4, 2), straight down 5: a sharp turn of 104 / 127 to the
  // right, then 39 to the left, booked to the second segment.
  CodedInput path(OneStroke({0x11, 0x19, 0x35, 0x85}));
  Compute(path, 40);
  EXPECT_EQ(Values(28, 34), (std::vector<int>{39 / 6, 104 / 6, 143 / 6, 39 / 4, 104 / 4, 143 / 4, 0}));
  EXPECT_EQ(Values(35, 45), (std::vector<int>{1, 127 / 4, 0, 127 / 4, 1, 0, 0, 2, 0, 104, 39}));
  EXPECT_EQ(Values(46, 56), (std::vector<int>{2, 254 / 4, 0, 0, 0, 2, 0, 0, 0, 127, 0}));  // 143 clamped

  // A step that does not move keeps the bearing: two straight turns, no turning.
  CodedInput repeat({{0x11, 0x15}, {0x15, 0x19}});
  Compute(repeat, 28);
  EXPECT_EQ(Values(28, 34), (std::vector<int>{0, 0, 0, 0, 0, 0, 127 * 2 / 4}));
  EXPECT_EQ(vector()[35], 2);
  EXPECT_EQ(vector()[37], 127);
}

TEST_F(Features, StepsAroundTheSplits) {
  // Steps (1, -5), (3, 3), (1, -5), (3, 3); both splits after code 2.
  CodedInput steps(OneStroke({0x82, 0x33, 0x66, 0x17, 0x4A}));
  VarnekRecognizerState *s = session.state();
  s->coreWords[HwrSplitValueX] = 0;
  s->coreWords[HwrSplitPointX] = 2;
  s->coreWords[HwrSplitValueY] = 0;
  s->coreWords[HwrSplitPointY] = 2;
  Compute(steps, 57);
  EXPECT_EQ(Values(57, 58), (std::vector<int>{0, (127 * 5 - 127 * 2 - 127) / 5}));
  Compute(steps, 60);
  // Before the x split both steps count as horizontal; after it (1, -5) counts as neither
  // and (3, 3) as both. Rows reached: 3 + 6 before, 1 + 4 after.
  EXPECT_EQ(Values(59, 74), (std::vector<int>{2, 4, 0, 0, 1, 3, 1, 3, 127 / 3, 127 * 3 / 7, 127, 127, 9,
                                              127 * 9 / 45, 5, 127 * 5 / 45}));
  Compute(steps, 80);
  EXPECT_EQ(Values(77, 88), (std::vector<int>{1, 3, 1, 3, 1, 3, 1, 3, 63, 63, 63, 63}));

  // Without a split every step lies after it.
  beginShapeFeatures(s);
  Compute(steps, 59);
  EXPECT_EQ(Values(59, 66), (std::vector<int>{0, 0, 0, 0, 2, 6, 2, 6}));
}

TEST_F(Features, RegionsAndDirections) {
  // Three steps right along row 7, 3 columns each: ends at columns 4, 7 and 10, samples at
  // columns 1 ... 9.
  CodedInput row(OneStroke({0x71, 0x74, 0x77, 0x7A}));
  Compute(row, 100);
  EXPECT_EQ(Values(89, 92), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Values(93, 101), (std::vector<int>{2, 0, 0, 2, 0, 0, 0, 9, 0}));
  for (i32 region = 1; region < 4; ++region)
    EXPECT_EQ(Values(93 + 9 * region, 101 + 9 * region), (std::vector<int>{2, 0, 0, 2, 0, 0, 0, 4, 0}));
  EXPECT_EQ(Values(129, 137), (std::vector<int>{3, 0, 0, 3, 0, 0, 0, 9, 0}));
  EXPECT_EQ(Values(138, 146), (std::vector<int>{95, 0, 0, 95, 0, 0, 0, 127, 0}));
  EXPECT_EQ(vector()[147], 127 * 9 / 150);

  // Long strokes across the middle count as crossings on both sides of it.
  CodedInput across({{0x71, 0x7E}, {0x17, 0xE7}});
  Compute(across, 89);
  EXPECT_EQ(Values(89, 92), (std::vector<int>{1, 1, 1, 1}));

  // Down and up along column 1: each step down leaves 13 samples upper left. 15 of them
  // (195) are stored as 127; 20 (260) wrap to 4.
  for (const auto &c : {std::make_pair(30, 127), std::make_pair(40, 4)}) {
    std::vector<u8> zigzag;
    for (i32 i = 0; i < c.first; ++i) zigzag.push_back(i % 2 == 0 ? 0x11 : 0xE1);
    CodedInput input(OneStroke(zigzag));
    Compute(input, 93);
    EXPECT_EQ(vector()[99], c.second) << c.first;
  }
}

TEST_F(Features, TheTopmostSegments) {
  // Segments ranked by their upper row: row 2 (x 2 .. 10), row 3 (x 3 .. 6), rows 5 .. 9
  // (down at x 5), row 14 (x 1 .. 2); the one on row 15 is the fifth and left out.
  CodedInput segments({{0x22, 0x2A}, {0x55, 0x95}, {0x33, 0x36}, {0xF1, 0xFF}, {0xE1, 0xE2}});
  Compute(segments, 150);
  EXPECT_EQ(Values(148, 152), (std::vector<int>{127 * 23 / 60, 127 * 28 / 60, 0, 127 * 4 / 60,
                                                381 * (8 + 4 + 3 + 1) / 120}));
}

TEST_F(Features, OnePointHasEveryFeature) {
  CodedInput dot(Strokes{{0x88}});
  ASSERT_EQ(fillShapeFeatures(&dot.record, session.state()), 0);
  for (i32 i = 0; i < HwrFeatureCount; ++i) EXPECT_LE(vector()[i], 127) << i;
  EXPECT_EQ(vector()[0], 1);
}
