// Tests of the IP distances: the segment search for the path point nearest a key (passing
// by, circling round, out of reach), the match-level thresholds and repeated-key runs.
#include <gtest/gtest.h>

#include "iptable_fixture.h"

namespace {

class DistancesTest : public IPTableTest {
 protected:
  // The segment from an IP at the first path point to one at the last, searched for key k.
  KQIPData *Segment(u8 k) {
    const i16 last = (i16)(KQCPath_GetPointCount(path()) - 1);
    KQIPData *a = KQCIPTable_NewIP(table(), KQCPath_GetPointPos(path(), 0), KQIPPenDown, 0, 0, 0, 0, 3);
    KQIPData *b = KQCIPTable_NewIP(table(), KQCPath_GetPointPos(path(), last), KQIPPenUp, 1, 0, last,
                                   last, 6);
    KQCIPTable_CalcKeyDistances(table(), a);
    KQCIPTable_CalcKeyDistances(table(), b);
    KQCIPTable_CalcSegmentKey(table(), a, b, k, KQLevelInsertion);
    return b;
  }
  KQPoint Centre(u8 k) {
    KQPoint c;
    _KQCKeyboard_GetKeyCentre(keyboard(), k, &c);
    return c;
  }
};

TEST_F(DistancesTest, ASegmentPassingAKey) {
  LayPath(Line(20, 10, 70, 10));  // x = 10 .. 200 along y = 70
  const u8 g = KeyOf(u'g');
  const KQPoint c = Centre(g);
  ASSERT_EQ(c.x, 107);
  ASSERT_EQ(c.y, 59);
  const KQIPData *b = Segment(g);
  EXPECT_EQ(b->m_SegIndex[g], 10);  // (110, 70), the nearest point
  const KQPoint nearest{110, 70};
  EXPECT_EQ(b->m_SegDist[g], (i16)_KQPoint_distance8(&c, &nearest));
  EXPECT_GT(b->m_SegCost[g], 0);
  EXPECT_GE(b->m_SegFactor[g], 2.5f);
  EXPECT_LE(b->m_SegFactor[g], 4.0f);

  // A key farther than the segment limit from every point: not passed.
  const u8 q = KeyOf(u'q');
  b = Segment(q);
  EXPECT_EQ(b->m_SegDist[q], -1);
  EXPECT_EQ(b->m_SegCost[q], -1);
  EXPECT_EQ(b->m_SegIndex[q], -2);
  EXPECT_EQ(b->m_SegTurnIndex[q], -2);
}

TEST_F(DistancesTest, ASegmentCirclingAKey) {
  // Eight points 4 units round the centre of g, (107, 59), between points far from it.
  LayPath({{10, 60}, {50, 60}, {111, 59}, {107, 63}, {103, 59}, {107, 55}, {111, 59}, {107, 63},
           {103, 59}, {107, 55}, {160, 60}, {200, 60}});
  const u8 g = KeyOf(u'g');
  const KQIPData *b = Segment(g);
  // One cluster of 8 points, r = 4: q = 7 x 5 / (2 x 4 x pi) = 1.39, so the distance of 32
  // eighths is divided by 3q; the closest index moves to the cluster's index 9 - 8 / 2.
  EXPECT_EQ(b->m_SegDist[g], 7);
  EXPECT_EQ(b->m_SegIndex[g], 5);
}

TEST_F(DistancesTest, MatchThresholdsFollowTheSpeedClass) {
  u16 low[KQThresholdRows], high[KQThresholdRows];
  for (int r = 0; r < KQThresholdRows; ++r) {
    low[r] = table()->wThreshold[r][0];
    high[r] = table()->wThreshold[r][2];
  }
  path()->dwSpeedClass = 175;
  KQCIPTable_PrepareMatch(table(), 0);
  for (int r = 0; r < KQThresholdRows; ++r) EXPECT_EQ(table()->wThreshold[r][1], high[r]) << r;
  path()->dwSpeedClass = 50;
  KQCIPTable_PrepareMatch(table(), 0);
  // The tuned factor 0.8425 over a half key width of 12: 323 .. 444; 2/7 of the range.
  EXPECT_EQ(table()->wThreshold[1][1], 323 + 121 * 2 / 7);
  for (int r = 0; r < KQThresholdRows; ++r) {
    EXPECT_EQ(table()->wThreshold[r][1], low[r] + 50 * (high[r] - low[r]) / 175) << r;
  }
  // With the first switch off the level in use stays.
  sdb()->featureSwitch[0] = 0;
  path()->dwSpeedClass = 175;
  KQCIPTable_PrepareMatch(table(), 0);
  EXPECT_EQ(table()->wThreshold[1][1], 323 + 121 * 2 / 7);
}

TEST_F(DistancesTest, ARunOnOneKeyMarksTheFirstIP) {
  LayPath(Line(40, 100, 60, 1));
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  std::vector<KQIPData *> ips{IP(0)};
  for (i16 i = 1; i <= 6; ++i) {
    ips.push_back(KQCIPTable_NewIP(table(), {(i16)(100 + i), 60}, i == 3 ? KQIPPathDiv : KQIPCorner,
                                   i, 10 * i, (i16)(5 * i), (i16)(5 * i), 10));
  }
  for (size_t i = 0; i < ips.size(); ++i) sdb()->pathIPs[i] = ips[i];
  sdb()->pathIPCount = (i16)ips.size();
  sdb()->lastIPBoxWidth = 200;  // the path leaves the key: the run is tested IP by IP
  EXPECT_EQ(KQCIPTable_MarkMultiple(table(), 0), 6);
  EXPECT_EQ(ips[0]->m_ForwardMultipleCount, 6);
  EXPECT_EQ(ips[1]->m_BackwardMultipleCount, 1);
  EXPECT_EQ(ips[6]->m_BackwardMultipleCount, 6);
  EXPECT_EQ(ips[3]->m_IPType, KQIPRepeat);  // a division on the key is a repetition
  EXPECT_EQ(sdb()->firstIPFlag, 1);

  // An IP off the key ends the run.
  for (KQIPData *ip : ips) ip->m_ForwardMultipleCount = ip->m_BackwardMultipleCount = 0;
  sdb()->firstIPFlag = 0;
  ips[4]->m_Point = {180, 60};
  EXPECT_EQ(KQCIPTable_MarkMultiple(table(), 0), 3);
  EXPECT_EQ(sdb()->firstIPFlag, 0);
  // Two IPs or fewer: no run.
  sdb()->pathIPCount = 2;
  EXPECT_EQ(KQCIPTable_MarkMultiple(table(), 0), 0);
}

}  // namespace
