// Cangjie and quick Cangjie input on a written Cangjie block: exact codes before longer ones,
// the quick first-and-last letter match, the refusals, learned characters, selection, a
// character's codes and a damaged letter index.
#include "cp_build_fixture.h"
#include "cp_udb_fixture.h"

namespace {

// Codes under "A" and "B" of the phrase database's characters; 人 has two.
kv4cpldb::Database CangjieDatabase() {
  kv4cpldb::Database db = UdbDatabase();
  db.cangjie = {{u'中', "AB"},  {u'国', "AB"}, {u'人', "ABC"}, {u'大', "ABD"}, {u'行', "AC"},
                {u'好', "A"},   {u'你', "AXB"}, {u'民', "B"},  {u'人', "BO"},  {u'学', "BOQ"}};
  return db;
}

class CpCangjieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image = BuildImage(CangjieDatabase());
    ASSERT_EQ(e.Open(image), LX5_OK);
    ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeCangjie), LX5_OK);
  }
  LX5STATUS Letters(const std::u16string &letters, u32 mode = LX5CPModeCangjie) {
    if (e.rec()->inputMode != mode) {
      EXPECT_EQ(LX5CPSetInputMode(e.rec(), mode), LX5_OK);
    }
    return Retype(e, letters);
  }
  // The listed characters, and the phrase source of each.
  std::u16string Listed() {
    std::u16string out;
    for (const std::u16string &p : Phrases(e)) out += p;
    return out;
  }
  std::vector<i32> Sources() {
    std::vector<i32> sources;
    u16 count = 0;
    EXPECT_EQ(LX5CPGetPhraseCount(e.rec(), &count), LX5_OK);
    for (u16 i = 0; i < count; ++i) {
      LX5CPPhrase phrase;
      i32 source = 0;
      EXPECT_EQ(LX5CPGetPhrase(e.rec(), i, &phrase, nullptr, &source), LX5_OK);
      sources.push_back(source);
    }
    return sources;
  }
  std::string Code(char16_t c, u16 index, u8 room = 5, LX5STATUS want = LX5_OK) {
    u8 letters[5] = {};
    u8 length = room;
    EXPECT_EQ(LX5CPGetCharCangJieCode(e.rec(), c, letters, &length, index), want);
    return want == LX5_OK ? std::string(letters, letters + length) : "";
  }

  CpEngine e;
  std::vector<u8> image;
};

TEST_F(CpCangjieTest, MatchesExactCodesFirstThenLongerOnes) {
  const struct {
    std::u16string typed;
    u32 mode;
    std::u16string listed;
  } cases[] = {
      // 中 国 are AB (the frequency orders them), then the codes that go on: 人 ABC, 大 ABD.
      {u"AB", LX5CPModeCangjie, u"中国人大"},
      // AX is no code but begins AXB.
      {u"AX", LX5CPModeCangjie, u"你"},
      {u"ABD", LX5CPModeCangjie, u"大"},
      // Quick: "A" alone lists every code under A, 好 (exactly A) first.
      {u"A", LX5CPModeQuickCangjie, u"好中人国你大行"},
      // Quick "AB": the first letter A and the last B: AB exact, AXB longer.
      {u"AB", LX5CPModeQuickCangjie, u"中国你"},
      // Quick "BO": BO exact, BOQ does not end in O.
      {u"BO", LX5CPModeQuickCangjie, u"人"},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(Letters(c.typed, c.mode), LX5_OK) << Narrow(c.typed);
    EXPECT_EQ(Listed(), c.listed) << Narrow(c.typed) << " mode " << c.mode;
    EXPECT_EQ(CurrentSpelling(e), c.typed);
  }
  // Exact matches carry the higher score: 好 (120) lists before 中 (200) in quick "A".
  ASSERT_EQ(Letters(u"A", LX5CPModeQuickCangjie), LX5_OK);
  EXPECT_EQ(Phrases(e)[0], u"好");
}

TEST_F(CpCangjieTest, RefusesWhatNoCodeCanBe) {
  const struct {
    std::u16string typed;
    u32 mode;
  } cases[] = {
      {u"AZ", LX5CPModeCangjie},          // no code begins so
      {u"ABCDEA", LX5CPModeCangjie},      // six symbols
      {u"A1", LX5CPModeCangjie},          // a symbol without letter
      {u"ABC", LX5CPModeQuickCangjie},    // three letters
      {u"AZ", LX5CPModeQuickCangjie},     // nothing ends in Z
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Letters(c.typed, c.mode), LX5_ERR_INPUT_INVALID) << Narrow(c.typed);
    u16 count = 0;
    EXPECT_EQ(LX5CPGetPhraseCount(e.rec(), &count), LX5_ERR_LIST_UNAVAILABLE);
  }
}

TEST_F(CpCangjieTest, LearnedCharacterRaisesItsLongerCodeInFullCangjieOnly) {
  std::vector<u8> store(kUdbBytes, 0);
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, store.data(), kUdbBytes), LX5_OK);
  u16 sid = SidOf(e, u'大');
  ASSERT_TRUE(LX5_CP_UdbUsePhrase_Base(e.rec(), &e.rec()->udb, &sid, 1, LX5CPUdbSystemShape,
                                       LX5CPSourceMain, 4000, false));
  ASSERT_EQ(Letters(u"AB"), LX5_OK);
  EXPECT_EQ(Listed(), u"中国大人");
  EXPECT_EQ(Sources()[2], LX5CPSourceUdb);
  EXPECT_EQ(Sources()[3], LX5CPSourceMain);
  // Quick Cangjie leaves the store aside.
  ASSERT_EQ(Letters(u"A", LX5CPModeQuickCangjie), LX5_OK);
  EXPECT_EQ(Listed(), u"好中人国你大行");
}

TEST_F(CpCangjieTest, SelectionTakesTheWholeInput) {
  ASSERT_EQ(Letters(u"AB"), LX5_OK);
  EXPECT_EQ(LX5CPSelectPhrase(e.rec(), 4, nullptr), LX5_ERR_RANGE);
  EXPECT_EQ(LX5CPSelectPhrase(e.rec(), 1, nullptr), LX5_CP_INPUT_SELECTED);
  LX5CPPhrase phrase;
  u8 consumed = 0;
  ASSERT_EQ(LX5CPGetSelection(e.rec(), &phrase, nullptr, &consumed), LX5_OK);
  EXPECT_EQ(Chars(phrase), u"国");
  EXPECT_EQ(consumed, 2);
}

TEST_F(CpCangjieTest, GivesTheCodesOfACharacter) {
  EXPECT_EQ(Code(u'中', 0), "AB");
  // 人's records by code: ABC, then BO.
  EXPECT_EQ(Code(u'人', 0), "ABC");
  EXPECT_EQ(Code(u'人', 1), "BO");
  Code(u'人', 2, 5, LX5_ERR_CHANGED);
  Code(u'人', 0, 2, LX5_ERR_OUTPUT_SMALL);
  Code(u'生', 0, 5, LX5_ERR_CHANGED);  // no code at all
  u8 length = 5;
  EXPECT_EQ(LX5CPGetCharCangJieCode(e.rec(), u'中', nullptr, &length, 0), LX5_ERR_PARAM);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  Code(u'中', 0, 5, LX5_ERR_MODE);

  CpEngine plain;
  ASSERT_EQ(plain.Open(BuildImage(UdbDatabase())), LX5_OK);
  EXPECT_EQ(LX5CPSetInputMode(plain.rec(), LX5CPModeCangjie), LX5_ERR_MODE);
  u8 letters[5];
  EXPECT_EQ(LX5CPGetCharCangJieCode(plain.rec(), u'中', letters, &length, 0), LX5_ERR_DB_TYPE);
}

TEST(CpCangjie, DamagedIndexesStayInsideTheRecords) {
  std::vector<u8> image = BuildImage(CangjieDatabase());
  u32 block = HeaderOffset(image, 109);
  u32 records = HeaderOffset(image, block + 4);
  // "B" claims records far past the last; the order table names a record past the last.
  image[block + 8 + 2 * 2] = 0x7F;
  image[block + 8 + 2 * 2 + 1] = 0xFF;
  image[block + 62 + 7 * records] = 0x7F;
  kv4cpldb::SealChecksum(&image);
  CpEngine e;
  ASSERT_EQ(e.Open(image), LX5_OK);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeCangjie), LX5_OK);
  EXPECT_EQ(Retype(e, u"B"), LX5_OK);
  EXPECT_FALSE(Phrases(e).empty());
  u8 letters[5];
  u8 length = 5;
  (void)LX5CPGetCharCangJieCode(e.rec(), u'中', letters, &length, 0);
}

}  // namespace
