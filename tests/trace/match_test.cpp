// Tests of the word match on IPs laid along the QWERTY page's middle row: taps, one-group
// words, the allowance, the IPs after the last group, removals and their limits, the step
// view, the bend factor and the distance's divisions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "searchdb_fixture.h"
#include "trace/trace_run.h"

namespace {

const char16_t kMiddleRow[] = u"asdfghjkl";

class MatchTest : public SearchDBTest {
 protected:
  void SetUp() override {
    SearchDBTest::SetUp();
    // Path point j at x = 12 + 4j along the row's centres: a at 0, s at 6, d at 12 ...
    UsePath(Line(49, 12, 60, 4));
  }

  static i16 At(char16_t c) { return (i16)(6 * (std::u16string(kMiddleRow).find(c))); }

  // An IP of the kind at the key's centre, near that key alone.
  KQIPData *IPAt(i32 kind, char16_t c, u8 featureBits = 0) {
    KQIPData *ip = AddPathIP(kind, At(c));
    Near(ip, c, 100);
    ip->m_KeyDistAdj[KeyOf(c)] = 16;
    ip->m_Weight = 1.0f;
    ip->m_FeatureBits = featureBits;
    return ip;
  }
  // An IP near no key, at path point j.
  KQIPData *IPOff(i32 kind, i16 j, f32 weight2) {
    KQIPData *ip = AddPathIP(kind, j);
    ip->m_Weight = 1.0f;
    ip->m_Weight2 = weight2;
    return ip;
  }

  // What the preparation leaves for the run: the hard IPs, the last end IP and a box wide
  // enough that the word's keys never scale its cost.
  void Ready() {
    KQCSearchDB *s = sdb();
    s->secondPassOn = 1;
    s->walkForward = 1;
    s->hardIPCount = 0;
    s->lastHardIPCentre = 0;
    s->lastIP = nullptr;
    for (i16 i = 0; i < s->pathIPCount; ++i) {
      const KQIPData *ip = s->pathIPs[i];
      if (KQIPData_IsHard(ip)) {
        ++s->hardIPCount;
        s->lastHardIPCentre = ip->m_PathCentre;
      }
    }
    s->lastIPBoxWidth = 200;
    s->lastIPBoxHeight = 0;
    s->lastIPBoxArea = 200.0f;
    s->lastIPCentreY = 60;
    s->lastIPRowDistance = 0;
  }

  i32 Match(const std::u16string &word) {
    Ready();
    list_ = WordRecord(word);
    list_.bLanguageSlot = 1;
    _KQWordKeys_Clear(&keys_);
    EXPECT_EQ(_LX5AWTraceWordKeys(st(), &list_, &keys_, 0), 1);
    return _KQCSearchDB_MatchWord(sdb(), &keys_);
  }

  SelLstWord list_{};
  KQWordKeys keys_{};
};

TEST_F(MatchTest, ATapMeetsEveryGroupAtItsOneIP) {
  KQIPData *tap = IPAt(KQIPTap, u'a');
  Near(tap, u's', 150);
  EXPECT_EQ(Match(u"a"), 1);
  EXPECT_EQ(sdb()->nextStepIP, nullptr);
  EXPECT_EQ(sdb()->afterNextStepIP, nullptr);
  EXPECT_GT(keys_.matchDistance, 0.0f);
  // A second group has no IP left to meet ...
  EXPECT_EQ(Match(u"as"), -1);
  // ... unless the tap merged, and both groups share it.
  tap->m_MergeCount = 2;
  EXPECT_EQ(Match(u"as"), 1);
  EXPECT_EQ(sdb()->groupKind[0], 5);
}

TEST_F(MatchTest, AOneGroupWordHasTheNeutralPassFactors) {
  KQIPData *down = IPAt(KQIPPenDown, u'a');
  KQIPData *up = IPAt(KQIPPenUp, u's');
  ASSERT_EQ(Match(u"a"), 1);
  EXPECT_FLOAT_EQ(sdb()->meanPassFactor, 1.0f);
  EXPECT_FLOAT_EQ(sdb()->passSpread, 1.0f);
  // Two hard IPs that the word leaves unexplained.
  down->m_FeatureBits = up->m_FeatureBits = 0x01;
  ASSERT_EQ(Match(u"a"), 1);
  EXPECT_FLOAT_EQ(sdb()->meanPassFactor, 1.75f);
  EXPECT_FLOAT_EQ(sdb()->passSpread, 2.25f);
}

TEST_F(MatchTest, ShortWordsLowerTheirRemovalAllowance) {
  IPAt(KQIPPenDown, u'a');
  IPAt(KQIPPenUp, u's');
  const struct {
    i16 bucket;
    const char16_t *word;
    i16 allowance, limit;
  } cases[] = {
      {2, u"asdfg", 1, 2},   // 5 units: at most 2 x 5 / 2
      {2, u"asdfgh", 2, 3},  // 6 units
      {1, u"as", 1, 2},      // an allowance of 1 stays
      {3, u"asdfghj", 2, 3}, {3, u"asdfghjk", 3, 4},
  };
  for (const auto &c : cases) {
    sdb()->levelBucket[sdb()->activeLevelIndex] = c.bucket;
    Match(c.word);
    EXPECT_EQ(sdb()->levelBucket[3], c.allowance) << c.bucket << " " << c.allowance;
    EXPECT_EQ(sdb()->levelBucket[4], c.limit) << c.bucket << " " << c.allowance;
  }
}

TEST_F(MatchTest, TheIPsAfterTheLastGroupAreCharged) {
  IPAt(KQIPPenDown, u'a');
  IPAt(KQIPCorner, u's');
  KQIPData *tail[] = {IPOff(KQIPCorner, At(u'd'), 1.0f), IPOff(KQIPCorner, At(u'f'), 1.0f),
                      IPOff(KQIPPenUp, At(u'g'), 1.0f)};
  ASSERT_EQ(Match(u"as"), 1);
  EXPECT_FLOAT_EQ(sdb()->tailCost, 3.0f);
  // A word that ends early on a long trace reaches its allowance there.
  for (KQIPData *ip : tail) ip->m_Weight2 = 2.0f;
  EXPECT_EQ(Match(u"as"), -1);
  EXPECT_EQ(sdb()->matchAborted, 1);
}

TEST_F(MatchTest, TheWordCostIsTruncatedAfterTheTail) {
  for (char16_t c : std::u16string(u"asdfg")) IPAt(c == u'a' ? KQIPPenDown : KQIPCorner, c);
  IPOff(KQIPCorner, At(u'h'), 1.25f);
  IPOff(KQIPPenUp, At(u'j'), 1.25f);
  ASSERT_EQ(Match(u"asdfg"), 1);
  EXPECT_FLOAT_EQ(sdb()->tailCost, 2.5f);
  // Nothing after the tail adds to it here: no repairs, no capitals, no extra IPs, a box
  // that does not scale it.
  EXPECT_FLOAT_EQ(sdb()->wordCost, 2.0f);
}

// Weights of 0 leave the mean match cost and the quality without a divisor: both take the
// floor, and the distance stays a number.
TEST_F(MatchTest, ZeroWeightsGiveTheFloorNotNaN) {
  IPAt(KQIPPenDown, u'a')->m_Weight = 0.0f;
  IPOff(KQIPCorner, 3, 0.5f)->m_Weight = 0.0f;  // skipped: the group after it pays
  IPAt(KQIPPenUp, u's')->m_Weight = 0.0f;
  ASSERT_EQ(Match(u"as"), 1);
  EXPECT_EQ(sdb()->groupSkipped[1], 1);
  EXPECT_FLOAT_EQ(sdb()->weightSum, 0.0f);
  EXPECT_GT(sdb()->costWeightedSum, 0.0f);
  EXPECT_FLOAT_EQ(sdb()->meanMatchCost, 7.5f);
  EXPECT_FLOAT_EQ(sdb()->matchQuality, 7.5f);
  EXPECT_TRUE(std::isfinite(keys_.matchDistance));
  EXPECT_GT(keys_.matchDistance, 0.0f);
}

TEST_F(MatchTest, AKeyNoIPMeetsIsRemoved) {
  IPAt(KQIPPenDown, u'a');
  IPAt(KQIPCorner, u's');
  IPAt(KQIPPenUp, u'd');
  for (i16 mode : {1, 0}) {
    sdb()->segmentMode = mode;
    ASSERT_EQ(Match(u"asfd"), 1) << mode;
    EXPECT_EQ(sdb()->groupsRemoved, 1);
    EXPECT_EQ(sdb()->lettersRemoved, 1);
    EXPECT_EQ(sdb()->removedGroupPos[0], 2);
    EXPECT_EQ(sdb()->wordKeyCount, 3);
    EXPECT_FLOAT_EQ(sdb()->resolutionPenalty, 1.5f);
  }
}

TEST_F(MatchTest, OneRepairWithinALimitOfOne) {
  IPAt(KQIPPenDown, u'a');
  IPAt(KQIPCorner, u's');
  IPAt(KQIPPenUp, u'd');
  sdb()->levelBucket[sdb()->activeLevelIndex] = 0;
  ASSERT_EQ(Match(u"asfd"), 1);
  EXPECT_EQ(sdb()->levelBucket[4], 1);
  EXPECT_EQ(sdb()->groupsRemoved, 1);
}

// The word match in the middle of the word "asdf": groups a and s placed at the first two
// IPs, group d being placed (matchStep 3) at the third.
class ResolveTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    for (char16_t c : std::u16string(u"asdf")) IPAt(c == u'a' ? KQIPPenDown : KQIPCorner, c);
    PlaceTwoGroups();
  }
  void PlaceTwoGroups() {
    ASSERT_EQ(Match(u"asdf"), 1);
    KQCSearchDB *s = sdb();
    s->matchAlive = 1;
    s->matchAborted = 0;
    s->matchStep = 3;
    s->groupIndex = 2;
    s->ipIndex = 2;
    s->groupTarget = s->wordKeyCount = 4;
    s->groupTargetBound = 5;
    s->groupsRemoved = s->lettersRemoved = s->pairRemovals = 0;
    s->levelBucket[4] = 3;
    _KQCSearchDB_SetIPWindow(s);
  }
  i16 Resolve(i16 kind) {
    sdb()->featureKind = kind;
    return _KQCSearchDB_ResolveGroup(sdb(), keys_.keyPathIndex, sdb()->lastPointIndex,
                                     &sdb()->wordCost,
                                     reinterpret_cast<u16 *>(&sdb()->ipCostCounter));
  }
};

TEST_F(ResolveTest, WithoutSegmentsEveryResolutionRemoves) {
  sdb()->segmentMode = 0;
  EXPECT_EQ(Resolve(14), 4);
  EXPECT_EQ(sdb()->featureKind, 12);
  EXPECT_EQ(sdb()->groupsRemoved, 1);
  EXPECT_EQ(sdb()->removedGroupPos[0], 2);
  EXPECT_EQ(sdb()->letterKey[2], KeyOf(u'f'));
  // The walk goes back to the group before the removed one, with its IP after that one's.
  EXPECT_EQ(sdb()->matchStep, 1);
  EXPECT_EQ(sdb()->ipIndex, 1);
  EXPECT_EQ(sdb()->matchAborted, 0);
}

TEST_F(ResolveTest, ALimitOfOneAllowsOneRepair) {
  for (i16 limit : {1, 2}) {
    PlaceTwoGroups();
    sdb()->levelBucket[4] = limit;
    ASSERT_EQ(Resolve(12), 4);
    sdb()->matchStep = 3;
    sdb()->groupIndex = 2;
    EXPECT_EQ(Resolve(12), limit == 1 ? 0 : 4) << limit;
    EXPECT_EQ(sdb()->groupsRemoved, limit == 1 ? 1 : 2) << limit;
    EXPECT_EQ(sdb()->matchAborted, limit == 1 ? 1 : 0) << limit;
  }
}

TEST_F(ResolveTest, APairResolutionWithoutAPairIsASkip) {
  sdb()->segmentMode = 1;
  EXPECT_EQ(Resolve(14), 0);
  EXPECT_EQ(sdb()->groupsRemoved, 0);
  EXPECT_EQ(sdb()->matchAborted, 0);
}

TEST_F(ResolveTest, TheFirstGroupIsNotRemoved) {
  sdb()->matchStep = 1;
  EXPECT_EQ(Resolve(12), 0);
  EXPECT_EQ(sdb()->groupsRemoved, 0);
  EXPECT_EQ(sdb()->matchAborted, 0);
}

TEST_F(ResolveTest, RemovalsComeInPathOrder) {
  KQCSearchDB *s = sdb();
  s->removeAt = s->pairWith = 2;
  EXPECT_EQ(_KQCSearchDB_RemoveGroup(s, 2, 2), 1);
  // One before it, or one whose partner lies before the last one's, is refused.
  s->removeAt = s->pairWith = 1;
  EXPECT_EQ(_KQCSearchDB_RemoveGroup(s, 1, 2), 0);
  EXPECT_EQ(s->matchAborted, 1);
  s->matchAborted = 0;
  EXPECT_EQ(_KQCSearchDB_RemoveGroup(s, 2, 1), 0);
  EXPECT_EQ(s->groupsRemoved, 1);
  s->matchAborted = 0;
  EXPECT_EQ(_KQCSearchDB_RemoveGroup(s, 2, 2), 1);
  EXPECT_EQ(s->groupsRemoved, 2);
  EXPECT_EQ(s->removedGroupStep[1], 3);  // the partner plus the removals before it
}

TEST_F(ResolveTest, FindingABookedPair) {
  KQCSearchDB *s = sdb();
  u8 withNext = 0, withPrevious = 0;
  s->pairRemovals = 1;
  s->letterPairMark[1] = 2;
  s->letterPairMark[2] = 2;
  // With four groups entered the mark on group 1 is found first; with three it is skipped.
  s->matchStep = 4;
  ASSERT_EQ(_KQCSearchDB_FindPair(s, &withNext, &withPrevious, 4), 1);
  EXPECT_EQ(s->pairWith, 2);
  EXPECT_EQ(s->removeAt, 1);
  s->matchStep = 3;
  ASSERT_EQ(_KQCSearchDB_FindPair(s, &withNext, &withPrevious, 4), 1);
  EXPECT_EQ(s->pairWith, 2);
  EXPECT_EQ(s->removeAt, 1);
  EXPECT_EQ(withPrevious, 1);
  EXPECT_EQ(withNext, 0);
  s->pairRemovals = 0;
  EXPECT_EQ(_KQCSearchDB_FindPair(s, &withNext, &withPrevious, 4), 0);
}

TEST_F(MatchTest, SegmentCostsWithTheirIndexes) {
  KQIPData *ip = AddPathIP(KQIPCorner, 10);
  const struct { i16 stored, reported; } cases[] = {{-2, 0}, {0, 1}, {7, 7}};
  for (const auto &c : cases) {
    Seg(ip, u'd', 40, c.stored);
    i16 index = -5;
    EXPECT_EQ(_KQCSearchDB_IPSegCostAt(sdb(), ip, KeyOf(u'd'), 0, &index), 40);
    EXPECT_EQ(index, c.reported);
  }
  i16 index = -5;
  EXPECT_EQ(_KQCSearchDB_IPSegCostAt(sdb(), nullptr, KeyOf(u'd'), 0, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(_KQCSearchDB_IPSegCostAt(sdb(), ip, NoKey(), 0, &index), 0);
  EXPECT_EQ(_KQCSearchDB_IPSegCostAt(sdb(), ip, KeyOf(u's'), 0, &index), 0);
}

TEST_F(MatchTest, TheStepViewOfAnIP) {
  KQIPData *down = IPAt(KQIPPenDown, u'a');
  Near(down, u's', 120);
  KQIPData *mid = IPAt(KQIPCorner, u's');
  IPAt(KQIPPenUp, u'd');
  Seg(mid, u'a', 30, 2);
  Ready();
  KQCSearchDB *s = sdb();
  auto setupAt = [&](i16 ipIndex, const std::u16string &word, i16 group) {
    Match(word);
    s->matchStep = group;
    s->ipIndex = ipIndex;
    _KQCSearchDB_SetIPWindow(s);
    _KQCSearchDB_SetupStep(s, s->lastPointIndex);
  };
  // At the first IP no segment leads in, and the next key counts only when the IP merged.
  setupAt(0, u"as", 0);
  EXPECT_EQ(s->stepTable.nearCost[0], 100);
  EXPECT_EQ(s->stepTable.nearCost[1], 0);
  EXPECT_EQ(s->stepTable.segCost[0], 0);
  EXPECT_EQ(s->stepTable.nearCostNext[1], 100);
  EXPECT_EQ(s->groupsLeft, 2);
  down->m_MergeCount = 2;
  setupAt(0, u"as", 0);
  EXPECT_EQ(s->stepTable.nearCost[1], 120);
  EXPECT_EQ(s->currentIPMerged, 2);
  down->m_MergeCount = 1;
  // At the second IP the segment into it, and the pen-up ahead.
  setupAt(1, u"as", 1);
  EXPECT_EQ(s->stepTable.nearCost[0], 100);
  EXPECT_EQ(s->stepKey1, NoKey());
  EXPECT_EQ(s->nextIsEnd, 1);
  // A Repeat IP gives near costs to doubled keys alone; a PathDiv to none.
  mid->m_IPType = KQIPRepeat;
  setupAt(1, u"sd", 0);
  EXPECT_EQ(s->stepTable.nearCost[0], 0);
  setupAt(1, u"ssd", 0);
  EXPECT_EQ(s->stepTable.nearCost[0], 100);
  mid->m_IPType = KQIPPathDiv;
  setupAt(1, u"ssd", 0);
  EXPECT_EQ(s->stepTable.nearCost[0], 0);
  EXPECT_EQ(s->currentIsSkippable, 1);
}

TEST_F(MatchTest, TheBendFactor) {
  KQCSearchDB *s = sdb();
  auto keys = [&](const char16_t *k) {
    for (int i = 0; i < 3; ++i) s->letterKey[i] = KeyOf(k[i]);
  };
  keys(u"asd");
  i16 index[3] = {0, 6, 12};
  // A straight path past three keys in a row leaves the factor.
  EXPECT_FLOAT_EQ(_KQCSearchDB_BendFactor(s, index, 1, 2, 1.5f), 1.5f);
  // A path running backward, or an index off the path, gives the largest factor.
  index[0] = 20;
  EXPECT_FLOAT_EQ(_KQCSearchDB_BendFactor(s, index, 1, 2, 0.9f), 7.0f);
  EXPECT_FLOAT_EQ(_KQCSearchDB_BendFactor(s, index, 1, 2, 1.5f), 4.5f);
  index[0] = 0;
  index[2] = 400;
  EXPECT_FLOAT_EQ(_KQCSearchDB_BendFactor(s, index, 1, 2, 1.5f), 4.5f);
  // Keys off the straight path: the factor grows by their detour, at most sevenfold.
  keys(u"awd");
  index[2] = 12;
  const f32 f = _KQCSearchDB_BendFactor(s, index, 1, 2, 1.5f);
  EXPECT_GT(f, 1.5f);
  EXPECT_LE(f, 4.5f);
  EXPECT_FLOAT_EQ(_KQCSearchDB_BendFactor(s, index, 1, 2, 0.9f), 0.9f);
}

}  // namespace
