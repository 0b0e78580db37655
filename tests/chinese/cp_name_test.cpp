// Name input: the name-table characters a one-syllable search adds with their boost, the
// tone and stroke-id tables, the lookups, and the no-input list's common name characters.
#include "chinese/methods/cs_internal.h"
#include "cp_phrase_fixture.h"

namespace {

// The phrase database with the name characters 你 (50) and 中 (30).
kv4cpldb::Database NameDatabase() {
  kv4cpldb::Database db = PhraseDatabase();
  db.names = {{u'你', 50}, {u'中', 30}};
  return db;
}

class CpNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(e.Open(BuildImage(NameDatabase())), LX5_OK);
    ASSERT_EQ(LX5CPSetNameInput(e.rec()), LX5_OK);
  }

  std::map<std::u16string, u16> Search(const FilterRequest &wanted, const u8 *tones = nullptr) {
    LX5CPSyllableFilter filter = MakeFilter(wanted);
    list = NewList();
    LX5_CP_GetLdbPhrases(e.rec(), &filter, nullptr, tones, nullptr, list.get());
    return Scores(*list);
  }
  std::vector<std::u16string> NoInputList() {
    LX5_CP_ContextFillSelList(e.rec());
    std::vector<std::u16string> texts;
    for (const LX5CPPhraseItem *item : Items(e.rec()->phraseList)) texts.push_back(Text(*item));
    return texts;
  }

  u16 P(char16_t c) { return PidOf(e, c); }
  u16 S(char16_t c) { return SidOf(e, c); }

  CpEngine e;
  std::unique_ptr<LX5CPPhraseList> list;
};

using Found = std::map<std::u16string, u16>;

}  // namespace

TEST_F(CpNameTest, ASyllableSearchAddsTheNameCharactersBoosted) {
  // A full match scores 32,768 and more and gains 2,048; a partial one gains 25,088. The
  // database's own entry of the character scores lower and does not replace it.
  EXPECT_EQ(Search({{{Full(P(u'中'))}}}), (Found{{u"中", 30 + 32768 + 2048}}));
  EXPECT_EQ(Search({{{Partial(P(u'你'))}}}), (Found{{u"你", 50 + 4096 + 25088}}));
  const LX5CPPhraseItem &item = *Items(*list)[0];
  EXPECT_EQ(item.ids[0], P(u'你'));
  EXPECT_EQ(LX5_CP_SelListItemGetPhraseSource(&item), LX5CPSourceMain);
  // A character outside the name table keeps its database score; both name characters of
  // one range are found.
  EXPECT_EQ(Search({{{Full(P(u'好'))}}}), (Found{{u"好", 120 + 32768}}));
  u16 low = std::min(P(u'你'), P(u'中'));
  u16 high = std::max(P(u'你'), P(u'中'));
  Found both = Search({{{{low, (u16)(high + 1), (u16)(high + 1)}}}});
  EXPECT_EQ(both[u"你"], 50 + 32768 + 2048);
  EXPECT_EQ(both[u"中"], 30 + 32768 + 2048);

  // A wanted tone the character cannot take drops the name entry with the database's.
  const u8 third[] = {0x04};
  const u8 first[] = {0x01};
  EXPECT_EQ(Search({{{Full(P(u'你'))}}}, third), (Found{{u"你", 50 + 32768 + 2048}}));
  EXPECT_EQ(Search({{{Full(P(u'你'))}}}, first), Found{});

  // Off: the database's scores alone; two syllables never ask the name table.
  ASSERT_EQ(LX5CPClearNameInput(e.rec()), LX5_OK);
  EXPECT_EQ(Search({{{Full(P(u'中'))}}}), (Found{{u"中", 200 + 32768}}));
}

TEST_F(CpNameTest, StrokeIdFiltersReadTheSecondTable) {
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  EXPECT_EQ(Search({{{Full(S(u'中'))}}, false, 0, true}).at(u"中"), 30 + 32768 + 2048);
  EXPECT_EQ(Items(*list)[0]->ids[0], S(u'中'));
}

TEST_F(CpNameTest, LookupsAnswerForNameCharactersOnly) {
  EXPECT_TRUE(IsCommonNameCharacter(e.rec(), P(u'你')));
  EXPECT_FALSE(IsCommonNameCharacter(e.rec(), P(u'好')));
  EXPECT_EQ(LX5_CP_GetNameCharFreq(e.rec(), false, P(u'中')), 30);
  EXPECT_EQ(LX5_CP_GetNameCharFreq(e.rec(), false, P(u'好')), 0);
  EXPECT_EQ(LX5_CP_GetNameCharFreq(e.rec(), true, S(u'你')), 50);
}

TEST_F(CpNameTest, NoInputOffersNameCharactersByTheirFrequency) {
  ASSERT_EQ(LX5CPClearCommonChar(e.rec()), LX5_OK);
  EXPECT_EQ(NoInputList(), std::vector<std::u16string>{});
  ASSERT_EQ(LX5CPSetCommonChar(e.rec()), LX5_OK);
  EXPECT_EQ(NoInputList(), (std::vector<std::u16string>{u"你", u"中"}));
  EXPECT_EQ(Scores(e.rec()->phraseList)[u"你"], 50);
  ASSERT_EQ(LX5CPClearNameInput(e.rec()), LX5_OK);
  EXPECT_EQ(NoInputList(), (std::vector<std::u16string>{u"中", u"国"}));
}
