// Tests of IP insertion and path division: the path end above the keyboard, merges with the
// pen-down and the last corner, one place for a corner and a slow-down, corner weights and
// the division of a long curved stretch.
#include <gtest/gtest.h>

#include "iptable_fixture.h"

namespace {

using InsertTest = IPTableTest;

TEST_F(InsertTest, APenUpRightAfterAnExitMakesTheExitThePathEnd) {
  Trace({{120, 60}, {120, -40}});
  ASSERT_EQ(Count(), 2);
  const KQIPData *end = IP(1);
  EXPECT_EQ(end->m_IPType, KQIPPenUpMerged);
  EXPECT_EQ(end->m_Reason, 1);  // it was the Exit
  EXPECT_FLOAT_EQ(end->m_Weight, 0.75f);
  EXPECT_FLOAT_EQ(end->m_Weight2, 0);
  EXPECT_EQ(end->m_FeatureBits, 0);
  EXPECT_EQ(end->m_PathEnd, end->m_PathStart);
  EXPECT_EQ(end->m_Box[0], 120);
  EXPECT_EQ(end->m_Box[1], 120);
  EXPECT_EQ(end->m_Box[2], 0);
  EXPECT_EQ(end->m_Box[3], 60);
  EXPECT_EQ(end->m_DistFlags & KQDistCosts, KQDistCosts);
}

TEST_F(InsertTest, ACornerAtThePenDownIsMergedIntoIt) {
  LayPath({{100, 60}, {103, 60}, {106, 60}, {110, 60}, {115, 60}});
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  EXPECT_EQ(Make(KQIPSlowDown, 3, 14, 1), -1);  // a slow-down there is dropped
  EXPECT_EQ(IP(0)->m_MergeCount, 1);
  EXPECT_EQ(Make(KQIPCorner, 3, 10, 1), -1);
  ASSERT_EQ(Count(), 1);
  const KQIPData *down = IP(0);
  EXPECT_EQ(down->m_MergeCount, 2);
  EXPECT_EQ(down->m_Point.x, 105);  // (100 + 110 + 1) / 2
  EXPECT_EQ(down->m_Time, 15);
  EXPECT_EQ(down->m_PathEnd, 3);
  EXPECT_EQ(down->m_PathCentre, 1);
}

TEST_F(InsertTest, OneOfACornerAndASlowDownAtOnePlace) {
  LayPath(Line(30, 10, 60));
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  ASSERT_EQ(Make(KQIPCorner, 10, 10, 1), 0);
  EXPECT_EQ(Make(KQIPSlowDown, 10, 14, 1), -1);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(IP(1)->m_IPType, KQIPCorner);

  LayPath(Line(30, 10, 60));
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  ASSERT_EQ(Make(KQIPSlowDown, 10, 14, 1), 0);
  EXPECT_EQ(Make(KQIPCorner, 10, 10, 1), 0);  // replaces the slow-down
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(IP(1)->m_IPType, KQIPCorner);
  EXPECT_EQ(IP(1)->m_IPIndex, 1);
}

TEST_F(InsertTest, APenUpOnTheLastCornerIsMerged) {
  const struct {
    i16 x;  // of the pen-up, 3 points after the corner at (60, 60)
    f32 weight, weight2;
  } cases[] = {{61, 4.5f * 0.025f, 1.6f * 0.01f}, {70, 4.5f * 0.25f, 1.6f * 0.1f}};
  for (const auto &c : cases) {
    std::vector<KQPoint> points = Line(13, 10, 60);
    points.push_back({c.x, 60});
    LayPath(points);
    ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
    ASSERT_EQ(Make(KQIPCorner, 10, 10, 1), 0);
    ASSERT_EQ(Make(KQIPPenUp, 13, 6, 1), 0);
    ASSERT_EQ(Count(), 3);
    const KQIPData *end = IP(2);
    EXPECT_EQ(end->m_IPType, KQIPPenUpMerged) << c.x;
    EXPECT_EQ(end->m_FeatureBits, 0x22);
    EXPECT_FLOAT_EQ(end->m_Weight, c.weight) << c.x;
    EXPECT_FLOAT_EQ(end->m_Weight2, c.weight2) << c.x;
  }
}

TEST_F(InsertTest, CornerWeightsFollowTheBend) {
  const struct {
    i32 bend;
    f32 weight, weight2;
  } cases[] = {{900, 7, 1.0f}, {225, 4, 0.35f}, {562, 5.4977779f, 0.67451853f}};
  for (const auto &c : cases) {
    LayPath(Line(30, 10, 60));
    path()->pathPoints[12].bend = c.bend;
    ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
    ASSERT_EQ(Make(KQIPCorner, 12, 10, 1), 0);
    EXPECT_FLOAT_EQ(IP(1)->m_Weight, c.weight) << c.bend;
    EXPECT_FLOAT_EQ(IP(1)->m_Weight2, c.weight2) << c.bend;
    EXPECT_EQ(IP(1)->m_FeatureBits, 0x23);
    // The unfinished path's last IP waits for its successor: no costs yet.
    EXPECT_EQ(IP(1)->m_DistFlags & KQDistCosts, 0);
  }
  KQIPData *corner = IP(1);
  KQIPData_Soften(corner, 0.67f);
  EXPECT_EQ(corner->m_IPType, KQIPSoftCorner);
  EXPECT_EQ(corner->m_FeatureBits, 0x26);
  EXPECT_FLOAT_EQ(corner->m_Weight2, 0.2f);  // capped
  // A following IP completes the corner's distances.
  ASSERT_EQ(Make(KQIPPenUp, 29, 6, 1), 0);
  EXPECT_EQ(corner->m_DistFlags & KQDistInsertionDone, KQDistInsertionDone);
}

// A zigzag: right, back left and right again, points 5 to 10 units apart, never crossing.
std::vector<KQPoint> Zigzag() {
  std::vector<KQPoint> points;
  for (i16 j = 0; j <= 6; ++j) points.push_back({(i16)(10 * j), (i16)(60 + j)});
  for (i16 j = 7; j <= 12; ++j) points.push_back({(i16)(60 - 10 * (j - 6)), (i16)(60 + j)});
  for (i16 j = 13; j <= 19; ++j) points.push_back({(i16)(10 * (j - 12)), (i16)(60 + j)});
  return points;
}

TEST_F(InsertTest, ALongCurvedStretchIsDividedAtItsSharpestBend) {
  LayPath(Zigzag());
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  ASSERT_EQ(Make(KQIPCorner, 18, 11, 1), 0);  // 18 points on: the stretch stays whole
  EXPECT_EQ(Count(), 2);

  LayPath(Zigzag());
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  ASSERT_EQ(Make(KQIPCorner, 19, 11, 1), 0);
  ASSERT_EQ(Count(), 3);
  const KQIPData *division = IP(1);
  EXPECT_EQ(division->m_IPType, KQIPPathDiv);
  EXPECT_EQ(division->m_PathStart, 6);  // the first of the two equal turns
  EXPECT_EQ(division->m_Reason, 211);
  EXPECT_EQ(IP(2)->m_IPType, KQIPCorner);
  EXPECT_EQ(IP(2)->m_IPIndex, 2);
  EXPECT_EQ(last_->m_IPIndex, 2);
  // A division is never matched to a key.
  for (u8 k = 0; k < ctx()->wKeyCount; ++k) {
    KQCIPTable_CalcKeyCost(table(), IP(1), IP(0), IP(2), k, KQLevelInsertion);
    EXPECT_EQ(IP(1)->m_KeyCost[k], -1) << (int)k;
  }
}

TEST_F(InsertTest, ADivisionNearTheStretchEndsMovesToItsMiddle) {
  // The sharpest turn lies within a fifth of the stretch from its start.
  std::vector<KQPoint> points;
  for (i16 j = 0; j <= 4; ++j) points.push_back({(i16)(100 + 10 * j), (i16)(60 + j)});
  for (i16 j = 5; j <= 16; ++j) points.push_back({(i16)(140 - 8 * (j - 4)), (i16)(60 + j)});
  for (i16 j = 17; j <= 29; ++j) points.push_back({(i16)(44 + 8 * (j - 16)), (i16)(60 + j)});
  LayPath(points);
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  ASSERT_EQ(Make(KQIPCorner, 29, 11, 1), 0);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(IP(1)->m_IPType, KQIPPathDiv);
  EXPECT_EQ(IP(1)->m_PathStart, 14);
  EXPECT_EQ(IP(1)->m_Reason, 211);
}

}  // namespace
