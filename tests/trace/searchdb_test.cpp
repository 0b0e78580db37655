// Tests of the matcher object: initialisation, the one-time tuning with its decay tables and
// step curves, match levels, the thresholds of every preparation, the exit-IP search and
// the path accessors.
#include <gtest/gtest.h>

#include <cmath>
#include <string.h>

#include "searchdb_fixture.h"

namespace {

using SearchDBInitTest = SearchDBTest;

// Fills the whole object with 0xAB before Init, so a field that Init forgets shows up as garbage.
// On a zeroed object the checks for 0 and nullptr below would pass even if Init did nothing.
TEST_F(SearchDBInitTest, InitSetsTheStartValuesAndClearsTheRest) {
  // Saved and put back around the fill: Init is expected to leave searchContext alone, so the
  // object must hold a valid pointer again before the call.
  TraceContext *context = sdb()->searchContext;
  memset(sdb(), 0xAB, sizeof(KQCSearchDB));
  sdb()->searchContext = context;
  _KQCSearchDB_Init(sdb());
  EXPECT_EQ(sdb()->searchContext, context);
  for (int i = 0; i < KQFeatureSwitches; ++i) {
    const bool on = i == 0 || i == 5 || (i >= 14 && i <= 17) || i == 19 || i == 21 || i == 22 || i == 27;
    EXPECT_EQ(sdb()->featureSwitch[i], on ? 1 : 0) << i;
  }
  // A start value only. The first preparation replaces it with 500, as the next test shows.
  EXPECT_EQ(sdb()->matchLevel, 333);
  EXPECT_FLOAT_EQ(sdb()->ipNearFactor, 0.65f);
  EXPECT_FLOAT_EQ(sdb()->ipFarFactor, 0.8f);
  EXPECT_FLOAT_EQ(sdb()->ipCostLimit, 16250.0f);
  EXPECT_FLOAT_EQ(sdb()->wordCostLimit, 16250.0f);
  EXPECT_EQ(sdb()->tuningPending, 1);
  EXPECT_EQ(sdb()->tuned, 0);
  EXPECT_EQ(sdb()->pathIPCount, 0);
  EXPECT_EQ(sdb()->exitIPCount, 0);
  EXPECT_EQ(sdb()->points, nullptr);
  EXPECT_EQ(sdb()->walkForward, 0);
  EXPECT_EQ(sdb()->multiplesMarked, 0);
  EXPECT_EQ(sdb()->activeLevelIndex, 0);
  EXPECT_EQ(sdb()->currentWordRecord, nullptr);
  EXPECT_EQ(sdb()->matchQuality, 0.0f);
}

// Runs Init again so that tuning is pending, then checks what one preparation derives. Level 500
// gives the middle level 750, halfway to 1000, and most other values follow from these: the base
// allowance, for example, is 1.5 + 5 x 0.75 = 5.25.
TEST_F(SearchDBInitTest, TheFirstPreparationTunes) {
  _KQCSearchDB_Init(sdb());
  ASSERT_EQ(_KQCSearchDB_PrepareTrace(sdb()), 1);
  KQCSearchDB *s = sdb();
  EXPECT_EQ(s->tuned, 1);
  EXPECT_EQ(s->tuningPending, 0);
  EXPECT_EQ(s->matchLevel, 500);
  EXPECT_EQ(s->matchLevels[0], 500);
  EXPECT_EQ(s->matchLevels[1], 750);
  EXPECT_EQ(s->matchLevels[2], 1000);
  EXPECT_EQ(s->matchLevelCount, 2);
  EXPECT_EQ(s->activeLevel, 750);
  // The active level 750 is matchLevels[1], yet this index reads 2. Used directly as a subscript
  // into matchLevels it would pick 1000 instead.
  EXPECT_EQ(s->activeLevelIndex, 2);
  EXPECT_EQ(s->levelBucket[0], 1);
  EXPECT_EQ(s->levelBucket[1], 2);
  EXPECT_EQ(s->levelBucket[2], 3);
  EXPECT_FLOAT_EQ(s->letterAllowanceBase, 5.25f);
  EXPECT_FLOAT_EQ(s->letterAllowanceMid, 3.5625f);
  EXPECT_FLOAT_EQ(s->letterAllowanceBack, 3.5f);
  EXPECT_EQ(s->segmentMode, 1);
  EXPECT_FLOAT_EQ(s->ipNearFactor, 0.8425f);
  EXPECT_FLOAT_EQ(s->ipFarFactor, 0.9125f);
  EXPECT_EQ(s->curveScaleMilli, 11000);
  EXPECT_FLOAT_EQ(s->curveScale, 11.0f);
  // Interpolated between two limits of the level table, 100 into a step 350 wide: 9e7 - 2.857e6 is
  // about 8.714e7, and the factor 0.03 brings it to about 2.614e6.
  EXPECT_FLOAT_EQ(s->ipCostLimit, (9e7f - 1e7f * 100 / 350) * 0.03f);
  // Three rows of 40 trace units.
  EXPECT_EQ(s->rowCentreY[0], 20);
  EXPECT_EQ(s->rowCentreY[1], 60);
  EXPECT_EQ(s->rowCentreY[2], 100);
  // The IP table took the tuned factors: 12 x 32 x 0.8425.
  EXPECT_EQ(s->ipThresholdsSent, 1);
  // The product is 323.52 and the table holds whole numbers, so the fraction is dropped, not
  // rounded up.
  EXPECT_EQ(table()->wThreshold[1][0], 323);
}

// Reads the tables straight from the fixture, which has already run the tuning. A change to the
// tuned level or factors therefore shows here as changed numbers, without any call in this test.
TEST_F(SearchDBInitTest, DecayTablesAndCurvesOfTheTuning) {
  const KQCSearchDB *s = sdb();
  struct Table {
    const f32 *values;
    int size;
    std::vector<f32> expected;  // entries 0, 1 ... and the last two
  };
  const Table tables[] = {
      {s->decayA, 8, {0.2625f, 0.45f, 0.605f, 0.73f, 0.8275f, 0.9f, 0.95f, 0.98f}},
      {s->decayB, 8, {0.46f, 0.6f, 0.715f, 0.807f, 0.878f, 0.93f, 0.965f, 0.985f}},
      {s->decayC, 8, {0.1f, 0.32f, 0.505f, 0.657f, 0.778f, 0.87f, 0.935f, 0.975f}},
      {s->decayD, 15, {0.22f, 0.34875f, 0.98375f, 0.99875f}},
      {s->decayE, 15, {0.541f, 0.616f, 0.9895f, 0.9995f}},
      {s->decayF, 15, {0.1044f, 0.24725f, 0.97865f, 0.99865f}},
  };
  for (const Table &t : tables) {
    const int n = (int)t.expected.size();
    for (int i = 0; i < n; ++i) {
      // Maps a position in the expected list to a table index. A list as long as its table maps
      // one to one. For the 15-entry tables only four values are listed: 0 and 1 stay, 2 becomes
      // 15 - (4 - 2) = 13 and 3 becomes 14.
      const int at = n == t.size ? i : i < 2 ? i : t.size - (n - i);
      EXPECT_NEAR(t.values[at], t.expected[i], 1e-5) << at;
    }
  }
  EXPECT_NEAR(s->decayMidA, 0.99f, 1e-6);
  EXPECT_NEAR(s->decayMidB, 0.9925f, 1e-6);
  EXPECT_NEAR(s->decayMidC, 0.9875f, 1e-6);

  // Both curves belong to the tuned scale of 11 and fall to 1.0 at their last entry. The long one
  // is quadratic: its steps shrink by about 0.244 each time, from 3.70 (30.5778 to 26.8762) down
  // to 0.52 at the end.
  const f32 shortCurve[8] = {18.369f, 13.0437f, 9.5516f, 6.9762f, 5.0119f, 3.3532f, 2.0f, 1.0f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(s->shortCurve[i], shortCurve[i], 1e-3) << i;
  const f32 longCurve[15] = {30.5778f, 26.8762f, 23.419f, 20.2064f, 17.2381f, 14.5143f, 12.0349f, 9.8f,
                             7.8095f,  6.0635f,  4.5619f, 3.3048f,  2.2921f,  1.5238f,  1.0f};
  for (int i = 0; i < 15; ++i) EXPECT_NEAR(s->longCurve[i], longCurve[i], 1e-3) << i;
}

TEST_F(SearchDBInitTest, CurveScalesOutsideSevenToFifteenAreClamped) {
  KQCSearchDB *s = sdb();
  // Builds the short and the long curve for a scale and joins them in one vector, so a single
  // comparison covers both. The vector is a copy, because the next call overwrites the curves in
  // the object.
  auto curves = [s](f32 scale) {
    _KQCSearchDB_BuildStepCurve(s, 0, 0, scale);
    _KQCSearchDB_BuildStepCurve(s, 1, 1, scale);
    std::vector<f32> v(s->shortCurve, s->shortCurve + KQShortCurveSize);
    v.insert(v.end(), s->longCurve, s->longCurve + KQLongCurveSize);
    return v;
  };
  EXPECT_EQ(curves(3.0f), curves(7.0f));
  EXPECT_EQ(curves(40.0f), curves(15.0f));
  // A scale from a degenerate path is no number: the smallest curve, never NaN.
  EXPECT_EQ(curves(std::nanf("")), curves(7.0f));
  // Shows that the scale matters at all. Without it, a builder that ignored its argument would
  // pass the equalities above.
  EXPECT_NE(curves(7.0f), curves(15.0f));
}

// The fixture has already tuned the matcher, so this preparation must not tune again and put the
// level back to 500. The per-word curve flag, in contrast, is cleared by each preparation.
TEST_F(SearchDBInitTest, LaterPreparationsKeepTheLevel) {
  _KQCSearchDB_SetMatchLevel(sdb(), 700);
  sdb()->longCurveForWord = 1;
  ASSERT_EQ(_KQCSearchDB_PrepareTrace(sdb()), 1);
  EXPECT_EQ(sdb()->longCurveForWord, 0);
  EXPECT_EQ(sdb()->matchLevels[0], 700);
  EXPECT_EQ(sdb()->matchLevels[1], 925);
}

// A language or page change sets the keyboard up again, which puts the IP table back on its
// initial factors: the tuned ones must follow, or every later trace would score differently
// from the first.
TEST_F(SearchDBInitTest, EveryPreparationAppliesTheTunedThresholds) {
  // A copy of the thresholds left by the fixture's first preparation. It has to be taken before
  // the id change, since the rebuild writes to the same table.
  u16 first[KQThresholdRows][KQThresholdLevels];
  memcpy(first, table()->wThreshold, sizeof(first));
  st()->dwSecondaryLdb = 0x105;  // an id change: the model is rebuilt and prepared again
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(memcmp(first, table()->wThreshold, sizeof(first)), 0);
  EXPECT_FLOAT_EQ(sdb()->ipNearFactor, 0.8425f);
  EXPECT_FLOAT_EQ(sdb()->ipFarFactor, 0.9125f);
  EXPECT_EQ(sdb()->matchLevels[1], 750);
}

// The middle level also sets the base allowance, 1.5 + 5 x middle / 1000. Below 1000 two levels
// count and the middle one is active. From 1000 on only one counts and the level itself is active,
// so 1200 stays 1200 while its middle and allowance stop at 1000. The buckets sort the levels: 0
// and 300 give 0, 500 and 650 give 1, 700 to 925 give 2, 1000 gives 3.
TEST_F(SearchDBInitTest, MatchLevels) {
  struct Case {
    i32 level;
    i32 middle;
    i16 count;
    i32 active;
    i16 buckets[3];
    f32 base;
  };
  const Case cases[] = {
      {700, 925, 2, 925, {2, 2, 3}, 1.5f + 5.0f * 0.925f},  // 700 + 150 + 150 x 100 / 200
      {1000, 1000, 1, 1000, {3, 3, 3}, 6.5f},
      {1200, 1000, 1, 1200, {3, 3, 3}, 6.5f},
      {300, 650, 2, 650, {0, 1, 3}, 1.5f + 5.0f * 0.65f},
      {900, 1000, 2, 1000, {2, 3, 3}, 6.5f},
      {0, 500, 2, 500, {0, 1, 3}, 1.5f + 5.0f * 0.5f},
  };
  // The row with level 0 has to stay last, because the check after the loop reads the cost limit
  // which that row leaves behind.
  for (const Case &c : cases) {
    _KQCSearchDB_SetMatchLevel(sdb(), c.level);
    EXPECT_EQ(sdb()->matchLevels[1], c.middle) << c.level;
    EXPECT_EQ(sdb()->matchLevelCount, c.count) << c.level;
    EXPECT_EQ(sdb()->activeLevel, c.active) << c.level;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sdb()->levelBucket[i], c.buckets[i]) << c.level << " " << i;
    EXPECT_FLOAT_EQ(sdb()->letterAllowanceBase, c.base) << c.level;
    EXPECT_EQ(sdb()->ipThresholdsSent, 1);
  }
  // The IP cost limit interpolates the level table; level 0 takes its first limit.
  EXPECT_FLOAT_EQ(sdb()->ipCostLimit, 2e8f * 0.03f);
  // Level 150 lies halfway through a step of 100 on which the limit falls by 5e7: 1.5e8 - 2.5e7 =
  // 1.25e8, times 0.03 gives 3.75e6.
  _KQCSearchDB_SetMatchLevel(sdb(), 150);
  EXPECT_FLOAT_EQ(sdb()->ipCostLimit, (1.5e8f - 5e7f * 50 / 100) * 0.03f);
  // In this mode the limit is taken without the factor 0.03, so the same level gives 1.25e8. The
  // new mode takes effect when the level is applied again.
  sdb()->ipCostLimitMode = 2;
  _KQCSearchDB_ApplyMatchLevel(sdb());
  EXPECT_FLOAT_EQ(sdb()->ipCostLimit, 1.5e8f - 5e7f * 50 / 100);
}

// Level 0 makes 500 the active level, hence mode 1, and 1000 gives mode 2 unless the long curve is
// on, which holds it at 1. The flag is set before the level because the mode is worked out while
// the level is applied.
TEST_F(SearchDBInitTest, SegmentModeFollowsTheActiveLevel) {
  const struct {
    i32 level;
    u8 longCurve;
    i16 mode;
  } cases[] = {{0, 0, 1}, {1000, 0, 2}, {0, 1, 1}, {1000, 1, 1}};
  for (const auto &c : cases) {
    sdb()->longCurveForWord = c.longCurve;
    _KQCSearchDB_SetMatchLevel(sdb(), c.level);
    EXPECT_EQ(sdb()->segmentMode, c.mode) << c.level << " " << (int)c.longCurve;
  }
  // The level cases above never make a level below 500 active, so mode 0 is reached by writing the
  // level list by hand. With a count of 1 the first entry, 200, is the one that applies.
  sdb()->matchLevelCount = 1;
  sdb()->matchLevels[0] = 200;
  sdb()->longCurveForWord = 0;
  _KQCSearchDB_ApplyMatchLevel(sdb());
  EXPECT_EQ(sdb()->segmentMode, 0);
}

TEST_F(SearchDBTest, FindExitIPByItsIndexAndReentryByTheExitItFollows) {
  KQIPData *exit = KQCIPTable_NewIP(table(), {50, -5}, KQIPExit, 4, 0, 10, 10, 0);
  KQIPData *reentry = KQCIPTable_NewIP(table(), {90, 0}, KQIPReentry, 5, 0, 20, 20, 0);
  reentry->m_ExitRef = 4;
  KQIPData *other = KQCIPTable_NewIP(table(), {60, 0}, KQIPReentry, 7, 0, 30, 30, 0);
  other->m_ExitRef = 6;
  sdb()->exitIPs[0] = exit;
  // The unrelated re-entry stands before the wanted one, so a search that returned the first
  // re-entry it met, without comparing m_ExitRef, would fail.
  sdb()->exitIPs[1] = other;
  sdb()->exitIPs[2] = reentry;
  sdb()->exitIPCount = 3;
  EXPECT_EQ(_KQCSearchDB_FindExitIP(sdb(), 4, KQIPExit), exit);
  EXPECT_EQ(_KQCSearchDB_FindExitIP(sdb(), 4, KQIPReentry), reentry);
  EXPECT_EQ(_KQCSearchDB_FindExitIP(sdb(), 6, KQIPReentry), other);
  EXPECT_EQ(_KQCSearchDB_FindExitIP(sdb(), 5, KQIPExit), nullptr);  // a re-entry's index
  EXPECT_EQ(_KQCSearchDB_FindExitIP(sdb(), 4, KQIPCorner), nullptr);
  // Clearing resets the count that bounds the search, so the exit is no longer found although its
  // pointer is still in the array.
  _KQCSearchDB_ClearIPLists(sdb());
  EXPECT_EQ(_KQCSearchDB_FindExitIP(sdb(), 4, KQIPExit), nullptr);
  EXPECT_EQ(sdb()->exitIPs[0], exit);  // the pointers stay
}

using PathAccessTest = SearchDBTest;

// Point i lies at x = 20 + 10 x i, so the last one, index 9, is at 110. Outside 0 .. 9 the record
// accessor returns null, while position and bend come back as zeros, which a caller can't tell
// from real values.
TEST_F(PathAccessTest, PointsByIndex) {
  UsePath(Line(10, 20, 60, 10));  // x = 20 .. 110
  KQCSearchDB *s = sdb();
  ASSERT_EQ(_KQCSearchDB_GetPointCount(s), 10);
  EXPECT_EQ(_KQCSearchDB_GetZ1FixedData(s, -1), nullptr);
  EXPECT_EQ(_KQCSearchDB_GetZ1FixedData(s, 10), nullptr);
  EXPECT_EQ(_KQCSearchDB_GetZ1FixedData(s, 9), &s->points[9]);
  EXPECT_EQ(_KQCSearchDB_GetPointPos(s, 9).x, 110);
  EXPECT_EQ(_KQCSearchDB_GetPointPos(s, 10).x, 0);
  EXPECT_EQ(_KQCSearchDB_GetPointPos(s, -3).y, 0);
  s->points[4].bend = 77;
  EXPECT_EQ(_KQCSearchDB_GetPointBend(s, 4), 77);
  EXPECT_EQ(_KQCSearchDB_GetPointBend(s, 10), 0);
}

// Lengths are summed in 1/2048 of a trace unit. From point 2 to 5 there are three steps of 10
// units, 61440 in all: 30 in whole units (coarse) and 240 in eighths (fine). The ends may come in
// either order, and an index outside the path is moved to its nearest end.
TEST_F(PathAccessTest, PathLengths) {
  UsePath(Line(10, 20, 60, 10));
  KQCSearchDB *s = sdb();
  EXPECT_EQ(_KQCSearchDB_PathLength(s, 2, 5), 3u * 10 * 2048);
  EXPECT_EQ(_KQCSearchDB_PathLength(s, 5, 2), _KQCSearchDB_PathLength(s, 2, 5));
  EXPECT_EQ(_KQCSearchDB_PathLength(s, 3, 3), 0u);
  EXPECT_EQ(_KQCSearchDB_PathLength(s, 7, 40), _KQCSearchDB_PathLength(s, 7, 9));
  EXPECT_EQ(_KQCSearchDB_PathLength(s, -4, 1), _KQCSearchDB_PathLength(s, 0, 1));
  EXPECT_EQ(_KQCSearchDB_PathLengthCoarse(s, 2, 5), 30);
  EXPECT_EQ(_KQCSearchDB_PathLengthFine(s, 2, 5), 240);

  // Rounding: 1023 / 2048 is 0 units, 1024 / 2048 is 1; 127 / 256 eighths is 0, 128 is 1.
  s->points[1].length = 1023;
  // A point's length is that of the step leading to it, so points[1] alone decides the stretch 0
  // .. 1. The same 1023 is 0 whole units but 1023 / 256, rounded to 4, in eighths.
  EXPECT_EQ(_KQCSearchDB_PathLengthCoarse(s, 0, 1), 0);
  EXPECT_EQ(_KQCSearchDB_PathLengthFine(s, 0, 1), 4);
  s->points[1].length = 1024;
  EXPECT_EQ(_KQCSearchDB_PathLengthCoarse(s, 0, 1), 1);
  s->points[1].length = 127;
  EXPECT_EQ(_KQCSearchDB_PathLengthFine(s, 0, 1), 0);
  s->points[1].length = 128;
  EXPECT_EQ(_KQCSearchDB_PathLengthFine(s, 0, 1), 1);

  s->pointCount = 0;  // an empty path measures nothing
  EXPECT_EQ(_KQCSearchDB_PathLength(s, 0, 5), 0u);
  // The count is set back to 10 so that the null pointer alone has to stop the walk; with the
  // count still 0 this would repeat the case above.
  s->points = nullptr;
  s->pointCount = 10;
  EXPECT_EQ(_KQCSearchDB_PathLength(s, 0, 5), 0u);
  EXPECT_EQ(_KQCSearchDB_GetZ1FixedData(s, 0), nullptr);
}

// The function returns the x of the re-entry and hands back the exit's x and the re-entry's path
// index. A return of 0 means that no exit lies in the range.
TEST_F(PathAccessTest, ExitRecordsBetweenTwoPoints) {
  KQCSearchDB *s = sdb();
  s->exitRecordCount = 2;
  s->exitPathIndex[0] = 10;
  s->exitPointX[0] = 40;
  s->reentryPointX[0] = 60;
  s->reentryPathIndex[0] = 14;
  s->exitPathIndex[1] = 30;
  s->exitPointX[1] = 120;
  s->reentryPointX[1] = 150;
  s->reentryPathIndex[1] = 36;
  i16 exitX = -1, reentry = -1;
  EXPECT_EQ(_KQCSearchDB_FindExit(s, 10, 10, &exitX, &reentry), 60);  // both ends inclusive
  EXPECT_EQ(exitX, 40);
  EXPECT_EQ(reentry, 14);
  // Starting at 11 skips the first record, whose exit is at 10, and finds the second at 30.
  EXPECT_EQ(_KQCSearchDB_FindExit(s, 11, 40, &exitX, &reentry), 150);
  EXPECT_EQ(exitX, 120);
  EXPECT_EQ(reentry, 36);
  reentry = 99;
  // The first record's re-entry at 14 lies inside 11 .. 29, but only the exit index counts, and 10
  // and 30 are both outside. The exit x is then zeroed while the re-entry index is not written, so
  // callers must test the return value before using it.
  EXPECT_EQ(_KQCSearchDB_FindExit(s, 11, 29, &exitX, &reentry), 0);
  EXPECT_EQ(exitX, 0);
  EXPECT_EQ(reentry, 99);  // left as it was
  EXPECT_EQ(_KQCSearchDB_LearnSelection(s, engine_.h(), 3, 0), 1);
}

}  // namespace
