// Trace path filtering: straight runs, reversals, the keyboard area, hooks and wiggles,
// the conversion to layout units, times, the capacity, and the turn measure.
#include <string>
#include <vector>

#include "kdb_trace_fixture.h"

namespace {

struct XY {
  f32 x;
  f32 y;
};

class KdbTraceFilterTest : public KdbTraceTest {
 protected:
  LX5STATUS Filter(const Path &path, const i32 *times = nullptr, u32 capacity = 250) {
    return _LX5KDB_FilterTrace(kdb(), Work().points, &Work().pointCount, capacity,
                               path.empty() ? nullptr : path.data(), times, (u32)path.size(),
                               &Work().droppedSamples);
  }

  std::vector<XY> Points() {
    std::vector<XY> out;
    for (u32 i = 0; i < Work().pointCount; ++i) {
      out.push_back({Work().points[i].x, Work().points[i].y});
    }
    return out;
  }
};

TEST_F(KdbTraceFilterTest, PathsBecomeSimplifiedPolylines) {
  const struct {
    const char *name;
    u16 offsetX, offsetY, width, height;
    Path samples;
    std::vector<XY> expected;  // layout units
  } cases[] = {
      {"no samples", 0, 0, 0, 0, {}, {}},
      {"one sample, keyboard drawn twice as large", 0, 0, 600, 180, {{100, 50}}, {{50, 25}}},
      {"two samples are kept", 0, 0, 0, 0, {{40, 50}, {41, 80}}, {{40, 50}, {41, 80}}},
      // The fitted line is y = x + 1/3; both ends are projected onto it.
      {"slanted line", 0, 0, 0, 0, {{10, 10}, {20, 21}, {30, 30}},
       {{9.8333f, 10.1667f}, {29.8333f, 30.1667f}}},
      {"vertical line keeps its ends", 0, 0, 0, 0, {{50, 10}, {50, 20}, {50, 30}, {50, 40}},
       {{50, 10}, {50, 40}}},
      {"reversal ends the run", 0, 0, 0, 0, {{10, 40}, {50, 40}, {90, 40}, {60, 40}, {30, 40}},
       {{10, 40}, {90, 40}, {30, 40}}},
      // The keyboard lies at (100, 100)..(399, 189): a run from inside ends at the first
      // sample outside, one from outside at the first sample inside.
      {"leaving the keyboard area", 100, 100, 0, 0,
       {{150, 150}, {200, 150}, {250, 150}, {300, 150}, {350, 150}, {420, 150}, {450, 150}},
       {{50, 50}, {250, 50}, {350, 50}}},
      {"entering it from the left", 100, 100, 0, 0,
       {{40, 150}, {70, 150}, {130, 150}, {160, 150}, {190, 150}},
       {{-60, 50}, {30, 50}, {90, 50}}},
      // Hooks: a segment below a fifth of the 30-unit key followed by one more than twice
      // as long.
      {"start hook", 0, 0, 0, 0, {{100, 45}, {103, 45}, {103, 80}}, {{100, 45}, {103, 80}}},
      {"end hook", 0, 0, 0, 0, {{100, 10}, {100, 45}, {103, 45}}, {{100, 10}, {103, 45}}},
      {"no hook cut from two points", 0, 0, 0, 0, {{100, 45}, {103, 45}},
       {{100, 45}, {103, 45}}},
      // A small bump between two long segments becomes one point in two steps.
      {"wiggle", 0, 0, 0, 0, {{20, 40}, {100, 40}, {102, 43}, {104, 40}, {184, 40}},
       {{20, 40}, {102.5f, 40.75f}, {184, 40}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    kdb()->offsetX = c.offsetX;
    kdb()->offsetY = c.offsetY;
    kdb()->keyboardWidth = c.width;
    kdb()->keyboardHeight = c.height;
    ASSERT_EQ(Filter(c.samples), 0);
    const std::vector<XY> got = Points();
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-3) << "point " << i;
      EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-3) << "point " << i;
    }
  }
}

TEST_F(KdbTraceFilterTest, EndPointsTakeTheTimesOfTheirSamples) {
  const i32 times[] = {5, 6, 7, 8};
  ASSERT_EQ(Filter({{10, 40}, {50, 40}, {90, 40}, {130, 40}}, times), 0);
  ASSERT_EQ(Work().pointCount, 2u);
  EXPECT_EQ(Work().points[0].time, 5);
  EXPECT_EQ(Work().points[1].time, 8);
  ASSERT_EQ(Filter({{10, 40}, {50, 40}, {90, 40}, {130, 40}}), 0);
  EXPECT_EQ(Work().points[1].time, 0);
}

TEST_F(KdbTraceFilterTest, CapacityLimitsThePointsAndCountsTheRest) {
  ASSERT_EQ(Filter(Zigzag(80)), 0);
  EXPECT_EQ(Work().pointCount, 80u);
  EXPECT_EQ(Work().droppedSamples, 0u);

  ASSERT_EQ(Filter(Zigzag(300)), 0);
  EXPECT_EQ(Work().pointCount, 250u);
  EXPECT_EQ(Work().droppedSamples, 50u);

  Work().pointCount = 7;
  EXPECT_EQ(Filter(Zigzag(20), nullptr, 9), 1);
  EXPECT_EQ(Work().pointCount, 0u);
}

TEST(KdbTraceTurn, DeviationIsZeroStraightOnAndSignedByDirection) {
  EXPECT_FLOAT_EQ(_LX5KDB_TraceDeviation(0, 0, 10, 0, 20, 0), 0.0f);
  EXPECT_FLOAT_EQ(_LX5KDB_TraceDeviation(0, 0, 10, 0, 0, 0), 180.0f);
  EXPECT_NEAR(_LX5KDB_TraceDeviation(0, 0, 10, 0, 10, 10), -90.0f, 1e-4);
  EXPECT_NEAR(_LX5KDB_TraceDeviation(0, 0, 10, 0, 10, -10), 90.0f, 1e-4);
}

}  // namespace
