// Candidate filling: the no-input list's order, the frozen first place of the segmented
// list, abbreviated input, the tone check of a spelling, homophones, and the spelling
// comparisons the fills use.
#include <gtest/gtest.h>

#include <tuple>

#include "chinese/methods/cs_matching.h"
#include "cp_build_fixture.h"

namespace {

class CpFillTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(PhraseDatabase())), LX5_OK); }

  // Committed pieces of context, oldest first.
  void Context(const std::vector<std::u16string> &pieces) {
    for (const std::u16string &piece : pieces) {
      LX5_CP_UpdateContextBuf(e.rec(), (const u16 *)piece.data(), (u32)piece.size());
    }
  }
  std::vector<std::u16string> Listed() {
    std::vector<std::u16string> texts;
    for (const LX5CPPhraseItem *item : Items(e.rec()->phraseList)) texts.push_back(Text(*item));
    return texts;
  }

  CpEngine e;
};

}  // namespace

TEST_F(CpFillTest, NoInputListsWhatFollowsTheContextThenCommonCharacters) {
  // 中国 + 人 is searched whole first: 中国人民 predicts 民 with a three-character context.
  Context({u"中国", u"人"});
  LX5_CP_ContextFillSelList(e.rec());
  std::map<std::u16string, u16> scores = Scores(e.rec()->phraseList);
  EXPECT_EQ(scores[u"民"], 120 + 3 * 256 - 128);

  // The context's predictions and the smart punctuation are sorted and frozen together; the
  // common characters follow in their own order although 你 outscores 人好事.
  LX5_CP_ClrContextBuf(e.rec());
  Context({u"中国", u"好"});
  LX5_CP_ContextFillSelList(e.rec());
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"！", u"。", u"人好事", u"你", u"，", u"好"}));
  EXPECT_EQ(e.rec()->phraseList.stableCount, 3);

  // Seven characters: the databases follow at most five, so only the last piece counts.
  LX5_CP_ClrContextBuf(e.rec());
  Context({u"好人好事", u"中国人"});
  LX5_CP_ContextFillSelList(e.rec());
  scores = Scores(e.rec()->phraseList);
  EXPECT_EQ(scores[u"民"], 120 + 3 * 256 - 128);

  // No context: the start table's common characters alone.
  LX5_CP_ClrContextBuf(e.rec());
  LX5_CP_ContextFillSelList(e.rec());
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"中", u"国"}));
}

TEST_F(CpFillTest, TheFirstSegmentsBestPhraseStaysFirst) {
  ASSERT_EQ(Retype(e, u"zhongguo"), LX5_OK);
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"中国", u"中"}));
  EXPECT_EQ(e.rec()->phraseList.stableCount, 1);

  // The first place is frozen even when the first segment finds nothing: the phrase of the
  // prefix searched first (the last in spelling order) keeps it whatever its score.
  Type(e, u"xxxxx");
  const u8 nothing[] = {'Z', 'h', 'a', 'n', 'g'};
  memcpy(e.rec()->spelling, nothing, sizeof(nothing));
  e.rec()->spellingLength = sizeof(nothing);
  LX5_CS_ClearPrefixBuf(e.rec());
  for (const char *prefix : {"Ni", "Shi"}) {
    _LX5_CS_InsertSpelling(&e.rec()->cs.prefixBuffer, LX5CSKindPinyin, (const u8 *)prefix,
                           (u8)strlen(prefix), 100, 0);
  }
  ASSERT_EQ(LX5_CP_SBIFillSelList(e.rec()), LX5_OK);
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"事", u"你"}));
  std::map<std::u16string, u16> scores = Scores(e.rec()->phraseList);
  EXPECT_GT(scores[u"你"], scores[u"事"]);
  EXPECT_EQ(e.rec()->phraseList.stableCount, 1);
}

TEST_F(CpFillTest, AbbreviatedInputReadsInitials) {
  Type(e, u"d'xs");
  ASSERT_EQ(LX5_CP_JianpinFillSelList(e.rec()), LX5_OK);
  std::vector<const LX5CPPhraseItem *> items = Items(e.rec()->phraseList);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(Text(*items[0]), u"大学生");
  EXPECT_EQ(Text(items[0]->spelling, items[0]->spellingLength), "D'XS");
  EXPECT_EQ(Text(e.rec()->spelling, e.rec()->spellingLength), "D'XS");

  // After a selection the input no longer starts at its first symbol.
  LX5CPPhraseItem da = Item(e, u"大");
  ASSERT_EQ(LX5_CP_SelectionHistAdd(e.rec(), &da, 1), LX5_OK);
  EXPECT_EQ(LX5_CP_JianpinFillSelList(e.rec()), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(LX5_CP_SelListGetItemCount(&e.rec()->phraseList), 0);
}

TEST_F(CpFillTest, AToneCheckTellsHowWellASpellingReads) {
  // 中 zhong tone 1, 国 guo tone 2, 中国.
  const struct {
    std::string spelling;
    u8 result;
  } cases[] = {
      {"Zhong\x01", 2},     {"Zhong\x02", 0},      {"Zhong\x01Guo\x02", 2},
      {"Zhong\x01Guo", 2},  // the last syllable untoned
      {"Zhong\x04Guo\x02", 0},
      {"Zh\x01", 0},  // a tone on a syllable typed in part matches nothing
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LX5_CP_ValidateToneSpell(e.rec(), (const u8 *)c.spelling.data(),
                                       (u8)c.spelling.size(), true, true),
              c.result)
        << c.spelling;
  }
  // Untoned with a partial last syllable: partial matches only.
  EXPECT_EQ(LX5_CP_ValidateToneSpell(e.rec(), (const u8 *)"ZhongG", 6, false, true), 1);
  EXPECT_EQ(LX5_CP_ValidateToneSpell(e.rec(), (const u8 *)"", 0, false, true), 0);
}

TEST_F(CpFillTest, HomophonesReadLikeThePhrase) {
  auto homophones = [&](const std::u16string &text) {
    LX5CPPhrase phrase;
    phrase.length = (u8)text.size();
    for (size_t i = 0; i < text.size(); ++i) phrase.chars[i] = text[i];
    auto list = NewList();
    LX5_CP_GetHomophone(e.rec(), &phrase, list.get());
    std::vector<std::u16string> texts;
    for (const LX5CPPhraseItem *item : Items(*list)) texts.push_back(Text(*item));
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  EXPECT_EQ(homophones(u"中国"), (std::vector<std::u16string>{u"中国"}));
  // 行 reads xing and hang.
  EXPECT_EQ(homophones(u"行"), (std::vector<std::u16string>{u"行"}));
  // Seven characters come from the user phrase stores only, which hold nothing here.
  EXPECT_TRUE(homophones(u"中国人民大学生").empty());
  EXPECT_TRUE(homophones(u"中国人民大学生中国人民大学生中国人").empty());
}

// A comparison of two spellings against a table of texts and expected answers.
template <typename Answer, typename Compare>
void CheckPairs(const char *what, Compare compare,
                std::initializer_list<std::tuple<const char *, const char *, Answer>> cases) {
  for (const auto &c : cases) {
    const char *a = std::get<0>(c);
    const char *b = std::get<1>(c);
    EXPECT_EQ(compare((const u8 *)a, (u8)strlen(a), (const u8 *)b, (u8)strlen(b)), std::get<2>(c))
        << what << ": " << a << " / " << b;
  }
}

TEST(CpFillSpellings, DistanceLastSyllableAlignmentAndTrailingInitials) {
  CheckPairs<u32>("distance", _LX5_CP_SpellDistance,
                  {{"ZhongGuo", "ZhongGuo", 0},
                   {"Zhong'Guo", "Zhong~Guo", 0},
                   {"Zhong\x01Guo", "ZhongGuo", 0},
                   {"ZhongGuo", "ZhangGuo", 1},
                   {"ZhongGuo", "Zhong", 48},
                   {"Zhong'", "Zhong", 0}});
  CheckPairs<bool>("last syllable", _LX5_CP_LastSyllableEqual,
                   {{"Zhong\x01Guo", "Guo", true},
                    {"Zhong\x01Guo\x02", "Guo\x04", true},
                    {"Zhong\x01Guo", "Gua", false},
                    {"Zhong'Guo", "XiGuo", true},
                    {"Guo", "ZhongGuo", false},
                    {"Guo", "Guo", true}});
  CheckPairs<bool>("aligned", LX5_CP_SyllablesAligned,
                   {{"Zhong", "ZhongGuo", true},
                    {"Zh", "ZhongGuo", false},
                    {"Zhong'Guo", "Zhong~Guo", true},
                    {"ZG", "ZhongGuo", false},
                    {"ZhongGuo", "Zhong", false}});
  EXPECT_TRUE(LX5_CP_EndsWithInitial(LX5CPModePinyin, (const u8 *)"ZhongG", 6));
  EXPECT_TRUE(LX5_CP_EndsWithInitial(LX5CPModePinyin, (const u8 *)"ZhongZh'", 8));
  EXPECT_FALSE(LX5_CP_EndsWithInitial(LX5CPModePinyin, (const u8 *)"ZhongGuo", 8));
  EXPECT_FALSE(LX5_CP_EndsWithInitial(LX5CPModePinyin, (const u8 *)"'", 1));
  const u8 doublePinyin[] = {'H', 'Z', '7'};  // a final, then the initial of "zh"
  EXPECT_TRUE(LX5_CP_EndsWithInitial(LX5CPModeDoublePinyin, doublePinyin, 3));
  EXPECT_FALSE(LX5_CP_EndsWithInitial(LX5CPModeDoublePinyin, doublePinyin, 2));
}
