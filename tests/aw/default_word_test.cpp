// The default word: the first choice between the exact input and position 1, the
// promotions after the order rules, the reselected word, and the loose spelling test.
#include <functional>

#include "list_rules_fixture.h"

// Every test here types keys, fills the list with hand-made entries and calls one rule function
// directly, so no database search decides the outcome. Results are read back as the list order
// from Shown() and the index in dwDefaultIndex. The engine state behind st() outlives a single
// call, so a test that loops over cases has to set again each flag that an earlier case may have
// changed.
typedef std::vector<std::u16string> Texts;

// The using declarations make the inherited helpers public here. The case table's lambdas reach
// them through a plain DefaultWordTest pointer, which would not compile for protected members.
class DefaultWordTest : public ListRulesTest {
 public:
  using ListRulesTest::At;
  using ListRulesTest::Entry;
  using ListRulesTest::Exact;
  using ListRulesTest::Fill;
  using SelLstFixture::Type;
  using SearchTest::Last;
  using SearchTest::st;
  // An exact input that is no word at 0 and a database word at 1, from single keys.
  void Plain(const std::u16string &typed = u"teh", const std::u16string &word = u"the") {
    Type(typed, LX5InputModeKey);
    // With the default arguments the list is "teh", "the", "them", so a choice of 1 means "the".
    Fill({Exact(typed), Entry(word), Entry(word + u"m")});
    st()->bExactBestFound = 1;
  }
};

namespace {

// One departure from the list that Plain builds. setUp makes the change and expected is the
// resulting index: 0 for the exact input, 1 for the word behind it.
struct ChoiceCase {
  const char *name;
  std::function<void(DefaultWordTest *)> setUp;
  u32 expected;
};

}  // namespace

TEST_F(DefaultWordTest, TheFirstChoiceFollowsItsRulesInOrder) {
  const ChoiceCase cases[] = {
      {"plain input prefers position 1", [](DefaultWordTest *) {}, 1},
      {"empty input", [](DefaultWordTest *t) { t->Type(u""); }, 0},
      {"one entry",
       [](DefaultWordTest *t) {
         // There is no position 1 to choose, so only 0 can be a valid index.
         t->Fill({t->Exact(u"teh")});
       },
       0},
      {"deleted first entry",
       [](DefaultWordTest *t) {
         // The forced default alone gives 0, as a later case shows. Setting it here too proves
         // that the deleted entry is looked at before that flag.
         t->st()->bExactDefault = 1;
         t->At(0)->bDeleted = 1;
       },
       1},
      {"one key and a word starting with a digit",
       [](DefaultWordTest *t) {
         t->Type(u"t", LX5InputModeKey);
         t->Fill({t->Exact(u"t"), t->Entry(u"2nd")});
       },
       0},
      {"digits only",
       [](DefaultWordTest *t) {
         t->Type(u"12", LX5InputModeKey);
         t->Fill({t->Exact(u"12"), t->Entry(u"123")});
       },
       0},
      {"multitap",
       [](DefaultWordTest *t) {
         t->Last().inputMode = LX5InputModeMultitap;
       },
       0},
      {"exact input placed last", [](DefaultWordTest *t) { t->st()->bExactLast = 1; }, 0},
      {"exact input forced default", [](DefaultWordTest *t) { t->st()->bExactDefault = 1; }, 0},
      {"exact input not in the list", [](DefaultWordTest *t) { t->st()->bExactInList = 0; }, 0},
      {"a known exact word that ranks with the best",
       [](DefaultWordTest *t) {
         // The exact input becomes a database word here, and the flag about its rank is set along
         // with it.
         t->At(0)->bSourceCode = LX5AWSrcLdb | LX5AWSourceExactFlag;
         t->st()->bExactAtLeastBest = 1;
       },
       0},
      {"ambiguous keys before a completion",
       [](DefaultWordTest *t) {
         t->Type(u"teh");
         t->st()->bAmbiguousInput = 1;
         t->At(1)->info.bNoCompletion = 0;
       },
       0},
      {"a second word too far from the keys",
       [](DefaultWordTest *t) {
         t->st()->bAmbiguousInput = 1;
         t->At(1)->bEditCount = 2;
       },
       0},
      {"a predicted word beats an exact input that is no word",
       [](DefaultWordTest *t) {
         // Same edit count as the case before, which yields 0. Only the language model order is
         // added, and that turns the answer to 1.
         t->st()->bAmbiguousInput = 1;
         t->At(1)->bEditCount = 2;
         t->At(1)->bLMOrder = 3;
       },
       1},
  };
  for (const ChoiceCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Flags left by the previous case would decide the next one: bExactLast still at 1, for
    // example, would give 0 whatever the case sets up.
    st()->bExactLast = 0;
    st()->bExactDefault = 0;
    st()->bExactInList = 1;
    st()->bAmbiguousInput = 0;
    st()->bExactAtLeastBest = 0;
    Plain();
    // Runs after Plain, so that its change is not overwritten by the baseline.
    c.setUp(this);
    _LX5AWSelLstChooseDefault(h());
    EXPECT_EQ(st()->dwDefaultIndex, c.expected);
  }
}

TEST_F(DefaultWordTest, ALowerCaseTwinReplacesACapitalisedDefault) {
  for (u32 language : {0x109u, 0x107u}) {
    SCOPED_TRACE(language);
    // Only the language number is switched. No database is loaded for it, since the entries are
    // made by hand.
    st()->dwPrimaryLdb = language;
    Type(u"paris", LX5InputModeKey);
    SelLstWord capital = Entry(u"Paris");
    capital.bCapitalisedTypedLower = 1;
    // The lower-case twin starts at position 2, behind an unrelated word, so it has to be found
    // further down the list and not just next to the default.
    Fill({capital, Entry(u"parish"), Entry(u"paris")});
    _LX5AWSelLstDefaultRules(h());
    // German keeps the capitals the database gives.
    EXPECT_EQ(Shown()[0], language == 0x109u ? u"paris" : u"Paris");
    // The index stays at 0 for both languages; what differs is the word standing there.
    EXPECT_EQ(st()->dwDefaultIndex, 0u);
  }
}

TEST_F(DefaultWordTest, TheDownshiftedDefaultStandsRightBehindIt) {
  Type(u"apple", LX5InputModeKey);
  // The twin is already listed, at position 3. It moves up to 1 and the words between shift down
  // by one, without a second copy.
  Fill({Entry(u"Apple"), Entry(u"ape"), Entry(u"apply"), Entry(u"apple")});
  _LX5AWSelLstDefaultRules(h());
  EXPECT_EQ(Shown(), (Texts{u"Apple", u"apple", u"ape", u"apply"}));

  // No twin is listed this time, so one is made and the list grows from three entries to four.
  Fill({Entry(u"Apple"), Entry(u"ape"), Entry(u"apply")});
  _LX5AWSelLstDefaultRules(h());
  EXPECT_EQ(Shown(), (Texts{u"Apple", u"apple", u"ape", u"apply"}));
  EXPECT_EQ(At(1)->bRankClass, 5);

  // A full list first gives up its last ordinary entry.
  _LX5AWSelLstSetupPool(h(), 4, 0);
  SetListMode(2);
  // Four entries fill the pool. "ap" stands last but is a stem entry, so "apply" is the one
  // dropped to make room for "apple".
  Fill({Entry(u"Apple"), Entry(u"ape"), Entry(u"apply"), Entry(u"ap", LX5AWSrcStemEntry)});
  _LX5AWSelLstDefaultRules(h());
  EXPECT_EQ(Shown(), (Texts{u"Apple", u"apple", u"ape", u"ap"}));
}

TEST_F(DefaultWordTest, UserWordsAreSpreadOverTheList) {
  Type(u"wo", LX5InputModeKey);
  std::vector<SelLstWord> list;
  for (int i = 0; i < 8; ++i) {
    const bool user = i < 3;
    SelLstWord e = Entry(std::u16string(u"w") + (char16_t)(u'a' + i),
                         user ? LX5AWSrcUdb : LX5AWSrcLdb);
    e.bUserWord = user ? 1 : 0;
    // Database words get the numbers 13 to 17, user words 0.
    e.dwLdbWordNumber = user ? 0 : 10u + i;
    list.push_back(e);
  }
  Fill(list);
  _LX5AWSelLstDefaultRules(h());
  // The user words "wa", "wb" and "wc" go from positions 0, 1 and 2 to 0, 5 and 7. The database
  // words fill the gaps in their old order.
  EXPECT_EQ(Shown(), (Texts{u"wa", u"wd", u"we", u"wf", u"wg", u"wb", u"wh", u"wc"}));
}

TEST_F(DefaultWordTest, TheReselectedWordBecomesTheDefaultWord) {
  Type(u"wrd", LX5InputModeKey);
  info()->reselLoaded = 1;
  info()->reselectedWord.length = 4;
  for (int i = 0; i < 4; ++i) info()->reselectedWord.units[i] = u"word"[i];
  // "word" moves from position 3 to 1, right behind the exact input, and the default index follows
  // it.
  Fill({Exact(u"wrd"), Entry(u"ward"), Entry(u"wired"), Entry(u"word")});
  _LX5AWSelLstFindReselected(h(), 0);
  EXPECT_EQ(Shown(), (Texts{u"wrd", u"word", u"ward", u"wired"}));
  EXPECT_EQ(st()->dwDefaultIndex, 1u);
  EXPECT_EQ(st()->bReselectedInList, 1);

  Fill({Entry(u"word"), Entry(u"ward")});
  // Starts from a wrong index, so that the 0 expected below must come from the call. "word" is
  // already first and stays there.
  st()->dwDefaultIndex = 1;
  _LX5AWSelLstFindReselected(h(), 0);
  EXPECT_EQ(Shown(), (Texts{u"word", u"ward"}));
  EXPECT_EQ(st()->dwDefaultIndex, 0u);
}

TEST_F(DefaultWordTest, LooseSpellingSkipsFreeCharactersAndTracedDoubleLetters) {
  SetListMode(3);
  struct Case {
    const char16_t *typed;
    const char16_t *candidate;
    bool trace;
    // The missing second "l" of "helo" is forgiven only for a trace, the apostrophe in both modes.
    // "dint" differs in a real letter and fails.
    bool matches;
  } cases[] = {{u"hello", u"helo", true, true},
               {u"hello", u"helo", false, false},
               {u"dont", u"don't", false, true},
               {u"dont", u"don't", true, true},
               {u"dont", u"dint", false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.candidate, c.candidate + std::u16string(c.candidate).size()));
    Type(c.typed, LX5InputModeKey);
    st()->bTraceInput = c.trace;
    const SelLstWord d = Entry(c.typed);
    const SelLstWord e = Entry(c.candidate);
    EXPECT_EQ(_LX5AWWordsMatchLoosely(h(), &d, &e), c.matches);
  }
}

// With a language model, a complete third word gives its place to the first completion of
// the top class behind it, unless the completion is no common word and the third word is
// one of the hundred most frequent (word numbers up to 99).
TEST_F(DefaultWordTest, ACompletionPassesAThirdWordOutsideTheMostFrequent) {
  // One number on each side of the limit: 50 is within the hundred most frequent, 100 is the first
  // outside.
  for (u32 number : {50u, 100u}) {
    SCOPED_TRACE(number);
    Type(u"ab");
    SetListMode(3);
    st()->eSelectionListMode = 1;
    st()->bContextLM = 1;
    SelLstWord third = Entry(u"ac");
    third.dwLdbWordNumber = number;
    SelLstWord completion = Completion(u"abcd", 2);
    // 500 does not count as common, so the third word's number alone decides: with 50 "ac" keeps
    // position 2, with 100 "abcd" takes it.
    completion.dwLdbWordNumber = 500;
    Fill({Entry(u"aa"), Entry(u"ab"), third, completion});
    _LX5AWSelLstDefaultRules(h());
    EXPECT_EQ(Shown()[2], number <= 99 ? u"ac" : u"abcd");
  }
}
