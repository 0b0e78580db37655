// Tests of the trace geometry: the distance family and its scales, the row-aware distance,
// direction codes, normalisation, the signed turn and the segment crossing codes.
#include <gtest/gtest.h>

#include "trace/kq_geometry.h"

namespace {

KQPoint P(i16 x, i16 y) { return KQPoint{x, y}; }

KQKeyMetrics Metrics() {
  KQKeyMetrics m = {};
  m.keyWidth8 = 192;
  m.halfKeyHeight = 20;
  m.lowerBandY = 100;
  m.keyboardHeight = 120;
  return m;
}

TEST(TraceGeometry, DistancesInTheirScales) {
  const KQPoint o = P(0, 0);
  const KQPoint a = P(3, 4);
  const KQPoint down = P(0, 7);
  const KQPoint far = P(9000, 0);
  const KQPoint five = P(5, 0);
  EXPECT_EQ(_KQPoint_distance(&o, &a), 5);
  EXPECT_EQ(_KQPoint_distance(&o, &down), 7);
  EXPECT_EQ(_KQPoint_distance(&a, &a), 0);
  EXPECT_EQ(_KQPoint_distanceS16(&a, &o), 5);
  EXPECT_EQ(_KQPoint_distance8(&a, &a), 1);  // equal points are one eighth apart
  EXPECT_EQ(_KQPoint_distance8(&o, &down), 56);
  EXPECT_EQ(_KQPoint_distance8(&o, &far), 65535);
  EXPECT_EQ(_KQPoint_distance2048(&o, &five), 10240u);
  EXPECT_EQ(_KQPoint_distance2048Of(o, five), 10240u);
  EXPECT_EQ(_KQ_distance8FromDeltas(0, 0), 1);
  EXPECT_DOUBLE_EQ(_KQPoint_distanceF(&o, &down), 7.0);
  EXPECT_DOUBLE_EQ(_KQPoint_distanceF(&o, &o), 0.0);
  EXPECT_NEAR(_KQPoint_distanceF(&o, &a), 5.0, 0.05);
}

TEST(TraceGeometry, DiagonalsStayCloseToTheEuclideanDistance) {
  const KQPoint o = P(0, 0);
  for (i16 lo = 1; lo <= 100; lo += 11) {
    const KQPoint p = P(100, lo);
    const double exact = __builtin_sqrt(100.0 * 100.0 + (double)lo * lo);
    EXPECT_NEAR(_KQPoint_distance(&o, &p), exact, 1.0) << lo;
    EXPECT_NEAR(_KQPoint_distance2048(&o, &p) / 2048.0, exact, 0.6) << lo;
    EXPECT_NEAR(_KQPoint_distanceF(&o, &p), exact, 0.6) << lo;
  }
}

TEST(TraceGeometry, RowDistanceWeighsVerticalStepsByBand) {
  const KQKeyMetrics m = Metrics();
  struct Case {
    KQPoint a, b;
    u16 expected;
  } cases[] = {
      {P(0, 10), P(0, 20), 80},    // both in the top half row: as it is
      {P(0, 30), P(0, 60), 480},   // across the rows: doubled
      {P(0, 110), P(0, 130), 80},  // bottom band: the part below the edge does not count
      {P(0, 125), P(0, 100), 160},  // the first point below the edge
      {P(0, 125), P(0, 130), 1},   // wholly below the edge: no vertical part left
      {P(40, 0), P(0, 0), 320},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(_KQPoint_rowDistance8(&m, &c.a, &c.b), c.expected) << c.a.y << " " << c.b.y;
  }
}

TEST(TraceGeometry, DirectionCodesBySector) {
  struct Case {
    i16 x, y;
    u8 code;
  } cases[] = {
      {-1, -2, 5}, {-2, -1, 4}, {-1, 2, 2}, {-2, 1, 3}, {1, -2, 6}, {2, -1, 7},
      {1, 2, 1},   {2, 1, 0},   {0, 0, 0},  {0, 5, 1},  {3, 3, 0},  {-3, 0, 3},
  };
  for (const Case &c : cases) {
    KQVector v{c.x, c.y, 0, 99};
    _KQVector_SetDirection(&v);
    EXPECT_EQ(v.direction, c.code) << c.x << "," << c.y;
  }
}

TEST(TraceGeometry, VectorsFromPointsAreNormalised) {
  const KQPoint o = P(10, 10);
  const KQPoint right = P(40, 10);
  const KQPoint left = P(-20, 10);
  KQVector v = _KQVector_MakeFromPoints(&o, &right);
  EXPECT_EQ(v.x, 115);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.length, 30);
  EXPECT_EQ(v.direction, 0);
  _KQVector_FromPoints(&v, &o, &left);
  EXPECT_EQ(v.x, -115);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.length, 30);
  EXPECT_EQ(v.direction, 3);
  _KQVector_FromPoints(&v, &o, &o);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.length, 0);
}

TEST(TraceGeometry, SignedTurnFollowsTheSideOfTheTurn) {
  const KQPoint o = P(0, 0);
  const KQPoint east = P(100, 0);
  const KQPoint upRight = P(100, -30);   // code 7: one sector before code 0
  const KQPoint downRight = P(100, 30);  // code 0, turned toward +y
  const KQPoint down = P(30, 100);       // code 1
  const KQVector u = _KQVector_MakeFromPoints(&o, &east);
  const KQVector same = u;
  const KQVector before = _KQVector_MakeFromPoints(&o, &upRight);
  const KQVector along = _KQVector_MakeFromPoints(&o, &downRight);
  const KQVector after = _KQVector_MakeFromPoints(&o, &down);
  EXPECT_EQ(_KQVector_SignedTurn(&u, &same), 0);
  EXPECT_GT(_KQVector_SignedTurn(&u, &before), 0);
  EXPECT_LT(_KQVector_SignedTurn(&u, &after), 0);
  // Same sector: the sign follows x.
  EXPECT_LT(_KQVector_SignedTurn(&u, &along), 0);
  EXPECT_GT(_KQVector_SignedTurn(&along, &u), 0);
}

TEST(TraceGeometry, ExportedVectorHelpersDescribeTheirResult) {
  const KQVector v{-30, 40, 7, 2};
  const KQVector neg = _KQVector_Sub(&v);
  EXPECT_EQ(neg.x, 30);
  EXPECT_EQ(neg.y, -40);
  EXPECT_EQ(neg.length, 50);
  EXPECT_EQ(neg.direction, 6);
  const KQVector half = _KQVector_Div_SB2(&v, 4);
  EXPECT_EQ(half.x, -7);  // truncated toward zero
  EXPECT_EQ(half.y, 10);
  EXPECT_EQ(half.length, 12);
}

struct CrossCase {
  const char *name;
  KQPoint a1, a2, b1, b2;
  i16 code;
  KQPoint at;
};

TEST(TraceGeometry, IntersectionCodes) {
  const KQKeyMetrics m = Metrics();
  const CrossCase cases[] = {
      {"straight path", P(0, 0), P(10, 0), P(20, 0), P(30, 0), 0, P(0, 0)},
      {"parallel after a bend", P(0, 0), P(100, 0), P(100, 50), P(0, 50), 0, P(0, 0)},
      {"crossing", P(0, 0), P(100, 100), P(100, 0), P(0, 100), 5, P(50, 50)},
      {"on a, b moving away", P(0, 0), P(100, 0), P(50, 100), P(50, 200), 3, P(50, 0)},
      {"on a, b coming closer", P(0, 0), P(100, 0), P(50, 200), P(50, 100), 4, P(50, 0)},
      {"on b, a moving away", P(50, 100), P(50, 200), P(0, 0), P(100, 0), 1, P(50, 0)},
      {"on b, a coming closer", P(50, 200), P(50, 100), P(0, 0), P(100, 0), 2, P(50, 0)},
      // Lines that meet far beyond the 16-bit range: the point stops at its edge.
      {"far off", P(0, 0), P(100, 0), P(0, 3000), P(30000, 3001), 0, P(-32768, 0)},
  };
  for (const CrossCase &c : cases) {
    KQPoint p = P(7, 7);
    EXPECT_EQ(_KQPoint_intersectionPoint(&m, &p, &c.a1, &c.a2, &c.b1, &c.b2), c.code) << c.name;
    EXPECT_EQ(p.x, c.at.x) << c.name;
    EXPECT_EQ(p.y, c.at.y) << c.name;
  }
}

TEST(TraceGeometry, IntersectionNearAnEndCountsWithinAKeyWidth) {
  const KQKeyMetrics m = Metrics();
  // b stops 10 units short of a's line: a crossing on b needs both of b's ends within a
  // key width (192 eighths) of the point.
  const KQPoint a1 = P(0, 0), a2 = P(100, 0), b1 = P(50, 100), b2 = P(50, 10);
  KQPoint p;
  EXPECT_EQ(_KQPoint_intersectionPoint(&m, &p, &a1, &a2, &b1, &b2), 4);
  const KQKeyMetrics wide = [] {
    KQKeyMetrics w = Metrics();
    w.keyWidth8 = 800;
    return w;
  }();
  EXPECT_EQ(_KQPoint_intersectionPoint(&wide, &p, &a1, &a2, &b1, &b2), 5);
}

TEST(TraceGeometry, PointHelpers) {
  KQPoint p;
  _KQPoint_Set(&p, 3, -4);
  const KQPoint q = _KQPoint_MakeS8(-1, 2);
  const KQPoint sum = _KQPoint_Add(&p, &q);
  EXPECT_EQ(sum.x, 2);
  EXPECT_EQ(sum.y, -2);
  _KQPoint_SetS8(&p, -128, 127);
  EXPECT_EQ(p.x, -128);
  EXPECT_EQ(p.y, 127);
  const KQPoint wrap = _KQPoint_Make(32767, 0);
  const KQPoint one = _KQPoint_Make(1, 0);
  EXPECT_EQ(_KQPoint_Add(&wrap, &one).x, -32768);
  EXPECT_TRUE(_KQPoint_Equal(&one, &one));
  _KQPoint_SetZero(&p);
  EXPECT_FALSE(_KQPoint_Equal(&p, &one));
}

}  // namespace
