// Arcs and symbols of a page: the point rules, the page limits, arc ids, committed arc
// records, symbol kinds, new symbols with their box indexes, and cancelling.
#include "hwr/hwr_fixture.h"

namespace {

struct Arcs : HwrTest {
  // Settings a test changes on the host have to be in place before this call, because the session
  // begins here.
  void Open() {
    Begin();
    ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  }
  // One arc of these points, committed; the commit answers status (the coding's).
  void Arc(i32 id, const std::vector<std::pair<i32, i32>> &points, int status = 0) {
    // A failed ASSERT in a helper returns from the helper only; the test itself goes on with its
    // next line.
    ASSERT_EQ(varnekCJKStartNewArc(session.s(), id), 0);
    for (const auto &p : points) ASSERT_EQ(varnekCJKAddPoint(session.s(), p.first, p.second, id), 0);
    ASSERT_EQ(varnekCJKCommitArc(session.s(), id), status);
  }
  // Lists the points of the whole page, not of one arc, as they are after the point rules.
  std::vector<std::pair<i32, i32>> Stored() {
    std::vector<std::pair<i32, i32>> points;
    for (i32 i = 0; i < session.work()->pagePoints; ++i)
      points.push_back({session.work()->points[i].x, session.work()->points[i].y});
    return points;
  }
};

using Points = std::vector<std::pair<i32, i32>>;

}  // namespace

TEST_F(Arcs, RepeatedPointsAreDroppedAndStraightRunsKeepTheirEnds) {
  // A middle point goes when the step after it has exactly the direction of the step before. For
  // (0,0), (2,2), (5,5) the steps are (2,2) and (3,3), with cross product 2 * 3 - 2 * 3 = 0, so
  // (2,2) is dropped. Ending at (5,4) gives 2 * 2 - 2 * 3 = -2 and it stays. A step straight back
  // also has product 0, but the turning point is kept.
  const struct {
    Points in, stored;
    int status = 0;
  } cases[] = {
      {{{0, 0}, {0, 0}, {0, 5}, {0, 9}}, {{0, 0}, {0, 9}}},
      {{{0, 0}, {0, 5}}, {{0, 0}, {0, 5}}},
      {{{0, 0}, {0, 5}, {0, 9}, {0, 12}}, {{0, 0}, {0, 12}}},
      {{{0, 9}, {0, 5}, {0, 1}}, {{0, 9}, {0, 1}}},
      {{{0, 0}, {0, 5}, {0, 2}}, {{0, 0}, {0, 5}, {0, 2}}},
      {{{0, 0}, {3, 0}, {7, 0}}, {{0, 0}, {7, 0}}},
      {{{0, 0}, {3, 0}, {1, 0}}, {{0, 0}, {3, 0}, {1, 0}}},
      {{{0, 0}, {2, 2}, {5, 5}}, {{0, 0}, {5, 5}}},
      {{{0, 0}, {2, -2}, {4, -4}}, {{0, 0}, {4, -4}}},
      {{{0, 0}, {2, 2}, {5, 4}}, {{0, 0}, {2, 2}, {5, 4}}},
      {{{0, 0}, {2, 2}, {1, 1}}, {{0, 0}, {2, 2}, {1, 1}}},
      {{{0, 0}, {0, 5}, {3, 5}}, {{0, 0}, {0, 5}, {3, 5}}},
      // Differences of 65,535 units: their products do not fit 32 bits. The arc is kept,
      // though it is too spread out to be coded.
      {{{-32768, -32768}, {32767, 32767}, {-32768, -32768}},
       {{-32768, -32768}, {32767, 32767}, {-32768, -32768}},
       18},
  };
  for (const auto &c : cases) {
    HwrSession fresh;
    // Gives every case an unused session block, so the stored points and arc 0 are those of this
    // case alone.
    std::swap(session.block, fresh.block);
    Open();
    Arc(0, c.in, c.status);
    EXPECT_EQ(Stored(), c.stored) << c.in[1].first << "," << c.in[1].second;
    EXPECT_EQ(session.work()->arcs[0].pointCount, (i32)c.stored.size());
  }
}

TEST_F(Arcs, SymbolsOfThreeArcsOrMoreInAHangulSessionKeepEveryPoint) {
  kv4hdb::Database db = SmallDatabase();
  // The small database gets a class with the Hangul bits before it is built, so that the selection
  // below has something to find.
  db.classes.push_back({kBitsHangul, 0});
  ExactImage hangul(Build(db));
  HostSettings korean(hangul);
  korean.Select({6040}, {18});
  ASSERT_EQ(varnekCJKBeginSession(session.s(), korean.get(), nullptr), 0);
  ASSERT_EQ(session.state()->sessionCategoryMask, kBitsHangul);
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  // The same four points leave only two in the first case of the point rules. The kind checked
  // below is the one in force after the commit, when the symbol has a single arc.
  Arc(0, {{0, 0}, {0, 0}, {0, 5}, {0, 9}});
  EXPECT_EQ(Stored(), (Points{{0, 0}, {0, 0}, {0, 5}, {0, 9}}));
  EXPECT_EQ(session.work()->symbolKind[0], HwrKindFewArcs);  // one arc, and no CJK bits
}

TEST_F(Arcs, SymbolKindsFollowTheArcCountAndTheCategories) {
  Open();
  // The limit lies between two and three arcs. Below it the CJK bits of the mask decide, from it
  // on the Hangul bits do; 0x3 has no CJK bits, so its two arcs get the plain kind.
  EXPECT_EQ(symbolKindFor(0x32F, 1), HwrKindFewArcsCjk);
  EXPECT_EQ(symbolKindFor(0x3, 2), HwrKindFewArcs);
  EXPECT_EQ(symbolKindFor(0x32F, 3), HwrKindManyArcs);
  EXPECT_EQ(symbolKindFor(kBitsHangul, 3), HwrKindManyArcsHangul);
  EXPECT_EQ(symbolKindFor(kBitsHangul, 2), HwrKindFewArcs);
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 0), 0);
  EXPECT_EQ(session.work()->symbolKind[0], HwrKindManyArcs);  // while an arc is open
  ASSERT_EQ(varnekCJKAddPoint(session.s(), 1, 1, 0), 0);
  ASSERT_EQ(varnekCJKCommitArc(session.s(), 0), 0);
  EXPECT_EQ(session.work()->symbolKind[0], HwrKindFewArcsCjk);
  Arc(1, {{2, 2}});
  Arc(2, {{3, 3}});
  EXPECT_EQ(session.work()->symbolKind[0], HwrKindManyArcs);
}

TEST_F(Arcs, ThePageHolds3500PointsAnd280Arcs) {
  Open();
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 0), 0);
  // The y values alternate between 0 and 1, so each step turns and the point rules drop nothing:
  // every call uses up one place on the page.
  for (i32 i = 0; i < HwrMaxPagePoints; ++i)
    ASSERT_EQ(varnekCJKAddPoint(session.s(), i, i % 2, 0), 0) << i;
  EXPECT_EQ(varnekCJKAddPoint(session.s(), 3500, 0, 0), 34);
  EXPECT_EQ(varnekCJKAddPoint(session.s(), 3499, 1, 0), 34);  // even one that would be dropped
  // The arc is committed, though a zigzag of 3,500 points codes to more than a shape holds.
  EXPECT_EQ(varnekCJKCommitArc(session.s(), 0), 41);
  EXPECT_EQ(session.work()->pagePoints, 3500);
  EXPECT_EQ(session.work()->committedArcs, 1);

  // Ending and beginning the addition again empties the page, so the ids and both limits start
  // from nothing.
  ASSERT_EQ(varnekCJKEndArcAddition(session.s()), 0);
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  for (i32 id = 0; id < HwrMaxPageArcs; ++id) {
    ASSERT_EQ(varnekCJKStartNewArc(session.s(), id), 0);
    ASSERT_EQ(varnekCJKAddPoint(session.s(), id, 0, id), 0);
    // With either status the arc has been committed, so the loop can go on; the arc count after it
    // confirms this.
    const int status = varnekCJKCommitArc(session.s(), id);
    ASSERT_TRUE(status == 0 || status == 41) << status;  // one symbol of 280 points is too long
  }
  EXPECT_EQ(varnekCJKStartNewArc(session.s(), 280), 34);
  EXPECT_EQ(session.work()->committedArcs, 280);
  // Each arc holds one point, so the arc and its first point have the same index.
  EXPECT_EQ(session.work()->arcs[279].firstPoint, 279u);
}

TEST_F(Arcs, ArcIdsMustNameTheOpenArc) {
  Open();
  EXPECT_EQ(varnekCJKAddPoint(session.s(), 1, 1, 0), 51);
  EXPECT_EQ(varnekCJKCommitArc(session.s(), 0), 51);
  EXPECT_EQ(varnekCJKCancelArc(session.s(), 0), 51);
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 7), 0);
  // A second arc can't start while one is open (52), whereas an id that doesn't name the open arc
  // gives 51.
  EXPECT_EQ(varnekCJKStartNewArc(session.s(), 8), 52);
  EXPECT_EQ(varnekCJKAddPoint(session.s(), 1, 1, 8), 51);
  // The refused commit leaves arc 7 open, and the same arc can take a point and be committed
  // below.
  EXPECT_EQ(varnekCJKCommitArc(session.s(), 7), 14);  // no points yet
  ASSERT_EQ(varnekCJKAddPoint(session.s(), 1, 1, 7), 0);
  EXPECT_EQ(varnekCJKCommitArc(session.s(), 8), 51);
  EXPECT_EQ(varnekCJKCommitArc(session.s(), 7), 0);
  EXPECT_EQ(varnekCJKCommitArc(session.s(), 7), 51);  // committed already
}

TEST_F(Arcs, CommittedArcsRecordTheirPointsAndTheSymbolsInkBox) {
  Open();
  Arc(0, {{10, 20}, {30, 25}});
  Arc(1, {{5, 40}, {12, 41}, {20, 60}});
  const VarnekArcWorkArea *work = session.work();
  EXPECT_EQ(work->arcs[0].pointCount, 2);
  EXPECT_EQ(work->arcs[0].firstPoint, 0u);
  EXPECT_EQ(work->arcs[1].pointCount, 3);
  EXPECT_EQ(work->arcs[1].firstPoint, 2u);
  EXPECT_EQ(work->symbols[0].arcCount, 2);
  // The next arc would begin after the 2 + 3 points stored so far.
  EXPECT_EQ(work->openArcFirstPoint, 5u);
  // The box spans both arcs of the symbol: x from 5 to 30 and y from 20 to 60. Its size is the
  // plain difference, 25 by 40, without adding one for the last unit.
  EXPECT_EQ(work->inkBoxes[0].x, 5);
  EXPECT_EQ(work->inkBoxes[0].y, 20);
  EXPECT_EQ(work->inkBoxes[0].width, 25);
  EXPECT_EQ(work->inkBoxes[0].height, 40);
  EXPECT_EQ(work->minInkHeight, 5);
}

TEST_F(Arcs, AWideBoxRaisesTheMinimumInkHeight) {
  host.box.width = 2000;
  Open();
  Arc(0, {{1, 1}});
  EXPECT_EQ(session.work()->minInkHeight, 10);
}

TEST_F(Arcs, ASymbolRecognisedEarlierIsRecognisedAgainWithItsNewArc) {
  Open();
  Arc(0, {{1, 1}});
  // Set by hand in place of a recognition run. The next commit adds to symbol 0, so that symbol
  // may no longer count as done.
  session.state()->recognisedSymbols = 1;
  Arc(1, {{2, 2}});
  EXPECT_EQ(session.state()->recognisedSymbols, 0);
}

TEST_F(Arcs, RotationRemovalStartsEachCommitFromThePointsAsWritten) {
  host.settings.maxRotation = 30;
  Open();
  // Strokes rightwards and downwards: the estimate leaves these points where they are.
  Arc(0, {{1, 1}, {5, 1}});
  Arc(1, {{2, 3}, {2, 8}});
  const VarnekArcWorkArea *work = session.work();
  // All four points of the page have their unrotated copy, not just those of the last arc.
  EXPECT_EQ(work->savedPoints, 4);
  for (i32 i = 0; i < 4; ++i) {
    EXPECT_EQ(work->unrotatedPoints[i].x, work->points[i].x);
    EXPECT_EQ(work->unrotatedPoints[i].y, work->points[i].y);
  }
  // Over both arcs x runs from 1 to 5 and y from 1 to 8.
  EXPECT_EQ(work->inkBoxes[0].width, 4);
  EXPECT_EQ(work->inkBoxes[0].height, 7);
}

TEST_F(Arcs, NewSymbolsNeedAnOpenArcAndAValidBox) {
  VarnekBox boxes[6];
  for (VarnekBox &box : boxes) box = {0, 0, 100, 100};
  host.settings.boxes = boxes;
  // Only indexes 0 to 2 are valid, though the array is longer: the check has to go by the count.
  host.settings.boxCount = 3;
  Open();
  VarnekArcWorkArea *work = session.work();
  EXPECT_EQ(varnekCJKStartNewSymbol(session.s(), 0), 27);
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 0), 0);
  EXPECT_EQ(varnekCJKStartNewSymbol(session.s(), 3), 126);  // the box count names no box
  EXPECT_EQ(varnekCJKStartNewSymbol(session.s(), 4), 126);
  // The first arc of the page starts symbol 0 in box 2.
  ASSERT_EQ(varnekCJKStartNewSymbol(session.s(), 2), 0);
  EXPECT_EQ(work->currentSymbol, 0);
  EXPECT_EQ(work->boxIndex[0], 2);
  ASSERT_EQ(varnekCJKAddPoint(session.s(), 1, 1, 0), 0);
  ASSERT_EQ(varnekCJKCommitArc(session.s(), 0), 0);

  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 1), 0);
  ASSERT_EQ(varnekCJKStartNewSymbol(session.s(), 1), 0);
  EXPECT_EQ(work->currentSymbol, 1);
  // The open arc becomes the first of symbol 1. It is counted there only once it is committed, so
  // the count is still 0.
  EXPECT_EQ(work->symbols[1].firstArc, 1u);
  EXPECT_EQ(work->symbols[1].arcCount, 0);
  ASSERT_EQ(varnekCJKAddPoint(session.s(), 2, 2, 1), 0);
  ASSERT_EQ(varnekCJKAddPoint(session.s(), 3, 9, 1), 0);
  // Cancelling the first arc of the new symbol goes back to the previous one.
  ASSERT_EQ(varnekCJKCancelArc(session.s(), 1), 0);
  EXPECT_EQ(work->currentSymbol, 0);
  // Both points of the cancelled arc are gone and only the point of arc 0 remains.
  EXPECT_EQ(work->pagePoints, 1);
  EXPECT_EQ(work->startedArcs, 1);
  EXPECT_EQ(work->boxIndex[1], 1);  // kept

  // Six symbols fit a page; a seventh does not.
  for (i32 s = 1; s < HwrMaxSymbols; ++s) {
    ASSERT_EQ(varnekCJKStartNewArc(session.s(), s), 0);
    ASSERT_EQ(varnekCJKStartNewSymbol(session.s(), 0), 0);
    ASSERT_EQ(varnekCJKAddPoint(session.s(), s, s, s), 0);
    ASSERT_EQ(varnekCJKCommitArc(session.s(), s), 0);
  }
  EXPECT_EQ(work->currentSymbol, 5);
  // The page can still open an arc here; it is the new symbol that is refused. Ids need not follow
  // on from each other.
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 9), 0);
  EXPECT_EQ(varnekCJKStartNewSymbol(session.s(), 0), 42);
}

TEST(BoxInUse, IsCopiedOrZeroWithoutBoxes) {
  const VarnekBox boxes[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  // Filled with 9 so that a field left unwritten would show.
  VarnekBox out = {9, 9, 9, 9};
  boxInUseAt(boxes, 1, &out);
  EXPECT_EQ(out.x, 5);
  // The width is the fourth value of a box's initialiser, not the third.
  EXPECT_EQ(out.width, 8);
  // Without boxes the index plays no part, and the zeros replace what the call before had written.
  boxInUseAt(nullptr, 1, &out);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.height, 0);
  // A null output is allowed; the call just has to return.
  boxInUseAt(boxes, 0, nullptr);
}

TEST_F(Arcs, FreeWritingTakesOnlyBoxIndexZero) {
  host.settings.writingMode = VarnekWritingFree;
  Open();
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 0), 0);
  // In this mode an index other than 0 is a bad argument (40), not a missing box (126). The arc
  // stays open, so the next call can still start the symbol.
  EXPECT_EQ(varnekCJKStartNewSymbol(session.s(), 1), 40);
  EXPECT_EQ(varnekCJKStartNewSymbol(session.s(), 0), 0);
}
