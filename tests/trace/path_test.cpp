// Tests of the path object: markers, pen-down and pen-up, resampling every 5 units, lag
// differences and bends, lengths, speed classes, the point limit and the hand-over.
#include <gtest/gtest.h>

#include "trace_fixture.h"

namespace {

class TracePathTest : public TraceTest {
 protected:
  void SetUp() override { BindQwerty(); }

  i16 Count() { return KQCPath_GetPointCount(path()); }
  const KQPathPoint &Point(i16 i) { return path()->pathPoints[i]; }
};

TEST_F(TracePathTest, TwelveUnitsGivePointsAtFiveAndTen) {
  Begin();
  Sample(10, 10, 0);
  Sample(22, 10, 120);
  ASSERT_EQ(Count(), 3);
  const i16 xs[] = {10, 15, 20};
  const i32 times[] = {0, 50, 100};
  for (i16 i = 0; i < 3; ++i) {
    EXPECT_EQ(Point(i).x, xs[i]);
    EXPECT_EQ(Point(i).y, 10);
    EXPECT_EQ(Point(i).time, times[i]);
    EXPECT_EQ(Point(i).index, i);
    EXPECT_EQ(Point(i).length, 10240 * i);
  }
  EXPECT_EQ(path()->dwResampleAcc, 2u * 2048);  // the 2 units left over
  EXPECT_EQ(path()->bActive, 1);
}

TEST_F(TracePathTest, ExactlyFiveUnitsGiveTheSampleItself) {
  Begin();
  Sample(10, 10, 0);
  Sample(15, 10, 40);  // 5 units away
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Point(1).x, 15);
  EXPECT_EQ(Point(1).y, 10);
  EXPECT_EQ(Point(1).time, 40);
  EXPECT_EQ(path()->dwResampleAcc, 0u);
}

TEST_F(TracePathTest, MarkersAndIgnoredSamples) {
  Sample(10, 10);  // no begin marker: nothing
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(path()->bActive, 0);

  Begin();
  Sample(10, 10);
  Sample(10, 10);  // the same place again adds no point
  EXPECT_EQ(Count(), 1);

  // A control sample elsewhere than the two markers is an ordinary sample.
  Begin();
  Control(2, 3);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Point(0).x, 2);
  EXPECT_EQ(Point(0).y, 3);
  EXPECT_EQ(path()->bActive, 1);

  // An end marker before the first sample is forgotten: that sample is the pen-down.
  Begin();
  End();
  Sample(40, 40);
  EXPECT_EQ(path()->bEndSeen, 0);
  EXPECT_EQ(path()->bActive, 1);
  Sample(50, 40);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(path()->bActive, 1);
}

TEST_F(TracePathTest, OneSampleTracedTwiceGivesTwoPointsAtOnePlace) {
  Trace({{30, 30}, {30, 30}});
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Point(1).x, 30);
  EXPECT_EQ(Point(1).y, 30);
  EXPECT_EQ(Point(1).index, 1);
  EXPECT_EQ(Point(1).length, Point(0).length);
  EXPECT_EQ(path()->bActive, 0);
  EXPECT_EQ(path()->dwSpeedClass, 100u);  // no time stamps
}

TEST_F(TracePathTest, LagDifferencesAndBends) {
  // Along x to (30, 60), then down: the corner point is point 6.
  Begin();
  Sample(0, 60);
  Sample(30, 60);
  Sample(30, 90);
  ASSERT_EQ(Count(), 13);
  EXPECT_EQ(Point(0).dx, 0);
  EXPECT_EQ(Point(0).dy, 0);
  for (i16 i = 1; i <= 3; ++i) EXPECT_EQ(Point(i).dx, 15) << i;  // three one-step differences
  for (i16 i = 4; i <= 6; ++i) EXPECT_EQ(Point(i).dx, 15) << i;  // the difference three back
  EXPECT_EQ(Point(9).dx, 0);
  EXPECT_EQ(Point(9).dy, 15);
  for (i16 i = 1; i <= 3; ++i) EXPECT_EQ(KQCPath_GetPointBend(path(), i), 0) << i;
  EXPECT_EQ(KQCPath_GetPointBend(path(), 4), 50);  // the turn starts to show
  EXPECT_EQ(KQCPath_GetPointBend(path(), 5), 200);
  EXPECT_EQ(Point(6).ddx, -15);
  EXPECT_EQ(Point(6).ddy, 15);
  EXPECT_EQ(KQCPath_GetPointBend(path(), 6), 450);
  EXPECT_EQ(KQCPath_GetPointBend(path(), 12), 0);  // no later point refers to it yet
  EXPECT_EQ(KQCPath_GetPointBend(path(), 13), 0);
  EXPECT_EQ(path()->wMinX, 0);
  EXPECT_EQ(path()->wMaxX, 30);
  EXPECT_EQ(path()->wMinY, 60);
  EXPECT_EQ(path()->wMaxY, 90);
}

TEST_F(TracePathTest, PenUpGivesLengthSpeedAndTail) {
  std::vector<KQPoint> points;
  std::vector<i32> times;
  for (i16 x = 0; x <= 100; x += 10) {
    points.push_back({x, 60});
    times.push_back(1000 + 10 * x);  // 100 units in 1,000 time units
  }
  Trace(points, times);
  const i16 n = Count();
  ASSERT_EQ(n, 22);  // 0 .. 100 every 5 units, and the pen-up sample itself
  EXPECT_EQ(ctx()->pIPTableObj->wPathLength, 100);
  EXPECT_EQ(path()->dwActiveTime, 1000);
  EXPECT_EQ(path()->dwSpeed, 10u);
  EXPECT_EQ(path()->dwSpeedClass, 66u);
  EXPECT_EQ(path()->bActive, 0);
  EXPECT_EQ(path()->bEndSeen, 0);
  // The last three points take three times their one-step difference.
  for (i16 j = n - 3; j < n; ++j) {
    EXPECT_EQ(Point(j).dx, 3 * (Point(j).x - Point(j - 1).x)) << j;
    EXPECT_EQ(Point(j).ddx, Point(j).dx - Point(j - 1).dx) << j;
  }
}

TEST_F(TracePathTest, SpeedClasses) {
  const struct {
    u16 speed;
    u32 speedClass;
  } cases[] = {{0, 50},    {4, 50},    {5, 50},    {12, 73},   {19, 96},   {20, 100},
               {110, 137}, {199, 174}, {200, 175}, {500, 175}, {65535, 175}};
  for (const auto &c : cases) EXPECT_EQ(KQCPath_SpeedClass(path(), c.speed), c.speedClass) << c.speed;
}

TEST_F(TracePathTest, LengthsAndAccessors) {
  Begin();
  Sample(0, 60);
  Sample(50, 60);  // points 0 .. 10, 5 units apart
  ASSERT_EQ(Count(), 11);
  EXPECT_EQ(KQCPath_Length8(path(), 5, 5), 0);
  EXPECT_EQ(KQCPath_Length8(path(), 2, 7), 200);
  EXPECT_EQ(KQCPath_Length8(path(), 7, 2), 200);
  EXPECT_EQ(KQCPath_Length(path(), 2, 7), 25);
  EXPECT_EQ(KQCPath_Length8(path(), 2, 500), KQCPath_Length8(path(), 2, 10));
  EXPECT_EQ(KQCPath_Length8(path(), 10, 500), 0);
  EXPECT_EQ(KQCPath_Length8(path(), -3, 4), 0);
  const KQPoint none = KQCPath_GetPointPos(path(), -1);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
  EXPECT_EQ(KQCPath_GetPoint(path(), 11), nullptr);
  EXPECT_EQ(KQCPath_GetPointBend(path(), 11), 0);
  const KQPoint p = KQCPath_GetPointPos(path(), 4);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 60);
}

TEST_F(TracePathTest, The3073rdPointIsRefused) {
  Begin();
  Sample(0, 60);
  Sample(5 * 3071, 60);
  ASSERT_EQ(Count(), 3072);
  EXPECT_EQ(ctx()->bRunFailed, 0);
  EXPECT_EQ(Point(3071).x, 5 * 3071);
  Sample(5 * 3072, 60);
  EXPECT_EQ(Count(), 3072);
  EXPECT_EQ(ctx()->bRunFailed, 1);
  EXPECT_EQ(Point(3071).x, 5 * 3071);  // the points in place stay as they were
}

TEST_F(TracePathTest, HandOverLeavesThePointsInPlace) {
  Begin();
  Sample(0, 60);
  Sample(20, 60);
  ASSERT_EQ(Count(), 5);
  KQCPath_HandToMatcher(path());
  EXPECT_EQ(ctx()->pSearchDB->points, path()->pathPoints);
  EXPECT_EQ(ctx()->pSearchDB->pointCount, 5);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(KQCPath_GetPoint(path(), 0), nullptr);
  EXPECT_EQ(ctx()->pSearchDB->points[4].x, 20);
}

}  // namespace
