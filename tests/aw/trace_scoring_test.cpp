// The rank-score pass: match-score normalisation, rank scores and their clamps, the trace
// shape check on a published page, the direction counter and the trace hook.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "aw/sellst_build.h"
#include "core/lx5_base.h"
#include "core/lx5_symb_lookup.h"
#include "core/symb_build.h"
#include "kdb/kdb_fixture.h"
#include "support/aw_fixture.h"

namespace {

class TraceScoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    info()->symbCount = 0;
  }

  LX5AWHandle *h() { return engine_.h(); }
  LX5AWEngineState *st() { return engine_.st(); }
  LX5WordSymbInfo *info() { return engine_.symb.get(); }
  SelLstHeader *header() { return st()->pActiveHeader; }

  SelLstWord &Entry(const std::u16string &text, f32 raw = 1.0f, i32 rankCounter = 0) {
    SelLstWord &entry = header()->pEntries[header()->dwCount++];
    entry = SelLstWord{};
    entry.info.wWordLen = (u16)text.size();
    entry.info.bNoCompletion = 1;
    for (size_t i = 0; i < text.size(); ++i) entry.info.wUnits[i] = text[i];
    entry.fMatchScoreRaw = raw;
    entry.fMatchScore = 1.0f;
    entry.iRankCounter = rankCounter;
    return entry;
  }

  // A published QWERTY page: letter keys 30 units apart.
  void PublishKeyboard() {
    host_.pages[{0x0700, 0}] = LetterPage(0x0700);
    ASSERT_EQ(LX5KDB_Init(kdb_.get(), info(), 0x0700, 0, 0, 0, KdbHost::Load, KdbHost::Request,
                          &host_),
              LX5_OK);
  }

  const LX5KDBKey *Key(char16_t c) {
    const LX5KDBKey *key = nullptr;
    u32 kind = 0;
    EXPECT_EQ(_LX5FindKeyForSymb(info(), c, &key, &kind), LX5_OK);
    return key;
  }

  // One trace over the letters, its path length kept with the first symbol.
  void Trace(const std::u16string &letters, f32 pathLength) {
    info()->symbCount = 0;
    for (char16_t c : letters) {
      LX5Symb &symb = PutSymb(info(), {std::u16string(1, c)});
      symb.traceId = 1;
    }
    info()->symbs[0].traceMeasure = pathLength;
  }

  AwEngine engine_;
  KdbHost host_;
  std::unique_ptr<LX5KDBInfo> kdb_ = std::make_unique<LX5KDBInfo>();
};

}  // namespace

TEST_F(TraceScoringTest, RankScoresAreClampedAndScaledToTheBest) {
  PutSymb(info(), {u"a"});
  SelLstWord &top = Entry(u"top", 1000.0f, -60);     // e = 72: B^64
  SelLstWord &plain = Entry(u"plain", 1000.0f, 0);  // e = 24
  SelLstWord &weak = Entry(u"weak", 1000.0f, 120);  // e = -72: 1e-32
  _LX5AWTraceScoreList(h());
  EXPECT_FLOAT_EQ(top.fRankScore, 1e9f);
  EXPECT_FLOAT_EQ(plain.fRankScore, 1e9f * _LX5_Pow(1.4f, 24.0f) / _LX5_Pow(1.4f, 64.0f));
  EXPECT_FLOAT_EQ(weak.fRankScore, 1e-32f);

  // A traced input takes base 1.6.
  st()->bTraceInput = 1;
  top.fMatchScoreRaw = plain.fMatchScoreRaw = 1000.0f;
  _LX5AWTraceScoreList(h());
  EXPECT_FLOAT_EQ(plain.fRankScore, 1e9f * _LX5_Pow(1.6f, 24.0f) / _LX5_Pow(1.6f, 64.0f));
}

TEST_F(TraceScoringTest, MatchScoresAreNormalisedToTheBest) {
  PutSymb(info(), {u"a"});
  SelLstWord &best = Entry(u"best", 8.0f);
  SelLstWord &half = Entry(u"half", 4.0f);
  SelLstWord &zero = Entry(u"zero", 0.0f);
  SelLstWord &broken = Entry(u"nan", std::nanf(""));
  _LX5AWNormaliseScores(h());
  EXPECT_FLOAT_EQ(best.fMatchScoreRaw, 1000.0f);
  EXPECT_FLOAT_EQ(half.fMatchScoreRaw, 500.0f);
  // Raised to 1e-32 first, then scaled with the others.
  EXPECT_FLOAT_EQ(zero.fMatchScoreRaw, 1e-32f * 1000.0f / 8.0f);
  EXPECT_FLOAT_EQ(broken.fMatchScoreRaw, 1e-32f * 1000.0f / 8.0f);

  // Without input every entry matches alike.
  info()->symbCount = 0;
  half.fMatchScoreRaw = 4.0f;
  _LX5AWNormaliseScores(h());
  EXPECT_FLOAT_EQ(best.fMatchScoreRaw, 1.0f);
  EXPECT_FLOAT_EQ(half.fMatchScoreRaw, 1.0f);
}

TEST_F(TraceScoringTest, TheShapeCheckRewardsAKeyPathLikeTheTrace) {
  PublishKeyboard();
  const f32 across = (f32)Key(u'p')->centreX - (f32)Key(u'q')->centreX;
  ASSERT_GT(across, 0.0f);
  struct Case {
    const char *name;
    f32 traceLength;
    i32 sameWay;   // rank counter of "qp": its turns are the trace's
    i32 otherWay;  // rank counter of "pq": the same length, the other direction
  } cases[] = {
      {"5 % shorter", across / 0.95f, -6, -3},
      {"10 % shorter", across / 0.90f, -3, 0},
      {"7 % longer", across / 1.07f, -3, 0},
      {"a trace of length 0", 0.0f, -3, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Trace(u"qp", c.traceLength);
    header()->dwCount = 0;
    SelLstWord &same = Entry(u"qp");
    SelLstWord &other = Entry(u"pq");
    SelLstWord &completion = Entry(u"qpx");
    completion.info.bNoCompletion = 0;
    ASSERT_EQ(_LX5AWTraceShapePenalty(h()), LX5_OK);
    EXPECT_EQ(same.iRankCounter, c.sameWay);
    EXPECT_FLOAT_EQ(same.fMatchScore, 10.0f);
    EXPECT_EQ(other.iRankCounter, c.otherWay);
    EXPECT_FLOAT_EQ(other.fMatchScore, 1.0f);
    EXPECT_EQ(completion.iRankCounter, 0);  // only completion-free words are checked
  }
  // A typed (untraced) input is not checked, and a symbol without a key ends the check.
  Trace(u"qp", across);
  info()->symbs[1].traceId = 0;
  header()->dwCount = 0;
  SelLstWord &typed = Entry(u"qp");
  EXPECT_EQ(_LX5AWTraceShapePenalty(h()), LX5_OK);
  EXPECT_EQ(typed.iRankCounter, 0);
  Trace(u"q\u00E9", across);
  EXPECT_NE(_LX5AWTraceShapePenalty(h()), LX5_OK);
}

TEST(TraceTrend, CountsEveryChangeOfDirection) {
  TraceTrend trend;
  _LX5AWTraceTrendReset(&trend);
  const u32 points[][2] = {{10, 10}, {10, 10}, {5, 20}, {8, 20}, {9, 15}, {2, 15}};
  for (size_t i = 1; i < sizeof(points) / sizeof(points[0]); ++i) {
    _LX5AWTraceTrendStep(&trend, points[i], points[i - 1]);
  }
  EXPECT_EQ(trend.iFirstXDirection, -1);
  EXPECT_EQ(trend.dwXTurns, 3u);  // down, up, down
  EXPECT_EQ(trend.iXDirection, -1);
  EXPECT_EQ(trend.iFirstYDirection, 1);
  EXPECT_EQ(trend.dwYTurns, 2u);  // up, down; equal values change nothing
  EXPECT_EQ(trend.iYDirection, -1);
}

TEST_F(TraceScoringTest, TheHookClearsItsResultsAndLeavesMixedTracesAlone) {
  st()->bTraceRescored = 1;
  st()->dwTraceReplacedWords = 4;
  info()->traceResultFlags[0] = info()->traceResultFlags[1] = 1;
  Trace(u"ab", 10.0f);
  info()->symbs[1].traceId = 2;
  st()->bTraceInput = 1;
  EXPECT_FALSE(_LX5AWSelLstTraceRescore(h()));
  EXPECT_EQ(st()->bTraceRescored, 0);
  EXPECT_EQ(st()->dwTraceReplacedWords, 0u);
  EXPECT_EQ(info()->traceResultFlags[0], 0);
  EXPECT_EQ(info()->traceResultFlags[1], 0);

  _LX5AWSetMixWeights(h(), 1);
  EXPECT_FLOAT_EQ(st()->fDlmMixWeight, 0.0f);  // no learned model attached
  EXPECT_FLOAT_EQ(st()->fLdbMixWeight, 1.0f);
}
