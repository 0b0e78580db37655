// Trace key sampling: keys crossed by a segment, the closest approach to a key's core,
// trimming and dropping of keyless points, and the ordering of the point array.
#include <vector>

#include "core/lx5_core.h"
#include "kdb_trace_fixture.h"

namespace {

using Keys = std::vector<u16>;

class KdbTraceKeysTest : public KdbTraceTest {
 protected:
  // Points that only carry keys, as trimming reads them.
  static TracePoints OnKeys(const Keys &keys) {
    TracePoints points;
    for (u16 key : keys) points.at[points.count++] = TracePoint(0, 0, key, 1);
    return points;
  }
};

TEST_F(KdbTraceKeysTest, SegmentInsertsTheKeysItCrossesInOrder) {
  // From "q" to "r" over "w" and "e".
  TracePoints p = At({{15, 15}, {105, 15}});
  ASSERT_EQ(p.Keys(), (Keys{kQ, kR}));
  _LX5KDB_NumberTracePoints(p.at, p.count);
  EXPECT_EQ(_LX5KDB_InsertKeyCrossings(kdb(), 0, 1, p.at, &p.count), 2u);
  ASSERT_EQ(p.Keys(), (Keys{kQ, kR, kW, kE}));
  // Each lies at the first of the samples, 90 / 61 apart, that finds its key.
  const f32 step = 90.0f / 61.0f;
  EXPECT_GE(p.at[2].x, 30.0f);
  EXPECT_LT(p.at[2].x - step, 30.0f);
  EXPECT_GE(p.at[3].x, 60.0f);
  EXPECT_LT(p.at[3].x - step, 60.0f);
  EXPECT_FLOAT_EQ(p.at[3].y, 15.0f);
  EXPECT_EQ(p.at[2].sequence, 101u);
  EXPECT_EQ(p.at[3].sequence, 102u);
  EXPECT_EQ(p.at[3].weight, 0u);

  // The whole path: the crossings are sorted in between their ends.
  p = At({{15, 15}, {105, 15}, {105, 75}});
  _LX5KDB_InsertAllKeyCrossings(kdb(), p.at, &p.count);
  EXPECT_EQ(p.Keys(), (Keys{kQ, kW, kE, kR, kF, kC}));
}

TEST_F(KdbTraceKeysTest, SegmentsThatInsertNothing) {
  const struct {
    const char *name;
    f32 x0, y0, x1, y1;
  } cases[] = {
      {"both ends on one key", 5, 15, 25, 15},
      {"shorter than a tenth of the key unit", 28, 15, 30.5f, 15},
      {"starting off the layout", 320, 15, 200, 15},
      {"ending off the layout", 200, 15, 320, 15},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TracePoints p = At({{c.x0, c.y0}, {c.x1, c.y1}});
    EXPECT_EQ(_LX5KDB_InsertKeyCrossings(kdb(), 0, 1, p.at, &p.count), 0u);
    EXPECT_EQ(p.count, 2u);
  }
}

TEST_F(KdbTraceKeysTest, CrossingsStopWhenThePointsAreFull) {
  TracePoints p = At({{15, 15}, {105, 15}});
  p.count = 249;
  EXPECT_EQ(_LX5KDB_InsertKeyCrossings(kdb(), 0, 1, p.at, &p.count), 1u);
  EXPECT_EQ(p.count, 250u);
  EXPECT_EQ(p.at[249].keyId, kW);
}

TEST_F(KdbTraceKeysTest, KeylessSegmentsAloneAreFilled) {
  // (290, 80) lies beside the bottom row, near no key; the way there from "k" passes "l".
  TracePoints p = At({{15, 15}, {105, 15}, {240, 45}, {290, 80}});
  ASSERT_EQ(p.Keys(), (Keys{kQ, kR, kK, kNoKey}));
  _LX5KDB_FillKeylessSegments(kdb(), p.at, &p.count);
  EXPECT_EQ(p.Keys(), (Keys{kQ, kR, kK, kL, kNoKey}));
}

TEST_F(KdbTraceKeysTest, ClosestApproachToTheCore) {
  // The core of "w" is its centre (44, 14). From (32, 3) towards (88, 25) the 20 samples
  // come nearest at sample 5, (46, 8.5): 5.39 units, 180 thousandths of the key unit.
  TracePoints p = At({{32, 3}, {88, 25}});
  ASSERT_EQ(p.Keys(), (Keys{kW, kE}));
  p.at[0].sequence = 700;
  EXPECT_EQ(_LX5KDB_InsertClosestApproach(kdb(), 0, 1, p.at, &p.count), 1u);
  ASSERT_EQ(p.count, 3u);
  EXPECT_EQ(p.at[2].keyId, kW);
  EXPECT_FLOAT_EQ(p.at[2].x, 46.0f);
  EXPECT_FLOAT_EQ(p.at[2].y, 8.5f);
  EXPECT_EQ(p.at[2].keyDistance, 180u);
  EXPECT_EQ(p.at[2].sequence, 701u);
  EXPECT_EQ(p.at[2].weight, 0u);
  // The point itself keeps the distance of its own place: (12, 11) from the core.
  EXPECT_EQ(p.at[0].keyDistance, 543u);

  const struct {
    const char *name;
    f32 x;
    f32 y;
    u16 keyId;
    u32 weight;
    u16 towardsKey;
    u32 keyDistance;  // afterwards; 77 before
  } untouched[] = {
      {"already in the core", 44, 14, kW, 0, kE, 0},
      {"an anchor", 32, 3, kW, 1001, kE, 77},
      {"on no key", 32, 3, kNoKey, 0, kE, 77},
      {"towards a point off the layout", 32, 3, kW, 0, kOffLayout, 77},
      {"a key id the page lacks", 32, 3, 40, 0, kE, 77},
  };
  for (const auto &c : untouched) {
    SCOPED_TRACE(c.name);
    TracePoints q = {TracePoint(c.x, c.y, c.keyId, c.weight, 77),
                     TracePoint(88, 25, c.towardsKey, 0)};
    EXPECT_EQ(_LX5KDB_InsertClosestApproach(kdb(), 0, 1, q.at, &q.count), 0u);
    EXPECT_EQ(q.count, 2u);
    EXPECT_EQ(q.at[0].keyDistance, c.keyDistance);
  }
}

TEST_F(KdbTraceKeysTest, ClosestApproachAvoidsTheGestureMarginWhileAGestureIsOn) {
  // Samples from (45, 20) straight up, 3 apart: the one at y 14 meets the core of "w"; with
  // a gesture on, the margin above y 16 is left out and y 17 comes nearest.
  kdb()->currentPage->shiftMarginTop = 16;
  for (bool gesture : {false, true}) {
    SCOPED_TRACE(gesture ? "caps gesture on" : "no gesture");
    ASSERT_EQ(gesture ? LX5SetCapsGesture(buffer()) : LX5ClearCapsGesture(buffer()), 0);
    TracePoints p = {TracePoint(45, 20, kW, 0), TracePoint(45, -10, kAboveMargin, 0)};
    ASSERT_EQ(_LX5KDB_InsertClosestApproach(kdb(), 0, 1, p.at, &p.count), 1u);
    EXPECT_FLOAT_EQ(p.at[2].y, gesture ? 17.0f : 14.0f);
  }
}

TEST_F(KdbTraceKeysTest, ClosestApproachesTowardsBothNeighbours) {
  // Between two anchors "w" is approached from both sides; towards "q" its own place is
  // nearest, towards "e" sample 5 is, which lands right after it.
  TracePoints p = {TracePoint(15, 15, kQ, 1001), TracePoint(32, 3, kW, 0),
                   TracePoint(88, 25, kE, 1001)};
  _LX5KDB_InsertClosestApproaches(kdb(), p.at, &p.count);
  ASSERT_EQ(p.Keys(), (Keys{kQ, kW, kW, kE}));
  EXPECT_FLOAT_EQ(p.at[2].x, 46.0f);
  EXPECT_EQ(p.at[1].keyDistance, 543u);
  EXPECT_EQ(p.at[2].keyDistance, 180u);
  EXPECT_EQ(p.at[0].keyDistance, 0u);
}

TEST_F(KdbTraceKeysTest, TrimmingAndDroppingKeylessPoints) {
  const u16 N = kNoKey, O = kOffLayout, M = kAboveMargin;
  const struct {
    const char *name;
    Keys before;
    Keys after;
  } cases[] = {
      // Ends lose their points on no key or off the layout; runs inside keep their ends.
      {"ends and runs", {O, N, kQ, N, N, N, N, kW, M, M, M, kE, N, O},
       {kQ, N, N, kW, M, M, kE}},
      {"above the margin at the ends stays", {M, kQ, M}, {M, kQ, M}},
      {"a run of two stays", {kQ, N, N, kW}, {kQ, N, N, kW}},
      {"nothing on a key", {N, O, N}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TracePoints p = OnKeys(c.before);
    _LX5KDB_TrimTraceKeys(kdb(), p.at, &p.count);
    EXPECT_EQ(p.Keys(), c.after);
  }
  TracePoints p = OnKeys({kQ, N, M, kW, O, kE});
  _LX5KDB_DropKeylessPoints(kdb(), p.at, &p.count);
  EXPECT_EQ(p.Keys(), (Keys{kQ, kW, kE}));
}

TEST_F(KdbTraceKeysTest, SortingKeepsEqualNumbersInOrder) {
  TracePoints p = {TracePoint(0, 0, kQ, 0), TracePoint(1, 0, kW, 0), TracePoint(2, 0, kE, 0),
                   TracePoint(3, 0, kR, 0)};
  const u32 sequence[] = {300, 100, 200, 100};
  for (u32 i = 0; i < 4; ++i) p.at[i].sequence = sequence[i];
  _LX5KDB_SortTracePoints(p.at, p.count);
  EXPECT_EQ(p.Keys(), (Keys{kW, kR, kE, kQ}));
}

}  // namespace
