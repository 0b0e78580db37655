// Tests of the double-letter loops: direction reversal events, a circle drawn round a key,
// the caps gesture above the keyboard, the loop sample store and groups dropped at pen-up.
#include <gtest/gtest.h>

#include <cmath>

#include "iptable_fixture.h"

namespace {

class LoopsTest : public IPTableTest {
 protected:
  // Turns of a circle of radius r round (cx, cy), 16 samples a turn, from its left point.
  static void Circle(std::vector<KQPoint> *points, double cx, double cy, double r, int turns) {
    for (int i = 0; i <= 16 * turns; ++i) {
      const double a = M_PI + 2 * M_PI * i / 16;
      points->push_back({(i16)std::lround(cx + r * std::cos(a)), (i16)std::lround(cy - r * std::sin(a))});
    }
  }
};

TEST_F(LoopsTest, DirectionEvents) {
  const struct {
    i16 rdx, rdy;  // the previous sample's direction
    i16 sx, sy;    // the step to the current sample
    i16 first, second;
  } cases[] = {
      {3, 2, 4, 1, 0, 0},    // no reversal
      {3, 2, -4, 1, -1, 0},  // x turns to decreasing
      {-3, 2, 4, 1, 1, 0},
      {3, -2, 4, 1, 2, 0},   // y turns to increasing (down the screen)
      {3, 2, 4, -1, -2, 0},
      {5, 2, -4, -1, -2, -1},  // both, after mainly horizontal movement: y first
      {2, 5, -4, -1, -1, -2},  // after mainly vertical movement: x first
      {0, 2, -4, 1, 0, 0},     // no direction known on x yet
  };
  for (const auto &c : cases) {
    KQRawSample r{{100, 60}, 0, c.rdx, c.rdy};
    KQRawSample s{{(i16)(100 + c.sx), (i16)(60 + c.sy)}, 0, 0, 0};
    i16 first = 9, second = 9;
    KQCPath_DirectionEvents(path(), &s, &r, &first, &second);
    EXPECT_EQ(first, c.first) << c.rdx << " " << c.rdy << " " << c.sx << " " << c.sy;
    EXPECT_EQ(second, c.second) << c.rdx << " " << c.rdy << " " << c.sx << " " << c.sy;
  }
  // An axis without movement keeps its direction and never turns.
  KQRawSample r{{100, 60}, 0, -3, 2};
  KQRawSample s{{100, 62}, 0, 0, 0};
  i16 first = 9, second = 9;
  KQCPath_DirectionEvents(path(), &s, &r, &first, &second);
  EXPECT_EQ(s.dx, -3);
  EXPECT_EQ(s.dy, 2);
  EXPECT_EQ(first, 0);
}

TEST_F(LoopsTest, AThreeTurnCircleRoundAKeyIsADoubleLetter) {
  std::vector<KQPoint> points{{40, 60}, {70, 60}};
  Circle(&points, 107, 59, 12, 3);  // round g
  for (i16 x = 110; x <= 220; x = (i16)(x + 10)) points.push_back({x, 60});
  Trace(points);
  ASSERT_EQ(table()->wDoubleCount, 1);
  const KQIPData *d = table()->pDoubleTable[0];
  EXPECT_EQ(d->m_IPType, KQIPDoubleLetter);
  EXPECT_EQ(d->m_Reason, 17);
  EXPECT_EQ(d->m_GroupId, 1);
  EXPECT_NEAR(d->m_Point.x, 107, 2);
  EXPECT_NEAR(d->m_Point.y, 59, 2);
  EXPECT_EQ(d->m_DoubleSeen, 1);
  EXPECT_GT(d->m_DoubleMeasure2, 0.5f);  // a round loop scores well
  EXPECT_GE(d->m_GroupCount, 2);
  for (i16 i = d->m_GroupFirst; i <= d->m_GroupLast; ++i) EXPECT_EQ(IP(i)->m_GroupId, 1) << i;
  EXPECT_EQ(IP(0)->m_LoopSeen, 1);  // the loop folded
  EXPECT_EQ(table()->bCapsGesture, 0);
  EXPECT_EQ(ctx()->bRunFailed, 0);

  // A circle too small to be wide makes no record.
  points = {{40, 60}, {70, 60}};
  Circle(&points, 107, 59, 5, 3);
  for (i16 x = 110; x <= 220; x = (i16)(x + 10)) points.push_back({x, 60});
  Trace(points);
  EXPECT_EQ(table()->wDoubleCount, 0);
}

TEST_F(LoopsTest, ATraceEndingInALoopEndsInItsGroup) {
  std::vector<KQPoint> points{{40, 60}, {70, 60}};
  Circle(&points, 107, 59, 12, 3);
  Trace(points);
  ASSERT_EQ(table()->wDoubleCount, 1);
  EXPECT_EQ(table()->wActiveGroup, 1);
  const KQIPData *end = IP((i16)(Count() - 1));
  EXPECT_EQ(end->m_IPType, KQIPPenUpMerged);
  EXPECT_EQ(end->m_GroupId, 1);
  EXPECT_EQ(end->m_FeatureBits, 0);
  EXPECT_FLOAT_EQ(end->m_Weight, 3);
  EXPECT_FLOAT_EQ(end->m_Weight2, 0.5f);
}

TEST_F(LoopsTest, ALoopAboveTheKeyboardIsTheCapsGesture) {
  std::vector<KQPoint> points{{107, 30}, {107, 10}, {95, -5}};
  Circle(&points, 107, -25, 12, 3);
  Trace(points);
  EXPECT_EQ(table()->bCapsGesture, 1);
  EXPECT_EQ(st()->bTraceShapeFlag, 1);
  EXPECT_EQ(table()->wDoubleCount, 0);
  // The next pen-down forgets it.
  Trace({{20, 60}, {120, 60}});
  EXPECT_EQ(table()->bCapsGesture, 0);
}

TEST_F(LoopsTest, The385thLoopSampleFailsTheRun) {
  LayPath(Line(10, 10, 60));
  path()->rawRing[0] = KQRawSample{{100, 60}, 0, 0, 0};
  path()->pPrevRaw = &path()->rawRing[0];
  path()->wLoopEventCount = 0;
  path()->wLoopSampleCount = KQLoopSampleCapacity - 1;
  KQCPath_DetectLoop(path(), 1, 0, 0);
  EXPECT_EQ(path()->wLoopSampleCount, KQLoopSampleCapacity);
  EXPECT_EQ(ctx()->bRunFailed, 0);
  KQCPath_DetectLoop(path(), 1, 0, 0);  // continues the loop (on its lowest y)
  EXPECT_EQ(path()->wLoopSampleCount, KQLoopSampleCapacity);
  EXPECT_EQ(ctx()->bRunFailed, 1);
}

// A sample with two events on a list of eight: ten entries, folded back to the last four,
// with nothing written past the list.
TEST_F(LoopsTest, TwoEventsOnAFullListFoldIt) {
  LayPath(Line(10, 10, 60));
  const KQPoint p{100, 60};
  path()->rawRing[0] = KQRawSample{p, 0, 0, 0};
  path()->pPrevRaw = &path()->rawRing[0];
  const i16 codes[] = {1, 2, -1, -2, 1, 2, -1, -2};
  for (int i = 0; i < 8; ++i) {
    path()->ptLoopEvent[i] = p;
    path()->wLoopEventCode[i] = codes[i];
  }
  path()->wLoopEventCount = 8;
  path()->wLoopFolds = 1;
  path()->wLoopDoubleEvents = 0;
  path()->ptLoopSum = KQPoint{800, 480};
  path()->ptLoopCentre = p;
  path()->wLoopReach = 24;
  path()->wLoopStartIndex = 3;
  path()->wLoopLastIndex = 8;
  path()->wLoopMinX = path()->wLoopMaxX = p.x;
  path()->wLoopMinY = path()->wLoopMaxY = p.y;
  path()->bLoopClosed = 1;
  path()->wLoopSampleCount = 0;

  KQCPath_DetectLoop(path(), 1, 2, 0);
  ASSERT_EQ(path()->wLoopEventCount, 4);
  EXPECT_EQ(path()->wLoopFolds, 2);
  const i16 kept[] = {-1, -2, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(path()->wLoopEventCode[i], kept[i]) << i;
  EXPECT_EQ(path()->wLoopStartIndex, 3);
  EXPECT_EQ(path()->ptLoopCentre.x, 100);
  EXPECT_EQ(path()->ptLoopSum.x, 400);
  EXPECT_EQ(path()->ptLoopSum.y, 240);
  EXPECT_EQ(path()->wLoopDoubleEvents, 0);
}

TEST_F(LoopsTest, AGroupTooSmallAtPenUpIsDropped) {
  LayPath(Line(40, 10, 60));
  ASSERT_EQ(Make(KQIPPenDown, 0, 3), 0);
  auto add = [&](i16 j) {
    KQIPData *ip = KQCIPTable_NewIP(table(), KQCPath_GetPointPos(path(), j), KQIPCorner, Count(), 10 * j,
                                    j, j, 10);
    KQPtrArray_Append(ctx(), table()->pIPTable, &table()->wIPCount, KQMaxIPs, ip);
    return ip;
  };
  auto group = [&](i16 first, i16 last, std::vector<KQIPData *> members) {
    KQIPData *d = KQCIPTable_NewIP(table(), KQCPath_GetPointPos(path(), (i16)((first + last) / 2)),
                                   KQIPDoubleLetter, 0, 0, first, last, 17);
    EXPECT_EQ(KQCIPTable_PushDouble(table(), d), 0);
    for (KQIPData *m : members) {
      m->m_GroupId = (i16)-d->m_GroupId;
      KQCIPTable_AddToGroup(table(), d, m, 3);
    }
    return d;
  };
  KQIPData *alone = add(5);
  KQIPData *second1 = add(20);
  KQIPData *second2 = add(24);
  group(3, 8, {alone});
  KQIPData *kept = group(18, 26, {second1, second2});
  ASSERT_EQ(kept->m_GroupId, 2);
  ASSERT_EQ(second1->m_GroupId, 2);
  // No record is left for the repeats the first group would need.
  table()->wIPStoreCount = KQMaxIPs;

  KQCPath_CompleteDoubles(path());
  ASSERT_EQ(table()->wDoubleCount, 1);
  EXPECT_EQ(table()->pDoubleTable[0], kept);
  EXPECT_EQ(kept->m_GroupId, 1);
  EXPECT_EQ(second1->m_GroupId, 1);
  EXPECT_EQ(second2->m_GroupId, 1);
  EXPECT_EQ(alone->m_GroupId, 0);
  EXPECT_EQ(alone->gestureIn, -1);
  EXPECT_EQ(alone->gestureOut, -1);
  EXPECT_EQ(Count(), 4);
}

}  // namespace
