// Writing angle and rotation: directions and sines by table, signed angle differences,
// rotated point codes and ink boxes, the writing-angle estimate and the rotation hint.
#include <math.h>

#include "hwr/hwr_fixture.h"

namespace {

// Points of a page of arcs, in the layout the estimate reads.
struct PageInk {
  explicit PageInk(const Ink &ink) {
    for (const auto &arc : ink) {
      arcs.push_back({(i32)arc.size(), (u32)points.size()});
      for (const kv4hdb::InkPoint &p : arc) points.push_back({(i16)p.x, (i16)p.y});
    }
  }
  std::vector<VarnekPoint> points;
  std::vector<VarnekArcRecord> arcs;
  i32 histogram[HwrAngleHistogramWords];
};

// A grid of two horizontal and two vertical strokes, sampled every 10 units, turned by
// angle degrees (counter-clockwise on the screen) about (200, 200).
Ink TurnedGrid(double angle) {
  const double a = angle * M_PI / 180.0;
  auto turn = [a](double x, double y) {
    const double dx = x - 200, dy = y - 200;
    return kv4hdb::InkPoint{(i32)lround(200 + dx * cos(a) + dy * sin(a)),
                            (i32)lround(200 - dx * sin(a) + dy * cos(a))};
  };
  Ink ink;
  for (double y : {120.0, 280.0}) {
    std::vector<kv4hdb::InkPoint> arc;
    for (double x = 80; x <= 320; x += 10) arc.push_back(turn(x, y));
    ink.push_back(arc);
  }
  for (double x : {140.0, 260.0}) {
    std::vector<kv4hdb::InkPoint> arc;
    for (double y = 60; y <= 340; y += 10) arc.push_back(turn(x, y));
    ink.push_back(arc);
  }
  return ink;
}

}  // namespace

TEST(Angles, DirectionsRoundByTheTangentTable) {
  const struct {
    i32 dx, dy, degrees;
  } cases[] = {
      {1, -1, 45},  {-1, 0, 180}, {0, 5, 270}, {0, -5, 90},  {0, 0, 0},    {7, 0, 0},
      {-1, -1, 135}, {-1, 1, 225}, {1, 1, 315},
      {1000, -19, 2},  // 1.1 degrees
      {1000, -72, 5},  // 4.1 degrees
      {1000, 19, 358},
  };
  for (const auto &c : cases) EXPECT_EQ(directionDegrees(c.dx, c.dy), c.degrees) << c.dx << "," << c.dy;
}

TEST(Angles, SinesAndDifferences) {
  EXPECT_FLOAT_EQ(sinDegrees(30), 0.5f);
  EXPECT_FLOAT_EQ(sinDegrees(90), 1.0f);
  EXPECT_FLOAT_EQ(sinDegrees(150), 0.5f);
  EXPECT_FLOAT_EQ(sinDegrees(270), -1.0f);
  EXPECT_FLOAT_EQ(sinDegrees(-90), -1.0f);
  EXPECT_FLOAT_EQ(sinDegrees(450), 1.0f);
  EXPECT_FLOAT_EQ(sinDegrees(360), 0.0f);
  EXPECT_FLOAT_EQ(cosDegrees(60), 0.5f);
  EXPECT_FLOAT_EQ(cosDegrees(180), -1.0f);
  const struct {
    i32 a, b, difference;
  } cases[] = {{10, 350, 20}, {350, 10, -20}, {180, 0, 180}, {0, 180, -180}, {90, 45, 45}, {45, 90, -45}};
  for (const auto &c : cases) EXPECT_EQ(angleDifference(c.a, c.b), c.difference) << c.a << "," << c.b;
}

TEST(Angles, PointCodesTurnAboutTheirCentre) {
  for (i32 angle = 0; angle < 360; angle += 15) EXPECT_EQ(rotatePointCode(0x6A, angle, 0x6A), 0x6A);
  EXPECT_EQ(rotatePointCode(0x8C, 90, 0x88), 0xC8);  // (12, 8) about (8, 8)
  EXPECT_EQ(rotatePointCode(0x8C, 0, 0x88), 0x8C);
  EXPECT_EQ(rotatePointCode(0x8F, 180, 0x80), 0x80);  // x of -14.5 is clamped to 0
  EXPECT_EQ(rotatePointCode(0x80, 180, 0x8F), 0x8F);  // and 30.5 to 15
}

TEST(Angles, AlignmentCostStopsAtItsBound) {
  i32 histogram[HwrAngleHistogramWords] = {};
  histogram[0] = 10;
  histogram[30] = 2;
  EXPECT_FLOAT_EQ(axisAlignmentCost(0, histogram, 1e30f), 2.0f * 30 * 30);
  EXPECT_FLOAT_EQ(axisAlignmentCost(30, histogram, 1e30f), 10.0f * 30 * 30);
  EXPECT_FLOAT_EQ(axisAlignmentCost(30, histogram, 100.0f), 10.0f * 30 * 30);  // over the bound
  histogram[270] = 4;  // a downward stroke lies on the second axis
  EXPECT_FLOAT_EQ(axisAlignmentCost(0, histogram, 1e30f), 2.0f * 30 * 30);
}

TEST(WritingAngle, UprightWritingIsLeftAsItIs) {
  // Downward strokes, and a single point. (Rightward strokes measure 1 or 2 degrees: the
  // first window of the peak search starts at bin 0, so a peak there is centred on bin 2.)
  for (const Ink &ink : {Ink{{{40, 40}}}, Ink{{{0, 0}, {0, 100}}, {{50, 0}, {50, 90}}},
                         Ink{{{10, 10}, {10, 10}}}}) {
    PageInk page(ink);
    const std::vector<VarnekPoint> before = page.points;
    VarnekPoint centroid;
    EXPECT_EQ(estimateWritingAngle(page.points.data(), page.arcs.data(), (i32)page.arcs.size(),
                                   page.histogram, &centroid),
              0);
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(page.points[i].x, before[i].x);
      EXPECT_EQ(page.points[i].y, before[i].y);
    }
  }
  PageInk page(TurnedGrid(0));
  EXPECT_EQ(estimateWritingAngle(page.points.data(), nullptr, 4, page.histogram, nullptr), 0);
  EXPECT_EQ(estimateWritingAngle(page.points.data(), page.arcs.data(), 4, nullptr, nullptr), 0);
}

TEST(WritingAngle, ATurnedSampleIsSetUpright) {
  for (double angle : {30.0, 15.0, 340.0}) {
    PageInk page(TurnedGrid(angle));
    VarnekPoint centroid;
    const i32 r = estimateWritingAngle(page.points.data(), page.arcs.data(), (i32)page.arcs.size(),
                                       page.histogram, &centroid);
    EXPECT_LE(std::abs(angleDifference(r, (i32)angle)), 2) << angle;
    EXPECT_NEAR(centroid.x, 200, 2);
    EXPECT_NEAR(centroid.y, 200, 2);
    // The horizontal strokes run level again, the vertical ones plumb.
    for (size_t a = 0; a < page.arcs.size(); ++a) {
      const VarnekPoint &first = page.points[page.arcs[a].firstPoint];
      const VarnekPoint &last = page.points[page.arcs[a].firstPoint + page.arcs[a].pointCount - 1];
      const i32 across = a < 2 ? last.y - first.y : last.x - first.x;
      EXPECT_LE(std::abs(across), 10) << angle << " arc " << a;
    }
  }
}

using RotatedInk = HwrTest;

TEST_F(RotatedInk, InkBoxesTurnAboutTheirCentre) {
  Begin();
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  DrawSymbol(session.s(), {{{0, 0}, {100, 0}}});
  VarnekBox box;
  symbolInkBox(session.work(), 0, nullptr, 0, &box);
  EXPECT_EQ(box.width, 100);
  EXPECT_EQ(box.height, 0);
  const HwrCentre centre = {50, 0};
  symbolInkBox(session.work(), 0, &centre, 90, &box);
  EXPECT_EQ(box.width, 0);
  EXPECT_EQ(box.x, 50);
  EXPECT_EQ(box.y, -49);  // -49.5 truncates towards zero
  EXPECT_EQ(box.height, 99);
  symbolInkBox(session.work(), 0, &centre, 360, &box);  // a whole turn is no turn
  EXPECT_EQ(box.width, 100);
}

TEST_F(RotatedInk, TheRotationHintComesFromThePrototypesMeanAngle) {
  kv4hdb::Database db = SmallDatabase();
  db.prototypes[0].derotationMean = 255 * 40 / 360 + 1;  // 40 degrees
  db.prototypes[1].derotationMean = 3;                   // 4 degrees
  ExactImage turned(Build(db));
  HostSettings settings(turned);
  settings.settings.maxRotation = 30;
  ASSERT_EQ(varnekCJKBeginSession(session.s(), settings.get(), nullptr), 0);
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  VarnekRecognizerState *state = session.state();
  state->pageStartAngle = 12;
  state->recognisedSymbols = 1;
  session.work()->rotationMeasures[0] = 5;
  VarnekStringCandidate list[3] = {};
  for (i32 i = 0; i < 3; ++i) list[i].length = 1;
  list[0].prototypes[0] = 0;  // 40 - 5 = 35, held to the 30 allowed
  list[1].prototypes[0] = 1;  // 4 - 5 = -1: small turns count as none
  list[2].prototypes[0] = 4;  // '.' has the small-mark attribute
  EXPECT_EQ(candidateRotationHint(state, list, 0), 30);
  EXPECT_EQ(candidateRotationHint(state, list, 1), 0);
  EXPECT_EQ(candidateRotationHint(state, list, 2), 12);
  EXPECT_EQ(candidateRotationHint(state, list, -1), 12);
  session.work()->rotationMeasures[0] = 60;
  EXPECT_EQ(candidateRotationHint(state, list, 0), -20);
}

TEST_F(RotatedInk, RotationRemovalTurnsTheEnginesCopyOfThePoints) {
  host.settings.maxRotation = 45;
  Begin();
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  const Ink ink = TurnedGrid(30);
  DrawSymbol(session.s(), ink);
  const VarnekArcWorkArea *work = session.work();
  EXPECT_LE(std::abs(angleDifference(work->rotationMeasures[0], 30)), 2);
  // The points as written stay in their own copy; the working points stand upright.
  EXPECT_EQ(work->unrotatedPoints[0].x, ink[0][0].x);
  EXPECT_EQ(work->unrotatedPoints[0].y, ink[0][0].y);
  const VarnekArcRecord &bar = work->arcs[0];
  EXPECT_LE(std::abs(work->points[bar.firstPoint + bar.pointCount - 1].y - work->points[bar.firstPoint].y), 10);
  EXPECT_GT(std::abs(work->unrotatedPoints[bar.firstPoint + bar.pointCount - 1].y -
                     work->unrotatedPoints[bar.firstPoint].y),
            100);
}
