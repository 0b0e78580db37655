// Tests of gesture typing end to end: traces through key centres, the list rescored by the
// word match, shift and caps gestures, the secondary language's pass, the mapping of
// distances to list scores and the free-character rule.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>

#include "rescore_fixture.h"
#include "trace/lx5_trace_int.h"
#include "trace/trace_run.h"

namespace {

const f32 kNoMatch = 1.17549435e-38f;
const std::vector<std::u16string> kWords = {u"hello", u"hell",  u"help", u"jello",
                                            u"helo",  u"world", u"the"};

TEST_F(GestureTypingTest, HelloBeatsItsNeighbours) {
  Start(kWords);
  ASSERT_EQ(Draw(Through(u"hello")), LX5_OK);
  ASSERT_EQ(st()->bTraceRescored, 1) << Dump();
  const f32 hello = Score(u"hello");
  EXPECT_FLOAT_EQ(hello, 1e9f) << Dump();
  for (const char16_t *other : {u"hell", u"help", u"jello"})
    EXPECT_LT(Score(other), hello) << Dump();
  // Without a loop the doubled letter is not told from the single one.
  EXPECT_LE(Score(u"helo"), hello) << Dump();
}

TEST_F(GestureTypingTest, ALoopAtTheDoubledLetter) {
  Start(kWords);
  kv4gesture::Gesture g;
  g.Through(Centre(u'h'))
      .Through(Centre(u'e'))
      .Through(Centre(u'l'))
      .Loop(10, 1, 0)
      .Through(Centre(u'o'));
  ASSERT_EQ(Draw(g), LX5_OK);
  EXPECT_EQ(Best(), u"hello") << Dump();
  EXPECT_LT(Score(u"helo"), Score(u"hello")) << Dump();
}

TEST_F(GestureTypingTest, AnExitOverTheFirstLetterCapitalisesIt) {
  Start(kWords);
  // From h up off the keyboard and back, then e, l, o.
  const kv4gesture::Point h = Centre(u'h');
  kv4gesture::Gesture g;
  g.Through(h)
      .Through(h.x, -20)
      .Through(h.x + 5, -25)
      .Through(Centre(u'e'))
      .Through(Centre(u'l'))
      .Through(Centre(u'o'));
  // Without the shift-gesture setting nothing is capitalised.
  ASSERT_EQ(Draw(g), LX5_OK);
  EXPECT_EQ(Best(), u"hello") << Dump();
  EXPECT_EQ(st()->bTraceCapsGesture, 0);

  ASSERT_EQ(LX5SetShiftGesture(engine_.symb.get()), 0);
  ASSERT_EQ(Draw(g), LX5_OK);
  EXPECT_EQ(Best(), u"Hello") << Dump();
  EXPECT_EQ(st()->bTraceCapsGesture, 1);
  EXPECT_EQ(st()->bTraceShapeFlag, 0);
  EXPECT_EQ(engine_.symb->traceResultFlags[0], 1);
  EXPECT_EQ(engine_.symb->traceResultFlags[1], 0);
  EXPECT_GE(st()->dwTraceReplacedWords, 1u);

  // The next build starts from clear bytes.
  ASSERT_EQ(Draw(Through(u"hello")), LX5_OK);
  EXPECT_EQ(st()->bTraceCapsGesture, 0);
  EXPECT_EQ(engine_.symb->traceResultFlags[0], 0);
  EXPECT_EQ(Best(), u"hello") << Dump();
}

TEST_F(GestureTypingTest, ALoopAboveTheKeyboardSetsTheCapsByte) {
  Start(kWords);
  ASSERT_EQ(LX5SetCapsGesture(engine_.symb.get()), 0);
  kv4gesture::Gesture g = Through(u"hello");
  const kv4gesture::Point o = Centre(u'o');
  g.Through(o.x, -10).Loop(15, 0, -1, 2);
  ASSERT_EQ(Draw(g), LX5_OK);
  EXPECT_EQ(st()->bTraceShapeFlag, 1);
  EXPECT_EQ(engine_.symb->traceResultFlags[1], 1);
  EXPECT_EQ(Best(), u"HELLO") << Dump();
}

TEST_F(GestureTypingTest, TheSecondaryLanguagePassScoresItsWords) {
  Start({u"the", u"world", u"help"}, {u"hello", u"hallo", u"jello"});
  ASSERT_EQ(Draw(Through(u"hello")), LX5_OK);
  ASSERT_EQ(st()->bTraceRescored, 1);
  bool secondary = false;
  for (const ScoredWord &w : Scored()) {
    if (w.text == u"hello") {
      EXPECT_EQ(w.slot, 2);
      EXPECT_FLOAT_EQ(w.score, 1e9f) << Dump();
      secondary = true;
    }
  }
  EXPECT_TRUE(secondary) << Dump();
  EXPECT_GT(Score(u"help"), kNoMatch) << Dump();  // the primary pass's word
}

TEST_F(GestureTypingTest, TheSameTraceTwiceGivesTheSameScores) {
  Start(kWords);
  kv4gesture::Gesture g = Through(u"help");
  g.Jitter(5.0f, 7);
  ASSERT_EQ(Draw(g), LX5_OK);
  const std::vector<ScoredWord> first = Scored();
  ASSERT_EQ(Draw(g), LX5_OK);
  const std::vector<ScoredWord> second = Scored();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].text, second[i].text);
    EXPECT_EQ(memcmp(&first[i].score, &second[i].score, sizeof(f32)), 0) << i;
  }
}

// The words are scored in list order; a word's score does not depend on the words before it.
TEST_F(GestureTypingTest, ScoresDoNotDependOnTheListOrder) {
  Start(kWords);
  kv4gesture::Gesture g = Through(u"hello");
  g.Jitter(6.0f, 3);
  ASSERT_EQ(Draw(g), LX5_OK);
  SelLstHeader *header = st()->pActiveHeader;
  ASSERT_GE(header->dwCount, 3u);
  std::vector<f32> forward(header->dwCount);
  for (u32 p = 0; p < header->dwCount; ++p)
    forward[header->pOrder[p]] = header->pEntries[header->pOrder[p]].fTraceScore;
  std::reverse(header->pOrder, header->pOrder + header->dwCount);
  ASSERT_EQ(_LX5AWTraceRescoreSelLst(engine_.h()), 1);
  for (u32 slot = 0; slot < header->dwCount; ++slot) {
    EXPECT_EQ(memcmp(&header->pEntries[slot].fTraceScore, &forward[slot], sizeof(f32)), 0)
        << slot << " " << Dump();
  }
}

TEST_F(GestureTypingTest, FewerThanTwoPointsAreNotRescored) {
  Start(kWords);
  ASSERT_EQ(Draw(Through(u"hello")), LX5_OK);
  const std::vector<ScoredWord> before = Scored();
  engine_.symb->traceStore.pointCount = 1;
  EXPECT_EQ(_LX5AWTraceRescoreSelLst(engine_.h()), 0);
  const std::vector<ScoredWord> after = Scored();
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].score, after[i].score) << i;
}

TEST_F(GestureTypingTest, DistancesBecomeScoresRelativeToTheBest) {
  Start(kWords);
  ASSERT_EQ(Draw(Through(u"hello")), LX5_OK);
  SelLstHeader *header = st()->pActiveHeader;
  ASSERT_GE(header->dwCount, 4u);
  auto entry = [header](u32 p) -> SelLstWord & { return header->pEntries[header->pOrder[p]]; };
  const f32 distances[] = {100.0f, 200.0f, 0.0f, 1e30f};
  for (u32 p = 0; p < header->dwCount; ++p) {
    entry(p).fTraceScore = p < 4 ? distances[p] : 0.0f;
    entry(p).info.bNoCompletion = 1;
  }
  entry(1).info.bNoCompletion = 0;
  entry(1).info.wCompletionLen = 2;
  entry(1).bEditCount = 1;
  entry(2).info.bNoCompletion = 0;  // unmatched: its completion stays
  entry(2).info.wCompletionLen = 3;
  st()->dwTraceCompletedWords = 0;
  _LX5AWTraceMapScores(engine_.h());
  EXPECT_FLOAT_EQ(entry(0).fTraceScore, 1e9f);
  EXPECT_NEAR(entry(1).fTraceScore, 8.25e7f, 0.01e7f);  // twice the best distance: 1e9 / 2^3.6
  EXPECT_EQ(entry(2).fTraceScore, kNoMatch);
  EXPECT_EQ(entry(3).fTraceScore, kNoMatch);  // a score that comes out as 0
  EXPECT_EQ(entry(1).info.bNoCompletion, 1);
  EXPECT_EQ(entry(1).info.wCompletionLen, 0);
  EXPECT_EQ(entry(1).bEditCount, 3);
  EXPECT_EQ(entry(2).info.wCompletionLen, 3);
  EXPECT_EQ(st()->dwTraceCompletedWords, 1u);

  // Distances of 1e9 and more are taken relative to 1e9.
  for (u32 p = 0; p < header->dwCount; ++p) entry(p).fTraceScore = p == 0 ? 2e9f : 0.0f;
  _LX5AWTraceMapScores(engine_.h());
  EXPECT_NEAR(entry(0).fTraceScore, 8.25e7f, 0.01e7f);
}

// A free character (the apostrophe) after the first unit: with the session's free
// characters on, the word is matched without it as well.
TEST_F(GestureTypingTest, FreeCharactersAreMatchedWithoutThem) {
  Start({u"its", u"it's", u"the"});
  ASSERT_EQ(Draw(Through(u"its")), LX5_OK);
  SelLstWord bare = WordRecord(u"its"), apostrophe = WordRecord(u"it's");
  bare.bLanguageSlot = apostrophe.bLanguageSlot = 1;
  apostrophe.fTraceScore = 42.0f;
  st()->session.bFreeCharacters = 0;
  _LX5AWTraceScoreWord(st(), &apostrophe);
  EXPECT_EQ(apostrophe.fTraceScore, 42.0f);  // no key carries the apostrophe: unmatched
  st()->session.bFreeCharacters = 1;
  _LX5AWTraceScoreWord(st(), &bare);
  _LX5AWTraceScoreWord(st(), &apostrophe);
  EXPECT_GT(bare.fTraceScore, 0.0f);
  EXPECT_EQ(apostrophe.fTraceScore, bare.fTraceScore);
}

TEST_F(GestureTypingTest, TheSelectionHookPreparesTheContext) {
  Start(kWords);
  ASSERT_EQ(Draw(Through(u"hello")), LX5_OK);
  ctx()->bRunFailed = 1;
  _LX5AWTraceSelLstSelWord(engine_.h(), 1);
  EXPECT_EQ(ctx()->bRunFailed, 0);
  _LX5AWTraceSelLstSelWord(engine_.h(), 0);
  EXPECT_EQ(ctx()->bRunFailed, 0);
  // An exhausted pool is left alone.
  ctx()->bPoolExhausted = 1;
  ctx()->bRunFailed = 1;
  _LX5AWTraceSelLstSelWord(engine_.h(), 1);
  EXPECT_EQ(ctx()->bRunFailed, 1);
  EXPECT_EQ(_LX5AWTraceRescoreSelLst(engine_.h()), 0);
}

}  // namespace
