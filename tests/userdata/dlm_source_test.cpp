// The learned model as a word source of the list build: what it offers with and without
// input, the scores it gives (category weight x p x 2^32), and the list feedback of a choice.
#include <algorithm>
#include <cmath>

#include "aw/build_fixture.h"
#include "aw/sellst_store.h"
#include "dlm_fixture.h"

namespace {

const f32 kTwoTo32 = 4294967296.0f;

class DlmListTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    ASSERT_EQ(LX5AWDLMInit(h(), image.data(), (u32)image.size()), LX5_OK);
    Load({u"the", u"and", u"of"});
    ASSERT_EQ(LX5AWSetWordCompletionPoint(h(), 1), LX5_OK);
  }

  u16 Add(const std::u16string &text, i8 wordClass = 0, u16 frequency = 1, u16 category = 0,
          u16 language = kEnglish) {
    return _LX5AWDLMAddWordRecord(h(), (const u16 *)text.data(), (u16)text.size(), category,
                                  language, frequency, 1, wordClass, 0);
  }

  void Context(const std::u16string &text) {
    ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)text.data(), (u32)text.size()), LX5_OK);
  }

  // A context of the newest `order` tokens of the engine's context, written by hand.
  void AddNgram(u32 order, const std::vector<std::pair<u16, u16>> &successors) {
    _LX5AWDLMTokenizeContext(h(), kEnglish, 1, nullptr, 0);
    AddDlmContext(h(), image, order - 1, _LX5AWDLMContextKey(h(), order), successors);
  }

  // An integrator's category: weight, back-off factor, smoothing-off word.
  void AddCategory(u16 id, f32 weight, f32 backOff, u32 smoothingOff = 0) {
    ASSERT_EQ(_LX5AWDLMSetCategoryRecord(h(), id, smoothingOff, 0, weight, backOff, 1,
                                         (const u16 *)u"Cat", 3, (const u16 *)u"", 0),
              LX5_OK);
  }

  // The score the learned model gave the listed word; NaN when it is not listed.
  f32 SourceScore(const std::u16string &text) {
    int p = Position(text);
    return p < 0 ? NAN : Entry((u8)p)->fSourceScore;
  }

  std::vector<u8> image = std::vector<u8>(img::kSize, 0);
};

TEST_F(DlmListTest, WithoutInputOnlyLearnedSuccessorsOfTheContextAreOffered) {
  const u16 rocks = Add(u"rocks");
  const u16 stones = Add(u"stones", -1);  // tentatively learned
  const u16 gone = Add(u"gone", -15);     // deleted by the user
  Add(u"pebble", 0, 9);                   // learned, but never after this context
  Context(u"kv4 ");
  AddNgram(1, {{rocks, 2}, {stones, 2}, {gone, 2}});

  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_GE(Position(u"rocks"), 0);
  EXPECT_EQ(Entry((u8)Position(u"rocks"))->bSourceCode & 0x3F, LX5AWSrcDlm);
  EXPECT_EQ(Entry((u8)Position(u"rocks"))->bLMOrder, 2);
  EXPECT_EQ(Position(u"stones"), -1);
  EXPECT_EQ(Position(u"gone"), -1);
  EXPECT_EQ(Position(u"pebble"), -1);

  ASSERT_EQ(LX5AWClearNextWordPrediction(h()), LX5_OK);
  Build();
  EXPECT_EQ(Position(u"rocks"), -1);

  // Typed input brings the tentative word and the plain learned one; the deleted one stays out.
  Keys({u"s"});
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_GE(Position(u"stones"), 1);
  EXPECT_TRUE(Entry((u8)Position(u"stones"))->bDlmTentative);
  Clear();
  Keys({u"g", u"o"});
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_EQ(Position(u"gone"), -1);
}

// p by hand for each case: A/(A+1) x A/D x m, D the total with its pseudo-count (up to 50
// for the n-gram orders), m the back-off multiplier left by the higher order.
TEST_F(DlmListTest, NgramScoresAreWeightTimesProbability) {
  struct Case {
    const char *name;
    u16 category;
    f32 weight, backOff;
    u32 smoothingOff;
    std::vector<u16> trigram, bigram;  // successor counts of the two words of each order
    f64 expected[4];                   // trigram words first
  };
  const Case cases[] = {
      {"bigram below 50", 0, 1.0f, 1.0f, 0, {}, {3, 1}, {0, 0, 3.0 / 4 * 3 / 50, 1.0 / 2 * 1 / 50}},
      {"bigram of 60", 0, 1.0f, 1.0f, 0, {}, {40, 20},
       {0, 0, 40.0 / 41 * 40 / 60, 20.0 / 21 * 20 / 60}},
      {"bigram of exactly 50", 0, 1.0f, 1.0f, 0, {}, {30, 20},
       {0, 0, 30.0 / 31 * 30 / 50, 20.0 / 21 * 20 / 50}},
      {"smoothing off", 300, 1.0f, 1.0f, 1, {}, {3, 1},
       {0, 0, 3.0 / 4 * 3 / 4, 1.0 / 2 * 1 / 4}},
      {"trigram below 50 backs off by the factor", 300, 2.0f, 0.5f, 0, {2, 1}, {4, 1},
       {2.0 / 3 * 2 / 50, 1.0 / 2 * 1 / 50, 4.0 / 5 * 4 / 50 * 0.5, 1.0 / 2 * 1 / 50 * 0.5}},
      {"trigram of 50 backs off by its leftover mass", 0, 1.0f, 1.0f, 0, {49, 1}, {4, 1},
       {49.0 / 50 * 49 / 50, 1.0 / 2 * 1 / 50, 4.0 / 5 * 4 / 50 * (1.0 / 50 * 49 / 50 + 1.0 / 2 / 50),
        1.0 / 2 * 1 / 50 * (1.0 / 50 * 49 / 50 + 1.0 / 2 / 50)}},
  };
  const std::u16string names[4] = {u"alpha", u"bravo", u"charlie", u"delta"};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LX5AWDLMReset(h()), LX5_OK);
    if (c.category != 0) AddCategory(c.category, c.weight, c.backOff, c.smoothingOff);
    u16 slots[4];
    for (int i = 0; i < 4; ++i) slots[i] = Add(names[i], 0, 1, c.category);
    Context(u"so we ");
    if (!c.trigram.empty()) AddNgram(2, {{slots[0], c.trigram[0]}, {slots[1], c.trigram[1]}});
    AddNgram(1, {{slots[2], c.bigram[0]}, {slots[3], c.bigram[1]}});
    ASSERT_EQ(Build(), LX5_OK);
    for (int i = c.trigram.empty() ? 2 : 0; i < 4; ++i) {
      const f64 want = c.weight * c.expected[i] * kTwoTo32;
      EXPECT_NEAR(SourceScore(names[i]), want, want * 1e-6) << Narrow(names[i]);
    }
  }
}

// The unigram stage: F/(F+1) x F/D with a pseudo-count up to 500.
TEST_F(DlmListTest, WordScoresWithTheirPseudoCount) {
  struct Case {
    u16 frequencies[2];
    f64 expected[2];
  };
  const Case cases[] = {
      {{3, 1}, {3.0 / 4 * 3 / 500, 1.0 / 2 * 1 / 500}},
      {{300, 200}, {300.0 / 301 * 300 / 500, 200.0 / 201 * 200 / 500}},
      {{400, 200}, {400.0 / 401 * 400 / 600, 200.0 / 201 * 200 / 600}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.frequencies[0]);
    ASSERT_EQ(LX5AWDLMReset(h()), LX5_OK);
    Add(u"ruby", 0, c.frequencies[0]);
    Add(u"rust", 0, c.frequencies[1]);
    Add(u"solo", -15, 5);  // a negative entry is not counted
    Clear();
    Keys({u"r"});
    ASSERT_EQ(Build(), LX5_OK);
    EXPECT_NEAR(SourceScore(u"ruby"), c.expected[0] * kTwoTo32, c.expected[0] * kTwoTo32 * 1e-6);
    EXPECT_NEAR(SourceScore(u"rust"), c.expected[1] * kTwoTo32, c.expected[1] * kTwoTo32 * 1e-6);
  }
}

TEST_F(DlmListTest, SwitchedOffCategoriesAndOtherLanguages) {
  Add(u"rumba");
  Add(u"rondo", 0, 1, 0, 0x107);   // learned in another language
  Add(u"ragtime", -3, 1, 0, 0x107);  // only tentatively learned there
  Keys({u"r"});
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_GE(Position(u"rumba"), 1);
  ASSERT_GE(Position(u"rondo"), 1);
  const SelLstWord *other = Entry((u8)Position(u"rondo"));
  EXPECT_TRUE(other->bDlmOtherLanguage);
  EXPECT_EQ(other->fSourceScore, 1.0f);
  EXPECT_EQ(Position(u"ragtime"), -1);

  ASSERT_EQ(LX5AWDLMSetCategoryState(h(), 0, 0), LX5_OK);
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_EQ(Position(u"rumba"), -1);
}

// A tentatively learned word that stood in the list as a whole, uncorrected word and was
// passed over falls one class; at -11 it is forgotten with its n-grams.
TEST_F(DlmListTest, PassedOverTentativeWordsFallAndGo) {
  const u16 shown = Add(u"zonk", -10);
  Add(u"zonks", -1);
  const u16 kept = Add(u"zonky", -1);
  Context(u"big ");
  AddNgram(1, {{shown, 1}, {kept, 1}});
  Keys({u"z", u"o", u"n", u"k"});
  ASSERT_EQ(Build(), LX5_OK);
  const int word = Position(u"zonk");
  ASSERT_GE(word, 0);
  ASSERT_TRUE(Entry((u8)word)->bDlmTentative);
  ASSERT_GE(Position(u"zonks"), 1);
  ASSERT_NE(Entry((u8)Position(u"zonks"))->info.wCompletionLen, 0);
  const u32 counter = Get32(image, img::kCounter);

  // Chosen, nothing falls.
  _LX5AWDLMSelLstSelWord(h(), (u8)word);
  EXPECT_EQ(_LX5AWDLMFindWordSlot(h(), (const u16 *)u"zonk", 4, 0, kEnglish, 1), shown);
  EXPECT_EQ(Get32(image, img::kCounter), counter);

  // Passed over: the whole word goes, the completion stays where it was.
  const u8 other = word == 0 ? 1 : 0;
  _LX5AWDLMSelLstSelWord(h(), other);
  EXPECT_EQ(_LX5AWDLMFindWordSlot(h(), (const u16 *)u"zonk", 4, 0, kEnglish, 1), 0xFFFF);
  u16 completion = _LX5AWDLMFindWordSlot(h(), (const u16 *)u"zonks", 5, 0, kEnglish, 1);
  ASSERT_NE(completion, 0xFFFF);
  EXPECT_EQ((i8)image[img::Word(Get16(image, img::SlotMap(completion))) + img::kClass], -1);
  EXPECT_GT(Get32(image, img::kCounter), counter);
  // Its n-gram went with it.
  const u32 context = img::Context(0, 0);
  const u16 first = image[context + 6] == 0
                        ? Get16(image, context + 4)
                        : Get16(image, img::Chunk(0, Get16(image, context + 4)));
  EXPECT_EQ(first, kept);
  EXPECT_EQ(_LX5AWDLMFindStoreFault(image.data()), 0u);
}

}  // namespace

// A learned word as long as the input is offered (only shorter ones are refused) and lends
// its code to the exact input; so does a word of scanned text, which is not a deleted one.
TEST_F(DlmListTest, ALearnedWordAsLongAsTheInputIsOffered) {
  for (i8 wordClass : {(i8)0, (i8)DlmClassScanned}) {
    SCOPED_TRACE((int)wordClass);
    ASSERT_EQ(LX5AWDLMReset(h()), LX5_OK);
    Add(u"zq", wordClass);
    Clear();
    Keys({u"z", u"q"});
    ASSERT_EQ(Build(), LX5_OK);
    const int p = Position(u"zq");
    ASSERT_GE(p, 0);
    EXPECT_EQ(Entry((u8)p)->bSourceCode & 0x3F, LX5AWSrcDlm);
  }
}

// Each word is judged by its own first unit, also where two first units share the place in
// which the search keeps its judgements ('a' and U+00E1 lie 128 apart).
TEST_F(DlmListTest, EachWordIsJudgedByItsOwnFirstUnit) {
  Add(u"ab");
  Add(u"\u00E1b");
  Add(u"ac");
  const struct {
    std::u16string key;
    std::u16string offered;
    std::u16string left;
  } cases[] = {{u"a", u"ab", u"\u00E1b"}, {u"\u00E1", u"\u00E1b", u"ab"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(Ascii(c.offered));
    Clear();
    Keys({c.key});
    ASSERT_EQ(Build(), LX5_OK);
    EXPECT_GE(Position(c.offered), 0) << ListText();
    EXPECT_LT(Position(c.left), 0) << ListText();
  }
}

// With next-word punctuation on, a learned sentence end is predicted after a trigram
// context only: after a bigram context it is left out.
TEST_F(DlmListTest, LearnedPunctuationIsPredictedFromTrigramContexts) {
  ASSERT_EQ(LX5AWSetNextWordPrediction(h(), 1, 0), LX5_OK);
  for (u32 order : {1u, 2u}) {
    SCOPED_TRACE(order);
    ASSERT_EQ(LX5AWDLMReset(h()), LX5_OK);
    const u16 stop = Add(u".");
    const u16 rocks = Add(u"rocks");
    Context(u"so we ");
    AddNgram(order, {{stop, 5}, {rocks, 2}});
    ASSERT_EQ(Build(), LX5_OK);
    EXPECT_GE(Position(u"rocks"), 0);
    EXPECT_EQ(Position(u".") >= 0, order == 2);
  }
}

// The unigram stage over a table of many records: every word the input takes is offered
// wherever its record lies, and the total counts every word of the category.
TEST_F(DlmListTest, WordsAreOfferedFromEveryPartOfTheWordTable) {
  const std::vector<u32> taken = {0, 7, 8, 49, 71, 72, 99, 135, 136, 167, 168, 199};
  std::vector<std::u16string> offered;
  std::vector<u16> slots;
  for (u32 i = 0; i < 200; ++i) {
    const bool r = std::find(taken.begin(), taken.end(), i) != taken.end();
    std::u16string text = {r ? u'r' : u'k', (char16_t)(u'a' + i / 26), (char16_t)(u'a' + i % 26)};
    const u16 slot = Add(text, 0, 4);
    if (r) offered.push_back(text);
    if (r) slots.push_back(slot);
  }
  // The records of the words taken lie in the first, the middle and the last part.
  std::vector<u32> blocks;
  for (u16 slot : slots) blocks.push_back(_LX5AWDLMSlotPosition(image.data(), slot) / 64);
  for (u32 block : {0u, 1u, 2u, 3u}) {
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), block), blocks.end()) << block;
  }
  Clear();
  Keys({u"r"});
  ASSERT_EQ(Build(), LX5_OK);
  // 200 words of frequency 4: a total of 800, above the pseudo-count.
  const f64 expected = 4.0 / 5 * 4 / 800 * kTwoTo32;
  for (const std::u16string &text : offered) {
    SCOPED_TRACE(Ascii(text));
    EXPECT_NEAR(SourceScore(text), expected, expected * 1e-6) << ListText();
  }
  EXPECT_LT(Position(u"kac"), 0);
}
