// Tests of the matcher preparation: the IP lists the two calls build from an IP table laid
// by hand, the last end IP with its box, the run's scales and the emptied IP table.
#include <gtest/gtest.h>

#include "searchdb_fixture.h"

namespace {

class PrepareTest : public SearchDBTest {
 protected:
  void SetUp() override {
    SearchDBTest::SetUp();
    LayPath(Line(50, 10, 60, 4));
  }

  // An IP of the kind at path point j, put into the IP table as it stands.
  KQIPData *TableIP(i32 kind, i16 j, u8 featureBits = 0) {
    const KQPathPoint &p = path()->pathPoints[j];
    KQIPData *ip = KQCIPTable_NewIP(table(), KQPoint{p.x, p.y}, kind, Count(), p.time, j, j, 0);
    ip->m_FeatureBits = featureBits;
    for (i16 &corner : ip->m_Box) corner = p.y;
    ip->m_Box[0] = ip->m_Box[1] = p.x;
    KQPtrArray_Append(ctx(), table()->pIPTable, &table()->wIPCount, KQMaxIPs, ip);
    return ip;
  }

  void Prepare() {
    _KQCSearchDB_PrepareRun(sdb(), 0, 0, 1, 1);
    _KQCSearchDB_CollectIPs(sdb(), 0, 1);
  }
};

TEST_F(PrepareTest, ListsOfPathAndExitIPs) {
  // A re-entry heads the table (the path starts above the keyboard), then an exit, its
  // re-entry and a pen-up.
  KQIPData *reentry = TableIP(KQIPReentry, 0);
  KQIPData *corner = TableIP(KQIPCorner, 10, 0x01);
  KQIPData *exit = TableIP(KQIPExit, 20);
  KQIPData *back = TableIP(KQIPReentry, 30);
  KQIPData *end = TableIP(KQIPPenUp, 40, 0x01);
  KQCSearchDB *s = sdb();

  _KQCSearchDB_PrepareRun(s, 0, 0, 1, 1);
  ASSERT_EQ(s->pathIPCount, 4);
  EXPECT_EQ(s->pathIPs[0], reentry);  // the first IP whatever its kind
  EXPECT_EQ(s->pathIPs[1], corner);
  EXPECT_EQ(s->pathIPs[2], exit);
  EXPECT_EQ(s->pathIPs[3], end);
  EXPECT_EQ(s->firstIP, reentry);
  EXPECT_EQ(s->lastIP, end);
  EXPECT_FLOAT_EQ(s->ipCountScale, 1.0f / 5.0f + 1.0f);

  _KQCSearchDB_CollectIPs(s, 0, 1);
  ASSERT_EQ(s->pathIPCount, 3);
  EXPECT_EQ(s->pathIPs[0], corner);
  EXPECT_EQ(s->pathIPs[1], exit);
  EXPECT_EQ(s->pathIPs[2], end);
  ASSERT_EQ(s->exitIPCount, 3);
  EXPECT_EQ(s->exitIPs[0], reentry);
  EXPECT_EQ(s->exitIPs[1], exit);
  EXPECT_EQ(s->exitIPs[2], back);
  EXPECT_EQ(s->hardIPCount, 2);
  EXPECT_EQ(s->lastHardIPCentre, 40);
  // The IP table is empty for the next trace; the matcher keeps pointers to its records.
  EXPECT_EQ(table()->wIPCount, 0);
  EXPECT_EQ(table()->wDoubleCount, 0);
  EXPECT_EQ(s->doubleLetterIPCount, 0);
  EXPECT_EQ(s->pathIPs[2]->m_IPType, KQIPPenUp);
  EXPECT_EQ(path()->wPointCount, 0);
  EXPECT_EQ(s->pointCount, 50);
}

TEST_F(PrepareTest, AnExitFirstIsNoExitIP) {
  TableIP(KQIPExit, 0);
  TableIP(KQIPPenUp, 10);
  Prepare();
  EXPECT_EQ(sdb()->exitIPCount, 0);
  EXPECT_EQ(sdb()->pathIPCount, 2);
}

TEST_F(PrepareTest, TheLastEndIPAndItsBox) {
  TableIP(KQIPPenDown, 0);
  TableIP(KQIPPenUp, 10);
  KQIPData *later = TableIP(KQIPPenUpMerged, 20);
  later->m_Box[0] = later->m_Box[1] = 80;  // width 0
  later->m_Box[2] = 55;
  later->m_Box[3] = 60;  // height 5
  Prepare();
  KQCSearchDB *s = sdb();
  EXPECT_EQ(s->lastIP, later);
  EXPECT_EQ(s->lastIPBoxWidth, 0);
  EXPECT_EQ(s->lastIPBoxHeight, 5);
  EXPECT_FLOAT_EQ(s->lastIPBoxArea, 5.0f);
  EXPECT_EQ(s->lastIPCentreY, 57);
  // The middle row's centre lies at y 60.
  EXPECT_EQ(s->lastIPRowDistance, 3);
}

// A run without an end IP (a tap) measures against no box, not the previous run's.
TEST_F(PrepareTest, ARunWithoutAPenUpKeepsNoBox) {
  TableIP(KQIPPenDown, 0);
  KQIPData *end = TableIP(KQIPPenUp, 20);
  end->m_Box[0] = 40;
  end->m_Box[1] = 100;
  end->m_Box[3] = 90;
  Prepare();
  ASSERT_EQ(sdb()->lastIPBoxWidth, 60);

  LayPath(Line(5, 10, 60, 4));
  TableIP(KQIPTap, 2);
  Prepare();
  KQCSearchDB *s = sdb();
  EXPECT_EQ(s->lastIP, nullptr);
  EXPECT_EQ(s->lastIPBoxWidth, 0);
  EXPECT_EQ(s->lastIPBoxHeight, 0);
  EXPECT_FLOAT_EQ(s->lastIPBoxArea, 1.0f);
  EXPECT_EQ(s->lastIPCentreY, 0);
  EXPECT_EQ(s->lastIPRowDistance, 4 * ctx()->metrics.keyHeight);
}

TEST_F(PrepareTest, DoubleLetterRecordsAreNumbered) {
  TableIP(KQIPPenDown, 0);
  TableIP(KQIPPenUp, 20);
  const KQPathPoint &p = path()->pathPoints[10];
  KQIPData *d = KQCIPTable_NewIP(table(), KQPoint{p.x, p.y}, KQIPDoubleLetter, 0, 0, 8, 12, 0);
  KQIPData *other = KQCIPTable_NewIP(table(), KQPoint{p.x, p.y}, KQIPCorner, 0, 0, 8, 12, 0);
  table()->pDoubleTable[0] = other;
  table()->pDoubleTable[1] = d;
  table()->wDoubleCount = 2;
  _KQCSearchDB_PrepareRun(sdb(), 0, 0, 1, 1);
  EXPECT_EQ(sdb()->doubleLetterIPCount, 1);
  EXPECT_EQ(sdb()->doubleLetterIPs[0], d);
  EXPECT_EQ(d->m_GroupId, 2);
  EXPECT_EQ(table()->wDoubleCount, 0);
}

TEST_F(PrepareTest, TheCapsGestureNeedsItsSetting) {
  TableIP(KQIPPenDown, 0);
  TableIP(KQIPPenUp, 20);
  table()->bCapsGesture = 1;
  Prepare();
  EXPECT_EQ(sdb()->capsGestureOn, 0);
  ASSERT_EQ(LX5SetCapsGesture(engine_.symb.get()), 0);
  LayPath(Line(50, 10, 60, 4));
  TableIP(KQIPPenDown, 0);
  TableIP(KQIPPenUp, 20);
  table()->bCapsGesture = 1;
  Prepare();
  EXPECT_EQ(sdb()->capsGestureOn, 1);
}

TEST_F(PrepareTest, AFailedRunIsLeftAlone) {
  TableIP(KQIPPenDown, 0);
  TableIP(KQIPPenUp, 20);
  ctx()->bRunFailed = 1;
  sdb()->pathIPCount = 7;
  Prepare();
  EXPECT_EQ(sdb()->pathIPCount, 7);
  EXPECT_EQ(table()->wIPCount, 2);
  EXPECT_EQ(path()->wPointCount, 50);
}

TEST_F(PrepareTest, TooManyExitIPsFailTheRun) {
  TableIP(KQIPPenDown, 0);
  for (i16 j = 1; j <= 10; ++j) TableIP(KQIPExit, (i16)(2 * j));
  _KQCSearchDB_PrepareRun(sdb(), 0, 0, 1, 1);
  EXPECT_EQ(ctx()->bRunFailed, 1);
  EXPECT_EQ(sdb()->exitIPCount, KQMaxExitIPs);
}

}  // namespace
