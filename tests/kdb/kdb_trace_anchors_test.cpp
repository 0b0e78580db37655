// Trace anchors and corners: end points, turn angles and lengths, corners of bent paths and
// the window flush at a point off the layout, and the thinning of the anchors.
#include <math.h>

#include <vector>

#include "kdb_trace_fixture.h"

namespace {

using Weights = std::vector<u32>;
using Ids = std::vector<u8>;

class KdbTraceAnchorsTest : public KdbTraceTest {
 protected:
  // The anchor steps of the analysis up to the corner groups.
  void FindCorners(TracePoints &p) {
    f32 length = 0.0f;
    _LX5KDB_AnchorEndpoints(kdb(), p.at, &p.count);
    _LX5KDB_MeasureTraceTurns(kdb(), p.at, &p.count, &length);
    _LX5KDB_DetectCorners(kdb(), p.at, &p.count);
    _LX5KDB_ReduceCornerGroups(kdb(), p.at, &p.count);
  }

  static Ids CornerIds(const TracePoints &p) {
    Ids ids;
    for (u32 i = 0; i < p.count; ++i) ids.push_back(p.at[i].cornerId);
    return ids;
  }

  // Points along x (layout units) on the given keys, anchors where the weight is 1001.
  static TracePoints Along(const std::vector<f32> &xs, const std::vector<u16> &keys,
                           const Weights &weights, const std::vector<f32> &scores) {
    TracePoints p;
    for (size_t i = 0; i < xs.size(); ++i) {
      p.at[p.count] = TracePoint(xs[i], 15, keys[i], weights[i]);
      p.at[p.count++].cornerScore = scores[i];
    }
    return p;
  }
};

TEST_F(KdbTraceAnchorsTest, PointsStartAsPassThroughWithAnchoredEnds) {
  TracePoints p = {TracePoint(1, 2, kQ, 77, 5, 3)};
  p.at[0].time = 9;
  p.at[0].cornerId = 4;
  p.at[0].deleteMark = 1;
  _LX5KDB_InitTracePoints(p.at, 1);
  const LX5KDBTracePoint &q = p.at[0];
  EXPECT_EQ(q.keyId, kNoKey);
  EXPECT_EQ(q.sequence, 0xFFFFu);
  EXPECT_EQ(q.weight, 1u);
  EXPECT_EQ(q.keyDistance, 0u);
  EXPECT_EQ(q.cornerId, 0);
  EXPECT_EQ(q.deleteMark, 0);
  EXPECT_EQ(q.groupMarker, 0);
  EXPECT_FLOAT_EQ(q.x, 1.0f);
  EXPECT_EQ(q.time, 9);

  _LX5KDB_AnchorEndpoints(kdb(), p.at, &p.count);
  EXPECT_EQ(p.Weights(), (Weights{1001}));
  p = At({{15, 15}, {45, 15}, {75, 15}});
  _LX5KDB_AnchorEndpoints(kdb(), p.at, &p.count);
  EXPECT_EQ(p.Weights(), (Weights{1001, 1, 1001}));
}

TEST_F(KdbTraceAnchorsTest, TurnsAndLengths) {
  // The keyboard drawn twice as large, 10 and 20 from the screen's corner: angles and
  // segment lengths in screen units, the path length in layout units.
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 10, 20), 0);
  TracePoints p = At({{15, 15}, {135, 15}, {135, 75}});
  f32 length = -1.0f;
  _LX5KDB_MeasureTraceTurns(kdb(), p.at, &p.count, &length);
  EXPECT_FLOAT_EQ(length, 180.0f);
  EXPECT_FLOAT_EQ(p.at[0].turnAngle, 0.0f);
  EXPECT_NEAR(fabsf(p.at[1].turnAngle), 90.0f, 1e-3);
  EXPECT_FLOAT_EQ(p.at[2].turnAngle, 0.0f);
  EXPECT_FLOAT_EQ(p.at[0].segmentLength, 240.0f);
  EXPECT_FLOAT_EQ(p.at[1].segmentLength, 120.0f);
  EXPECT_FLOAT_EQ(p.at[2].segmentLength, 0.0f);

  // Next to a point off the layout there is neither a turn nor a length.
  p = At({{15, 15}, {135, 15}, {400, 15}, {135, 75}, {255, 75}});
  ASSERT_EQ(p.at[2].keyId, kOffLayout);
  _LX5KDB_MeasureTraceTurns(kdb(), p.at, &p.count, &length);
  EXPECT_FLOAT_EQ(length, 120.0f + 120.0f);
  for (u32 i : {1u, 2u, 3u}) EXPECT_FLOAT_EQ(p.at[i].turnAngle, 0.0f) << i;
  for (u32 i : {1u, 2u}) EXPECT_FLOAT_EQ(p.at[i].segmentLength, 0.0f) << i;
}

TEST_F(KdbTraceAnchorsTest, BentPathsHaveNumberedCorners) {
  const struct {
    const char *name;
    TracePoints points;
    Weights weights;
    Ids ids;
  } cases[] = {
      {"straight", At({{15, 15}, {75, 15}, {135, 15}, {195, 15}, {255, 15}}),
       {1001, 0, 0, 0, 1001}, {0, 0, 0, 0, 0}},
      {"L-shaped", At({{15, 15}, {135, 15}, {135, 75}}), {1001, 1001, 1001}, {0, 1, 0}},
      {"two bends", At({{15, 15}, {135, 15}, {135, 75}, {255, 75}}), {1001, 1001, 1001, 1001},
       {0, 1, 2, 0}},
      // Off the layout the windows are flushed and start again; the count goes on.
      {"a point off the layout between two bends",
       At({{15, 15}, {135, 15}, {135, 75}, {400, 75}, {195, 75}, {195, 15}, {255, 15}}),
       {1001, 1001, 0, 0, 0, 1001, 1001}, {0, 1, 0, 0, 0, 2, 0}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    FindCorners(c.points);
    EXPECT_EQ(c.points.Weights(), c.weights);
    EXPECT_EQ(CornerIds(c.points), c.ids);
  }
}

TEST_F(KdbTraceAnchorsTest, DegenerateGeometryStaysFinite) {
  // One point, a repeated point and a zero-length segment: no corner where the finger
  // rested, and every measure a number.
  TracePoints one = At({{45, 45}});
  FindCorners(one);
  EXPECT_EQ(one.Weights(), (Weights{1001}));

  TracePoints p = At({{15, 15}, {15, 15}, {135, 15}, {135, 15}, {255, 15}});
  FindCorners(p);
  EXPECT_EQ(p.Weights(), (Weights{1001, 0, 0, 0, 1001}));
  for (u32 i = 0; i < p.count; ++i) {
    EXPECT_FLOAT_EQ(p.at[i].turnAngle, 0.0f) << i;
    EXPECT_FALSE(isnan(p.at[i].cornerScore)) << i;
  }
}

TEST_F(KdbTraceAnchorsTest, OneAnchorPerCorner) {
  TracePoints p = {TracePoint(0, 0, kQ, 1001), TracePoint(1, 0, kQ, 1001),
                   TracePoint(2, 0, kQ, 5),    TracePoint(3, 0, kQ, 1001),
                   TracePoint(4, 0, kQ, 1001), TracePoint(5, 0, kQ, 1001),
                   TracePoint(6, 0, kQ, 1001)};
  const u8 ids[] = {0, 1, 1, 1, 0, 2, 0};
  const f32 turns[] = {0, 30, -80, 80, 0, 45, 0};
  for (u32 i = 0; i < p.count; ++i) {
    p.at[i].cornerId = ids[i];
    p.at[i].turnAngle = turns[i];
  }
  _LX5KDB_ReduceCornerGroups(kdb(), p.at, &p.count);
  // The sharpest turn of group 1 stays, the first of equals, raised to an anchor.
  EXPECT_EQ(p.Weights(), (Weights{1001, 0, 1000, 0, 1001, 1001, 1001}));
}

TEST_F(KdbTraceAnchorsTest, CloseAnchorsMerge) {
  const u32 A = 1001;
  const struct {
    const char *name;
    std::vector<f32> xs;
    std::vector<u16> keys;
    Weights weights;
    std::vector<f32> scores;
    Weights after;
  } cases[] = {
      // Half a key unit is 15: the corners at 40 and 50 lie within it.
      {"within half a key unit the higher score stays",
       {0, 40, 50, 60, 100, 140}, {kQ, kW, kE, kR, kT, kY}, {A, A, A, 0, 0, A},
       {0, 5, 9, 0, 0, 0}, {A, 0, A, 0, 0, A}},
      {"on one key however far apart", {0, 40, 70, 100, 140, 180}, {kQ, kW, kW, kW, kE, kR},
       {A, A, 0, A, 0, A}, {0, 9, 0, 5, 0, 0}, {A, A, 0, 0, 0, A}},
      {"the start wins a stretch that begins there", {0, 10, 50, 100}, {kQ, kW, kE, kR},
       {A, A, 0, A}, {0, 9, 0, 0}, {A, 0, 0, A}},
      {"the end wins a stretch that reaches it", {0, 40, 45, 50}, {kQ, kW, kE, kR},
       {A, A, 0, A}, {0, 9, 0, 0}, {A, 0, 0, A}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TracePoints p = Along(c.xs, c.keys, c.weights, c.scores);
    _LX5KDB_MergeCloseAnchors(kdb(), p.at, &p.count);
    EXPECT_EQ(p.Weights(), c.after);
    for (u32 i = 0; i < p.count; ++i) EXPECT_FLOAT_EQ(p.at[i].segmentLength, 0.0f);
  }
}

TEST_F(KdbTraceAnchorsTest, NoAnchorsRightAfterTheStartOrBeforeTheEnd) {
  // Within 30 / 1.25 = 24 of path from either end.
  const u32 A = 1001;
  TracePoints p = Along({0, 10, 20, 30, 100, 170, 180}, {kQ, kW, kE, kR, kT, kY, kU},
                        {A, A, A, A, A, A, A}, {0, 0, 0, 0, 0, 0, 0});
  _LX5KDB_DropAnchorsNearEnds(kdb(), p.at, &p.count);
  EXPECT_EQ(p.Weights(), (Weights{A, 0, 0, A, A, 0, A}));
}

TEST_F(KdbTraceAnchorsTest, WeakCornersArePruned) {
  const u32 A = 1001;
  const struct {
    const char *name;
    Weights weights;
    std::vector<f32> scores;
    Weights after;
  } cases[] = {
      // The first and last anchors and one corner of 9 are three strong ones: every corner
      // below 4.4 goes.
      {"among strong corners", {A, A, A, A, A, A, 0}, {1, 2, 9, 5, 3, 0, 0},
       {A, 0, A, A, 0, A, 0}},
      // Only the ends are strong: in a run of weak corners the weaker of each one and the
      // run's first goes.
      {"in runs", {A, A, A, A, A, A, A}, {0, 2, 3, 1, 5, 2, 0}, {A, 0, A, 0, A, A, A}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TracePoints p = Along({0, 40, 80, 120, 160, 200, 240}, {kQ, kW, kE, kR, kT, kY, kU},
                          c.weights, c.scores);
    _LX5KDB_PruneWeakCorners(kdb(), p.at, &p.count);
    EXPECT_EQ(p.Weights(), c.after);
  }
}

}  // namespace
