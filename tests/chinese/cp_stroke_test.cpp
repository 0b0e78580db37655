// Stroke and component input on a written stroke tree: direct, wildcard and long-stroke
// matches, the trailing delimiter, components and sub-components, the failed-build memo,
// selection, the stroke spelling and the public stroke queries.
#include "chinese/methods/stroke_internal.h"
#include "cp_build_fixture.h"
#include "cp_udb_fixture.h"

namespace {

const char16_t kPerson = 0x4EBB;  // 亻, a component
const char16_t kCover = 0x4EBC;   // 亼, a component offered with it

// The phrase database with 回 (six strokes, a prefix of 国's eight), the phrase 事中 and two
// components: 亻 (3 2) in 你 and 们, and 亼 (3 2 1), offered with 亻.
kv4cpldb::Database StrokeDatabase() {
  kv4cpldb::Database db = UdbDatabase();
  kv4cpldb::Reading hui;
  hui.character = u'回';
  hui.pinyin = "hui";
  hui.frequency = 90;
  db.readings.push_back(hui);
  db.strokes.push_back({u'回', "251121"});
  db.phrases.push_back({u"事中", 70, {}});
  db.components = {{kPerson, 40}, {kCover, 30}};
  db.strokes.push_back({kPerson, "32"});
  db.strokes.push_back({kCover, "321"});
  db.componentUses = {{kPerson, std::u16string(1, kPerson), std::u16string(1, kCover), u"你们"},
                      {kCover, std::u16string(1, kCover), u"", u"生"}};
  return db;
}

class CpStrokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(e.Open(BuildImage(StrokeDatabase())), LX5_OK);
    ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  }

  // Keys: digits 1-6, "'" and components, typed afresh.
  LX5STATUS Keys(const std::u16string &keys) {
    EXPECT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
    return More(keys);
  }
  LX5STATUS More(const std::u16string &keys) {
    for (char16_t c : keys) {
      char16_t unit = c >= u'1' && c <= u'6' ? (char16_t)(c - u'0') : c;
      EXPECT_EQ(LX5AddExplicitSymb(e.symb.get(), unit, 0, 0, 255), LX5_OK);
    }
    return Build(e);
  }
  std::vector<std::u16string> List() { return Phrases(e); }
  bool Has(const std::u16string &phrase) {
    std::vector<std::u16string> list = List();
    return std::find(list.begin(), list.end(), phrase) != list.end();
  }
  size_t At(const std::u16string &phrase) {
    std::vector<std::u16string> list = List();
    return (size_t)(std::find(list.begin(), list.end(), phrase) - list.begin());
  }

  CpEngine e;
};

TEST_F(CpStrokeTest, StrokesFindTheCharactersTheyBegin) {
  ASSERT_EQ(Keys(u"34"), LX5_OK);
  EXPECT_EQ(List()[0], u"人");
  ASSERT_EQ(Keys(u"25"), LX5_OK);
  EXPECT_TRUE(Has(u"中"));
  EXPECT_TRUE(Has(u"国"));
  EXPECT_TRUE(Has(u"回"));
  EXPECT_FALSE(Has(u"人"));
  EXPECT_EQ(Keys(u"555"), LX5_ERR_INPUT_INVALID);
  // Two characters, a delimiter between them.
  ASSERT_EQ(Keys(u"25'25"), LX5_OK);
  EXPECT_EQ(List()[0], u"中国");
  EXPECT_EQ(CurrentSpelling(e), (std::u16string{2, 5, u'\'', 2, 5}));
}

TEST_F(CpStrokeTest, ATrailingDelimiterAsksForPhrases) {
  // 事 begins with 1 2; 事中 is a phrase.
  ASSERT_EQ(Keys(u"12'"), LX5_OK);
  EXPECT_EQ(List()[0], u"事中");
  // 民 begins no phrase: the trailing position is dropped, single characters come back.
  ASSERT_EQ(Keys(u"51'"), LX5_OK);
  EXPECT_EQ(List(), std::vector<std::u16string>{u"民"});
}

TEST_F(CpStrokeTest, WildcardsEnumerateEveryStrokeInOrder) {
  ASSERT_EQ(Keys(u"64"), LX5_OK);
  EXPECT_TRUE(Has(u"人"));
  ASSERT_EQ(Keys(u"36"), LX5_OK);
  for (const char16_t *c : {u"人", u"生", u"你", u"们", u"行"}) EXPECT_TRUE(Has(c)) << Narrow(c);
  EXPECT_FALSE(Has(u"大"));
  // A wildcard after a delimiter is refused.
  EXPECT_EQ(Keys(u"25'6"), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(Keys(u"'"), LX5_ERR_INPUT_INVALID);
}

TEST_F(CpStrokeTest, SixOrMoreStrokesMatchThroughThePackedCodes) {
  ASSERT_EQ(Keys(u"251121"), LX5_OK);
  // 回 has exactly six strokes: a full match before the longer 国.
  ASSERT_TRUE(Has(u"回"));
  ASSERT_TRUE(Has(u"国"));
  EXPECT_LT(At(u"回"), At(u"国"));
  ASSERT_EQ(Keys(u"2511214"), LX5_OK);
  EXPECT_FALSE(Has(u"回"));
  EXPECT_EQ(List()[0], u"国");
  ASSERT_EQ(Keys(u"2511216"), LX5_OK);  // a wildcard beyond the fifth stroke
  EXPECT_EQ(List()[0], u"国");
  EXPECT_EQ(Keys(u"2511215"), LX5_ERR_INPUT_INVALID);
  ASSERT_EQ(Keys(u"25112141"), LX5_OK);
  EXPECT_EQ(List()[0], u"国");
}

TEST_F(CpStrokeTest, AComponentStandsForItsStrokes) {
  ASSERT_EQ(LX5CPSetComponent(e.rec()), LX5_OK);
  u16 first = 0;
  u16 last = 0;
  ASSERT_EQ(LX5CPGetFirstComponent(e.rec(), &first), LX5_OK);
  ASSERT_EQ(LX5CPGetLastComponent(e.rec(), &last), LX5_OK);
  EXPECT_EQ(first, kPerson);
  EXPECT_EQ(last, kCover);
  EXPECT_TRUE(LX5CPIsComponent(e.rec(), kPerson));
  EXPECT_FALSE(LX5CPIsComponent(e.rec(), u'人'));
  // 亻 then 2: 3 2 2, which begins 们 (3 2 2 5) but not 你 (3 2 3 ...).
  ASSERT_EQ(Keys(std::u16string(1, kPerson) + u"2"), LX5_OK);
  EXPECT_TRUE(Has(u"们"));
  EXPECT_FALSE(Has(u"你"));
  EXPECT_EQ(e.rec()->strokeKeyCount, 3);
  EXPECT_EQ(e.rec()->strokeKeys.componentStrokes, 2);
  // Typed alone, the component also offers 亼.
  ASSERT_EQ(Keys(std::u16string(1, kPerson)), LX5_OK);
  EXPECT_TRUE(Has(u"你"));
  EXPECT_TRUE(Has(u"们"));
  EXPECT_TRUE(Has(std::u16string(1, kCover)));
}

TEST_F(CpStrokeTest, ChoosingAComponentLearnsItAndLeavesTheInput) {
  std::vector<u8> store(kUdbBytes, 0);
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, store.data(), kUdbBytes), LX5_OK);
  ASSERT_EQ(LX5CPSetComponent(e.rec()), LX5_OK);
  ASSERT_EQ(Keys(std::u16string(1, kPerson)), LX5_OK);
  size_t cover = At(std::u16string(1, kCover));
  ASSERT_LT(cover, List().size());
  u8 symbols = e.symb->symbCount;
  EXPECT_EQ(LX5CPSelectPhrase(e.rec(), (u16)cover, nullptr), LX5_CP_COMPONENT_SELECTED);
  EXPECT_EQ(e.symb->symbCount, symbols);
  EXPECT_EQ(e.rec()->selections.count, 0);
  EXPECT_EQ(_LX5_CP_UdbEntryTotal(&e.rec()->udb), 1u);
  u16 sid = SidOf(e, kCover);
  EXPECT_EQ(_LX5_CP_UdbZoneCount(&e.rec()->udb, _LX5_CP_UdbZone(e.rec(), 2, sid)), 1);
  (void)LX5CPUdbActivate(e.rec(), nullptr, nullptr, 0);
}

TEST_F(CpStrokeTest, KeyLimits) {
  // 1 component stroke pair and 63 strokes: 65 keys.
  std::u16string keys(1, kPerson);
  keys += std::u16string(63, u'2');
  ASSERT_EQ(LX5CPSetComponent(e.rec()), LX5_OK);
  EXPECT_EQ(Keys(keys), LX5_ERR_INPUT_INVALID);  // the build reports every failure as 43
  e.rec()->failedStrokeBuildLength = 255;
  EXPECT_EQ(LX5_CP_StrokeBuildSpellings(e.rec()), LX5_ERR_FULL);
  // One character of 64 strokes is more than the key state holds: refused, nothing written
  // past the state.
  EXPECT_EQ(Keys(std::u16string(64, u'2')), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(Keys(std::u16string(56, u'2')), LX5_ERR_INPUT_INVALID);
  EXPECT_FALSE(LX5_CP_StrokeSetupKeys(e.rec(), e.rec()->strokeKeySeq, 56));
  EXPECT_TRUE(LX5_CP_StrokeSetupKeys(e.rec(), e.rec()->strokeKeySeq, 55));
  // 64 keys over several characters are fine.
  std::u16string many;
  for (int i = 0; i < 21; ++i) many += u"34'";
  many += u"3";
  ASSERT_EQ(many.size(), 64u);
  EXPECT_EQ(Keys(many), LX5_ERR_INPUT_INVALID);  // 22 characters: more than a filter holds
  EXPECT_EQ(Keys(u"34'34'34"), LX5_OK);
}

TEST_F(CpStrokeTest, TheFailedInputExtendedFailsAtOnce) {
  EXPECT_EQ(Keys(u"555"), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(e.rec()->failedStrokeBuildLength, 3);
  // Its start unchanged: refused without a search, even for keys that would match alone.
  EXPECT_EQ(More(u"1"), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(e.rec()->failedStrokeBuildLength, 3);
  // A change at its start builds again.
  ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  ASSERT_EQ(More(u"34"), LX5_OK);
  EXPECT_EQ(e.rec()->failedStrokeBuildLength, 255);
}

TEST_F(CpStrokeTest, SelectionConsumesTheStrokesOfItsCharacters) {
  ASSERT_EQ(Keys(u"25'25"), LX5_OK);
  size_t zhong = At(u"中");
  ASSERT_LT(zhong, List().size());
  LX5CPPhrase phrase;
  LX5CPSpell spell;
  ASSERT_EQ(LX5CPGetPhrase(e.rec(), (u16)zhong, &phrase, &spell, nullptr), LX5_OK);
  // The spelling cut before the first character's delimiter.
  EXPECT_EQ(std::u16string(spell.units, spell.units + spell.length), (std::u16string{2, 5}));
  ASSERT_EQ(LX5CPSelectPhrase(e.rec(), (u16)zhong, nullptr), LX5_OK);
  EXPECT_EQ(LX5_CP_SelectionHistUnselectedStart(&e.rec()->selections), 3);
  ASSERT_EQ(Build(e), LX5_OK);
  EXPECT_TRUE(Has(u"国"));
  size_t guo = At(u"国");
  EXPECT_EQ(LX5CPSelectPhrase(e.rec(), (u16)guo, nullptr), LX5_CP_INPUT_SELECTED);
  EXPECT_EQ(LX5CPSelectPhrase(e.rec(), 500, nullptr), LX5_ERR_LIST_UNAVAILABLE);
}

TEST_F(CpStrokeTest, LearnedStrokePhrasesComeFromTheStore) {
  std::vector<u8> store(kUdbBytes, 0);
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, store.data(), kUdbBytes), LX5_OK);
  ASSERT_EQ(Keys(u"34'25"), LX5_OK);
  EXPECT_FALSE(Has(u"人中"));
  // Commit 人 then 中 as one phrase.
  ASSERT_EQ(Keys(u"34"), LX5_OK);
  ASSERT_EQ(LX5CPSelectPhrase(e.rec(), (u16)At(u"人"), nullptr), LX5_CP_INPUT_SELECTED);
  ASSERT_EQ(More(u"2512"), LX5_OK);
  ASSERT_EQ(LX5CPSelectPhrase(e.rec(), (u16)At(u"中"), nullptr), LX5_CP_INPUT_SELECTED);
  ASSERT_EQ(LX5CPCommitSelection(e.rec()), LX5_OK);
  ASSERT_EQ(Keys(u"34'25"), LX5_OK);
  EXPECT_EQ(List()[0], u"人中");
  ASSERT_EQ(Keys(u"3"), LX5_OK);
  EXPECT_TRUE(Has(u"人中"));
  (void)LX5CPUdbActivate(e.rec(), nullptr, nullptr, 0);
}

TEST_F(CpStrokeTest, TheStrokesOfACharacter) {
  u8 strokes[16];
  u8 count = sizeof(strokes);
  ASSERT_EQ(LX5CPGetCharStrokes(e.rec(), u'国', strokes, &count, 0), LX5_OK);
  EXPECT_EQ(std::vector<u8>(strokes, strokes + count), (std::vector<u8>{2, 5, 1, 1, 2, 1, 4, 1}));
  count = 3;
  ASSERT_EQ(LX5CPGetCharStrokes(e.rec(), u'学', strokes, &count, 0), LX5_OK);
  EXPECT_EQ(std::vector<u8>(strokes, strokes + count), (std::vector<u8>{4, 4, 3}));
  count = sizeof(strokes);
  ASSERT_EQ(LX5CPGetCharStrokes(e.rec(), u'人', strokes, &count, 0), LX5_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(LX5CPGetCharStrokes(e.rec(), u'人', strokes, &count, 1), LX5_ERR_CHANGED);
  EXPECT_EQ(LX5CPGetCharStrokes(e.rec(), u'X', strokes, &count, 0), LX5_ERR_CHANGED);
  EXPECT_EQ(LX5CPGetCharStrokes(e.rec(), u'人', nullptr, &count, 0), LX5_ERR_PARAM);
  count = 0;
  EXPECT_EQ(LX5CPGetCharStrokes(e.rec(), u'人', strokes, &count, 0), LX5_ERR_PARAM);
  count = 4;
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  EXPECT_EQ(LX5CPGetCharStrokes(e.rec(), u'人', strokes, &count, 0), LX5_ERR_MODE);
}

// Every SID's strokes read back as the writer stored them.
TEST(CpStrokeTree, EverySidReadsBackItsStrokes) {
  kv4cpldb::Database db = StrokeDatabase();
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  std::map<u16, std::string> bySid;
  for (const kv4cpldb::Strokes &s : db.strokes) {
    u16 id = 0;
    LX5CPPidLookupCache cache;
    if (s.character == kPerson || s.character == kCover) {
      id = (u16)(e.main()->idSpaceEnd + (s.character - kPerson));
    } else {
      ASSERT_TRUE(LX5_CP_UnicodeToPID(e.rec(), e.main(), s.character, &cache));
      id = cache.ids[0];
    }
    u16 sid = 0;
    ASSERT_EQ(LX5_CP_LookupID(e.main(), &sid, id, 1, LX5CPMapPidToSid), 1);
    bySid[sid] = s.strokes;
  }
  ASSERT_EQ(bySid.size(), e.main()->strokeSidCount);
  for (const auto &entry : bySid) {
    u8 strokes[64];
    u8 n = LX5_CP_StrokeLookup(e.rec(), e.main(), entry.first, strokes, 64);
    std::string read;
    for (u8 i = 0; i < n; ++i) read += (char)('0' + strokes[i]);
    EXPECT_EQ(read, entry.second) << entry.first;
  }
}

}  // namespace
