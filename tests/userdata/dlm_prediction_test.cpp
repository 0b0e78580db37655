// The learned model's readiness for next-word prediction, its mixing weight against the
// language database, the cached context count, and the n-gram and context scores.
#include <cmath>

#include "dlm_fixture.h"
#include "userdata/dlm_source.h"

namespace {

constexpr u16 kEnglish = 0x109;
const f64 kTwoTo32 = 4294967296.0;

struct PredictionTest : ::testing::Test {
  DlmEngine dlm;
  u16 first = 0;
  u16 second = 0;
  u32 nextKey = 1;

  void SetUp() override {
    dlm.SetLanguages(kEnglish);
    first = dlm.Add(u"first");
    second = dlm.Add(u"second");
  }

  // n bigram contexts whose two successors were each seen once: each counts as learned.
  void AddLearnedContexts(u32 n) {
    for (u32 i = 0; i < n; ++i) dlm.AddContext(0, nextKey++, {{first, 1}, {second, 1}});
  }
  void RaiseCounter(u32 times) {
    for (u32 i = 0; i < times; ++i) _LX5AWDLMRaiseChangeCounter(dlm.image.data());
  }

  // The engine's context words (nearest first) and the key of their newest order tokens.
  u32 KeyAfter(const std::vector<std::u16string> &words, u32 order) {
    dlm.SetContext(words);
    _LX5AWDLMTokenizeContext(dlm.h(), kEnglish, 1, nullptr, 0);
    return _LX5AWDLMContextKey(dlm.h(), order);
  }

  static LX5AWContextWord Word(const std::u16string &text) {
    LX5AWContextWord word = {};
    word.wLength = (u16)text.size();
    for (size_t i = 0; i < text.size(); ++i) word.wUnits[i] = text[i];
    return word;
  }
};

TEST_F(PredictionTest, ReadyFromAHundredLearnedContexts) {
  // Seen once with one successor, or once in all: never learned.
  dlm.AddContext(0, nextKey++, {{first, 0}});
  dlm.AddContext(0, nextKey++, {{first, 1}});
  AddLearnedContexts(99);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 99u);
  EXPECT_EQ(_LX5AWDLMIsPredictionReady(dlm.h()), 0);
  AddLearnedContexts(1);
  _LX5AWDLMForgetContextCount(dlm.h());
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 100u);
  EXPECT_EQ(_LX5AWDLMIsPredictionReady(dlm.h()), 1);
  // Without context-based prediction the model is never ready.
  ASSERT_EQ(LX5AWClearContextBasedPrediction(dlm.h()), LX5_OK);
  EXPECT_EQ(_LX5AWDLMIsPredictionReady(dlm.h()), 0);
  ASSERT_EQ(LX5AWSetContextBasedPrediction(dlm.h()), LX5_OK);
  // Successors of another language do not count.
  ASSERT_EQ(LX5AWDLMReset(dlm.h()), LX5_OK);
  first = dlm.Add(u"erste", 0, 1, 0, 0x107);
  second = dlm.Add(u"zweite", 0, 1, 0, 0x107);
  AddLearnedContexts(100);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 0u);
  // Without an image, or with it switched off, there is nothing.
  ASSERT_EQ(LX5AWDisableDBs(dlm.h(), 0x02), LX5_OK);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 0u);
}

TEST_F(PredictionTest, TheCountIsTakenAgainAfterMoreThanTenChanges) {
  AddLearnedContexts(99);
  ASSERT_EQ(_LX5AWDLMCountContexts(dlm.h()), 99u);
  AddLearnedContexts(1);  // by hand: the counter does not move
  RaiseCounter(10);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 99u) << "ten changes keep the cached count";
  RaiseCounter(1);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 100u) << "the eleventh takes it again";
  // A language change takes it again at once.
  AddLearnedContexts(1);
  dlm.SetLanguages(kEnglish, 0x107);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 101u);
  // From 1,000 on the count stands, whatever changes.
  AddLearnedContexts(1000);
  RaiseCounter(11);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 1000u);
  const u16 contexts = Get16(dlm.image, img::ContextCount(0));
  Put16(dlm.image, img::ContextCount(0), 0);
  RaiseCounter(11);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 1000u);
  Put16(dlm.image, img::ContextCount(0), contexts);
  // Another image attached, or this one emptied, is counted again.
  DlmEngine other;
  ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);
  ASSERT_EQ(LX5AWDLMInit(dlm.h(), other.image.data(), (u32)other.image.size()), LX5_OK);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 0u);
  ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);
  ASSERT_EQ(dlm.Attach(), LX5_OK);
  ASSERT_EQ(_LX5AWDLMCountContexts(dlm.h()), 1000u);
  ASSERT_EQ(LX5AWDLMReset(dlm.h()), LX5_OK);
  EXPECT_EQ(_LX5AWDLMCountContexts(dlm.h()), 0u);
}

TEST_F(PredictionTest, MixingWeightsByLearnedContextsAndTheBuild) {
  struct Row {
    const char *condition;
    void (*set)(LX5AWEngineState *);
    f32 many, some, few;  // over 999, 100 to 999, below 100 contexts
  };
  const Row rows[] = {
      {"the database's model", [](LX5AWEngineState *s) { s->bContextLM = 1; }, 0.32f, 0.3f, 0.25f},
      {"database context prediction", [](LX5AWEngineState *s) { s->bContextPrediction = 1; },
       0.5f, 0.4f, 0.3f},
      {"HC module", [](LX5AWEngineState *s) { s->bHcActive = 1; }, 0.5f, 0.4f, 0.3f},
      {"anything else", [](LX5AWEngineState *) {}, 0.95f, 0.85f, 0.75f},
  };
  auto weights = [&](u32 column) {
    for (const Row &row : rows) {
      dlm.st()->bContextLM = 0;
      dlm.st()->bContextPrediction = 0;
      dlm.st()->bHcActive = 0;
      row.set(dlm.st());
      const f32 want = column == 0 ? row.few : column == 1 ? row.some : row.many;
      EXPECT_EQ(_LX5AWDLMGetMixWeight(dlm.h(), 0), want) << row.condition << ", column " << column;
      EXPECT_EQ(_LX5AWDLMGetMixWeight(dlm.h(), 1), 0.55f) << "forced";
    }
  };
  AddLearnedContexts(99);
  weights(0);
  AddLearnedContexts(1);
  _LX5AWDLMForgetContextCount(dlm.h());
  weights(1);
  AddLearnedContexts(899);
  _LX5AWDLMForgetContextCount(dlm.h());
  ASSERT_EQ(_LX5AWDLMCountContexts(dlm.h()), 999u);
  weights(1);
  AddLearnedContexts(1);
  _LX5AWDLMForgetContextCount(dlm.h());
  ASSERT_EQ(_LX5AWDLMCountContexts(dlm.h()), 1000u);
  weights(2);

  ASSERT_EQ(LX5AWDisableDBs(dlm.h(), 0x02), LX5_OK);
  EXPECT_EQ(_LX5AWDLMGetMixWeight(dlm.h(), 1), 0.0f);
  ASSERT_EQ(LX5AWEnableDBs(dlm.h(), 0x02), LX5_OK);
  ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);
  EXPECT_EQ(_LX5AWDLMGetMixWeight(dlm.h(), 1), 0.0f);
}

// The missing-space split's score: a pseudo-count up to 5, an exact match ends the search,
// a match in another case is the variant.
TEST_F(PredictionTest, NgramScoreOfTheSecondHalf) {
  const u16 rocks = dlm.Add(u"rocks");
  const u16 stone = dlm.Add(u"stone");
  dlm.AddContext(0, KeyAfter({u"kv4"}, 1), {{rocks, 3}, {stone, 1}});
  dlm.SetContext({});
  const LX5AWContextWord context = Word(u"kv4");
  f32 score = 0;
  u8 order = 0;
  LX5AWContextWord variant = Word(u"junk");
  LX5AWContextWord word = Word(u"rocks");
  ASSERT_EQ(_LX5AWDLMGetNgramScore(dlm.h(), &context, &word, &score, &order, 1, &variant), 1);
  EXPECT_NEAR(score, 3.0 / 4 * 3 / 5 * kTwoTo32, 1e-6 * kTwoTo32);
  EXPECT_EQ(order, 2);
  EXPECT_EQ(variant.wLength, 0);

  word = Word(u"ROCKS");
  score = 0;
  EXPECT_EQ(_LX5AWDLMGetNgramScore(dlm.h(), &context, &word, &score, &order, 0, nullptr), 0);
  EXPECT_NEAR(score, 3.0 / 4 * 3 / 5 * kTwoTo32, 1e-6 * kTwoTo32) << "written, not found";
  ASSERT_EQ(_LX5AWDLMGetNgramScore(dlm.h(), &context, &word, &score, &order, 1, &variant), 1);
  EXPECT_EQ(std::u16string((const char16_t *)variant.wUnits, variant.wLength), u"rocks");

  word = Word(u"pebble");
  score = -1;
  EXPECT_EQ(_LX5AWDLMGetNgramScore(dlm.h(), &context, &word, &score, &order, 1, &variant), 0);
  EXPECT_EQ(score, -1.0f) << "nothing found, nothing written";
  ASSERT_EQ(LX5AWClearContextBasedPrediction(dlm.h()), LX5_OK);
  word = Word(u"rocks");
  EXPECT_EQ(_LX5AWDLMGetNgramScore(dlm.h(), &context, &word, &score, &order, 1, &variant), 0);
}

// The smart editor's score: missing orders multiply by 0.3; leaving the word's own
// occurrence out takes one from its counts; the word's frequency is the last resort.
TEST_F(PredictionTest, ContextScoreWithLeaveOneOut) {
  const u16 rocks = dlm.Add(u"rocks", 0, 4);
  const u16 stone = dlm.Add(u"stone", 0, 1);
  dlm.AddContext(0, KeyAfter({u"kv4"}, 1), {{rocks, 3}, {stone, 1}});
  f32 score = -1;
  u8 order = 9;
  auto ask = [&](const std::u16string &w, u8 depth) {
    _LX5AWDLMGetContextScore(dlm.h(), (const u16 *)w.data(), (u16)w.size(), &score, &order, depth);
  };
  // Frequencies: first, second, rocks 4, stone 1: a total of 7.
  ask(u"rocks", 0);
  EXPECT_NEAR(score, 0.3 * 3 / 4 * 3 / 5 * kTwoTo32, 1e-6 * kTwoTo32);
  EXPECT_EQ(order, 2);
  ask(u"rocks", 3);  // its own occurrence left out of both orders
  EXPECT_NEAR(score, 0.3 * 2.0 / 3 * 2 / 4 * kTwoTo32, 1e-6 * kTwoTo32);
  EXPECT_EQ(order, 2);
  // Seen once after kv4: left out, nothing is left there, and the frequency of 1 is too.
  ask(u"stone", 3);
  EXPECT_EQ(score, 0.0f);
  EXPECT_EQ(order, 0);
  ask(u"stone", 1);  // the bigram keeps it
  EXPECT_NEAR(score, 0.3 * 1.0 / 2 * 1 / 5 * kTwoTo32, 1e-6 * kTwoTo32);
  // After another context, the word's frequency: both orders missing.
  dlm.SetContext({u"nothing"});
  ask(u"rocks", 0);
  EXPECT_NEAR(score, 0.09 * 4.0 / 5 * 4 / 7 * kTwoTo32, 1e-6 * kTwoTo32);
  EXPECT_EQ(order, 1);
  ask(u"rocks", 1);
  EXPECT_NEAR(score, 0.09 * 3.0 / 4 * 3 / 6 * kTwoTo32, 1e-6 * kTwoTo32);
}

// A total of one that is left out leaves nothing to divide by: no score, never an infinite
// or NaN one.
TEST_F(PredictionTest, ContextScoreWithNothingToDivideBy) {
  ASSERT_EQ(LX5AWDLMReset(dlm.h()), LX5_OK);
  dlm.Add(u"alone", 0, 1);
  dlm.Add(u"andere", 0, 3, 0, 0x107);  // another language: not in the total
  f32 score = -1;
  u8 order = 9;
  _LX5AWDLMGetContextScore(dlm.h(), (const u16 *)u"andere", 6, &score, &order, 1);
  EXPECT_EQ(score, 0.0f);
  EXPECT_EQ(order, 0);
  // A deleted word scores 1.0 whatever the counts.
  dlm.Add(u"never", -15, 5, 0, 0xFFFF);
  _LX5AWDLMGetContextScore(dlm.h(), (const u16 *)u"never", 5, &score, &order, 1);
  EXPECT_EQ(score, 1.0f);
  EXPECT_EQ(order, 1);
}

}  // namespace
