// N-gram learning: contexts and successors created and counted, unlearned, capped per kind,
// kept in most-recently-used order, and refused across scripts.
#include "dlm_fixture.h"

namespace {

using Successors = std::vector<std::pair<u16, u16>>;
constexpr u32 kEnglish = 0x109;

struct NgramTest : ::testing::Test {
  DlmEngine dlm;

  void SetUp() override { dlm.SetLanguages(kEnglish); }

  // Learns the word of the slot after the context words (nearest first).
  void Learn(u16 slot, const std::vector<std::u16string> &context, i32 delta = 1) {
    dlm.SetContext(context);
    _LX5AWDLMLearnWordNgrams(dlm.h(), slot, kEnglish, delta, 0, nullptr, 0);
  }

  u32 Key(const std::vector<std::u16string> &context, u32 n) {
    dlm.SetContext(context);
    _LX5AWDLMTokenizeContext(dlm.h(), kEnglish, 0, nullptr, 0);
    return _LX5AWDLMContextKey(dlm.h(), n);
  }

  u16 Contexts(u32 table) const { return Get16(dlm.image, img::ContextCount(table)); }
  u32 KeyAt(u32 table, u32 index) const { return Get32(dlm.image, img::Context(table, index)); }
  int IndexOf(u32 table, u32 key) const {
    for (u32 i = 0; i < Contexts(table); ++i) {
      if (KeyAt(table, i) == key) return (int)i;
    }
    return -1;
  }
  Successors Of(u32 table, u32 key) const {
    int index = IndexOf(table, key);
    return index < 0 ? Successors{} : dlm.Successors(table, (u32)index);
  }
};

}  // namespace

TEST_F(NgramTest, ABigramLearnedTwiceBecomesAChainOfCountTwo) {
  u16 morning = dlm.Add(u"morning");
  Learn(morning, {u"good", u"very"});
  u32 bigram = Key({u"good"}, 1);
  u32 trigram = Key({u"good", u"very"}, 2);
  EXPECT_EQ(Contexts(0), 1);
  EXPECT_EQ(Contexts(1), 1);
  EXPECT_EQ(Of(0, bigram), (Successors{{morning, 0}}));  // one successor in place
  EXPECT_EQ(Of(1, trigram), (Successors{{morning, 0}}));

  Learn(morning, {u"good", u"very"});
  EXPECT_EQ(Of(0, bigram), (Successors{{morning, 2}}));
  EXPECT_EQ(Of(1, trigram), (Successors{{morning, 2}}));
  EXPECT_EQ(Get16(dlm.image, img::ChunksUsed(0)), 1);

  // One context word gives no trigram.
  u16 night = dlm.Add(u"night");
  Learn(night, {u"good"});
  EXPECT_EQ(Of(0, bigram), (Successors{{night, 1}, {morning, 2}}));
  EXPECT_EQ(Contexts(1), 1);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST_F(NgramTest, DeltaZeroRecordsWithoutCounting) {
  u16 a = dlm.Add(u"aa");
  u16 b = dlm.Add(u"bb");
  u32 key = Key({u"x"}, 1);
  Learn(a, {u"x"}, 0);
  EXPECT_EQ(Of(0, key), (Successors{{a, 0}}));
  Learn(a, {u"x"}, 0);
  EXPECT_EQ(Of(0, key), (Successors{{a, 0}}));
  Learn(b, {u"x"}, 0);  // a new successor counts 1
  EXPECT_EQ(Of(0, key), (Successors{{b, 1}, {a, 1}}));
  Learn(a, {u"x"}, 1);
  Learn(a, {u"x"}, 0);
  EXPECT_EQ(Of(0, key), (Successors{{a, 2}, {b, 1}}));
  // A count above 1 for a new context makes it a chain at once.
  u16 c = dlm.Add(u"cc");
  _LX5AWDLMUpdateNgram(dlm.h(), 0, 777, c, 5, 1);
  EXPECT_EQ(Of(0, 777), (Successors{{c, 5}}));
}

TEST_F(NgramTest, UnlearningEmptiesSuccessorsAndContexts) {
  u16 a = dlm.Add(u"aa");
  u16 b = dlm.Add(u"bb");
  u32 key = Key({u"x"}, 1);
  Learn(a, {u"x"});
  Learn(a, {u"x"}, -1);  // the single successor of count 1 goes, and its context
  EXPECT_EQ(Contexts(0), 0);
  EXPECT_EQ(Get16(dlm.image, img::ChunksUsed(0)), 0);

  Learn(a, {u"x"});
  Learn(a, {u"x"});
  Learn(b, {u"x"});
  Learn(a, {u"x"}, -1);
  EXPECT_EQ(Of(0, key), (Successors{{a, 1}, {b, 1}}));
  Learn(a, {u"x"}, -1);
  EXPECT_EQ(Of(0, key), (Successors{{b, 1}}));
  // Unlearning what is not there creates nothing.
  Learn(a, {u"y"}, -1);
  EXPECT_EQ(Contexts(0), 1);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST_F(NgramTest, TheSixtyFirstSuccessorOfAKindReplacesTheOldest) {
  std::vector<u16> words;
  for (u32 i = 0; i < 61; ++i) {
    words.push_back(dlm.Add(u"o" + std::u16string(1, (char16_t)(u'A' + i / 26)) +
                            std::u16string(1, (char16_t)(u'a' + i % 26))));
  }
  std::vector<u16> categoryWords;
  for (u32 i = 0; i < 60; ++i) {
    categoryWords.push_back(
        dlm.Add(u"c" + std::u16string(1, (char16_t)(u'A' + i / 26)) +
                    std::u16string(1, (char16_t)(u'a' + i % 26)),
                3, 1, 300, kEnglish));
  }
  u32 key = Key({u"ctx"}, 1);
  // Category words first, so that the oldest successors at the end are theirs.
  for (u16 w : categoryWords) Learn(w, {u"ctx"});
  for (u32 i = 0; i < 60; ++i) Learn(words[i], {u"ctx"});
  Successors full = Of(0, key);
  ASSERT_EQ(full.size(), 120u);
  EXPECT_EQ(Get16(dlm.image, img::ChunksUsed(0)), 20);

  Learn(words[60], {u"ctx"});
  Successors after = Of(0, key);
  ASSERT_EQ(after.size(), 120u);
  EXPECT_EQ(after[0], (std::pair<u16, u16>{words[60], 1}));
  u32 ordinary = 0, category = 0;
  for (const auto &s : after) {
    EXPECT_NE(s.first, words[0]);  // the least recently used ordinary successor went
    (dlm.TextOf(s.first)[0] == u'o' ? ordinary : category)++;
  }
  EXPECT_EQ(ordinary, 60u);
  EXPECT_EQ(category, 60u);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

// Category words are the ids from 256 on: a word of 256 takes a place of its own kind beside
// 60 ordinary successors, a word of 255 takes the place of the oldest of them.
TEST_F(NgramTest, TheSuccessorKindsPartAtCategory256) {
  Successors ordinary;
  for (u32 i = 0; i < 60; ++i) {
    ordinary.push_back({dlm.Add(u"o" + std::u16string(1, (char16_t)(u'A' + i / 26)) +
                                std::u16string(1, (char16_t)(u'a' + i % 26))),
                        1});
  }
  AddDlmContext(dlm.h(), dlm.image, 0, 777, ordinary);
  u16 category = dlm.Add(u"catword", 3, 1, 256, kEnglish);
  u16 plain = dlm.Add(u"plainword", 3, 1, 255, kEnglish);

  _LX5AWDLMUpdateNgram(dlm.h(), 0, 777, category, 1, 1);
  Successors after = Of(0, 777);
  ASSERT_EQ(after.size(), 61u);
  EXPECT_EQ(after[0].first, category);
  EXPECT_EQ(after[60], ordinary[59]) << "the oldest ordinary successor stays";

  _LX5AWDLMUpdateNgram(dlm.h(), 0, 777, plain, 1, 1);
  after = Of(0, 777);
  ASSERT_EQ(after.size(), 61u);
  EXPECT_EQ(after[0].first, plain);
  for (const auto &s : after) EXPECT_NE(s.first, ordinary[59].first);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST_F(NgramTest, UsedSuccessorsAndContextsMoveForward) {
  u16 a = dlm.Add(u"aa");
  u16 b = dlm.Add(u"bb");
  u16 c = dlm.Add(u"cc");
  u32 key = Key({u"x"}, 1);
  Learn(a, {u"x"});
  Learn(b, {u"x"});
  Learn(c, {u"x"});
  EXPECT_EQ(Of(0, key), (Successors{{c, 1}, {b, 1}, {a, 1}}));
  Learn(a, {u"x"});
  EXPECT_EQ(Of(0, key), (Successors{{a, 2}, {c, 1}, {b, 1}}));

  // New single-successor contexts stand first among the single ones, after the chained.
  u32 p = Key({u"p"}, 1), q = Key({u"q"}, 1);
  Learn(a, {u"p"});
  Learn(a, {u"q"});
  EXPECT_EQ(IndexOf(0, key), 0);
  EXPECT_EQ(IndexOf(0, q), 1);
  EXPECT_EQ(IndexOf(0, p), 2);
  // A context that becomes a chain goes to the very front.
  Learn(b, {u"p"});
  EXPECT_EQ(IndexOf(0, p), 0);
  EXPECT_EQ(IndexOf(0, key), 1);
  EXPECT_EQ(IndexOf(0, q), 2);
  // Recording without counting moves nothing.
  Learn(c, {u"x"}, 0);
  EXPECT_EQ(IndexOf(0, key), 1);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

// A new single-successor context behind more than 19,000 chained ones stops at 19,000, so
// that the next contexts learned do not push it out at once.
TEST_F(NgramTest, ASingleSuccessorContextMovesNoFurtherThanPlace19000) {
  u16 a = dlm.Add(u"aa");
  u16 chunk = _LX5AWDLMAllocChunk(dlm.h(), 0);
  ASSERT_NE(chunk, 0xFFFF);
  Put16(dlm.image, img::Chunk(0, chunk), a);
  Put16(dlm.image, img::Chunk(0, chunk) + 2, 1);
  // 19,500 chained contexts written by hand; they share one chunk, as only the count byte
  // decides the group.
  const u32 chained = 19500;
  for (u32 i = 0; i < chained; ++i) {
    u32 at = img::Context(0, i);
    Put32(dlm.image, at, 0x40000000u + i);
    Put16(dlm.image, at + 4, chunk);
    dlm.image[at + 6] = 1;
  }
  Put16(dlm.image, img::ContextCount(0), (u16)chained);
  _LX5AWDLMRaiseGeneration(dlm.h(), 0);

  _LX5AWDLMUpdateNgram(dlm.h(), 0, 777, a, 1, 1);
  EXPECT_EQ(Contexts(0), chained + 1);
  EXPECT_EQ(IndexOf(0, 777), 19000);
  EXPECT_EQ(KeyAt(0, 19001), 0x40000000u + 19000) << "the chained ones behind it shift up";
  EXPECT_EQ(KeyAt(0, 18999), 0x40000000u + 18999);
  EXPECT_EQ(KeyAt(0, chained), 0x40000000u + chained - 1);
}

TEST_F(NgramTest, NoNgramAcrossScripts) {
  u16 latin = dlm.Add(u"hello");
  u16 cyrillic = dlm.Add(u"привет");
  u16 mixed = dlm.Add(u"hпривет");
  u16 number = dlm.Add(u"42");
  Learn(cyrillic, {u"world"});
  EXPECT_EQ(Contexts(0), 0);
  Learn(mixed, {u"world"});
  EXPECT_EQ(Contexts(0), 0);
  Learn(latin, {u"мир"});
  EXPECT_EQ(Contexts(0), 0);
  // Same script, a word without letters, or a class token before it: learned.
  Learn(latin, {u"world"});
  Learn(number, {u"мир"});
  Learn(cyrillic, {u"1999"});
  Learn(cyrillic, {u"мир"});
  EXPECT_EQ(Contexts(0), 3);
  // Recording is not held back.
  Learn(latin, {u"мир"}, 0);
  EXPECT_EQ(Contexts(0), 3);
  EXPECT_EQ(Of(0, Key({u"мир"}, 1)).size(), 3u);
}

TEST_F(NgramTest, CategoryPredictionsOfAnOrder) {
  u16 w = dlm.Add(u"ww");
  dlm.SetContext({u"one", u"two"});
  _LX5AWDLMLearnNgramOfOrder(dlm.h(), 3, w, kEnglish, 4, 0, nullptr, 0);
  EXPECT_EQ(Contexts(0), 0);
  EXPECT_EQ(Of(1, Key({u"one", u"two"}, 2)), (Successors{{w, 4}}));
  // The stop token counts: after the text start "." is a bigram context.
  dlm.SetContext({});
  _LX5AWDLMLearnNgramOfOrder(dlm.h(), 2, w, kEnglish, 1, 1, nullptr, 0);
  EXPECT_EQ(Contexts(0), 1);
  _LX5AWDLMLearnNgramOfOrder(dlm.h(), 3, w, kEnglish, 1, 1, nullptr, 0);  // one token only
  _LX5AWDLMLearnNgramOfOrder(dlm.h(), 1, w, kEnglish, 1, 1, nullptr, 0);
  EXPECT_EQ(Contexts(1), 1);
  EXPECT_EQ(Contexts(0), 1);
}
