// The space-removal rule (punctuation forms, hash sets, one-unit marks, numbers), its
// per-entry query, and the one-letter word lists.
#include <gtest/gtest.h>

#include <string>

#include "aw/aw_lang_rules.h"
#include "support/aw_fixture.h"

namespace {

class SpaceRuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(engine_.Start(), LX5_OK); }

  LX5AWHandle *h() { return engine_.h(); }

  u8 Attaches(u8 language, const std::u16string &previous, const std::u16string &word) {
    engine_.st()->dwPrimaryLdb = 0x100u | language;
    return _LX5AWShouldRemoveSpaceTest(h(), (const u16 *)previous.data(), (u16)previous.size(),
                                       (const u16 *)word.data(), (u16)word.size());
  }

  AwEngine engine_;
};

// The rule's answer for a word after a previous word, with a primary language.
struct RuleCase {
  u8 language;
  std::u16string previous;
  std::u16string word;
  u8 attaches;
};

u32 Lowered(const std::u16string &text, u32 language) {
  return _LX5AWHashWordLower((const u16 *)text.data(), (u16)text.size(), language);
}

}  // namespace

// The rows the sets are known by, as hashes of the lower-cased words they hold.
TEST(SpaceRuleHashes, TheKnownRowsAreTheHashesOfTheirWords) {
  struct Row {
    std::u16string word;
    u32 hash;
  } rows[] = {
      {u"...", 383046830u},   {u".biz", 2363788293u}, {u".com", 2372443379u},
      {u".edu", 2388244808u}, {u".gov", 2405489408u}, {u".net", 2462663951u},
      {u".org", 2471778230u}, {u"http://", 1281483762u}, {u"www.", 3686488887u},
      {u".cy", 386523652u},   {u".eu", 386654846u},   {u".gr", 386786041u},
      {u"\u03BF\u03C2", 62910403u}, {u".is", 386917240u}, {u".pl", 387376426u},
      {u"-te", 379377310u},   {u"-tych", 1100723831u}, {u".si", 387573220u},
      {u"\u043F\u043E-", 461561902u}, {u"\u043D\u0430\u0439-", 1165864935u},
      {u"ke-", 890606579u},   {u"di-", 833038440u},   {u"ez-", 842415128u},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(Lowered(row.word, 9), row.hash);
    EXPECT_EQ(_LX5AWHashWord((const u16 *)row.word.data(), (u16)row.word.size()), row.hash);
  }
  EXPECT_EQ(Lowered(u".COM", 9), 2372443379u);
  EXPECT_EQ(Lowered(u"A", 9), (u32)u'a');
}

TEST_F(SpaceRuleTest, TheSetsOfTheWordAndOfTheWordBeforeIt) {
  const RuleCase cases[] = {
      {9, u"see", u"...", 1},          // global word set
      {9, u"site", u".COM", 1},        // lower-cased before the lookup
      {9, u"site", u".co", 0},
      {8, u"site", u".gr", 1},         // the language's own set
      {9, u"site", u".gr", 0},
      {15, u"site", u".is", 1},
      {36, u"site", u".si", 1},
      {8, u"12", u"\u03BF\u03C2", 1},  // after a number only
      {8, u"ab", u"\u03BF\u03C2", 0},
      {21, u"5", u"-te", 1},
      {21, u"3/4", u"-tych", 1},
      {21, u"x5", u"-te", 0},
      {9, u"www.", u"google", 1},      // global previous-word set
      {12, u"HTTP://", u"x", 1},
      {2, u"\u043F\u043E", u"\u0434\u043E\u0431\u0440\u0435", 0},
      {2, u"\u043F\u043E-", u"\u0434\u043E\u0431\u0440\u0435", 1},
      {33, u"ke-", u"2", 1},
      {62, u"ke-", u"2", 1},           // shares language 33's previous words
      {45, u"ez-", u"da", 1},
      {9, u"a", u"", 0},               // an empty word attaches only after a previous word
      {9, u"www.", u"", 1},
      {9, u"w", u"x", 0},              // a one-unit previous word is never looked up
  };
  for (const RuleCase &c : cases) {
    SCOPED_TRACE(testing::Message() << (int)c.language << " after a word of " << c.previous.size()
                                    << " units, word of " << c.word.size());
    EXPECT_EQ(Attaches(c.language, c.previous, c.word), c.attaches);
  }
}

TEST_F(SpaceRuleTest, PunctuationFormsAndOneUnitMarks) {
  const RuleCase cases[] = {
      {12, u"quoi", u"?", 0},   // French keeps its space before these
      {12, u"quoi", u"!", 0},
      {12, u"www.", u":", 0},   // ... even after a previous word that would attach
      {12, u"quoi", u"? ", 1},  // terminating punctuation with a blank
      {12, u"quoi", u" ? ", 1},
      {12, u"quoi", u",", 1},
      {9, u"any", u",", 1},
      {9, u"any", u"\u201D", 1},
      {9, u"any", u"a", 0},     // one-unit words never reach the word sets
      {9, u"www.", u"a", 1},
      {9, u"any", u"x ", 0},    // not terminating punctuation
      {45, u"12", u"a", 1},     // Basque after a number
      {45, u"12", u"N", 1},
      {45, u"ab", u"a", 0},
      {57, u"any", u"\u0964", 1},
  };
  for (const RuleCase &c : cases) {
    SCOPED_TRACE(testing::Message() << (int)c.language << " word of " << c.word.size());
    EXPECT_EQ(Attaches(c.language, c.previous, c.word), c.attaches);
  }
  // A custom terminating list counts.
  const u16 custom[] = {u'x'};
  ASSERT_EQ(LX5AWSetCustomTermPuncts(h(), custom, 1), LX5_OK);
  EXPECT_EQ(Attaches(9, u"any", u"x "), 1);
}

TEST(SpaceRuleNumbers, DigitsWithAtMostOneInnerSlash) {
  struct Case {
    std::u16string text;
    u8 number;
  } cases[] = {{u"12", 1}, {u"1/2", 1}, {u"10/365", 1}, {u"/12", 0}, {u"12/", 0},
               {u"1/2/3", 0}, {u"", 0}, {u"1a", 0}, {u"/", 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(_LX5AWIsNumberOrFractionWord((const u16 *)c.text.data(), (u32)c.text.size()),
              c.number);
  }
}

TEST_F(SpaceRuleTest, TheQueryReadsTheListEntryAndTheFirstContextWord) {
  LX5AWEngineState *state = engine_.st();
  state->dwPrimaryLdb = 0x109;
  SelLstHeader *header = state->pActiveHeader;
  const std::u16string words[] = {u"google", u",", u"x"};
  for (u32 i = 0; i < 3; ++i) {
    SelLstWord &entry = header->pEntries[i];
    entry.info.wWordLen = (u16)words[i].size();
    for (size_t u = 0; u < words[i].size(); ++u) entry.info.wUnits[u] = words[i][u];
  }
  header->dwCount = 3;
  header->pOrder[0] = 2;  // position 0 shows "x"
  header->pOrder[1] = 1;
  header->pOrder[2] = 0;
  LX5AWContextWord &previous = state->contextWords[0];
  previous.wLength = 4;
  for (u16 u = 0; u < 4; ++u) previous.wUnits[u] = u"www."[u];
  state->changeFlags.listRebuild = 0;

  EXPECT_EQ(LX5AWShouldRemoveSpaceBeforeWord(h(), 0), 1);  // after "www."
  previous.wLength = 0;
  EXPECT_EQ(LX5AWShouldRemoveSpaceBeforeWord(h(), 0), 0);
  EXPECT_EQ(LX5AWShouldRemoveSpaceBeforeWord(h(), 1), 1);
  EXPECT_EQ(LX5AWShouldRemoveSpaceBeforeWord(h(), 2), 0);
  EXPECT_EQ(LX5AWShouldRemoveSpaceBeforeWord(h(), 3), 0);
  EXPECT_EQ(LX5AWShouldRemoveSpaceBeforeWord(h(), 255), 0);
  state->changeFlags.listRebuild = 1;
  EXPECT_EQ(LX5AWShouldRemoveSpaceBeforeWord(h(), 1), 0);
  EXPECT_EQ(LX5AWShouldRemoveSpaceBeforeWord(nullptr, 1), 0);
}

TEST_F(SpaceRuleTest, OneLetterWordsByLanguage) {
  EXPECT_EQ(_LX5AWOneLetterWordCount(h(), 9), 2u);
  EXPECT_EQ(_LX5AWGetOneLetterWord(h(), 9, 0), u'a');
  EXPECT_EQ(_LX5AWGetOneLetterWord(h(), 9, 1), u'I');
  EXPECT_EQ(_LX5AWGetOneLetterWord(h(), 9, 7), u'a');  // past the list: the first unit
  EXPECT_EQ(_LX5AWOneLetterWordCount(h(), 4), 0u);
  EXPECT_EQ(_LX5AWGetOneLetterWord(h(), 4, 0), 0);
  EXPECT_EQ(_LX5AWIsOneLetterWord(h(), 0x109, u'I'), 1);
  EXPECT_EQ(_LX5AWIsOneLetterWord(h(), 0x109, u'A'), 0);  // no case folding
  EXPECT_EQ(_LX5AWIsOneLetterWord(h(), 0x109, u'i'), 0);
  EXPECT_EQ(_LX5AWOneLetterWordCount(h(), 2), 9u);
  EXPECT_EQ(_LX5AWGetOneLetterWord(h(), 2, 8), 0x044F);
  EXPECT_EQ(_LX5AWIsOneLetterWord(h(), 196, 0x1019), 1);  // shares the list of 110
  EXPECT_EQ(_LX5AWIsOneLetterWord(h(), 110, 0x1019), 1);
  EXPECT_EQ(_LX5AWGetOneLetterWord(h(), 32, 0), 0x0648);   // shares the list of 1
  EXPECT_EQ(_LX5AWOneLetterWordCount(h(), 22), 6u);
  EXPECT_EQ(_LX5AWGetOneLetterWord(h(), 0x116, 5), 0x00E1);
}
