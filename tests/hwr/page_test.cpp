// Pages: opening and closing a page with what each resets, the calls that need an open
// page, and the instant gesture query.
#include "hwr/hwr_fixture.h"

using Page = HwrTest;

// Checks which calls a session accepts with its page open or closed, and what opening and closing
// a page do to the recognizer's state and the arc work area. A second opening gives 113, closing
// without an open page 114, and arc calls without one 111. The last test writes marker values
// straight into the state, so that a copy or a reset shows in the fields afterwards.
TEST_F(Page, OpensOnceAndClosesOnce) {
  Begin();
  EXPECT_EQ(varnekCJKEndArcAddition(session.s()), 114);
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  EXPECT_EQ(varnekCJKBeginArcAddition(session.s()), 113);
  ASSERT_EQ(varnekCJKEndArcAddition(session.s()), 0);
  EXPECT_EQ(varnekCJKEndArcAddition(session.s()), 114);
  EXPECT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  EXPECT_EQ(varnekCJKBeginArcAddition(nullptr), 2);
  EXPECT_EQ(varnekCJKEndArcAddition(nullptr), 2);
}

TEST_F(Page, ArcCallsNeedAnOpenPage) {
  Begin();
  // Starts at 9 so that the final 0 must have been written by the call.
  i32 gesture = 9;
  const int settings = 0;
  EXPECT_EQ(varnekCJKStartNewArc(session.s(), 0), 111);
  EXPECT_EQ(varnekCJKAddPoint(session.s(), 1, 2, 0), 111);
  EXPECT_EQ(varnekCJKCommitArc(session.s(), 0), 111);
  EXPECT_EQ(varnekCJKCancelArc(session.s(), 0), 111);
  EXPECT_EQ(varnekCJKStartNewSymbol(session.s(), 0), 111);
  // The missing output pointer is reported even though no page is open, so it is checked before
  // the page.
  EXPECT_EQ(varnekCJKIndicateInstantGesture(session.s(), nullptr, &settings), 10);
  EXPECT_EQ(varnekCJKIndicateInstantGesture(session.s(), &gesture, &settings), 111);
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  EXPECT_EQ(varnekCJKIndicateInstantGesture(session.s(), &gesture, nullptr), 4);
  EXPECT_EQ(varnekCJKIndicateInstantGesture(session.s(), &gesture, &settings), 0);
  EXPECT_EQ(gesture, 0);
}

TEST_F(Page, BeginStartsFromTheEstimatesAndEndResetsThePage) {
  host.settings.writingMode = VarnekWritingFree;
  host.settings.maxRotation = 45;
  Begin();
  VarnekRecognizerState *state = session.state();
  VarnekArcWorkArea *work = session.work();
  // The estimates are set before the page opens because opening copies them; 33 lies within the
  // allowed rotation of 45.
  state->rotationEstimate = 33;
  state->estimatedBoxes[2] = {7, 8, 9, 10};
  state->recognisedSymbols = 3;
  state->candidateCount = 4;
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  EXPECT_EQ(work->pageAngle, 33);
  EXPECT_EQ(state->pageStartAngle, 33);
  EXPECT_EQ(work->rotationRemoval, 1);
  EXPECT_EQ(work->minInkHeight, 5);
  EXPECT_EQ(state->boxesInUse[2].width, 10);
  EXPECT_EQ(state->recognisedSymbols, 0);
  EXPECT_EQ(state->candidateCount, 0);
  EXPECT_EQ(work->shape, &work->inputShape);
  EXPECT_EQ(work->boxes, state->boxesInUse);

  // Two committed arcs of two points each give the closing call counts to clear.
  for (i32 id = 0; id < 2; ++id) {
    ASSERT_EQ(varnekCJKStartNewArc(session.s(), id), 0);
    ASSERT_EQ(varnekCJKAddPoint(session.s(), id, 0, id), 0);
    ASSERT_EQ(varnekCJKAddPoint(session.s(), id, 9, id), 0);
    ASSERT_EQ(varnekCJKCommitArc(session.s(), id), 0);
  }
  work->rotationMeasures[0] = 17;
  state->pageWord = 5;
  ASSERT_EQ(varnekCJKEndArcAddition(session.s()), 0);
  EXPECT_EQ(session.s()->pageOpen, 0u);
  EXPECT_EQ(work->pagePoints, 0);
  EXPECT_EQ(work->savedPoints, 0);
  EXPECT_EQ(work->committedArcs, 0);
  EXPECT_EQ(work->startedArcs, 0);
  EXPECT_EQ(work->symbols[0].arcCount, 0);
  EXPECT_EQ(work->rotationMeasures[0], 0);
  EXPECT_EQ(state->pageWord, 0);

  // Boxed writing keeps its boxes whatever the estimates say.
  host.settings.writingMode = VarnekWritingBoxed;
  ASSERT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 0);
  // If this estimate were copied, the width below would be 1 and not 480.
  state->estimatedBoxes[0] = {1, 1, 1, 1};
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  EXPECT_EQ(state->boxesInUse[0].width, 480);
}
