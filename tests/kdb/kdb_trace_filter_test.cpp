// Trace path filtering: straight runs, reversals, the keyboard area, hooks and wiggles,
// the conversion to layout units, times, the capacity, touch noise, and the turn measure.
#include <algorithm>
#include <cmath>
#include <random>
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

// Samples every `step` units along the lines between the corners, each moved by Gaussian
// noise of `noise` units (fixed seed), as a touch panel reports a finger.
Path NoisyStroke(const std::vector<XY> &corners, f32 noise, f32 step = 3.0f,
                 unsigned seed = 72) {
  std::mt19937 random(seed);
  std::normal_distribution<f32> offset(0.0f, noise);
  Path path;
  auto add = [&](f32 x, f32 y) {
    const f32 nx = x + offset(random), ny = y + offset(random);
    path.push_back({nx > 0 ? (u32)(nx + 0.5f) : 0u, ny > 0 ? (u32)(ny + 0.5f) : 0u});
  };
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    const XY a = corners[i], b = corners[i + 1];
    const f32 length = std::hypot(b.x - a.x, b.y - a.y);
    for (f32 d = 0.0f; d < length; d += step) {
      add(a.x + (b.x - a.x) * d / length, a.y + (b.y - a.y) * d / length);
    }
  }
  add(corners.back().x, corners.back().y);
  return path;
}

// Distance from a point to the polyline through the corners.
f32 OffLine(const XY &p, const std::vector<XY> &corners) {
  f32 best = 1e9f;
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    const XY a = corners[i], b = corners[i + 1];
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    f32 t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::min(1.0f, std::max(0.0f, t));
    best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
  }
  return best;
}

f32 Apart(const XY &a, const XY &b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Noise of a tenth and a sixth of the 30-unit key on every sample: the filtered path keeps
// to the finger's line with few points, its ends where the finger touched and left and its
// corners where it turned (without the noise taken out it turns back at every few samples).
TEST_F(KdbTraceFilterTest, TouchNoiseIsTakenOutAndCornersStay) {
  const struct {
    const char *name;
    std::vector<XY> corners;
    u32 mostPoints;
  } cases[] = {
      {"a stroke along a row", {{20, 45}, {280, 45}}, 4},
      {"an L", {{30, 15}, {270, 15}, {270, 75}}, 6},
      {"a stroke that turns back", {{30, 45}, {250, 45}, {60, 50}}, 6},
      {"a zigzag over the rows", {{30, 15}, {90, 75}, {150, 15}, {210, 75}, {270, 15}}, 12},
  };
  for (const auto &c : cases) {
    for (f32 noise : {3.0f, 4.5f}) {
      SCOPED_TRACE(std::string(c.name) + " with noise " + std::to_string(noise));
      ASSERT_EQ(Filter(NoisyStroke(c.corners, noise)), 0);
      const std::vector<XY> got = Points();
      EXPECT_LE(got.size(), (size_t)c.mostPoints);
      ASSERT_GE(got.size(), c.corners.size());
      // Within three tenths of a key: the one sample of each end carries its full noise.
      const f32 near = 9.0f;
      for (const XY &p : got) EXPECT_LT(OffLine(p, c.corners), near) << p.x << "," << p.y;
      EXPECT_LT(Apart(got.front(), c.corners.front()), near);
      EXPECT_LT(Apart(got.back(), c.corners.back()), near);
      for (size_t k = 1; k + 1 < c.corners.size(); ++k) {
        f32 nearest = 1e9f;
        for (const XY &p : got) nearest = std::min(nearest, Apart(p, c.corners[k]));
        EXPECT_LT(nearest, near) << "corner " << k;
      }
    }
  }
}

// However long the stroke, its smoothed samples fit the work array and its points the
// capacity: a noisy stroke back and forth over the keyboard, and a clean one of as many
// samples.
TEST_F(KdbTraceFilterTest, LongStrokesFitTheirArrays) {
  std::vector<XY> corners;
  for (int i = 0; i < 40; ++i) corners.push_back({i % 2 == 0 ? 20.0f : 280.0f, 15.0f + i % 3 * 30});
  for (f32 noise : {0.0f, 4.5f}) {
    SCOPED_TRACE(noise);
    const Path path = NoisyStroke(corners, noise, 2.0f);
    ASSERT_GT(path.size(), 2u * LX5KDBSmoothCapacity);
    ASSERT_EQ(Filter(path), 0);
    EXPECT_GT(Work().pointCount, corners.size() / 2);
    EXPECT_LE(Work().pointCount, 250u);
  }
}

TEST(KdbTraceTurn, DeviationIsZeroStraightOnAndSignedByDirection) {
  EXPECT_FLOAT_EQ(_LX5KDB_TraceDeviation(0, 0, 10, 0, 20, 0), 0.0f);
  EXPECT_FLOAT_EQ(_LX5KDB_TraceDeviation(0, 0, 10, 0, 0, 0), 180.0f);
  EXPECT_NEAR(_LX5KDB_TraceDeviation(0, 0, 10, 0, 10, 10), -90.0f, 1e-4);
  EXPECT_NEAR(_LX5KDB_TraceDeviation(0, 0, 10, 0, 10, -10), 90.0f, 1e-4);
}

}  // namespace
