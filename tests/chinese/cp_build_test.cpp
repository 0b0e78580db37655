// The phrase list build, reading, selection and commit: input limits, empty input, the
// abbreviated-input fallback, stale lists, syllable markers, the selection history's limits,
// unselecting, what a commit learns, stroke-mode selections and the homophone queries.
#include <gtest/gtest.h>

#include "chinese/cp_ldb.h"
#include "cp_build_fixture.h"

namespace {

class CpBuildTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(PhraseDatabase())), LX5_OK); }
  LX5CPEngineRecord *rec() { return e.rec(); }
  LX5STATUS Count(u16 *count) { return LX5CPGetPhraseCount(rec(), count); }
  LX5STATUS Select(u16 index) { return LX5CPSelectPhrase(rec(), index, nullptr); }
  std::u16string Selection(u8 *consumed = nullptr, std::u16string *spelling = nullptr) {
    LX5CPPhrase phrase;
    LX5CPSpell spell;
    EXPECT_EQ(LX5CPGetSelection(rec(), &phrase, &spell, consumed), LX5_OK);
    if (spelling != nullptr) *spelling = Units(spell);
    return std::u16string(phrase.chars, phrase.chars + phrase.length);
  }
  // The phrases a commit would learn, as text with their phrase source.
  std::vector<std::pair<std::u16string, u8>> Learned() {
    LX5CPLearnedPhrase phrases[LX5CPMaxSelections];
    u8 count = _LX5_CP_CommitPhrases(rec(), phrases, LX5CPMaxSelections);
    std::vector<std::pair<std::u16string, u8>> learned;
    for (u8 i = 0; i < count; ++i) {
      std::u16string text;
      for (u8 k = 0; k < phrases[i].length; ++k) {
        text += (char16_t)LX5_CP_LookupUnicode(rec(), e.main(), phrases[i].ids[k]);
      }
      learned.push_back({text, phrases[i].source});
    }
    return learned;
  }
  std::vector<u8> ContextPieces() {
    std::vector<u8> pieces;
    for (u8 i = 0; i < LX5CPContextPieces && rec()->context.lengths[i] != 0; ++i) {
      pieces.push_back(rec()->context.lengths[i]);
    }
    return pieces;
  }

  CpEngine e;
};

using Texts = std::vector<std::u16string>;
using Learning = std::vector<std::pair<std::u16string, u8>>;

}  // namespace

TEST_F(CpBuildTest, ZhongguoTypedKeyByKeyPutsTheCountryFirst) {
  const struct {
    char16_t key;
    const char16_t *first;
  } steps[] = {{'z', u"中"},    {'h', u"中"},    {'o', u"中"},    {'n', u"中"},
               {'g', u"中"},    {'g', u"中国"},  {'u', u"中国"},  {'o', u"中国"}};
  for (const auto &step : steps) {
    ASSERT_EQ(LX5AddExplicitSymb(e.symb.get(), step.key, 0, 0, 255), LX5_OK);
    u16 count = 0;
    EXPECT_EQ(Count(&count), LX5_ERR_LIST_UNAVAILABLE);  // stale until built
    ASSERT_EQ(Build(e), LX5_OK);
    ASSERT_FALSE(Phrases(e).empty());
    EXPECT_EQ(Phrases(e).front(), step.first) << (char)step.key;
  }
  EXPECT_EQ(CurrentSpelling(e), u"ZhongGuo");
  i32 source = 0;
  LX5CPPhrase phrase;
  LX5CPSpell spell;
  ASSERT_EQ(LX5CPGetPhrase(rec(), 0, &phrase, &spell, &source), LX5_OK);
  EXPECT_EQ(Units(spell), u"ZhongGuo");
  EXPECT_EQ(source, LX5CPSourceMain);
  EXPECT_EQ(LX5CPGetPhrase(rec(), 9, &phrase, nullptr, nullptr), LX5_ERR_RANGE);
  EXPECT_EQ(LX5CPGetPhrase(rec(), 0, nullptr, nullptr, nullptr), LX5_ERR_PARAM);
}

TEST_F(CpBuildTest, SyllableMarkersTellWholeAndPartSyllables) {
  ASSERT_EQ(Retype(e, u"zhongg"), LX5_OK);
  LX5CPPhrase phrase;
  LX5CPSpell spell;
  ASSERT_EQ(LX5CPGetPhrase(rec(), 0, &phrase, &spell, nullptr), LX5_OK);
  ASSERT_EQ(std::u16string(phrase.chars, phrase.chars + phrase.length), u"中国");
  EXPECT_EQ(Units(spell), u"ZhongG");
  EXPECT_EQ(spell.units[192], 2);  // Zhong of zhong
  EXPECT_EQ(spell.units[193], 1);  // G of guo
  ASSERT_EQ(Retype(e, u"zh"), LX5_OK);
  ASSERT_EQ(LX5CPGetPhrase(rec(), 0, &phrase, &spell, nullptr), LX5_OK);
  EXPECT_EQ(spell.units[192], 1);
}

TEST_F(CpBuildTest, InputLimitsAndBuildErrors) {
  // 65 symbols cannot be held; a count that says so is refused before anything is read.
  Type(e, u"zhong");
  e.symb->symbCount = 65;
  EXPECT_EQ(Build(e), LX5_ERR_INPUT_INVALID);
  e.symb->symbCount = 5;
  // 33 symbols are more than the segmentation takes.
  ASSERT_EQ(Retype(e, u"zhongguozhongguozhongguozhongguoz"), LX5_ERR_INPUT_INVALID);
  // A build error leaves the list stale until a build succeeds.
  u16 count = 0;
  EXPECT_EQ(Count(&count), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(Retype(e, u"''"), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(Count(&count), LX5_ERR_LIST_UNAVAILABLE);
  ASSERT_EQ(Retype(e, u"ni"), LX5_OK);
  EXPECT_EQ(Count(&count), LX5_OK);
  EXPECT_EQ(Count(nullptr), LX5_ERR_PARAM);
}

TEST_F(CpBuildTest, EmptyInputListsTheContextsPredictions) {
  LX5_CP_UpdateContextBuf(rec(), (const u16 *)u"人", 1);
  ASSERT_EQ(Retype(e, u""), LX5_OK);
  Texts phrases = Phrases(e);
  ASSERT_FALSE(phrases.empty());
  EXPECT_EQ(phrases.front(), u"民");  // 人民
  EXPECT_EQ(CurrentSpelling(e), u"");
}

TEST_F(CpBuildTest, WithoutPartialSpellingInitialsAloneAreReadAsAbbreviation) {
  ASSERT_EQ(LX5CPClearPartialSpell(rec()), LX5_OK);
  ASSERT_EQ(Retype(e, u"zg"), LX5_OK);
  EXPECT_EQ(LX5_CS_GetCandidateCount(rec()), 0);
  EXPECT_EQ(Phrases(e), (Texts{u"中国"}));
  EXPECT_EQ(CurrentSpelling(e), u"ZG");
  // Its phrase stands for the whole input.
  EXPECT_EQ(Select(0), LX5_CP_INPUT_SELECTED);
  u8 consumed = 0;
  std::u16string spelling;
  EXPECT_EQ(Selection(&consumed, &spelling), u"中国");
  EXPECT_EQ(consumed, 2);
  EXPECT_EQ(spelling, u"ZhongGuo");

  // With partial spelling the segmentation reads the initials itself.
  ASSERT_EQ(LX5CPUnselectAll(rec()), LX5_OK);
  ASSERT_EQ(LX5CPSetPartialSpell(rec()), LX5_OK);
  ASSERT_EQ(Retype(e, u"zg"), LX5_OK);
  EXPECT_EQ(LX5_CS_GetCandidateCount(rec()), 1);
  EXPECT_EQ(Phrases(e).front(), u"中国");
}

TEST_F(CpBuildTest, SelectingUntilEverythingIsSelected) {
  ASSERT_EQ(Retype(e, u"zhongguo"), LX5_OK);
  ASSERT_EQ(Phrases(e), (Texts{u"中国", u"中"}));
  EXPECT_EQ(Select(2), LX5_ERR_RANGE);
  ASSERT_EQ(Select(1), LX5_OK);  // 中 takes zhong
  u16 count = 0;
  EXPECT_EQ(Count(&count), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(Select(0), LX5_ERR_LIST_UNAVAILABLE);
  ASSERT_EQ(Build(e), LX5_OK);
  EXPECT_EQ(CurrentSpelling(e), u"Guo");
  EXPECT_EQ(Phrases(e).front(), u"国");
  LX5CPSpell spell;
  ASSERT_EQ(LX5CPSelectPhrase(rec(), 0, &spell), LX5_CP_INPUT_SELECTED);
  EXPECT_EQ(Units(spell), u"Guo");
  u8 consumed = 0;
  std::u16string spelling;
  EXPECT_EQ(Selection(&consumed, &spelling), u"中国");
  EXPECT_EQ(consumed, 8);
  EXPECT_EQ(spelling, u"ZhongGuo");
  // Everything is selected: 101 and no list.
  EXPECT_EQ(Build(e), LX5_CP_INPUT_SELECTED);
  EXPECT_EQ(Count(&count), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(LX5_CP_SelListGetItemCount(&rec()->phraseList), 0);

  // Undoing the last selection marks exactly the symbols it had consumed.
  ASSERT_EQ(LX5CPUnselectPhrase(rec()), LX5_OK);
  for (u8 i = 0; i < 8; ++i) EXPECT_EQ(rec()->changeFlags.symbChanged[i], i >= 5) << (int)i;
  EXPECT_EQ(rec()->changeFlags.listRebuild, 1);
  ASSERT_EQ(Build(e), LX5_OK);
  EXPECT_EQ(CurrentSpelling(e), u"Guo");
  EXPECT_EQ(Selection(&consumed), u"中");
  EXPECT_EQ(consumed, 5);

  // A change inside the selected part drops the selections at the next build.
  ASSERT_EQ(LX5ClearOneSymb(e.symb.get()), LX5_OK);  // o
  ASSERT_EQ(LX5ClearOneSymb(e.symb.get()), LX5_OK);  // u
  ASSERT_EQ(LX5ClearOneSymb(e.symb.get()), LX5_OK);  // g
  ASSERT_EQ(LX5ClearOneSymb(e.symb.get()), LX5_OK);  // g of zhong
  Type(e, u"g");
  ASSERT_EQ(Build(e), LX5_OK);
  EXPECT_EQ(rec()->selections.count, 0);
  EXPECT_EQ(CurrentSpelling(e), u"Zhong");

  ASSERT_EQ(LX5CPUnselectAll(rec()), LX5_ERR_REBUILD_FIRST);
  ASSERT_EQ(LX5CPUnselectPhrase(rec()), LX5_ERR_REBUILD_FIRST);
  EXPECT_EQ(LX5CPGetSelection(rec(), nullptr, nullptr, nullptr), LX5_ERR_INPUT_EMPTY);
  EXPECT_EQ(LX5CPCommitSelection(rec()), LX5_ERR_INPUT_EMPTY);
}

TEST_F(CpBuildTest, AChangedPhraseStoreMakesTheListStaleAndDropsTheSelections) {
  std::vector<u8> store(10240, 0);
  ASSERT_EQ(LX5CPUdbActivate(rec(), nullptr, store.data(), 10240), LX5_OK);
  ASSERT_EQ(Retype(e, u"zhongguo"), LX5_OK);
  ASSERT_EQ(Select(1), LX5_OK);
  ASSERT_EQ(Build(e), LX5_OK);
  u16 count = 0;
  ASSERT_EQ(Count(&count), LX5_OK);
  store[7] += 1;  // the update counter
  EXPECT_EQ(Count(&count), LX5_ERR_LIST_UNAVAILABLE);
  ASSERT_EQ(Build(e), LX5_OK);
  EXPECT_EQ(rec()->selections.count, 0);
  EXPECT_EQ(CurrentSpelling(e), u"ZhongGuo");
  EXPECT_EQ(LX5CPUdbActivate(rec(), nullptr, nullptr, 0), LX5_ERR_NO_UDB);
}

TEST_F(CpBuildTest, TheSelectionsHoldAtMost32Characters) {
  Type(e, u"zhongguo");
  LX5CPPhraseItem ten = Item(e, u"中国人民大学生你好事");
  ASSERT_EQ(ten.length, 10);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(LX5_CP_SelectionHistAdd(rec(), &ten, 1), LX5_OK);
  // The fourth crosses the limit: cut to what fits, and marked as cut.
  LX5CPPhraseItem five = Item(e, u"大学生你好");
  ASSERT_EQ(LX5_CP_SelectionHistAdd(rec(), &five, 1), LX5_OK);
  const LX5CPPhraseItem &cut = rec()->selections.items[3];
  EXPECT_EQ(cut.length, 2);
  EXPECT_EQ(LX5_CP_SelListItemGetPhraseSource(&cut), LX5CPSourceUdbType1);
  EXPECT_EQ(LX5_CP_SelectionHistAdd(rec(), &five, 1), LX5_ERR_FULL);
  EXPECT_EQ(rec()->selections.count, 4);
  EXPECT_EQ(Selection().size(), 32u);
  // Ids that name no Chinese character are not kept.
  LX5_CP_SelectionHistInit(&rec()->selections);
  LX5CPPhraseItem comma = Item(e, u"中国");
  comma.chars[1] = u'，';
  comma.ids[1] = e.main()->firstSymbolId;
  ASSERT_EQ(LX5_CP_SelectionHistAdd(rec(), &comma, 1), LX5_OK);
  EXPECT_NE(rec()->selections.items[0].ids[0], LX5CPNoId);
  EXPECT_EQ(rec()->selections.items[0].ids[1], LX5CPNoId);
}

TEST_F(CpBuildTest, WhatACommitLearnsAndTellsTheContext) {
  Type(e, u"zhongguorenminda");
  auto select = [&](std::initializer_list<LX5CPPhraseItem> items) {
    LX5_CP_SelectionHistInit(&rec()->selections);
    for (const LX5CPPhraseItem &item : items) {
      EXPECT_EQ(LX5_CP_SelectionHistAdd(rec(), &item, 1), LX5_OK);
    }
  };
  // Fewer than 9 characters: one phrase, joined from several selections with source 9.
  select({Item(e, u"中国人"), Item(e, u"大学生", LX5CPSourceUdb)});
  EXPECT_EQ(Learned(), (Learning{{u"中国人大学生", LX5CPSourceJoined}}));
  select({Item(e, u"中国人", LX5CPSourceCategory)});
  EXPECT_EQ(Learned(), (Learning{{u"中国人", LX5CPSourceCategory}}));
  // A selection without ids of the main database ends the phrase before it.
  LX5CPPhraseItem foreign = Item(e, u"好事");
  foreign.ids[1] = LX5CPNoId;
  select({Item(e, u"中国"), foreign, Item(e, u"人民")});
  EXPECT_EQ(Learned(), (Learning{{u"中国", LX5CPSourceJoined}, {u"人民", LX5CPSourceJoined}}));
  // 9 characters or more: each selection by itself with its own source.
  select({Item(e, u"中国人民大"), Item(e, u"学生你好事", LX5CPSourceMdb)});
  EXPECT_EQ(Learned(), (Learning{{u"中国人民大", LX5CPSourceMain}, {u"学生你好事", LX5CPSourceMdb}}));
  // Partial matches are not learned.
  select({Item(e, u"中国", LX5CPSourceUdbPartial)});
  EXPECT_TRUE(Learned().empty());
  select({Item(e, u"中国人民大", LX5CPSourcePartial), Item(e, u"学生你好事")});
  EXPECT_EQ(Learned(), (Learning{{u"学生你好事", LX5CPSourceMain}}));
  // A long selection is learned in the segments of its spelling, by their syllables.
  select({Item(e, u"中国人民大学生你好", LX5CPSourceJoined, "ZhongGuoRenMin~DaXueSheng~NiHao")});
  EXPECT_EQ(Learned(), (Learning{{u"中国人民", LX5CPSourceUdb},
                                 {u"大学生", LX5CPSourceUdb},
                                 {u"你好", LX5CPSourceUdb}}));

  // The commit: the context takes the selection whole, or each long one by itself.
  select({Item(e, u"中国人"), Item(e, u"大学生")});
  ASSERT_EQ(LX5CPCommitSelection(rec()), LX5_OK);
  EXPECT_EQ(ContextPieces(), (std::vector<u8>{6}));
  EXPECT_EQ(rec()->selections.count, 0);
  EXPECT_EQ(rec()->changeFlags.listRebuild, 1);
  for (u8 i = 0; i < e.symb->symbCount; ++i) EXPECT_EQ(rec()->changeFlags.symbChanged[i], 1);
  LX5_CP_ClrContextBuf(rec());
  select({Item(e, u"中国人民大"), Item(e, u"学生你好事")});
  ASSERT_EQ(LX5CPCommitSelection(rec()), LX5_OK);
  EXPECT_EQ(ContextPieces(), (std::vector<u8>{5, 5}));
  // A partial match alone is not learned but still becomes context.
  LX5_CP_ClrContextBuf(rec());
  select({Item(e, u"中国", LX5CPSourceUdbPartial)});
  ASSERT_EQ(LX5CPCommitSelection(rec()), LX5_OK);
  EXPECT_EQ(ContextPieces(), (std::vector<u8>{2}));
}

TEST(CpStrokeSelection, TheSelectionIsReadWithoutSpelling) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase())), LX5_OK);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  Type(e, u"2512");
  LX5CPPhraseItem zhong;
  _LX5_CP_ClearItem(&zhong);
  zhong.chars[0] = u'中';
  zhong.ids[0] = SidOf(e, u'中');
  zhong.length = 1;
  zhong.source = LX5_CP_MakeSelListItemPhraseSource(0, LX5CPSourceMain);
  ASSERT_EQ(LX5_CP_SelectionHistAdd(e.rec(), &zhong, 4), LX5_OK);
  EXPECT_NE(e.rec()->selections.items[0].ids[0], LX5CPNoId);  // the SID of a character stays
  LX5CPPhrase phrase;
  LX5CPSpell spell = Spell(u"x");
  u8 consumed = 0;
  ASSERT_EQ(LX5CPGetSelection(e.rec(), &phrase, &spell, &consumed), LX5_OK);
  EXPECT_EQ(std::u16string(phrase.chars, phrase.chars + phrase.length), u"中");
  EXPECT_EQ(consumed, 4);
  EXPECT_EQ(spell.length, 0);
}

TEST_F(CpBuildTest, HomophoneQueries) {
  LX5CPPhrase phrase;
  phrase.length = 1;
  phrase.chars[0] = u'中';
  u16 count = 0;
  ASSERT_EQ(LX5CPGetHomophonePhraseCount(rec(), &phrase, &count), LX5_OK);
  EXPECT_EQ(count, 1);
  LX5CPPhrase homophone;
  LX5CPSpell spell;
  ASSERT_EQ(LX5CPGetHomophonePhrase(rec(), &phrase, 0, &homophone, &spell), LX5_OK);
  EXPECT_EQ(homophone.chars[0], u'中');
  EXPECT_EQ(Units(spell), u"Zhong");
  EXPECT_EQ(LX5CPGetHomophonePhrase(rec(), &phrase, 1, &homophone, nullptr), LX5_ERR_RANGE);
  // Only in pinyin and bpmf; a phrase of 0 or more than 32 characters is refused first.
  ASSERT_EQ(LX5CPSetInputMode(rec(), LX5CPModeDoublePinyin), LX5_OK);
  EXPECT_EQ(LX5CPGetHomophonePhraseCount(rec(), &phrase, &count), LX5_ERR_MODE);
  phrase.length = 33;
  EXPECT_EQ(LX5CPGetHomophonePhraseCount(rec(), &phrase, &count), LX5_ERR_PARAM);
  phrase.length = 0;
  EXPECT_EQ(LX5CPGetHomophonePhrase(rec(), &phrase, 0, &homophone, nullptr), LX5_ERR_PARAM);
  phrase.length = 1;
  EXPECT_EQ(LX5CPGetHomophonePhraseCount(rec(), &phrase, nullptr), LX5_ERR_PARAM);
}
