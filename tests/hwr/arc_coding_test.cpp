// Arc coding and coded shapes: the grid codes of a dot, point thinning, lead-in removal, the
// clean-up of both styles, the coder's errors, the shape reader and prototype loading.
#include "hwr/hwr_fixture.h"

namespace {

// An arc work area outside a session, its arcs filled without the point rules.
struct Coder {
  Coder() : work(new VarnekArcWorkArea), buffer(new VarnekCandidateBuffer) {
    setUpCodingArea(work.get(), buffer.get());
  }
  void Add(const Ink &ink) {
    for (const auto &arc : ink) {
      VarnekArcRecord &record = work->arcs[work->committedArcs++];
      record.firstPoint = (u32)work->pagePoints;
      record.pointCount = (i32)arc.size();
      for (const kv4hdb::InkPoint &p : arc) work->points[work->pagePoints++] = {(i16)p.x, (i16)p.y};
    }
  }
  int Code(i32 mode) {
    return codeSymbolShape(work->shape, work->arcs, work->committedArcs, mode, work.get());
  }
  Strokes Coded() const {
    Strokes strokes;
    VarnekShapeReader reader;
    for (beginShapeReader(work->shape->shape, &reader, nullptr); reader.stroke != nullptr;
         nextShapeStroke(&reader, nullptr))
      strokes.emplace_back(reader.stroke + 1, reader.stroke + 1 + reader.stroke[0]);
    return strokes;
  }
  // The kept points that the coder listed for its first arc.
  i32 KeptOfFirstArc() const { return buffer->coding.points[0]; }
  std::unique_ptr<VarnekArcWorkArea> work;
  std::unique_ptr<VarnekCandidateBuffer> buffer;
};

std::vector<kv4hdb::InkPoint> Line(i32 x0, i32 y0, i32 x1, i32 y1, i32 points) {
  std::vector<kv4hdb::InkPoint> line;
  for (i32 i = 0; i < points; ++i)
    line.push_back({x0 + (x1 - x0) * i / (points - 1), y0 + (y1 - y0) * i / (points - 1)});
  return line;
}

}  // namespace

TEST(ArcCoding, ADotCodesAsTheGridCentreInEveryMode) {
  for (i32 mode : {HwrModeSimplify, HwrModeSmooth, HwrModeRawStyle}) {
    Coder coder;
    coder.Add({{{120, 45}}});
    ASSERT_EQ(coder.Code(mode), 0) << mode;
    EXPECT_EQ(coder.Coded(), (Strokes{{0x88}})) << mode;
    EXPECT_EQ(coder.work->shape->pointCount, 1);
    EXPECT_EQ(coder.work->codedInput[0], 3);  // the shape ends after its count and code
    EXPECT_EQ(coder.work->codedInput[3], 0);
    EXPECT_EQ(coder.work->shape->styleFlags, mode == HwrModeRawStyle ? HwrRawStyle : 0);
  }
  // A short CJK symbol is coded again point by point.
  Coder coder;
  coder.Add({{{120, 45}}});
  ASSERT_EQ(codeSymbolArcs(coder.work->shape, 1, coder.work->arcs, HwrKindFewArcsCjk, coder.work.get()), 0);
  EXPECT_EQ(coder.work->shape->styleFlags, HwrRawStyle);
  EXPECT_EQ(coder.Coded(), (Strokes{{0x88}}));
}

TEST(ArcCoding, RawStyleThinsLongSymbols) {
  const struct {
    i32 points, kept, step;
  } cases[] = {{122, 122, 1}, {123, 62, 2}, {245, 123, 2}, {246, 62, 4}};
  for (const auto &c : cases) {
    Coder coder;
    coder.Add({Line(0, 0, 3 * (c.points - 1), 0, c.points)});
    coder.Code(HwrModeRawStyle);
    EXPECT_EQ(coder.KeptOfFirstArc(), c.kept) << c.points;
    // Starting with the first point: the second kept one is point step.
    EXPECT_EQ(coder.buffer->coding.points[1], 0);
    EXPECT_EQ(coder.buffer->coding.points[3], coder.work->points[c.step].x) << c.points;
  }
}

TEST(ArcCoding, SimplificationDropsTheLeadIn) {
  // Steps going up steeply or up and to the left are the pen coming down.
  Coder lead;
  lead.Add({{{10, 100}, {5, 80}, {0, 60}, {50, 60}, {100, 60}}});
  ASSERT_EQ(lead.Code(HwrModeSimplify), 0);
  EXPECT_EQ(lead.KeptOfFirstArc(), 2);
  EXPECT_EQ(lead.buffer->coding.points[1], 0);
  EXPECT_EQ(lead.buffer->coding.points[2], 60);
  // Straight upwards: only the last point is left.
  Coder up;
  up.Add({{{0, 100}, {0, 50}, {0, 0}}});
  ASSERT_EQ(up.Code(HwrModeSimplify), 0);
  EXPECT_EQ(up.KeptOfFirstArc(), 1);
  EXPECT_EQ(up.buffer->coding.points[2], 0);
  EXPECT_EQ(up.Coded(), (Strokes{{0x88}}));
}

TEST(ArcCoding, SimplificationKeepsCornersAndShortensAnEndFlick) {
  // Down, then a flick up and right: the corner is kept, and the flick's last code, 5 rows
  // above the corner and 2 columns right, ends 3 rows above it 1 column right.
  Coder coder;
  coder.Add({{{0, 0}, {0, 250}, {0, 500}, {0, 750}, {0, 1000}, {75, 720}, {150, 440}}});
  ASSERT_EQ(coder.Code(HwrModeSimplify), 0);
  EXPECT_EQ(coder.KeptOfFirstArc(), 3);
  EXPECT_EQ(coder.Coded(), (Strokes{{0x37, 0xC7, 0x98}}));
}

TEST(ArcCoding, RawStyleFillsLongStraightGaps) {
  // A vertical stroke of 1,400 units sets the scale. Rows apart by 10 cells get codes 3, 6
  // and 8 cells on, 4 cells apart one at 2; the vertical gap of 9 gets two.
  Coder ten;
  ten.Add({{{-650, 0}, {750, 0}}, {{-50, -700}, {-50, 700}}});
  ASSERT_EQ(ten.Code(HwrModeRawStyle), 0);
  EXPECT_EQ(ten.Coded(), (Strokes{{0x83, 0x86, 0x89, 0x8B, 0x8D}, {0x37, 0x67, 0x97, 0xC7}}));
  Coder four;
  four.Add({{{-350, 0}, {200, 0}}, {{75, -700}, {75, 700}}});
  ASSERT_EQ(four.Code(HwrModeRawStyle), 0);
  EXPECT_EQ(four.Coded(), (Strokes{{0x85, 0x87, 0x89}, {0x38, 0x68, 0x98, 0xC8}}));
  EXPECT_EQ(four.work->shape->pointCount, 7);
  EXPECT_EQ(four.work->shape->strokeCount, 2);
}

TEST(ArcCoding, RawStyleMergesCodesNearTheirAnchor) {
  // 60 samples of a row code into neighbouring cells: an anchor stays once the next code
  // is 2 cells away, and the stroke's last code ends it in place of the last anchor.
  Coder coder;
  coder.Add({Line(0, 0, 600, 0, 60), {{300, -300}, {300, 300}}});
  ASSERT_EQ(coder.Code(HwrModeRawStyle), 0);
  EXPECT_EQ(coder.Coded(), (Strokes{{0x81, 0x83, 0x85, 0x87, 0x89, 0x8B, 0x8E},
                                    {0x18, 0x48, 0x78, 0xA8, 0xC8, 0xE8}}));
}

TEST(ArcCoding, RefusesWhatItCannotCode) {
  Coder none;
  EXPECT_EQ(codeSymbolShape(none.work->shape, nullptr, 1, HwrModeSimplify, none.work.get()), 7);
  EXPECT_EQ(none.Code(HwrModeSimplify), 16);

  Coder empty;
  empty.Add({{{1, 1}}});
  empty.work->arcs[0].pointCount = 0;
  EXPECT_EQ(empty.Code(HwrModeSimplify), 14);
  empty.work->arcs[0] = {3, HwrMaxPagePoints - 1};  // its points would lie past the page
  EXPECT_EQ(empty.Code(HwrModeSimplify), 8);

  Coder spread;
  spread.Add({{{-32768, -32768}, {32767, 32767}}});
  EXPECT_EQ(spread.Code(HwrModeRawStyle), 18);
  EXPECT_EQ(spread.work->shape->shape, nullptr);  // a failed coding leaves the record empty
  EXPECT_EQ(spread.work->shape->strokeCount, 0);

  Coder zigzag;
  std::vector<kv4hdb::InkPoint> points;
  const i32 ramp[4] = {0, 500, 1000, 500};
  for (i32 i = 0; i < 300; ++i) points.push_back({i * 10, ramp[i % 4]});
  zigzag.Add({points});
  EXPECT_EQ(zigzag.Code(HwrModeSimplify), 41);  // more than 120 kept points
  Coder many;
  Ink dots;
  for (i32 i = 0; i < 130; ++i) dots.push_back({{i * 37 % 500, i * 53 % 500}});
  many.Add(dots);
  EXPECT_EQ(many.Code(HwrModeSimplify), 41);  // 130 one-point strokes: L would pass 254
}

TEST(SquaredGridDistance, ReadsDifferencesAsRowsAndColumns) {
  const u8 expected[16] = {0, 1, 4, 9, 16, 25, 36, 49, 64, 50, 37, 26, 17, 10, 5, 2};
  for (u32 v = 0; v < 16; ++v) EXPECT_EQ(gridDistanceAt(v), expected[v]) << v;
  EXPECT_EQ(squaredGridDistance(0x00, 0xFF), 255);  // 15 rows and columns, capped
  EXPECT_EQ(squaredGridDistance(0x35, 0x13), 8);
  EXPECT_EQ(squaredGridDistance(0x13, 0x35), 8);
}

TEST(SplitPoints, AChordWithAFarPointSplitsThereAndAStraightOneNowhere) {
  const VarnekPoint corner[] = {{0, 0}, {0, 50}, {0, 100}, {50, 100}, {100, 100}};
  EXPECT_EQ(findSplitPoint(corner, 0, 4, 5, false, 5), 2);
  const VarnekPoint straight[] = {{0, 0}, {10, 1}, {20, 0}, {30, 1}, {40, 0}};
  EXPECT_EQ(findSplitPoint(straight, 0, 4, 5, false, 5), 0);
  EXPECT_EQ(findSplitPoint(corner, 0, 2, 5, false, 5), 0);  // fewer than 3 steps
  // A sharp turn whose points stay near the chord: the corner search finds it.
  const VarnekPoint hook[] = {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {250, 0}, {200, 0}};
  EXPECT_EQ(findSplitPoint(hook, 0, 5, 6, false, 5), 3);
}

using CodedShapes = HwrTest;

TEST_F(CodedShapes, ThePrototypeReaderExpandsComponents) {
  Begin();
  VarnekRecognizerState *state = session.state();
  VarnekShapeRecord record = {};
  loadPrototype(state, &record, 2);  // 十: a stroke and the cross component
  EXPECT_EQ(record.character, 0x5341);
  EXPECT_EQ(record.strokeCount, 2);  // the component's first alternative only
  EXPECT_EQ(record.pointCount, 5);
  EXPECT_EQ(record.sumX, 1 + 14 + 8 + 8 + 8);
  EXPECT_EQ(record.sumY, 8 + 8 + 1 + 8 + 15);
  EXPECT_EQ(record.styleFlags, 15);
  EXPECT_EQ(record.prototypeIndex, 2u);

  i32 count;
  u8 first;
  VarnekShapeReader reader;
  beginShapeStrokeReader(&reader, record.shape, &state->db, &count, &first);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(first, 0x81);
  nextShapeStroke(&reader, &state->db);
  ASSERT_NE(reader.stroke, nullptr);
  EXPECT_EQ(reader.stroke[1], 0x18);  // inside the component
  nextShapeStroke(&reader, &state->db);
  EXPECT_EQ(reader.stroke, nullptr);

  loadPrototype(state, &record, 3);  // 'a': size class 5, raw style
  EXPECT_EQ(record.boxClass, 5u);
  EXPECT_EQ(record.styleFlags, 0x10);
  EXPECT_EQ(record.pointCount, 5);
}

TEST_F(CodedShapes, MeasuresCountEveryCodesNibbles) {
  Begin();
  // Plain shapes, with codes and count bytes whose nibbles would blur if summed as bytes.
  std::vector<u8> full(120, 0xFF), mixed;
  for (i32 i = 0; i < 40; ++i) mixed.push_back((u8)(i * 37 + 11));
  const Strokes shapes[] = {
      {{0x88}},
      {{0x0F, 0xF0}, {0xFF}, {0x00, 0x01, 0x10}},
      {full},
      {full, {0xF1, 0x1F}},
      {mixed, {0x7F}, mixed},
  };
  for (const Strokes &strokes : shapes) {
    i32 points = 0, sumX = 0, sumY = 0;
    for (const auto &stroke : strokes) {
      for (u8 code : stroke) ++points, sumX += code & 15, sumY += code >> 4;
    }
    CodedInput input(strokes);
    EXPECT_EQ(input.record.strokeCount, (i32)strokes.size());
    EXPECT_EQ(input.record.pointCount, points);
    EXPECT_EQ(input.record.sumX, sumX);
    EXPECT_EQ(input.record.sumY, sumY);
    EXPECT_EQ(shapeStrokeCount(input.record.shape, nullptr), (i32)strokes.size());
  }
  // A prototype's strokes are counted as measureShape counts them: components expanded.
  VarnekShapeRecord record = {};
  loadPrototype(session.state(), &record, 2);
  EXPECT_EQ(shapeStrokeCount(prototypeShape(&session.state()->db, 2), &session.state()->db), record.strokeCount);
  EXPECT_EQ(shapeStrokeCount(nullptr, nullptr), 0);
}

TEST_F(CodedShapes, SymbolShapesRecodeTheSymbolAsked) {
  Begin();
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  VarnekArcWorkArea *work = session.work();
  DrawSymbol(session.s(), {{{10, 10}, {200, 10}}});
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 1), 0);
  ASSERT_EQ(varnekCJKStartNewSymbol(session.s(), 0), 0);
  ASSERT_EQ(varnekCJKAddPoint(session.s(), 50, 10, 1), 0);
  ASSERT_EQ(varnekCJKAddPoint(session.s(), 50, 200, 1), 0);
  ASSERT_EQ(varnekCJKCommitArc(session.s(), 1), 0);
  ASSERT_EQ(work->currentSymbol, 1);
  EXPECT_EQ(symbolShape(work, 2), nullptr);

  VarnekShapeRecord *shape = symbolShape(work, 0);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->arcs, &work->arcs[0]);
  const std::vector<u8> horizontal(shape->shape + 1, shape->shape + 1 + shape->shape[0]);
  // The record now describes symbol 0; asking for the current symbol codes it again.
  shape = symbolShape(work, 1);
  EXPECT_EQ(shape->arcs, &work->arcs[1]);
  const std::vector<u8> vertical(shape->shape + 1, shape->shape + 1 + shape->shape[0]);
  EXPECT_NE(horizontal, vertical);
}
