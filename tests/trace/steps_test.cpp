// Tests of the step decision tests and the step placement: merged IP runs, the run a doubled
// key absorbs, two keys at one IP, skipping an IP, and the key pass tried over both steps'
// alternatives.
#include <gtest/gtest.h>

#include "searchdb_fixture.h"

namespace {

class StepTest : public SearchDBTest {
 protected:
  i16 keyPathIndex_[KQMaxWordGroups] = {};
  void SetUp() override {
    SearchDBTest::SetUp();
    UsePath(Line(60, 0, 70, 4));  // x = 0 .. 236 along y = 70
    sdb()->walkForward = 1;
  }
  // n IPs at path points 0, 2, 4 ..., each near the key of ch, forming one repeated-key run.
  void RunOf(int n, char16_t ch) {
    for (int i = 0; i < n; ++i) {
      KQIPData *ip = AddPathIP(KQIPCorner, (i16)(2 * i));
      Near(ip, ch, 50);
      ip->m_ForwardMultipleCount = (i16)(n - 1 - i);
    }
  }
};

TEST_F(StepTest, MergeIPRun) {
  KQIPData *a = AddPathIP(KQIPCorner, 2);
  KQIPData *b = AddPathIP(KQIPCorner, 6);
  KQIPData *c = AddPathIP(KQIPCorner, 10);
  AddPathIP(KQIPCorner, 14);
  for (KQIPData *ip : {a, b, c}) Near(ip, u'd', 60);
  b->m_MergeCount = 2;
  const u8 d = KeyOf(u'd');

  // Three IPs, the middle one counting twice: (8 + 2 x 24 + 40) / 4 = 24.
  EXPECT_EQ(_KQCSearchDB_MergeIPRun(sdb(), d, 0, 2, 0), 3);
  const KQStepPlacement &step = sdb()->step;
  EXPECT_EQ(step.pos.x, 24);
  EXPECT_EQ(step.pos.y, 70);
  EXPECT_EQ(step.first, 2);
  EXPECT_EQ(step.last, 10);
  EXPECT_EQ(step.index, 6);
  EXPECT_EQ(step.firstPos.x, 8);
  const KQPoint centre = Centre(u'd');
  EXPECT_EQ(sdb()->stepKeyDist, _KQPoint_distance8(&centre, &step.pos));
  EXPECT_EQ(sdb()->stepKeyRowDist7, 7 * sdb()->stepKeyRowDist);

  // The fourth IP does not meet the key: the full run fails, a shorter minimum is enough.
  EXPECT_EQ(_KQCSearchDB_MergeIPRun(sdb(), d, 0, 3, 0), 0);
  EXPECT_EQ(_KQCSearchDB_MergeIPRun(sdb(), d, 0, 3, 2), 3);
  // A run whose first IP does not meet the key merges nothing.
  EXPECT_EQ(_KQCSearchDB_MergeIPRun(sdb(), d, 3, 1, 0), 0);
  EXPECT_EQ(_KQCSearchDB_MergeIPRun(sdb(), KeyOf(u'q'), 0, 2, 0), 0);
  EXPECT_EQ(_KQCSearchDB_MergeIPRun(sdb(), d, 0, 0, 0), 0);

  // An IP of a double-letter group answers for its group without reading further.
  c->m_GroupId = 2;
  c->gestureIn = 8;
  c->gestureOut = 13;
  c->m_GroupPoint = {40, 66};
  EXPECT_EQ(_KQCSearchDB_MergeIPRun(sdb(), KeyOf(u'q'), 2, 6, 0), 7);
  EXPECT_EQ(step.pos.x, 40);
  EXPECT_EQ(step.first, 8);
  EXPECT_EQ(step.last, 13);
  EXPECT_EQ(step.index, 10);
}

// IPs outside any double-letter group (gesture range -1) stand for their own path points: a
// run of them places its key inside the path.
TEST_F(StepTest, ARunOutsideADoubleLetterGroupSpansItsIPs) {
  KQIPData *a = AddPathIP(KQIPCorner, 4);
  KQIPData *b = AddPathIP(KQIPCorner, 8);
  a->m_PathStart = 3;
  b->m_PathEnd = 10;
  for (KQIPData *ip : {a, b}) {
    Near(ip, u'd', 60);
    ip->gestureIn = ip->gestureOut = -1;
  }
  ASSERT_EQ(_KQCSearchDB_MergeIPRun(sdb(), KeyOf(u'd'), 0, 1, 0), 2);
  EXPECT_EQ(sdb()->step.first, 3);
  EXPECT_EQ(sdb()->step.last, 10);
  EXPECT_EQ(sdb()->step.index, 6);

  // A key placed at such an IP takes the IP's points as its range.
  AtIP(1);
  StepKeys(u'd');
  sdb()->featureKind = 1;
  sdb()->previousKey = NoKey();
  sdb()->matchStep = 1;
  sdb()->wordKeyCount = 1;
  ASSERT_EQ(_KQCSearchDB_PlaceStep(sdb(), keyPathIndex_, &sdb()->stepPassFactor, &sdb()->altPassFactor), 1);
  EXPECT_EQ(sdb()->step.first, 8);
  EXPECT_EQ(sdb()->step.last, 10);
}

TEST_F(StepTest, ARepeatRunStaysWithinItsBounds) {
  StepKeys(u'd');
  Table().nearCostNext[0] = 50;
  struct Case {
    int ips;
    i16 window;
    i16 absorbed;
  };
  const Case cases[] = {
      {25, 0, 11},  // never more than 11 IPs
      {25, 5, 5},   // never past the IP window
      {4, 0, 3},    // never past the last IP
  };
  for (const Case &c : cases) {
    sdb()->pathIPCount = 0;
    RunOf(c.ips, u'd');
    sdb()->pathIPs[0]->m_ForwardMultipleCount = 20;
    AtIP(0);
    sdb()->ipTarget = c.window;
    EXPECT_EQ(_KQCSearchDB_FindRepeatRun(sdb(), 0), 1) << c.ips;
    EXPECT_EQ(sdb()->absorbedIPCount, c.absorbed) << c.ips << " " << c.window;
  }
  // Nothing to absorb unless the next IP meets the key too.
  Table().nearCostNext[0] = 0;
  EXPECT_EQ(_KQCSearchDB_FindRepeatRun(sdb(), 0), 0);
  EXPECT_EQ(sdb()->absorbedIPCount, 0);
}

TEST_F(StepTest, TheNextKeyTakesTheIPsAfterTheRun) {
  // "dde"-like: seven IPs in one run, the first four on d, the last three on e.
  RunOf(7, u'd');
  for (int i = 4; i < 7; ++i) {
    sdb()->pathIPs[i]->m_KeyCost[KeyOf(u'd')] = 0;
    Near(sdb()->pathIPs[i], u'e', 40);
  }
  StepKeys(u'd', u'e');
  sdb()->keyDoubled[0] = 1;
  sdb()->matchStep = 1;
  sdb()->groupTargetBound = 3;
  Table().nearCostNext[0] = 50;
  AtIP(0);
  EXPECT_EQ(_KQCSearchDB_FindRepeatRun(sdb(), 0), 1);
  EXPECT_EQ(sdb()->absorbedIPCount, 3);
  EXPECT_EQ(sdb()->step.last, 6);  // the placement ends with the fourth IP
}

// The IP where the next key was last seen lies on it, the IP before on the doubled key: the
// run stops before it, and the placement is that of the shorter run.
TEST_F(StepTest, AnIPOnTheNextKeyEndsTheRun) {
  RunOf(4, u'd');
  const KQPoint d = Centre(u'd'), f = Centre(u'f');
  sdb()->pathIPs[0]->m_Point = {(i16)(d.x - 40), d.y};
  sdb()->pathIPs[1]->m_Point = d;
  sdb()->pathIPs[2]->m_Point = f;
  Near(sdb()->pathIPs[2], u'f', 30);
  sdb()->pathIPs[3]->m_KeyCost[KeyOf(u'd')] = 0;
  Near(AddPathIP(KQIPCorner, 8), u'f', 30);  // f again after the run
  AddPathIP(KQIPPenUp, 10);
  StepKeys(u'd', u'f');
  sdb()->matchStep = 1;
  sdb()->groupTargetBound = 3;
  Table().nearCostNext[0] = 50;
  AtIP(0);
  EXPECT_EQ(_KQCSearchDB_FindRepeatRun(sdb(), 0), 1);
  EXPECT_EQ(sdb()->absorbedIPCount, 1);
  EXPECT_EQ(sdb()->step.last, sdb()->pathIPs[1]->gestureOut);
  EXPECT_EQ(sdb()->step.pos.x, d.x - 20);
}

TEST_F(StepTest, SharedIPTest) {
  AddPathIP(KQIPPenDown, 0);
  KQIPData *ip = AddPathIP(KQIPCorner, 10);
  KQIPData *next = AddPathIP(KQIPCorner, 20);
  AddPathIP(KQIPPenUp, 30);
  AtIP(1);
  StepKeys(u'e', u'a');
  sdb()->featureKind = 1;
  i16 kind = -1;
  EXPECT_EQ(_KQCSearchDB_SharedIPTest(sdb(), &kind), 0);  // the next key is not near
  EXPECT_EQ(kind, 1);

  // At an end IP: kind 12 without a segment cost for the key, else on the segment.
  Table().nearCost[1] = 30;
  sdb()->currentIsEnd = 1;
  EXPECT_EQ(_KQCSearchDB_SharedIPTest(sdb(), &kind), 1);
  EXPECT_EQ(kind, 12);
  Table().segCost[0] = 20;
  EXPECT_EQ(_KQCSearchDB_SharedIPTest(sdb(), &kind), 1);
  EXPECT_EQ(kind, 2);
  sdb()->keyDoubled[0] = 1;
  EXPECT_EQ(_KQCSearchDB_SharedIPTest(sdb(), &kind), 1);
  EXPECT_EQ(kind, 7);

  // Two vowels at one IP, the next IP meeting the current key: they share it (kind 10)
  // unless the next key lies much nearer to the next IP.
  sdb()->currentIsEnd = 0;
  sdb()->keyDoubled[0] = 0;
  Table().nearCostNext[0] = 25;
  sdb()->groupsLeft = 3;
  const u16 threshold = KQCIPTable_Threshold(table(), KQIPCorner, KQLevelMatch);
  const u8 a = KeyOf(u'a');
  ip->m_KeyDist[a] = (i16)threshold;
  EXPECT_EQ(_KQCSearchDB_SharedIPTest(sdb(), &kind), 1);
  EXPECT_EQ(kind, 10);
  Table().nearCostNext[1] = 10;
  next->m_KeyDist[a] = (i16)(threshold / 2);
  EXPECT_EQ(_KQCSearchDB_SharedIPTest(sdb(), &kind), 0);

  // An IP kind without a threshold (a path division) cannot be measured: no ratio, kind 10.
  ip->m_IPType = KQIPPathDiv;
  ASSERT_EQ(KQCIPTable_Threshold(table(), KQIPPathDiv, KQLevelMatch), 0);
  EXPECT_EQ(_KQCSearchDB_SharedIPTest(sdb(), &kind), 1);
  EXPECT_EQ(kind, 10);
}

TEST_F(StepTest, SkippingTheCurrentIP) {
  AddPathIP(KQIPPenDown, 0);
  AddPathIP(KQIPCorner, 10);
  AtIP(1);
  KQStepTable &t = Table();
  KQStepSegIndex &x = sdb()->stepSegIndex;
  sdb()->prevStep.index = 2;
  x.segIndex[1] = 4;
  x.segIndex[2] = 8;
  t.segCost[2] = 30;
  sdb()->currentIsEnd = 1;
  EXPECT_EQ(_KQCSearchDB_CanSkipCurrentIP(sdb()), 1);
  for (u16 *near : {&t.nearCost[0], &t.nearCost[1], &t.nearCostNext[1]}) {
    *near = 40;
    EXPECT_EQ(_KQCSearchDB_CanSkipCurrentIP(sdb()), 0);
    *near = 0;
  }
  x.segIndex[2] = 3;  // the keys out of order along the segment
  EXPECT_EQ(_KQCSearchDB_CanSkipCurrentIP(sdb()), 0);
}

TEST_F(StepTest, ExitsThatTakeKeys) {
  AddPathIP(KQIPPenDown, 0);
  KQIPData *exit = AddPathIP(KQIPCorner, 10);
  KQIPData *next = AddPathIP(KQIPExit, 20);
  AddPathIP(KQIPCorner, 30);
  AtIP(1);
  KQStepTable &t = Table();
  t.segCostNext[0] = 30;
  t.nearCostNext[1] = 20;
  EXPECT_EQ(_KQCSearchDB_ExitTakesKeys(sdb()), 0);  // not an exit
  exit->m_IPType = KQIPExit;
  EXPECT_EQ(_KQCSearchDB_ExitTakesKeys(sdb()), 1);
  EXPECT_EQ(_KQCSearchDB_NextExitTakesKey1(sdb()), 0);
  t.nearCostAfter[1] = 15;
  EXPECT_EQ(_KQCSearchDB_NextExitTakesKey1(sdb()), 1);
  next->m_IPType = KQIPCorner;
  EXPECT_EQ(_KQCSearchDB_NextExitTakesKey1(sdb()), 0);

  sdb()->currentIsSkippable = 1;
  EXPECT_EQ(_KQCSearchDB_CanPassSkippableIP(sdb()), 1);
  t.segCostNext[0] = 0;
  EXPECT_EQ(_KQCSearchDB_CanPassSkippableIP(sdb()), 0);
}

TEST_F(StepTest, TheNextKeyOnTheSegment) {
  AddPathIP(KQIPPenDown, 0);
  KQIPData *end = AddPathIP(KQIPPenUpMerged, 10);
  AtIP(1);
  StepKeys(u'd');
  KQStepTable &t = Table();
  t.nearCost[0] = 60;
  t.segCost[0] = 40;
  end->m_Weight = 0.75f;
  i16 kind = -1;
  // The last key of the word at a merged end that the segment reaches more cheaply.
  EXPECT_EQ(_KQCSearchDB_DecideNextKeyOnSegment(sdb(), &kind), 1);
  EXPECT_EQ(kind, 2);
  end->m_Weight = 0.5f;
  EXPECT_EQ(_KQCSearchDB_DecideNextKeyOnSegment(sdb(), &kind), 0);

  // The next key near the current IP while the next IP takes the current one: skip the IP.
  AddPathIP(KQIPCorner, 20);
  AtIP(1);
  StepKeys(u'd', u'f', u'g');
  t.nearCost[1] = 30;
  t.nearCostNext[0] = 20;
  t.nearCostAfter[1] = 10;
  t.nearCostAfter[2] = 10;
  EXPECT_EQ(_KQCSearchDB_DecideNextKeyOnSegment(sdb(), &kind), 1);
  EXPECT_EQ(kind, 0);
}

class PlaceStepTest : public StepTest {
 protected:
  // The current group's key d at an IP at path point at, with its segment alternative at
  // path point alt (0 none); the previous group's placements at prev and prevAlt.
  KQIPData *Setup(i16 at, i16 alt, i16 prev, i16 prevAlt) {
    KQCSearchDB *s = sdb();
    s->pathIPCount = 0;
    AddPathIP(KQIPPenDown, 0);
    KQIPData *ip = AddPathIP(KQIPCorner, at);
    AtIP(1);
    StepKeys(u'd', u'f');
    s->previousKey = KeyOf(u's');
    s->matchStep = 2;
    s->wordKeyCount = 3;
    s->featureKind = 6;
    s->stepTable = KQStepTable{};
    s->stepTable.nearCost[0] = 40;
    if (alt != 0) {
      s->stepTable.segCost[0] = 50;
      Seg(ip, u'd', 50, alt);
    }
    KQStepPlacement &p = s->prevStep;
    p = KQStepPlacement{};
    p.index = p.last = prev;
    p.pos = p.firstPos = _KQCSearchDB_GetPointPos(s, prev);
    p.altIndex = p.altLast = prevAlt;
    p.altPos = p.altFirstPos = _KQCSearchDB_GetPointPos(s, prevAlt);
    p.kind = 2;
    p.cost = 77;
    p.cost2 = 33;
    p.weight = 1.5f;
    p.onSegment = 1;
    s->groupKind[0] = 2;
    s->groupPathIndex[0] = prev;
    s->secondPassOn = 0;  // the order alone decides
    return ip;
  }
  u8 Place() { return _KQCSearchDB_PlaceStep(sdb(), keyPathIndex_, &sdb()->stepPassFactor, &sdb()->altPassFactor); }
};

TEST_F(PlaceStepTest, TriesAToD) {
  struct Case {
    i16 at, alt, prev, prevAlt;
    u8 placed;
    i16 index;      // the current step's placement
    i16 kind;       // its feature kind
    i16 prevIndex;  // the previous group's
  };
  const Case cases[] = {
      {20, 15, 10, 3, 1, 20, 6, 10},   // A: both main placements
      {5, 40, 30, 0, 1, 40, 7, 30},    // B: the current key on its segment
      {5, 1, 30, 2, 1, 5, 6, 2},       // C: the previous key on its alternative
      {5, 20, 50, 10, 1, 20, 7, 10},   // D: both alternatives
      {5, 20, 50, 40, 0, 5, 0, 50},    // none: refused
  };
  for (const Case &c : cases) {
    Setup(c.at, c.alt, c.prev, c.prevAlt);
    EXPECT_EQ(Place(), c.placed) << c.at << " " << c.prev;
    EXPECT_EQ(sdb()->step.index, c.index) << c.at << " " << c.prev;
    EXPECT_EQ(sdb()->featureKind, c.kind) << c.at << " " << c.prev;
    EXPECT_EQ(sdb()->groupPathIndex[0], c.prevIndex) << c.at << " " << c.prev;
    EXPECT_EQ(sdb()->matchAborted, 0);
  }
  // After D the current step holds the IP as its alternative, costed as near.
  Setup(5, 20, 50, 10);
  ASSERT_EQ(Place(), 1);
  const KQStepPlacement &step = sdb()->step;
  EXPECT_EQ(step.altIndex, 5);
  EXPECT_EQ(step.kind, 6);
  EXPECT_EQ(step.onSegment, 0);
  EXPECT_EQ(step.cost, 40u);
  EXPECT_EQ(step.pos.x, _KQCSearchDB_GetPointPos(sdb(), 20).x);
  // ... and the previous group was rewritten from its alternative.
  EXPECT_EQ(keyPathIndex_[0], 10);
  EXPECT_EQ(sdb()->groupKind[0], 2);
  EXPECT_EQ(sdb()->groupMatchCost[0], 77u);
  EXPECT_EQ(sdb()->groupDistance[0], 33);
  EXPECT_FLOAT_EQ(sdb()->groupWeight[0], 1.5f);
  EXPECT_EQ(sdb()->groupOnSegment[0], 1);
  // It was met where its alternative lies.
  EXPECT_EQ(sdb()->groupPoint[0].x, _KQCSearchDB_GetPointPos(sdb(), 10).x);
}

TEST_F(PlaceStepTest, ThePreviousKeyLeavingItsIPCountsItSkipped) {
  KQIPData *ip = Setup(30, 0, 20, 25);
  KQCSearchDB *s = sdb();
  // The previous key met the first IP; its main placement lies right of the current one,
  // its alternative left of it: only the alternative passes (s to d runs rightward).
  s->secondPassOn = 1;
  s->nextPairMarked = 1;
  s->groupKind[0] = 1;
  s->groupIPIndex[0] = 0;
  s->pathIPs[0]->m_Weight2 = 0.6f;
  s->pathIPs[0]->m_FeatureBits = 0x01;
  s->prevStep.pos = {200, 70};
  s->prevStep.altPos = {10, 70};
  ASSERT_EQ(Place(), 1);
  EXPECT_EQ(s->step.index, ip->m_PathCentre);
  EXPECT_EQ(s->groupPathIndex[0], 25);
  EXPECT_EQ(s->groupSkipped[0], 1);
  EXPECT_EQ(s->groupSkippedHard[0], 1);
  EXPECT_FLOAT_EQ(s->wordCost, 0.6f);
  EXPECT_FLOAT_EQ(s->groupCost[0], 0.6f);
  EXPECT_EQ(s->ipCostCounter, 1);
  EXPECT_EQ(s->groupIndex, 1);
  EXPECT_EQ(s->matchStep, 2);
}

TEST_F(PlaceStepTest, PlacementsWithoutAPass) {
  // The first group of a word: no previous key, no pass test.
  Setup(20, 15, 50, 40);
  sdb()->previousKey = NoKey();
  EXPECT_EQ(Place(), 1);
  EXPECT_EQ(sdb()->step.index, 20);
  EXPECT_FLOAT_EQ(sdb()->stepPassFactor, 1.0f);

  // Two groups at one IP never get an alternative.
  Setup(20, 15, 10, 3);
  sdb()->featureKind = 5;
  EXPECT_EQ(Place(), 1);
  EXPECT_EQ(sdb()->step.altIndex, 0);

  // A key on the segment into the IP: the segment point.
  Setup(20, 15, 10, 3);
  sdb()->featureKind = 2;
  EXPECT_EQ(Place(), 1);
  EXPECT_EQ(sdb()->step.index, 15);
  EXPECT_EQ(sdb()->step.first, 15);
}

TEST_F(PlaceStepTest, PlacementsThatEndTheWord) {
  // On the segment into the first IP: there is none.
  Setup(20, 15, 10, 3);
  AtIP(0);
  sdb()->featureKind = 2;
  sdb()->matchAlive = 1;
  EXPECT_EQ(Place(), 0);
  EXPECT_EQ(sdb()->matchAborted, 1);
  EXPECT_EQ(sdb()->matchAlive, 0);

  // A placement outside the path.
  KQIPData *ip = Setup(20, 15, 10, 3);
  sdb()->matchAborted = 0;
  ip->m_PathCentre = (i16)(sdb()->pointCount + 3);
  EXPECT_EQ(Place(), 0);
  EXPECT_EQ(sdb()->matchAborted, 1);

  // A kind that places nothing.
  Setup(20, 15, 10, 3);
  sdb()->matchAborted = 0;
  sdb()->featureKind = 11;
  EXPECT_EQ(Place(), 0);
  EXPECT_EQ(sdb()->matchAborted, 1);
  sdb()->matchAborted = 0;
  sdb()->featureKind = 0;
  EXPECT_EQ(Place(), 0);
  EXPECT_EQ(sdb()->matchAborted, 0);
}

}  // namespace
