// Tones and character spellings: the tone-match tables, matching a typed tone set, tone sets
// in spellings, the tones the last syllable can take, adding a tone symbol to the input,
// the spelling of a character's reading, and the fuzzy-pinyin switches.
#include "cp_phonetic_fixture.h"

namespace {

// 中 (zhong) read with tone 1, 种 (zhong) with tone 3 accepting tones 3 and 4, 国 (guo) 2.
kv4cpldb::Database TonedDatabase() {
  kv4cpldb::Database db;
  const struct {
    char16_t c;
    const char *pinyin;
    u8 tone;
    u8 tones;
  } rows[] = {{u'中', "zhong", 1, 0}, {u'种', "zhong", 3, 0x0C}, {u'国', "guo", 2, 0}};
  for (const auto &row : rows) {
    kv4cpldb::Reading reading;
    reading.character = row.c;
    reading.pinyin = row.pinyin;
    reading.tone = row.tone;
    reading.tones = row.tones;
    db.readings.push_back(reading);
  }
  db.symbols = {{u'，', 1}};
  return db;
}

}  // namespace

TEST(CpTones, TheToneMatchTables) {
  const LX5CPToneTables &t = LX5_CP_ToneTables;
  EXPECT_EQ(t.size[0], 0);
  EXPECT_EQ(t.lowest[0], 0);
  for (u32 set = 1; set < 32; ++set) {
    EXPECT_EQ(t.size[set], __builtin_popcount(set)) << set;
    EXPECT_EQ(t.lowest[set], 177 + __builtin_ctz(set)) << set;
  }
  EXPECT_EQ(t.lowest[0x10], 181);
  EXPECT_EQ(t.lowest[0x1F], 177);
}

TEST(CpTones, ATypedSetPicksOneOfTheAcceptedTones) {
  const struct {
    u8 wanted;
    u8 toneByte;
    u8 match;
  } cases[] = {
      {0x02, 35, 178},                       // main tone 1, tones 1 and 2 accepted
      {0x03, 35, 177},                       // both: the main tone wins
      {0x04, 35, 0},                         // no common tone
      {0x14, 0x74, 179},                     // main tone 3, tones 3 and 5 accepted
      {0x10, 0x74, 181}, {0x11, 0x74, 181},  // one common tone
      {0x1F, 0x74, 179}, {0x00, 0x74, 0},
      {0xE4, 0x74, 179},  // bits above the five tones mean nothing
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LX5_CP_GetBestToneMatch(c.wanted, c.toneByte), c.match)
        << (int)c.wanted << " " << (int)c.toneByte;
  }
}

TEST(CpTones, ToneSetsInSpellings) {
  const u8 spelling[] = {'Z', 'h', 'o', 'n', 'g', 1, 'G', 'u', 'o', 6, 'R', 'e', 'n'};
  u8 tones[4] = {9, 9, 9, 9};
  EXPECT_EQ(LX5_CP_GetSpellTones(spelling, sizeof(spelling), tones, 4), 2);
  EXPECT_EQ(tones[0], 1);
  EXPECT_EQ(tones[1], 6);
  EXPECT_EQ(tones[2], 0);  // the last syllable has none
  EXPECT_EQ(tones[3], 9);
  EXPECT_EQ(LX5_CP_GetSpellTones(spelling, sizeof(spelling), tones, 1), 1);

  const u8 codes[] = {177, 179};
  u8 out[sizeof(spelling)];
  LX5_CP_ApplyToneMatch(spelling, sizeof(spelling), codes, 2, out);
  EXPECT_EQ(out[5], 177);
  EXPECT_EQ(out[9], 179);
  LX5_CP_ApplyToneMatch(spelling, sizeof(spelling), codes, 1, out);
  EXPECT_EQ(out[5], 177);
  EXPECT_EQ(out[9], 6);
  EXPECT_EQ(std::string(out, out + 5), "Zhong");
}

namespace {

class CpToneOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(TonedDatabase())), LX5_OK); }
  // The current spelling of a build over typed input, the list valid.
  void Built(const std::string &spelling) {
    ASSERT_EQ(LX5AddExplicitSymb(e.symb.get(), 'z', 0, 0, 255), LX5_OK);
    for (size_t i = 0; i < spelling.size(); ++i) rec()->spelling[i] = (u8)spelling[i];
    rec()->spellingLength = (u8)spelling.size();
    rec()->changeFlags.contextChanged = 0;
    rec()->changeFlags.listRebuild = 0;
  }
  u8 Options() {
    u8 tones = 0xEE;
    EXPECT_EQ(LX5CPGetToneOptions(rec(), &tones), LX5_OK);
    return tones;
  }
  LX5CPEngineRecord *rec() { return e.rec(); }
  CpEngine e;
};

}  // namespace

TEST_F(CpToneOptionsTest, TheLastSyllableOffersTheTonesOfItsReadings) {
  Built("Zhong");
  EXPECT_EQ(Options(), 0x0D);  // 中 tone 1, 种 tones 3 and 4
  Built("Zhong\xB1Guo");
  EXPECT_EQ(Options(), 0x02);
  Built("Zhong\xB1~Guo");
  EXPECT_EQ(Options(), 0x02);
  Built("ZhongGuo");  // an earlier syllable without its tone
  EXPECT_EQ(Options(), 0);
  Built("Zhong\xB1Guo\xB2");
  EXPECT_EQ(Options(), 0x02);
  Built("Zho");  // no complete syllable
  EXPECT_EQ(Options(), 0);
  ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  rec()->changeFlags.contextChanged = 0;
  rec()->changeFlags.listRebuild = 0;
  EXPECT_EQ(Options(), 0);  // no input
}

TEST_F(CpToneOptionsTest, AStaleListOrAnotherModeIsRefused) {
  Built("Zhong");
  u8 tones = 0;
  rec()->changeFlags.listRebuild = 1;
  EXPECT_EQ(LX5CPGetToneOptions(rec(), &tones), LX5_ERR_LIST_UNAVAILABLE);
  rec()->changeFlags.listRebuild = 0;
  // An attached phrase store whose update counter moved on since the build.
  u8 store[16] = {0, 0, 0, 0, 0, 0, 0, 5};
  rec()->udb.image.set(store);
  rec()->udb.buildSeenCounter = 4;
  EXPECT_EQ(LX5CPGetToneOptions(rec(), &tones), LX5_ERR_LIST_UNAVAILABLE);
  rec()->udb.buildSeenCounter = 5;
  EXPECT_EQ(LX5CPGetToneOptions(rec(), &tones), LX5_OK);
  rec()->udb.image.set(nullptr);
  rec()->trace.pending = 1;
  EXPECT_EQ(LX5CPGetToneOptions(rec(), &tones), LX5_ERR_REBUILD_FIRST);
  rec()->trace.pending = 0;
  EXPECT_EQ(LX5CPGetToneOptions(rec(), nullptr), LX5_ERR_PARAM);
  ASSERT_EQ(LX5CPSetInputMode(rec(), LX5CPModeDoublePinyin), LX5_OK);
  rec()->changeFlags.contextChanged = 0;
  EXPECT_EQ(LX5CPGetToneOptions(rec(), &tones), LX5_ERR_MODE);
  CpEngine unopened;
  ASSERT_EQ(unopened.Start(), LX5_OK);
  EXPECT_EQ(LX5CPGetToneOptions(unopened.rec(), &tones), LX5_ERR_NOT_INITIALISED);
}

namespace {

class CpAddToneTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(TonedDatabase())), LX5_OK); }
  void Type(const std::u16string &keys) {
    for (char16_t c : keys) ASSERT_EQ(LX5AddExplicitSymb(symb(), c, 0, 0, 255), LX5_OK);
  }
  LX5STATUS Add(const std::u16string &spelling, u8 tones) {
    LX5CPSpell spell = Spell(spelling);
    return LX5CPAddToneSymb(symb(), &spell, tones);
  }
  std::u16string Locked() {
    std::u16string locked;
    for (u8 i = 0; i < symb()->symbCount; ++i) locked += (char16_t)symb()->symbs[i].lockedChar;
    return locked;
  }
  LX5WordSymbInfo *symb() { return e.symb.get(); }
  CpEngine e;
};

}  // namespace

TEST_F(CpAddToneTest, ATonedSyllableIsLockedWithItsToneSymbol) {
  Type(u"zhong");
  // Bits above the five tones are dropped; the set 0x0C is a control character, which the
  // buffer takes although it refuses blanks.
  ASSERT_EQ(symb()->blanksRefused, 1);
  ASSERT_EQ(Add(u"Zhong", 0x2C), LX5_OK);
  ASSERT_EQ(symb()->symbCount, 6);
  const LX5Symb &tone = symb()->symbs[5];
  ASSERT_EQ(tone.altCount, 1);  // both tones weigh the same
  EXPECT_EQ(std::u16string(tone.alts[0].lower, tone.alts[0].lower + tone.alts[0].charCount),
            u"\u00B3\u00B4");
  EXPECT_EQ(Locked(), u"Zhong\x0C");
  EXPECT_EQ(symb()->blanksRefused, 1);

  // The next syllable: the earlier tone may be shown as its set or as a resolved tone.
  Type(u"guo");
  ASSERT_EQ(Add(u"Zhong\x0CGuo", 0x02), LX5_OK);
  EXPECT_EQ(Locked(), u"Zhong\x0CGuo\x02");
  ASSERT_EQ(LX5ClearOneSymb(symb()), LX5_OK);
  ASSERT_EQ(Add(u"Zhong\u00B3_Guo", 0x02), LX5_OK);
  EXPECT_EQ(Locked(), u"Zhong\x0CGuo\x02");
}

TEST_F(CpAddToneTest, SpellingsTheInputCannotTakeAreRefused) {
  Type(u"zhong");
  const struct {
    const char16_t *spelling;
    u8 tones;
  } refused[] = {
      {u"", 1},     {u"Zhong", 0}, {u"Zhong'", 1}, {u"Zhong\x02", 1}, {u"Zhong\u00B1", 1},
      {u"Zhon", 1}, {u"Zhonk", 1}, {u"Zhong_", 1}, {u"Zh_ong", 1},    {u"Zhong\x01g", 1},
  };
  for (size_t i = 0; i < sizeof(refused) / sizeof(refused[0]); ++i) {
    EXPECT_EQ(Add(refused[i].spelling, refused[i].tones), LX5_ERR_INPUT_INVALID) << "case " << i;
    EXPECT_EQ(symb()->symbCount, 5);
  }
  EXPECT_EQ(LX5CPAddToneSymb(nullptr, nullptr, 1), LX5_ERR_NULL);
  EXPECT_EQ(LX5CPAddToneSymb(symb(), nullptr, 1), LX5_ERR_NULL);
  // Not in double pinyin.
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
  EXPECT_EQ(Add(u"Zhong", 1), LX5_ERR_INPUT_INVALID);
  // A buffer without the Chinese engine.
  LX5WordSymbInfo *plain = new LX5WordSymbInfo();
  ASSERT_EQ(LX5WordSymbInit(plain, 0), LX5_OK);
  ASSERT_EQ(LX5AddExplicitSymb(plain, 'a', 0, 0, 255), LX5_OK);
  LX5CPSpell a = Spell(u"A");
  EXPECT_EQ(LX5CPAddToneSymb(plain, &a, 1), LX5_ERR_INPUT_INVALID);
  delete plain;
}

TEST_F(CpAddToneTest, SelectedSymbolsMustBeLockedUpToATone) {
  Type(u"zhong");
  ASSERT_EQ(Add(u"Zhong", 0x01), LX5_OK);
  Type(u"guo");
  // The first six symbols are consumed by a selection.
  e.rec()->selections.count = 1;
  e.rec()->selections.consumed[0] = 6;
  ASSERT_EQ(Add(u"Guo", 0x02), LX5_OK);
  EXPECT_EQ(Locked(), u"Zhong\x01Guo\x02");
  ASSERT_EQ(LX5ClearOneSymb(symb()), LX5_OK);
  // A consumed symbol without its lock, or consumed symbols that end without a tone.
  symb()->symbs[2].lockedChar = 0;
  EXPECT_EQ(Add(u"Guo", 0x02), LX5_ERR_INPUT_INVALID);
  symb()->symbs[2].lockedChar = 'o';
  e.rec()->selections.consumed[0] = 5;
  EXPECT_EQ(Add(u"\x01Guo", 0x02), LX5_ERR_INPUT_INVALID);
}

TEST(CpCharSpell, EachReadingOfACharacterWithItsTones) {
  kv4cpldb::Database db = SampleDatabase(Spellings::Both);
  db.readings[5].tone = 3;  // 行 read hang: tone 3, accepting 3 and 5
  db.readings[5].tones = 0x14;
  CpEngine e;
  LX5CPSpell spell;
  EXPECT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 0, 0, &spell), LX5_ERR_NOT_INITIALISED);
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  // Readings in id order: hang comes before xing.
  ASSERT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 0, 0, &spell), LX5_OK);
  EXPECT_EQ(Units(spell), u"Hang");
  ASSERT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 0, 1, &spell), LX5_OK);
  EXPECT_EQ(Units(spell), u"Hang\u00B3\u00B5");
  ASSERT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 1, 1, &spell), LX5_OK);
  EXPECT_EQ(Units(spell), u"Xing\u00B2");
  EXPECT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 2, 0, &spell), LX5_ERR_CHANGED);
  EXPECT_EQ(LX5CPGetCharSpell(e.rec(), u'一', 0, 0, &spell), LX5_ERR_CHANGED);
  EXPECT_EQ(LX5CPGetCharSpell(e.rec(), u'，', 0, 0, &spell), LX5_ERR_CHANGED);
  EXPECT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 0, 0, nullptr), LX5_ERR_PARAM);

  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeBpmf), LX5_OK);
  ASSERT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 0, 1, &spell), LX5_OK);
  EXPECT_EQ(Units(spell), u"\uF20Fㄤ\u00B3\u00B5");  // ㄏㄤ
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
  ASSERT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 1, 0, &spell), LX5_OK);
  EXPECT_EQ(Units(spell), u"\uF246\uF261");  // X, ing
  EXPECT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 1, 1, &spell), LX5_ERR_PARAM);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  EXPECT_EQ(LX5CPGetCharSpell(e.rec(), u'行', 0, 0, &spell), LX5_ERR_MODE);
}

TEST(CpMohu, TheMaskIsStoredAndMakesOnlyPinyinListsStale) {
  CpEngine e;
  EXPECT_EQ(LX5CPSetMohuPairs(e.rec(), 1), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPIsMohuPairEnabled(e.rec(), 0), 0);
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase(Spellings::Both))), LX5_OK);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  e.rec()->changeFlags.contextChanged = 0;
  ASSERT_EQ(LX5CPSetMohuPairs(e.rec(), LX5CPMohuZZh | LX5CPMohuInIng), LX5_OK);
  EXPECT_EQ(e.rec()->changeFlags.contextChanged, 1);
  EXPECT_EQ(LX5CPIsMohuPairEnabled(e.rec(), 0), 1);
  EXPECT_EQ(LX5CPIsMohuPairEnabled(e.rec(), 1), 0);
  EXPECT_EQ(LX5CPIsMohuPairEnabled(e.rec(), 8), 1);
  EXPECT_EQ(LX5CPIsMohuPairEnabled(e.rec(), 16), 0);
  // The same mask again changes nothing.
  e.rec()->changeFlags.contextChanged = 0;
  ASSERT_EQ(LX5CPSetMohuPairs(e.rec(), LX5CPMohuZZh | LX5CPMohuInIng), LX5_OK);
  EXPECT_EQ(e.rec()->changeFlags.contextChanged, 0);
  // In bpmf the mask is only stored.
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeBpmf), LX5_OK);
  e.rec()->changeFlags.contextChanged = 0;
  ASSERT_EQ(LX5CPSetMohuPairs(e.rec(), 0x1C7), LX5_OK);
  EXPECT_EQ(e.rec()->changeFlags.contextChanged, 0);
  EXPECT_EQ(e.rec()->mohuPairMask, 0x1C7);
}
