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

  // A list entry of the text; number: its database word number (0: none).
  static SelLstWord Entry(const std::u16string &text, u8 code, u32 number, u16 stem = 0) {
    LX5CountedWord counted = {};
    counted.length = (u16)text.size();
    for (size_t i = 0; i < text.size(); ++i) counted.units[i] = text[i];
    SelLstWord entry;
    _LX5AWInitSelLstWord(&counted, &entry);
    entry.bSourceCode = code;
    entry.bLanguageSlot = 1;
    entry.dwLdbWordNumber = number;
    entry.wStemLen = stem;
    return entry;
  }

  // The word number of a word of the model's list.
  u32 Number(const std::u16string &word) {
    std::u16string units = word;
    u8 exact = 0;
    u8 lower = 0;
    u32 id = 0;
    EXPECT_EQ(_LX5AWLdbLMFindWord(h(), kEnglish, (u16 *)units.data(), (u16)units.size(), &exact,
                                  &lower, &id, st()->ldb.lm.bLowerCase, 0),
              1);
    return id + 1;
  }

  // The entries as the list to rescore, in this order.
  void Fill(const std::vector<SelLstWord> &entries) {
    for (u32 i = 0; i < entries.size(); ++i) {
      header()->pEntries[i] = entries[i];
      header()->pOrder[i] = i;
    }
    header()->dwCount = (u32)entries.size();
  }
  const SelLstWord &At(u32 p) { return header()->pEntries[header()->pOrder[p]]; }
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

// Database words take the model's score at the order that holds them, learned words add
// their own score by its weight, and each locked stem is the context of its own words.
TEST_F(RescoreTest, DatabaseWordsTakeTheModelScoreAfterTheirOwnStem) {
  LoadModel();
  // The context words reach the model as a list build lets them.
  st()->bContextPrediction = 1;
  st()->bContextLM = _LX5AWLdbIsLMActive(h());
  After(u"i live in new ");
  Clear();
  Key(u"y");
  // With the database weight 0 only the learned score is left.
  st()->fLdbMixWeight = 0.0f;
  st()->fDlmMixWeight = 0.5f;
  const u32 york = Number(u"york");
  Fill({Entry(u"york", LX5AWSrcLdb, york), Entry(u"york", LX5AWSrcDlm, york)});
  header()->pEntries[1].fBaseScore = 1000.0f;
  _LX5AWSelLstLMRescore(h());
  EXPECT_GT(At(0).bLMOrder, 0) << "the order that holds the word";
  EXPECT_EQ(At(0).fBaseScore, 0.0f);
  EXPECT_FLOAT_EQ(At(1).fBaseScore, 500.0f);

  st()->fLdbMixWeight = 1.0f;

  // A word behind the stem "new" and the same word behind "big": each after its own stem.
  Fill({Entry(u"bigyork", LX5AWSrcLdb, york, 3)});
  _LX5AWSelLstLMRescore(h());
  const f32 afterBig = At(0).fBaseScore;
  Fill({Entry(u"newyork", LX5AWSrcLdb, york, 3), Entry(u"bigyork", LX5AWSrcLdb, york, 3)});
  _LX5AWSelLstLMRescore(h());
  EXPECT_GT(At(0).fBaseScore, afterBig);
  EXPECT_FLOAT_EQ(At(1).fBaseScore, afterBig);
}

// The entries of one context share what the model finds out about the context: each word of
// the list, wherever it stands (held by the longest context, by a shorter one, by none),
// takes exactly the score and order it takes scored on its own; and a stem's context after
// the plain one is looked up anew.
TEST_F(RescoreTest, EntriesOfOneContextScoreAsEachAlone) {
  LoadModel();
  st()->bContextPrediction = 1;
  st()->bContextLM = _LX5AWLdbIsLMActive(h());
  st()->fLdbMixWeight = 1.0f;
  st()->fDlmMixWeight = 0.5f;
  Key(u"y");
  const std::vector<std::u16string> words = {u"is",   u"to",  u"york", u"city", u"new",
                                             u"live", u"see", u"a",    u"you",  u"big"};
  struct Case {
    const char *name;
    std::u16string context;
    u16 stem;  // the entries' locked stem, "new" before each word
  } cases[] = {{"after would like", u"i would like ", 0},
               {"after new", u"you live in new ", 0},
               {"behind the stem", u"the ", 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    After(c.context);
    std::vector<SelLstWord> entries;
    for (const std::u16string &word : words) {
      entries.push_back(Entry(c.stem != 0 ? u"new" + word : word, LX5AWSrcLdb, Number(word),
                              c.stem));
    }
    // Each alone, after the context as the rescoring sets it.
    std::vector<SelLstWord> alone = entries;
    u32 found = 0;
    for (SelLstWord &entry : alone) {
      ASSERT_EQ(_LX5AWLdbSetLMContext(h(), kEnglish, &entry), LX5_OK);
      _LX5AWLdbLMScoreEntry(h(), kEnglish, &entry);
      if (entry.bLMOrder != 0) ++found;
    }
    EXPECT_GT(found, 0u);
    EXPECT_LT(found, words.size());
    Fill(entries);
    _LX5AWSelLstLMRescore(h());
    for (u32 i = 0; i < words.size(); ++i) {
      SCOPED_TRACE(std::string(words[i].begin(), words[i].end()));
      EXPECT_EQ(At(i).fBaseScore, alone[i].fBaseScore);
      EXPECT_EQ(At(i).bLMOrder, alone[i].bLMOrder);
      // The class values stay the list's own.
      EXPECT_EQ(At(i).wLMValueA, entries[i].wLMValueA);
      EXPECT_EQ(At(i).wLMValueB, entries[i].wLMValueB);
    }
  }
}

// In list modes 3 and 4: host words take the best plain database score, user words and
// user substitutions a tenth of the best score plus their own (less the user mark; 1 below
// it), learned words their weight; database words keep theirs.
TEST_F(RescoreTest, UserAndHostWordsAreScaledToTheBestDatabaseWord) {
  Key(u"a");
  header()->eListMode = 3;
  st()->fBestPlainScore = 100.0f;
  st()->fDlmMixWeight = 0.5f;
  const f32 mark = 1073741824.0f;
  const struct {
    u8 code;
    u8 userWord;
    u32 number;
    f32 score;
    f32 expected;
  } cases[] = {
      {LX5AWSrcMdb, 0, 0, 7.0f, 100.0f},
      {LX5AWSrcUdb, 1, 0, mark + 256.0f, 35.6f},
      {LX5AWSrcUdb, 1, 0, 5.0f, 10.1f},
      {LX5AWSrcUserAutoSubst, 0, 0, mark + 256.0f, 35.6f},
      {LX5AWSrcDlm, 0, 0, 40.0f, 20.0f},
      {LX5AWSrcLdb, 0, 5, 40.0f, 40.0f},
  };
  std::vector<SelLstWord> list;
  for (const auto &c : cases) {
    SelLstWord e = Entry(u"ab", c.code, c.number);
    e.bUserWord = c.userWord;
    e.fBaseScore = c.score;
    list.push_back(e);
  }
  Fill(list);
  _LX5AWSelLstNormaliseScores(h());
  for (u32 i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(At(i).fBaseScore, cases[i].expected);
  }
}
