// Tests of the matcher's cost terms: the feature cost under each kind, the IP readers, the
// key pass (turn limits, detour factor and its cap), the letter marks and the vowel pairs.
#include <gtest/gtest.h>

#include <cmath>

#include "searchdb_fixture.h"

namespace {

class FeatureCostTest : public SearchDBTest {
 protected:
  void SetUp() override {
    SearchDBTest::SetUp();
    UsePath(Line(40, 10, 60, 5));
  }
  f32 Cost(KQIPData *ip, i16 kind, u8 takeIPCost = 0, f32 base = 0, u8 atLastIP = 0) {
    return _KQCSearchDB_FeatureCost(sdb(), ip, kind, takeIPCost, base, &counter_, &ipCost_, atLastIP);
  }
  // Feature weights as a run switches them on.
  void WeightsOn() {
    KQCSearchDB *s = sdb();
    s->featureWeightsOn = 1;
    s->weightKind7 = 1.0f;
    s->weightKind6 = 0.7f;
    s->weightKind6TwoIPs = 0.25f;
    s->weightKind6ThreeIPs = 0.15f;
    s->weightKind6Multi = 0.25f;
  }
  u16 counter_ = 0;
  f32 ipCost_ = -1;
};

TEST_F(FeatureCostTest, NoIPAndExitsCostNothing) {
  KQIPData *exit = AddPathIP(KQIPExit, 3);
  KQIPData *repeat = AddPathIP(KQIPRepeat, 6);
  for (i16 kind = 0; kind <= 14; ++kind) {
    EXPECT_EQ(Cost(nullptr, kind, 1, 2.0f), 0.0f) << kind;
    EXPECT_EQ(ipCost_, 0.0f);
    if (kind == 2 || kind == 7) continue;
    EXPECT_EQ(Cost(exit, kind, 1, 2.0f), 0.0f) << kind;
    EXPECT_EQ(Cost(repeat, kind, 1, 2.0f), 0.0f) << kind;
  }
  // On the segment into them the base still counts.
  EXPECT_FLOAT_EQ(Cost(exit, 2, 1, 2.0f), 2.0f);
}

TEST_F(FeatureCostTest, KindsAtACorner) {
  KQIPData *corner = AddPathIP(KQIPCorner, 5);
  corner->m_Weight2 = 0.6f;
  corner->m_FeatureBits = 0x01;  // hard
  corner->m_PathCentre = 5;
  EXPECT_FLOAT_EQ(Cost(corner, 5, 0, 1.0f), 1.8f);
  EXPECT_FLOAT_EQ(Cost(corner, 0), 0.0f);  // skipped without taking the IP's cost
  EXPECT_FLOAT_EQ(Cost(corner, 1, 0, 0.5f), 0.5f);
  EXPECT_EQ(counter_, 0);
  EXPECT_EQ(sdb()->pathCentreOfLastIP, 0);

  // Taking the IP: its own cost, counted as a hard IP.
  EXPECT_FLOAT_EQ(Cost(corner, 0, 1), 0.6f);
  EXPECT_FLOAT_EQ(ipCost_, 0.6f);
  EXPECT_EQ(counter_, 1);
  EXPECT_EQ(sdb()->pathCentreOfLastIP, 5);
  EXPECT_FLOAT_EQ(Cost(corner, 2, 1, 0.25f), 0.85f);
  EXPECT_EQ(counter_, 2);

  // Bit 3 makes it soft; a slow-down has its cost but is not counted.
  corner->m_FeatureBits = 0x09;
  Cost(corner, 0, 1);
  EXPECT_EQ(counter_, 2);
  KQIPData *slow = AddPathIP(KQIPSlowDown, 9);
  slow->m_Weight2 = 0.3f;
  slow->m_FeatureBits = 0x01;
  EXPECT_FLOAT_EQ(Cost(slow, 3, 1, 1.0f), 1.3f);
  EXPECT_EQ(counter_, 2);
  // A grouped end costs 0.5 of its own.
  KQIPData *end = AddPathIP(KQIPPenUpMerged, 12);
  end->m_Weight2 = 2.0f;
  end->m_GroupId = 1;
  EXPECT_FLOAT_EQ(Cost(end, 0, 1), 0.5f);
}

TEST_F(FeatureCostTest, ADoubleLetterGroupAtKind1) {
  KQIPData *ip = AddPathIP(KQIPCorner, 5);
  ip->m_GroupId = 2;
  ip->m_DoubleSeen = 1;
  ip->m_DoubleMeasure2 = 0.4f;
  EXPECT_FLOAT_EQ(Cost(ip, 1, 0, 1.0f), 1.2f);
  ip->m_DoubleMeasure2 = 0.05f;  // too weak a loop
  EXPECT_FLOAT_EQ(Cost(ip, 1, 0, 1.0f), 1.0f);
}

TEST_F(FeatureCostTest, WeightedKinds6And7ShareByThePathsIPs) {
  WeightsOn();
  KQIPData *ip = AddPathIP(KQIPCorner, 5);
  struct Case {
    i16 ips;
    i16 kind;
    u8 merged;
    f32 cost;
  };
  const Case cases[] = {
      {12, 7, 0, 1.0f * 4 / 8},          // 0.5
      {1, 7, 0, 1.0f * 4 / 1},
      {2, 6, 0, (0.25f + 0.7f) * 4 / 2},  // two IPs add 0.25
      {3, 6, 0, (0.15f + 0.7f) * 4 / 3},
      {5, 6, 1, 0.25f * 4 / 5},           // merged
      {0, 7, 0, 1.0f * 4 / 1},            // no IPs counts as one, never a division by zero
      {0, 6, 0, 0.7f * 4 / 1},
  };
  for (const Case &c : cases) {
    sdb()->pathIPCount = c.ips;
    ip->m_MergeCount = c.merged ? 2 : 1;
    const f32 cost = Cost(ip, c.kind);
    EXPECT_FLOAT_EQ(cost, c.cost) << c.ips << " " << c.kind;
    EXPECT_TRUE(std::isfinite(cost));
  }
  // Without the weights the kinds add their weight (0 when the run left them off).
  sdb()->featureWeightsOn = 0;
  sdb()->pathIPCount = 2;
  ip->m_MergeCount = 1;
  EXPECT_FLOAT_EQ(Cost(ip, 6, 0, 1.0f), 1.0f + 0.25f + 0.7f);
  EXPECT_FLOAT_EQ(Cost(ip, 7, 0, 1.0f), 2.0f);
}

TEST_F(FeatureCostTest, APathDivisionTakenCostsOneUnlessThePreviousGroupLedIntoIt) {
  KQIPData *div = AddPathIP(KQIPPathDiv, 5);
  sdb()->ipIndex = 3;
  sdb()->stepTakesIP = 1;
  sdb()->matchStep = 3;
  EXPECT_FLOAT_EQ(Cost(div, 1, 1, 0.5f), 1.5f);
  EXPECT_FLOAT_EQ(Cost(div, 2, 1, 0.5f), 0.5f);  // on the segment: no extra
  sdb()->groupOnSegment[1] = 1;
  sdb()->groupIPIndex[1] = 2;
  EXPECT_FLOAT_EQ(Cost(div, 1, 1, 0.5f), 0.5f);
  sdb()->groupIPIndex[1] = 1;
  EXPECT_FLOAT_EQ(Cost(div, 1, 1, 0.5f), 1.5f);
  sdb()->stepTakesIP = 0;
  EXPECT_FLOAT_EQ(Cost(div, 1, 1, 0.5f), 0.5f);
}

TEST_F(FeatureCostTest, AnAbsorbedRunIsCappedAndCounted) {
  KQIPData *first = AddPathIP(KQIPPenDown, 0);
  KQIPData *ip = AddPathIP(KQIPCorner, 5);
  sdb()->firstIP = first;
  sdb()->ipIndex = 1;
  sdb()->absorbedIPCount = 1;
  sdb()->absorbedIPTotal = 0;
  // Two IPs, the last one, one absorbed: 0.05 + 0.25 + 0.05 + 0.25 + 0.1 on the base.
  EXPECT_FLOAT_EQ(Cost(ip, 8, 0, 1.0f), 1.0f + 0.05f + 0.25f + 0.05f + 0.25f + 0.1f);
  EXPECT_EQ(sdb()->absorbedIPTotal, 2);
  // A large base stops at 0.7 of the allowance base (5.25 after tuning).
  EXPECT_FLOAT_EQ(Cost(ip, 8, 0, 9.0f), 5.25f * 0.7f);
  EXPECT_EQ(sdb()->absorbedIPTotal, 4);
  // At the word's last IP: 0.15 when the run started at the first IP, 0.1 for one absorbed.
  EXPECT_FLOAT_EQ(Cost(ip, 8, 0, 1.0f, 1), 1.0f + 0.15f + 0.1f);
  // Inside its own double-letter group the run costs the base alone.
  ip->m_GroupId = 3;
  EXPECT_FLOAT_EQ(Cost(ip, 8, 0, 9.0f), 9.0f);
  EXPECT_EQ(sdb()->absorbedIPTotal, 6);
}

TEST_F(FeatureCostTest, IPReaders) {
  KQIPData *ip = AddPathIP(KQIPCorner, 5);
  const u8 e = KeyOf(u'e');
  ip->m_KeyCost[e] = 120;
  ip->m_KeyDistAdj[e] = 33;
  ip->m_SegCost[e] = 90;
  ip->m_SegDist[e] = 44;
  ip->m_SegIndex[e] = 7;
  ip->m_SegTurnIndex[e] = 6;
  ip->m_SegFactor[e] = 2.5f;
  KQCSearchDB *s = sdb();
  const u8 out = NoKey();
  EXPECT_EQ(_KQCSearchDB_IPKeyCost(s, ip, e), 120);
  EXPECT_EQ(_KQCSearchDB_IPKeyCost(s, ip, out), 0);
  EXPECT_EQ(_KQCSearchDB_IPKeyCost(s, nullptr, e), 0);
  EXPECT_EQ(_KQCSearchDB_IPKeyDistAdj(s, ip, e), 33);
  EXPECT_EQ(_KQCSearchDB_IPKeyDistAdj(s, nullptr, e), 0xFFFF);
  EXPECT_EQ(_KQCSearchDB_IPSegDist(s, ip, out), 0xFFFF);
  EXPECT_EQ(_KQCSearchDB_IPSegCost(s, ip, e, 0), 90);
  EXPECT_EQ(_KQCSearchDB_IPSegCost(s, ip, e, 7), 90);
  EXPECT_EQ(_KQCSearchDB_IPSegCost(s, ip, e, 6), 0);  // the segment point lies past the limit
  EXPECT_FLOAT_EQ(_KQCSearchDB_IPSegFactor(s, ip, e), 2.5f);
  EXPECT_FLOAT_EQ(_KQCSearchDB_IPSegFactor(s, nullptr, e), 0.01f);
  ip->m_KeyCost[e] = -1;
  ip->m_SegCost[e] = -1;
  EXPECT_EQ(_KQCSearchDB_IPKeyCost(s, ip, e), 0);
  EXPECT_EQ(_KQCSearchDB_IPSegCost(s, ip, e, 0), 0);

  KQPoint seg{9, 9}, turn{9, 9};
  i16 turnIndex = 9;
  EXPECT_EQ(_KQCSearchDB_IPSegPoints(s, ip, e, &seg, &turn, &turnIndex), 7);
  EXPECT_EQ(turnIndex, 6);
  EXPECT_EQ(seg.x, 10 + 5 * 7);
  EXPECT_EQ(turn.x, 10 + 5 * 6);
  ip->m_SegIndex[e] = -2;
  ip->m_SegTurnIndex[e] = -2;
  EXPECT_EQ(_KQCSearchDB_IPSegPoints(s, ip, e, &seg, &turn, &turnIndex), -2);
  EXPECT_EQ(seg.x, 0);
  EXPECT_EQ(turn.x, 0);
  EXPECT_EQ(_KQCSearchDB_IPSegPoints(s, nullptr, e, &seg, &turn, &turnIndex), -2);
  EXPECT_EQ(turnIndex, 0);
}

class KeyPassTest : public SearchDBTest {
 protected:
  void SetUp() override {
    SearchDBTest::SetUp();
    UsePath(Line(60, 0, 70, 4));  // x = 0 .. 236 along y = 70
    sdb()->secondPassOn = 1;
  }
  // The key pass from a to b between path points ia and ib (positions read from the path).
  u8 Pass(char16_t a, char16_t b, i16 ia, i16 ib, u8 useRatio) {
    KQKeyPass pass{};
    pass.pointA = _KQCSearchDB_GetPointPos(sdb(), ia);
    pass.pointB = _KQCSearchDB_GetPointPos(sdb(), ib);
    pass.indexA = ia;
    pass.indexB = ib;
    pass.costOut = &cost_;
    pass.factorOut = &factor_;
    pass.useRatio = useRatio;
    return _KQCSearchDB_KeyPassCost(sdb(), KeyOf(a), KeyOf(b), NoKey(), &pass);
  }
  // The direction error of the path's stretch against the keys' direction.
  i32 Error(char16_t a, char16_t b, i16 ia, i16 ib) {
    const KQPoint pa = _KQCSearchDB_GetPointPos(sdb(), ia), pb = _KQCSearchDB_GetPointPos(sdb(), ib);
    const KQVector v = _KQVector_MakeFromPoints(&pa, &pb);
    KQVector keys;
    _KQCKeyboard_GetKeyPair(keyboard(), KeyOf(a), KeyOf(b), &keys);
    return _KQPoint_distanceS16(&v, &keys);
  }
  f32 cost_ = 0, factor_ = 0;
};

TEST_F(KeyPassTest, TurnLimitsByTheKeysDistance) {
  const KQKeyMetrics &m = ctx()->metrics;
  KQVector pair;
  _KQCKeyboard_GetKeyPair(keyboard(), KeyOf(u'e'), KeyOf(u'd'), &pair);
  ASSERT_LE((i32)pair.length, m.keyHeight + 4);
  _KQCKeyboard_GetKeyPair(keyboard(), KeyOf(u'a'), KeyOf(u'l'), &pair);
  ASSERT_GE((i32)pair.length, 6 * m.keyWidth);

  // Near keys (e down to d) against a path going right: limit 180, divisor 27.
  i32 d = Error(u'e', u'd', 0, 10);
  ASSERT_GT(d, 60);
  ASSERT_LE(d, 180);
  EXPECT_EQ(Pass(u'e', u'd', 0, 10, 0), 1);
  EXPECT_FLOAT_EQ(cost_, ((f32)d / 27.0f + 4.0f) / 4.0f);
  EXPECT_FLOAT_EQ(factor_, 1.0f);
  // Far keys (a across to l) the same way: limit 60, divisor 18, so a path going left fails.
  d = Error(u'a', u'l', 10, 0);
  ASSERT_GT(d, 60);
  EXPECT_EQ(Pass(u'a', u'l', 10, 0, 0), 0);
  EXPECT_FLOAT_EQ(cost_, ((f32)d / 18.0f + 4.0f) / 4.0f);
  d = Error(u'a', u'l', 0, 10);
  EXPECT_EQ(Pass(u'a', u'l', 0, 10, 0), 1);
  EXPECT_FLOAT_EQ(cost_, ((f32)d / 18.0f + 4.0f) / 4.0f);
  // Two consonants narrow the limit and the divisor by 0.65.
  d = Error(u's', u'x', 0, 10);
  EXPECT_EQ(Pass(u's', u'x', 0, 10, 0), (f32)d <= 180.0f * 0.65f);
  EXPECT_FLOAT_EQ(cost_, ((f32)d / (27.0f * 0.65f) + 4.0f) / 4.0f);
}

TEST_F(KeyPassTest, DetourFactorAndItsCap) {
  // A straight stretch is no longer than its chord: the factor stays 1.
  EXPECT_EQ(Pass(u'a', u'l', 0, 40, 1), 1);
  EXPECT_FLOAT_EQ(factor_, 1.0f);
  const f32 straight = cost_;

  // A zigzag from (20, 40) to (100, 40): far keys, so the factor grows up to its cap of 3.75.
  std::vector<KQPoint> zigzag;
  for (int i = 0; i <= 40; ++i) zigzag.push_back({(i16)(20 + 2 * i), (i16)(i % 2 == 0 ? 40 : 100)});
  UsePath(zigzag);
  EXPECT_EQ(Pass(u'a', u'l', 0, 40, 1), 1);
  EXPECT_FLOAT_EQ(factor_, 3.75f);
  EXPECT_FLOAT_EQ(cost_, 3.75f * straight);

  // The key-pass test turns a factor above 2.5 into an extra turn cost.
  f32 out = 0;
  KQKeyPassTest test{};
  test.pointA = _KQCSearchDB_GetPointPos(sdb(), 0);
  test.pointB = _KQCSearchDB_GetPointPos(sdb(), 40);
  test.indexA = test.orderA = 0;
  test.indexB = test.orderB = 40;
  test.costOut = &out;
  test.useRatio = 1;
  EXPECT_EQ(_KQCSearchDB_TestKeyPass(sdb(), KeyOf(u'a'), KeyOf(u'l'), NoKey(), &test), 1);
  EXPECT_FLOAT_EQ(sdb()->turnExtraCost, (3.75f - 2.5f) * 0.35f + 0.6f);
  EXPECT_FLOAT_EQ(out, cost_);
}

TEST_F(KeyPassTest, ThePassTestChecksTheOrderFirst) {
  f32 out = 0;
  KQKeyPassTest test{};
  test.pointA = _KQCSearchDB_GetPointPos(sdb(), 30);
  test.pointB = _KQCSearchDB_GetPointPos(sdb(), 10);
  test.orderA = 30;
  test.orderB = 10;
  test.indexA = 30;
  test.indexB = 12;
  test.costOut = &out;
  const u8 a = KeyOf(u'a'), l = KeyOf(u'l');
  EXPECT_EQ(_KQCSearchDB_TestKeyPass(sdb(), a, l, NoKey(), &test), 0);  // backwards
  EXPECT_FLOAT_EQ(out, 1.0f);
  EXPECT_EQ(_KQCSearchDB_TestKeyPass(sdb(), NoKey(), l, NoKey(), &test), 1);  // no previous key
  test.indexB = 40;  // the ranges still follow each other
  sdb()->secondPassOn = 0;
  EXPECT_EQ(_KQCSearchDB_TestKeyPass(sdb(), a, l, NoKey(), &test), 1);
  // One place for both on a segment: refused.
  test.orderB = test.orderA = 30;
  test.indexB = test.indexA = 30;
  test.placedOnSegment = 1;
  EXPECT_EQ(_KQCSearchDB_TestKeyPass(sdb(), a, l, NoKey(), &test), 0);
  test.placedOnSegment = 0;
  EXPECT_EQ(_KQCSearchDB_TestKeyPass(sdb(), a, l, NoKey(), &test), 1);
}

TEST_F(SearchDBTest, LetterMarksSetTheAllowance) {
  KQCSearchDB *s = sdb();
  s->allowancePerMark = 1.0f;
  const u8 three[] = {0, 1, 0, 2, 1, 0};
  _KQCSearchDB_SetLetterMarks(s, three, 6);
  EXPECT_EQ(s->letterMarkCount, 3);
  EXPECT_EQ(s->letterMarks[0], 1);
  EXPECT_EQ(s->letterMarks[1], 3);
  EXPECT_EQ(s->letterMarks[2], 4);
  EXPECT_EQ(s->letterMarks[3], -2);
  EXPECT_FLOAT_EQ(s->letterAllowance, s->letterAllowanceBase + 1.0f);
  _KQCSearchDB_SeekLetterMark(s, 3);
  EXPECT_EQ(s->markCursor, 1);
  _KQCSearchDB_SeekLetterMark(s, 9);
  EXPECT_EQ(s->markCursor, 3);

  const u8 two[] = {1, 0, 1};
  _KQCSearchDB_SetLetterMarks(s, two, 3);
  EXPECT_EQ(s->letterMarkCount, 2);
  EXPECT_EQ(s->letterMarks[2], -2);
  EXPECT_FLOAT_EQ(s->letterAllowance, s->letterAllowanceBase);
  EXPECT_EQ(s->markCursor, 0);

  // More marks than the list holds keep its end marker inside it.
  u8 many[40];
  for (u8 &m : many) m = 1;
  _KQCSearchDB_SetLetterMarks(s, many, 40);
  EXPECT_EQ(s->letterMarkCount, 15);
  EXPECT_EQ(s->letterMarks[15], -2);
}

TEST_F(SearchDBTest, VowelPairs) {
  KQCSearchDB *s = sdb();
  auto word = [&](const char16_t *letters) {
    i16 n = 0;
    for (; letters[n] != 0; ++n) {
      s->letterKey[n] = KeyOf(letters[n]);
      s->letterRepeat[n] = 0;
    }
    return n;
  };
  u8 prev = 9, next = 9, evaluated = 9;
  i16 n = word(u"beat");
  EXPECT_EQ(_KQCSearchDB_VowelPairCheck(s, 0, n, &prev, &next, &evaluated), 0);
  EXPECT_EQ(evaluated, 0);
  EXPECT_EQ(prev, 0);

  // Level mode 1 (tuned): two single vowels side by side.
  ASSERT_EQ(s->segmentMode, 1);
  EXPECT_EQ(_KQCSearchDB_VowelPairCheck(s, 2, n, &prev, &next, &evaluated), 1);  // e-a
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(prev, 1);
  EXPECT_EQ(next, 0);
  EXPECT_EQ(_KQCSearchDB_VowelPairCheck(s, 1, n, &prev, &next, &evaluated), 1);
  EXPECT_EQ(prev, 0);  // nothing before b
  EXPECT_EQ(next, 1);
  s->letterRepeat[2] = 1;  // "beaat": the a repeats
  EXPECT_EQ(_KQCSearchDB_VowelPairCheck(s, 2, n, &prev, &next, &evaluated), 0);
  n = word(u"bread");
  EXPECT_EQ(_KQCSearchDB_VowelPairCheck(s, 1, n, &prev, &next, &evaluated), 0);  // r is no vowel
  // Mode 2 pairs any single letters; mode 0 none.
  s->segmentMode = 2;
  EXPECT_EQ(_KQCSearchDB_VowelPairCheck(s, 2, n, &prev, &next, &evaluated), 1);
  s->segmentMode = 0;
  EXPECT_EQ(_KQCSearchDB_VowelPairCheck(s, 2, n, &prev, &next, &evaluated), 0);
  EXPECT_EQ(evaluated, 1);
}

}  // namespace
