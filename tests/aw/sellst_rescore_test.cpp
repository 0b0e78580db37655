// The list rescoring with a language model: database words take the model's probability
// after the context, so the same keys list other words first after another context, and
// with nothing typed a word that repeats the context is damped.
#include "build_fixture.h"
#include "ldb/lm_fixture.h"

namespace {

class RescoreTest : public BuildTest {
 protected:
  void LoadModel() {
    kv4ldb::Options options;
    options.languageId = 9;
    options.model.counts = CountText(LmFixtureText());
    kv4ldb::Image image;
    ASSERT_EQ(kv4ldb::BuildImage(WordsOf(options.model.counts), options, &image), "");
    engine_.images[kEnglish] = image.bytes;
    ASSERT_EQ(LX5AWLdbSetLanguage(h(), kEnglish, 0), LX5_OK);
  }

  void After(const std::u16string &text) {
    ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)text.data(), (u32)text.size()), LX5_OK);
  }

  // The list position of each word, typed keys after the text.
  std::pair<int, int> Positions(const std::u16string &text, const std::u16string &keys,
                                const std::u16string &a, const std::u16string &b) {
    After(text);
    Clear();
    for (char16_t key : keys) Key(std::u16string(1, key));
    EXPECT_EQ(Build(), LX5_OK);
    return {Position(a), Position(b)};
  }
};

}  // namespace

TEST_F(RescoreTest, TheContextReordersTheWordsOfTheSameKeys) {
  LoadModel();
  // "york" follows "new"; "you" opens sentences.
  std::pair<int, int> afterNew = Positions(u"i live in new ", u"yo", u"york", u"you");
  ASSERT_GT(afterNew.first, 0);
  ASSERT_GT(afterNew.second, 0);
  EXPECT_LT(afterNew.first, afterNew.second);
  std::pair<int, int> atStart = Positions(u"it is big. ", u"yo", u"york", u"you");
  EXPECT_GT(atStart.first, atStart.second);
}

// With nothing typed an entry equal to a context word loses a tenth of its match and rank
// scores; slots below its n-gram order are not looked at.
TEST_F(RescoreTest, AWordThatRepeatsTheContextIsDamped) {
  LdbLMContext &context = st()->lmContext;
  for (u32 s = 0; s < 6; ++s) {
    context.contextSlots[s].wLength = 1;
    context.dwIds[s] = 100 + s;
  }
  struct Case {
    const char *name;
    u32 wordNumber;
    u8 order;
    f32 match;
    f32 rank;
  } cases[] = {
      {"slot 0, no order", 101, 0, 5.0f, 40.0f},
      {"slot 0 below order 3", 101, 3, 50.0f, 400.0f},
      {"slot 2 from order 3", 103, 3, 5.0f, 40.0f},
      {"no context word", 99, 0, 50.0f, 400.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SelLstWord entry = WordRecord(u"x");
    entry.dwLdbWordNumber = c.wordNumber;
    entry.bLMOrder = c.order;
    entry.fMatchScore = 50.0f;
    entry.fRankScore = 400.0f;
    _LX5AWSelLstDampContextWord(st(), &entry);
    EXPECT_FLOAT_EQ(entry.fMatchScore, c.match);
    EXPECT_FLOAT_EQ(entry.fRankScore, c.rank);
  }
  // A zero result becomes 1; with input nothing is damped.
  SelLstWord tiny = WordRecord(u"x");
  tiny.dwLdbWordNumber = 101;
  tiny.fMatchScore = 1e-45f;
  _LX5AWSelLstDampContextWord(st(), &tiny);
  EXPECT_EQ(tiny.fMatchScore, 1.0f);
  Key(u"a");
  SelLstWord typed = WordRecord(u"x");
  typed.dwLdbWordNumber = 101;
  typed.fMatchScore = 50.0f;
  _LX5AWSelLstDampContextWord(st(), &typed);
  EXPECT_EQ(typed.fMatchScore, 50.0f);
}
