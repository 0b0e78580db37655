// Stroke crossings and part splits: sides of a line, crossings inside a stroke and across
// strokes (where strokes meet or pass through a shared point), and 2-means part splits.
#include "hwr/hwr_fixture.h"

namespace {

struct Crossings : HwrTest {
  void SetUp() override {
    Begin();
    beginShapeFeatures(session.state());
  }
  i32 Whole(const Strokes &strokes) {
    CodedInput input(strokes);
    return countWholeShapeCrossings(input.record.shape, session.state());
  }
  // The crossings of stroke index alone.
  i32 OfStroke(const Strokes &strokes, i32 index) {
    CodedInput input(strokes);
    VarnekShapeReader reader;
    beginShapeReader(input.record.shape, &reader, nullptr);
    for (i32 i = 0; i < index; ++i) nextShapeStroke(&reader, nullptr);
    return countCurrentStrokeCrossings(&reader, session.state());
  }
  struct Split {
    i32 value;
    i32 point;
  };
  Split PartSplit(const Strokes &strokes, i32 axis) {
    CodedInput input(strokes);
    Split split = {0, -1};
    split.value = findPartSplit(&input.record, input.record.pointCount, axis, &split.point, session.state());
    return split;
  }
};

// A bow tie drawn in one stroke: (2,2) to (12,12), up to (12,2), across to (2,12), home.
const std::vector<u8> kBowTie = {0x22, 0xCC, 0x2C, 0xC2, 0x22};

}  // namespace

TEST(OrientationSign, TellsTheSideOfTheDirectedLine) {
  EXPECT_EQ(orientationSign(0, 0, 10, 0, 5, 5), -1);
  EXPECT_EQ(orientationSign(0, 0, 10, 0, 5, -5), 1);
  EXPECT_EQ(orientationSign(0, 0, 10, 0, 20, 0), 0);
  EXPECT_EQ(orientationSign(10, 0, 0, 0, 5, 5), 1);
}

TEST_F(Crossings, AFigureEightCrossesItselfOnce) {
  EXPECT_EQ(Whole({kBowTie}), 1);
  EXPECT_EQ(OfStroke({{0x81, 0x8E}, kBowTie}, 1), 1);
  EXPECT_EQ(OfStroke({{0x81, 0x8E}, kBowTie}, 0), 0);
  // Its first and last segments meet where the stroke began, which is no crossing.
  EXPECT_EQ(Whole({{0x22, 0xCC, 0x2C, 0xC2}}), 1);
  EXPECT_EQ(Whole({{0x22}}), 0);
}

TEST_F(Crossings, StrokesCrossWhereTheyPassThroughEachOther) {
  EXPECT_EQ(Whole({{0x72, 0x7C}, {0x27, 0xC7}}), 1);  // 十
  EXPECT_EQ(Whole({{0x72, 0x7C}, {0x29, 0x59}}), 0);  // the second stroke stops short
  // A stroke that ends on the other, and one that begins on it, do not cross it.
  EXPECT_EQ(Whole({{0xC7, 0x27}, {0x22, 0x2C}}), 0);
  EXPECT_EQ(Whole({{0x22, 0x2C}, {0x27, 0xC7}}), 0);
  // Both strokes go through the shared code (7, 7): one crossing, not four.
  EXPECT_EQ(Whole({{0x72, 0x77, 0x7C}, {0x27, 0x77, 0xC7}}), 1);
  // Touching there and turning back is no crossing.
  EXPECT_EQ(Whole({{0x72, 0x77, 0x7C}, {0x27, 0x77, 0x22}}), 0);
}

TEST_F(Crossings, AShapeFallsIntoAPartWrittenFirstBesideOrAboveTheRest) {
  // Two strokes on the left, then two on the right: a clean split after point 4, the last
  // of the left part.
  const Strokes sideBySide = {{0x22, 0x72, 0xC2}, {0x24, 0xC4}, {0x2C, 0x7C, 0xCC}, {0x2D, 0xCD}};
  Split x = PartSplit(sideBySide, HwrSplitAxisX);
  EXPECT_EQ(x.value, 0);
  EXPECT_EQ(x.point, 4);
  EXPECT_EQ(PartSplit(sideBySide, HwrSplitAxisY).point, 0);
  // The same turned on its side splits in y.
  const Strokes stacked = {{0x22, 0x27, 0x2C}, {0x42, 0x4C}, {0xC2, 0xC7, 0xCC}, {0xD2, 0xDC}};
  Split y = PartSplit(stacked, HwrSplitAxisY);
  EXPECT_EQ(y.value, 0);
  EXPECT_EQ(y.point, 4);

  // A stroke across the middle spoils the split after point 3: points 2 and 3 (x 10) lie
  // right of the threshold 12 / 2, point 4 (x 2) left of it, points 6 and 7 on it. Cost
  // 17 + 17 + 17 + 1 + 1 = 53, sqrt 7, times 127 / 8 points.
  Split mixed = PartSplit({{0x22, 0xC2}, {0x2A, 0xCA}, {0x72, 0x7C}, {0x26, 0xC6}}, HwrSplitAxisX);
  EXPECT_EQ(mixed.point, 3);
  EXPECT_EQ(mixed.value, 7 * 127 / 8);

  // Six points never split.
  Split six = PartSplit({{0x22, 0x72, 0xC2}, {0x2C, 0x7C, 0xCC}}, HwrSplitAxisX);
  EXPECT_EQ(six.value, 0);
  EXPECT_EQ(six.point, 0);
  // All entries alike leave one group empty.
  Split one = PartSplit({{0x22, 0x72, 0xC2, 0xC2}, {0x22, 0x72, 0xC2}}, HwrSplitAxisX);
  EXPECT_EQ(one.point, 0);
}
