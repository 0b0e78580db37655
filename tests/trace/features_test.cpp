// Tests of the path's detectors: pen-down and pen-up IPs, exits and re-entries, corner and
// slow-down candidates with their reasons, and the corner settled at pen-up.
#include <gtest/gtest.h>

#include "iptable_fixture.h"

namespace {

class FeaturesTest : public IPTableTest {
 protected:
  // A straight path of 40 points on the middle row with its PenDown IP.
  void StartLine() {
    LayPath(Line(40, 10, 60));
    ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
    path()->bCornerActive = 0;
    path()->wCornerLastMade = 0;
    path()->wCornerLastFed = -1;
    path()->bSlowActive = 0;
  }
  void Bends(i16 first, std::initializer_list<i16> bends) {
    i16 j = first;
    for (i16 b : bends) KQCPath_DetectCorner(path(), b, j++, 0);
  }
};

TEST_F(FeaturesTest, CornerBelowHalfItsPeak) {
  StartLine();
  Bends(10, {100, 230, 300, 140, 100, 50});
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(IP(1)->m_IPType, KQIPCorner);
  EXPECT_EQ(IP(1)->m_PathStart, 12);
  EXPECT_EQ(IP(1)->m_Reason, 10);
  EXPECT_EQ(path()->bCornerActive, 0);  // closed at 15, with nothing more
}

TEST_F(FeaturesTest, CornerBelowTheClosingBend) {
  StartLine();
  Bends(20, {230, 240, 250, 50});
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(IP(1)->m_PathStart, 22);
  EXPECT_EQ(IP(1)->m_Reason, 11);
}

TEST_F(FeaturesTest, CornerThresholds) {
  StartLine();
  Bends(10, {224, 60, 59});
  EXPECT_EQ(path()->bCornerActive, 0);  // 224 does not open
  Bends(13, {225, 60});
  EXPECT_EQ(path()->bCornerActive, 1);  // 225 opens, 60 does not close (but is below half)
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(IP(1)->m_PathStart, 13);
  EXPECT_EQ(IP(1)->m_Reason, 10);
  Bends(15, {59});
  EXPECT_EQ(path()->bCornerActive, 0);
  EXPECT_EQ(Count(), 2);  // never two corners at one index
  // An index fed again changes nothing but the last index fed.
  Bends(14, {900});
  EXPECT_EQ(path()->bCornerActive, 0);
  EXPECT_EQ(path()->wCornerLastFed, 14);
}

TEST_F(FeaturesTest, CornerSettledAtPenUpGoesToTheSharpestTurn) {
  // Along x to point 20, then down: the sharpest second difference is at point 20.
  std::vector<KQPoint> points = Line(21, 10, 30);
  for (i16 i = 1; i <= 10; ++i) points.push_back({110, (i16)(30 + 5 * i)});
  LayPath(points);
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  path()->wCornerLastFed = -1;
  path()->wCornerLastMade = 0;
  path()->bCornerActive = 0;
  Bends(17, {300});
  KQCPath_SettleCorner(path());
  EXPECT_EQ(path()->bCornerActive, 0);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(IP(1)->m_IPType, KQIPCorner);
  EXPECT_EQ(IP(1)->m_PathStart, 20);
  EXPECT_EQ(IP(1)->m_Reason, 5);
  KQCPath_SettleCorner(path());  // nothing open: nothing more
  EXPECT_EQ(Count(), 2);
}

TEST_F(FeaturesTest, SlowDowns) {
  StartLine();
  path()->dwPauseTime = 0;
  KQCPath_DetectSlowDown(path(), 300, 8);
  path()->dwStepTime = 77;
  KQCPath_DetectSlowDown(path(), 400, 9);
  EXPECT_EQ(path()->dwPauseTime, 77);
  KQCPath_DetectSlowDown(path(), 150, 10);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(IP(1)->m_IPType, KQIPSlowDown);
  EXPECT_EQ(IP(1)->m_PathStart, 9);
  EXPECT_EQ(IP(1)->m_Reason, 14);
  EXPECT_EQ(path()->dwPauseTime, 477);  // the step time at the peak and the peak
  EXPECT_EQ(path()->bSlowActive, 0);

  // Below half the peak but above the opening threshold: the candidate stays open.
  path()->dwStepTime = 0;
  KQCPath_DetectSlowDown(path(), 260, 20);
  KQCPath_DetectSlowDown(path(), 600, 21);
  KQCPath_DetectSlowDown(path(), 280, 22);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(IP(2)->m_PathStart, 21);
  EXPECT_EQ(IP(2)->m_Reason, 13);
  EXPECT_EQ(path()->bSlowActive, 1);
  EXPECT_EQ(path()->dwSlowPeak, 300u);
  EXPECT_EQ(path()->dwPauseTime, 1077);
}

TEST_F(FeaturesTest, NoTimeStampsNoSlowDown) {
  Trace({{20, 60}, {200, 60}});
  EXPECT_EQ(path()->dwSpeedClass, 100u);
  for (i16 i = 0; i < Count(); ++i) EXPECT_NE(IP(i)->m_IPType, KQIPSlowDown);
}

TEST_F(FeaturesTest, PenDownAndPenUp) {
  Trace({{20, 60}, {120, 60}});
  ASSERT_EQ(Count(), 2);
  const KQIPData *down = IP(0);
  EXPECT_EQ(down->m_IPType, KQIPPenDown);
  EXPECT_EQ(down->m_Reason, 3);
  EXPECT_EQ(down->m_LoopSeen, 0);
  EXPECT_EQ(down->m_FeatureBits, 0x23);
  EXPECT_FLOAT_EQ(down->m_Weight, 6);
  EXPECT_FLOAT_EQ(down->m_Weight2, 3);
  // Updated once it has a successor: no segment before it, every distance done.
  EXPECT_EQ(down->m_DistFlags, KQDistInsertionDone);
  for (int k = 0; k < ctx()->wKeyCount; ++k) {
    EXPECT_EQ(down->m_SegDist[k], -1);
    EXPECT_EQ(down->m_SegCost[k], -1);
    EXPECT_EQ(down->m_SegIndex[k], -2);
    EXPECT_EQ(down->m_SegTurnIndex[k], -2);
  }
  const KQIPData *up = IP(1);
  EXPECT_EQ(up->m_IPType, KQIPPenUp);
  EXPECT_EQ(up->m_Reason, 6);
  EXPECT_EQ(up->m_FeatureBits, 0x33);
  EXPECT_EQ(up->m_PathStart, KQCPath_GetPointCount(path()) - 1);
  EXPECT_EQ(up->m_Box[0], 20);
  EXPECT_EQ(up->m_Box[1], 120);
  EXPECT_EQ(up->m_Box[2], 60);
  EXPECT_EQ(up->m_Box[3], 60);
  EXPECT_EQ(up->m_DistFlags & KQDistInsertionDone, KQDistInsertionDone);
  EXPECT_FLOAT_EQ(down->m_Curvature, 1);  // a straight path
  // Key costs: the weight times the row-aware distance, none beyond the kind's limit.
  const u8 a = KeyOf(u'a');
  KQPoint centre;
  _KQCKeyboard_GetKeyCentre(keyboard(), a, &centre);
  const u16 row = _KQPoint_rowDistance8(&ctx()->metrics, &centre, &down->m_Point);
  EXPECT_EQ(down->m_KeyCost[a], (i16)(row * 6));
  EXPECT_GT(down->m_KeyDist[KeyOf(u'p')], table()->wThreshold[KQIPPenDown][2]);
  EXPECT_EQ(down->m_KeyCost[KeyOf(u'p')], -1);
}

TEST_F(FeaturesTest, ExitAndReentry) {
  // Straight up from the middle row over the top edge, then back down further right.
  Trace({{120, 60}, {120, -30}, {170, -30}, {170, 60}});
  std::vector<i32> kinds;
  for (i16 i = 0; i < Count(); ++i) kinds.push_back(IP(i)->m_IPType);
  const std::vector<i32> expected = {KQIPPenDown, KQIPExit, KQIPReentry, KQIPPenUp};
  ASSERT_EQ(kinds, expected);
  const KQIPData *exit = IP(1);
  const KQIPData *reentry = IP(2);
  EXPECT_EQ(exit->m_Reason, 1);
  EXPECT_GE(exit->m_Point.y, 0);  // the last point on the keyboard
  EXPECT_LT(KQCPath_GetPointPos(path(), (i16)(exit->m_PathStart + 1)).y, 0);
  EXPECT_EQ(exit->m_PathEnd, reentry->m_PathStart);  // the exit lasts up to the re-entry
  EXPECT_EQ(exit->m_FeatureBits, 0x80);
  EXPECT_EQ(reentry->m_Reason, 2);
  EXPECT_GE(reentry->m_Point.y, 0);
  EXPECT_EQ(reentry->m_ExitRef, 1);
  EXPECT_EQ(table()->wExitCount, 1);
  EXPECT_EQ(table()->wExitX[0], exit->m_Point.x);
  EXPECT_EQ(table()->wExitIndex[0], exit->m_PathStart);
  EXPECT_EQ(table()->wReentryX[0], reentry->m_Point.x);
  EXPECT_EQ(table()->wReentryIndex[0], reentry->m_PathEnd);
  EXPECT_EQ(table()->bStraightExit, 1);  // straight up from the pen-down
  for (int k = 0; k < ctx()->wKeyCount; ++k) {
    EXPECT_EQ(exit->m_KeyCost[k], 0);
    EXPECT_EQ(reentry->m_KeyCost[k], 0);
  }
}

TEST_F(FeaturesTest, ReentryOnlyWhileTheExitIsTheLastIP) {
  LayPath({{100, 60}, {100, 40}, {100, 20}, {100, 0}});
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  KQCPath_AddPoint(path(), 100, -10, 40, path()->pLastPoint, 4);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(IP(1)->m_IPType, KQIPExit);
  EXPECT_EQ(IP(1)->m_PathStart, 3);
  // An IP after the exit, then back onto the keyboard: no re-entry.
  KQCPath_AddPoint(path(), 110, -10, 50, path()->pLastPoint, 5);
  ASSERT_EQ(Make(KQIPRepeat, 5, 8), 0);
  KQCPath_AddPoint(path(), 110, 10, 60, path()->pLastPoint, 6);
  EXPECT_EQ(path()->bOnKeyboard, 1);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(IP(2)->m_IPType, KQIPRepeat);
}

TEST_F(FeaturesTest, NoExitBeforeTwoPoints) {
  Begin();
  Sample(100, -20);
  EXPECT_EQ(path()->bOnKeyboard, 1);
  ASSERT_EQ(Count(), 1);
  Sample(100, -30);
  EXPECT_EQ(path()->bOffKeyboard, 1);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(IP(1)->m_IPType, KQIPExit);
  EXPECT_EQ(IP(1)->m_PathStart, 0);
}

}  // namespace
