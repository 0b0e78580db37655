// Trace point merging and symbol grouping: one point per key nearby and per run on one key,
// the group markers between anchors and the splitting of long groups.
#include <vector>

#include "kdb_trace_fixture.h"

namespace {

using Keys = std::vector<u16>;
using Groups = std::vector<u8>;

class KdbTraceMergeTest : public KdbTraceTest {};

const u32 A = 1001;

TEST_F(KdbTraceMergeTest, NearbyPointsOnOneKeyMerge) {
  const struct {
    const char *name;
    TracePoints points;
    Keys keys;
    std::vector<u32> distances;  // key distances of the points that remain
  } cases[] = {
      {"an anchor wins",
       {TracePoint(10, 15, kQ, A), TracePoint(35, 15, kW, 0, 300), TracePoint(45, 15, kW, A),
        TracePoint(55, 15, kW, 0, 10), TracePoint(70, 15, kE, A)},
       {kQ, kW, kE}, {0, 0, 0}},
      {"else the point nearest to the core",
       {TracePoint(10, 15, kQ, A), TracePoint(35, 15, kW, 0, 300), TracePoint(45, 15, kW, 0, 50),
        TracePoint(55, 15, kW, 0, 200), TracePoint(70, 15, kE, A)},
       {kQ, kW, kE}, {0, 50, 0}},
      {"but the path's first point when the key starts it",
       {TracePoint(35, 15, kW, 0, 300), TracePoint(45, 15, kW, 0, 50),
        TracePoint(55, 15, kW, 0, 200), TracePoint(70, 15, kE, A)},
       {kW, kE}, {300, 0}},
      {"and its last point when the key ends it",
       {TracePoint(10, 15, kQ, A), TracePoint(35, 15, kW, 0, 50), TracePoint(45, 15, kW, 0, 300)},
       {kQ, kW}, {0, 300}},
      {"other keys in the window are left alone",
       {TracePoint(10, 15, kQ, A), TracePoint(35, 15, kW, 0, 100), TracePoint(45, 15, kE, 0, 10),
        TracePoint(55, 15, kW, 0, 50), TracePoint(70, 15, kR, A)},
       {kQ, kE, kW, kR}, {0, 10, 50, 0}},
      // Two key units are 60: the second "w" is farther along the path than that.
      {"beyond two key units nothing merges",
       {TracePoint(10, 15, kQ, A), TracePoint(35, 15, kW, 0, 100), TracePoint(45, 80, kE, 0),
        TracePoint(50, 15, kW, 0, 50), TracePoint(70, 15, kR, A)},
       {kQ, kW, kE, kW, kR}, {0, 100, 0, 50, 0}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    _LX5KDB_MergeNearbyPoints(kdb(), c.points.at, &c.points.count);
    EXPECT_EQ(c.points.Keys(), c.keys);
    std::vector<u32> distances;
    for (u32 i = 0; i < c.points.count; ++i) {
      distances.push_back(c.points.at[i].keyDistance);
      EXPECT_FLOAT_EQ(c.points.at[i].segmentLength, 0.0f);
    }
    EXPECT_EQ(distances, c.distances);
  }
}

TEST_F(KdbTraceMergeTest, RunsOnOneKeyMergeHoweverLong) {
  TracePoints p = {TracePoint(10, 15, kQ, A),       TracePoint(40, 15, kW, 0, 300),
                   TracePoint(140, 15, kW, 0, 20),  TracePoint(240, 15, kW, 0, 90),
                   TracePoint(250, 45, kE, 0, 5),   TracePoint(260, 45, kE, A),
                   TracePoint(270, 45, kE, 0, 1)};
  _LX5KDB_MergeSameKeyRuns(kdb(), p.at, &p.count);
  EXPECT_EQ(p.Keys(), (Keys{kQ, kW, kE}));
  EXPECT_EQ(p.at[1].keyDistance, 20u);
  EXPECT_EQ(p.at[2].weight, A);
}

TEST_F(KdbTraceMergeTest, PassThroughPointsAreGroupedBetweenAnchors) {
  auto points = [](const std::vector<u32> &weights) {
    TracePoints p;
    for (u32 w : weights) p.at[p.count++] = TracePoint(0, 0, kQ, w);
    return p;
  };
  const struct {
    const char *name;
    std::vector<u32> weights;
    Groups groups;
  } cases[] = {
      {"seven points are not grouped", {A, 0, 0, 0, 0, 0, A}, Groups(7, 0)},
      {"one pass-through key between anchors stands alone", {A, 0, A, 0, 0, 0, 0, A},
       {0, 0, 0, 0, 1, 2, 3, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TracePoints p = points(c.weights);
    _LX5KDB_MarkSymbolGroups(kdb(), p.at, p.count);
    EXPECT_EQ(p.Groups(), c.groups);
  }

  // 20 pass-through keys between the first two of four anchors: groups of 16 and 4, and
  // with five anchors or fewer the run of 15 joined keys is split twice, every fifth key.
  std::vector<u32> weights = {A};
  weights.insert(weights.end(), 20, 0);
  weights.insert(weights.end(), {A, A, A});
  TracePoints p = points(weights);
  _LX5KDB_MarkSymbolGroups(kdb(), p.at, p.count);
  Groups expected = {0, 0, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 0, 12, 13, 14, 15, 0, 1, 2, 3,
                     0, 0, 0};
  EXPECT_EQ(p.Groups(), expected);

  // Six anchors: no splitting.
  weights.insert(weights.end(), {A, A});
  p = points(weights);
  _LX5KDB_MarkSymbolGroups(kdb(), p.at, p.count);
  EXPECT_EQ(p.at[7].groupMarker, 6);
}

TEST_F(KdbTraceMergeTest, SplittingStopsAtSixtyFourSymbols) {
  // 60 keys before the first anchor are symbols of their own; with the two anchors and the
  // group's start that makes 63, so the run of 15 joined keys is split once only.
  std::vector<u32> weights(60, 0);
  weights.push_back(A);
  weights.insert(weights.end(), 16, 0);
  weights.push_back(A);
  TracePoints p;
  for (u32 w : weights) p.at[p.count++] = TracePoint(0, 0, kQ, w);
  _LX5KDB_MarkSymbolGroups(kdb(), p.at, p.count);
  u32 symbols = 0;
  for (u32 i = 0; i < p.count; ++i) symbols += p.at[i].groupMarker == 0 ? 1 : 0;
  EXPECT_EQ(symbols, 64u);
  // The run starts at 62: one split 15 / 2 = 7 on, not two every fifth.
  EXPECT_EQ(p.at[62 + 7].groupMarker, 0);
  EXPECT_NE(p.at[62 + 5].groupMarker, 0);
}

}  // namespace
