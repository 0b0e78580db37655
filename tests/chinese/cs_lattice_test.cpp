// The segmentation lattice: x, i, a, n as one phrase or two, full syllables over a lone
// initial, the choice between a partial and a complete reading, typed delimiters and tones,
// the condition, segment selection, the typed marks put back into spellings, phrase starts,
// suffixes, limits, and the incremental build against a build from scratch.
#include <gtest/gtest.h>

#include "chinese/methods/cs_matching.h"
#include "cp_build_fixture.h"

namespace {

// 西 xi, 安 an, and 先 xian when asked; syllable tries.
kv4cpldb::Database XiAnDatabase(u8 xi, u8 an, int xian) {
  std::vector<TrieChar> chars = {{u'西', "xi", u"", xi}, {u'安', "an", u"", an}};
  if (xian >= 0) chars.push_back({u'先', "xian", u"", (u8)xian});
  kv4cpldb::Database db = CharDatabase(chars, {}, false);
  db.syllableTries = SyllableTries(Spellings::Pinyin);
  return db;
}

class CsLatticeTest : public ::testing::Test {
 protected:
  void Open(const kv4cpldb::Database &db) { ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK); }
  LX5CSState &cs() { return e.rec()->cs; }
  u8 Last() { return (u8)(cs().latticeLength - 1); }

  CpEngine e;
};

}  // namespace

TEST_F(CsLatticeTest, XianReadsAsOnePhraseOrAsTwoJoined) {
  // Xi~An scores both phrases less the join cost: 4,095 + 4,095 - 5,673 beats 先 at 1,615.
  Open(XiAnDatabase(255, 255, 100));
  ASSERT_EQ(Retype(e, u"xian"), LX5_OK);
  EXPECT_EQ(CompleteReading(e, Last()), "Xi~An");
  EXPECT_EQ(cs().completeItems[Last()].score, TrieScore(255) * 2 - 5673);
  // The whole input read as one exact phrase stands before the lattice's reading.
  LX5CSPrefix candidate;
  ASSERT_EQ(LX5_CS_GetCandidate(e.rec(), 0, &candidate), 2);
  EXPECT_EQ(Text(candidate.spelling, candidate.length), "Xian");
  EXPECT_EQ(CurrentSpelling(e), u"Xian");

  // Without 先 the joined reading is the spelling; a typed delimiter is put back before "~".
  Open(XiAnDatabase(255, 255, -1));
  ASSERT_EQ(Retype(e, u"xian"), LX5_OK);
  EXPECT_EQ(CurrentSpelling(e), u"Xi_An");
  // The full sentence of the two segments first, then the first segment's phrase.
  EXPECT_EQ(Phrases(e)[0], u"西安");
  EXPECT_EQ(Phrases(e)[1], u"西");
  Open(XiAnDatabase(100, 100, 250));
  ASSERT_EQ(Retype(e, u"xi'an"), LX5_OK);
  EXPECT_EQ(CompleteReading(e, Last()), "Xi~An");
  EXPECT_EQ(CurrentSpelling(e), u"Xi'_An");
  EXPECT_EQ(cs().wholeInputLength, 0);
}

TEST_F(CsLatticeTest, AReadingOfFullSyllablesWinsOverOneWithALoneInitial) {
  // A frequent phrase reached through an unfinished syllable (GanC of 干脆) or ending in a
  // syllable of an initial alone (N of 嗯) outscores the syllables typed in full.
  std::vector<TrieChar> chars = {{u'干', "gan", u"", 240}, {u'脆', "cui", u"", 100},
                                 {u'车', "che", u"", 150}, {u'和', "he", u"", 255},
                                 {u'国', "guo", u"", 200}, {u'际', "ji", u"", 100},
                                 {u'进', "jin", u"", 120}, {u'嗯', "n", u"", 250}};
  kv4cpldb::Database db = CharDatabase(chars, {{u"干脆", 250, {}}, {u"国际", 250, {}}}, false);
  db.syllableTries = SyllableTries(Spellings::Pinyin);
  Open(db);
  // keys, the reading of the whole input, the first phrase
  const struct {
    std::u16string keys;
    std::string reading;
    std::u16string first;
  } cases[] = {
      {u"ganche", "Gan~Che", u"干车"},
      {u"guojin", "Guo~Jin", u"国进"},
      // Where no reading of full syllables covers the input, the unfinished one stands.
      {u"guoj", "GuoJ", u"国际"},
      {u"ganc", "GanC", u"干脆"},
      {u"n", "N", u"嗯"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(Narrow(c.keys));
    ASSERT_EQ(Retype(e, c.keys), LX5_OK);
    EXPECT_EQ(CompleteReading(e, Last()), c.reading);
    ASSERT_FALSE(Phrases(e).empty());
    EXPECT_EQ(Phrases(e)[0], c.first);
  }
}

TEST_F(CsLatticeTest, APartialReadingMustBeatACompleteOneBy1000) {
  Open(XiAnDatabase(100, 100, 100));
  ASSERT_EQ(Retype(e, u"xian"), LX5_OK);
  cs().wholeInputLength = 0;
  LX5CSSegmentSlot &slot = cs().segmentSlots[Last()];
  LX5CSSegmentItem &complete = cs().completeItems[Last()];
  LX5CSSegmentItem &partial = cs().partialItems[Last()];
  slot.kind = 2;
  slot.completeCount = 1;
  slot.partialCount = 1;
  partial.spellingLength = 1;
  partial.spelling[0] = 'X';
  complete.logScore = -200;
  partial.logScore = -100;
  LX5CSPrefix candidate;
  complete.score = 3000;
  partial.score = 3899;  // 3,799 - 1,000 falls short of 2,800
  EXPECT_EQ(LX5_CS_GetCandidate(e.rec(), 0, &candidate), 2);
  partial.score = 3900;
  EXPECT_EQ(LX5_CS_GetCandidate(e.rec(), 0, &candidate), 1);
  EXPECT_EQ(Text(candidate.spelling, candidate.length), "X");
  EXPECT_EQ(LX5_CS_GetCandidateCount(e.rec()), 1);
  EXPECT_EQ(LX5_CS_GetCandidate(e.rec(), 1, &candidate), 0);
  EXPECT_EQ(LX5_CS_GetCandidate(e.rec(), -1, &candidate), 0);
}

TEST_F(CsLatticeTest, TypedDelimitersAndTones) {
  Open(XiAnDatabase(150, 120, 100));
  // A delimiter first, two in a row, or any in double pinyin: no segmentation.
  EXPECT_EQ(Retype(e, u"'xi"), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(Retype(e, u"xi''an"), LX5_ERR_INPUT_INVALID);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
  const char16_t keys[] = {(char16_t)(LX5CPUnitDpBase + 'X'), (char16_t)(LX5CPUnitDpBase + 'i'),
                           '\''};
  EXPECT_EQ(Retype(e, std::u16string(keys, 3)), LX5_ERR_INPUT_INVALID);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);

  // A delimiter after a complete reading carries it; with partial spelling its row says 39.
  ASSERT_EQ(Retype(e, u"xi'"), LX5_OK);
  EXPECT_EQ(cs().latticeLength, 3);
  EXPECT_EQ(CompleteReading(e, 2), "Xi");
  EXPECT_EQ(cs().segmentSlots[2].partialCount, 0);
  EXPECT_EQ(cs().segmentSlots[2].latticeRow[2], 39);
  EXPECT_EQ(CurrentSpelling(e), u"Xi'");
  ASSERT_EQ(LX5CPClearPartialSpell(e.rec()), LX5_OK);
  ASSERT_EQ(Retype(e, u"xi'"), LX5_OK);
  EXPECT_EQ(CompleteReading(e, 2), "Xi");
  EXPECT_EQ(cs().segmentSlots[2].latticeRow[2], 39);

  // Tones: a reading ends only where its tone was typed, and the tone must fit.
  ASSERT_EQ(LX5CPSetPartialSpell(e.rec()), LX5_OK);
  auto toned = [&](u8 tones) {
    EXPECT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
    Type(e, u"xi");
    LX5CPSpell xi = Spell(u"Xi");
    EXPECT_EQ(LX5CPAddToneSymb(e.symb.get(), &xi, tones), LX5_OK);
    Type(e, u"an");
    return Build(e);
  };
  ASSERT_EQ(toned(0x01), LX5_OK);  // 西 is read with tone 1
  EXPECT_EQ(e.rec()->toneCount, 1);
  EXPECT_EQ(CompleteReading(e, Last()), "Xi~An");
  // Toned input takes the spelling of its best sentence, the tone resolved (177: tone 1).
  EXPECT_EQ(CurrentSpelling(e), std::u16string({'X', 'i', 0xB1, '_', 'A', 'n'}));
  EXPECT_EQ(toned(0x08), LX5_ERR_INPUT_INVALID);  // a tone 西 does not take
  // In double pinyin toned input is refused.
  ASSERT_EQ(toned(0x01), LX5_OK);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
  EXPECT_EQ(Build(e), LX5_ERR_INPUT_INVALID);
}

TEST_F(CsLatticeTest, TheConditionFixesTheLeadingSegment) {
  Open(PhraseDatabase());
  ASSERT_EQ(Retype(e, u"zhongguo"), LX5_OK);
  ASSERT_EQ(cs().latticeLength, 8);
  const u8 zhong[] = {'Z', 'h', 'o', 'n', 'g'};

  EXPECT_EQ(LX5_CS_SetCondition(e.rec(), nullptr, 0, 0, 0), LX5_ERR_REBUILD_FIRST);
  const u8 guo[] = {'G', 'u', 'o'};
  EXPECT_EQ(LX5_CS_SetCondition(e.rec(), guo, 3, 0, 0), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(cs().conditionLength, 0);

  ASSERT_EQ(LX5_CS_SetCondition(e.rec(), zhong, 5, 777, -3), LX5_OK);
  EXPECT_EQ(cs().conditionLength, 5);
  EXPECT_EQ(cs().latticeLength, 8);
  // The slots inside the condition are empty but its last; the rest is built after it.
  EXPECT_EQ(cs().segmentSlots[3].kind, 0u);
  EXPECT_EQ(CompleteReading(e, 4), "Zhong");
  EXPECT_EQ(cs().completeItems[4].score, 777);
  EXPECT_EQ(CompleteReading(e, 7).substr(0, 5), "Zhong");
  LX5CSPrefix condition;
  ASSERT_EQ(LX5_CS_GetCondition(e.rec(), &condition), LX5_OK);
  EXPECT_EQ(Text(condition.spelling, condition.length), "Zhong");
  EXPECT_TRUE(_LX5_CS_ConditionMatches(e.rec(), (const u8 *)"ZhongGuo", 8));
  EXPECT_FALSE(_LX5_CS_ConditionMatches(e.rec(), (const u8 *)"Zhongguo", 8));
  EXPECT_FALSE(_LX5_CS_ConditionMatches(e.rec(), (const u8 *)"Zho", 3));

  // Released: the lattice is built again without it, as far as it reached.
  ASSERT_EQ(LX5_CS_SetCondition(e.rec(), nullptr, 0, 0, 0), LX5_OK);
  EXPECT_EQ(cs().conditionLength, 0);
  EXPECT_EQ(cs().latticeLength, 8);
  EXPECT_EQ(CompleteReading(e, 7), "ZhongGuo");
  EXPECT_EQ(LX5_CS_GetCondition(e.rec(), &condition), LX5_ERR_INPUT_EMPTY);
}

TEST_F(CsLatticeTest, ASelectedSegmentTakesTheDelimiterTypedAfterIt) {
  Open(PhraseDatabase());
  ASSERT_EQ(Retype(e, u"zhong'guo"), LX5_OK);
  LX5CPPhraseItem zhong = Item(e, u"中", LX5CPSourceMain, "Zhong");
  ASSERT_EQ(LX5_CS_SelectSegment(e.rec(), &zhong), LX5_OK);
  EXPECT_EQ(LX5_CP_SelectionHistUnselectedStart(&e.rec()->selections), 6);
  EXPECT_EQ(cs().latticeLength, 0);
  // A spelling that does not fit the rest of the input is refused.
  ASSERT_EQ(Build(e), LX5_OK);
  LX5CPPhraseItem ren = Item(e, u"人", LX5CPSourceMain, "Ren");
  EXPECT_EQ(LX5_CS_SelectSegment(e.rec(), &ren), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(e.rec()->selections.count, 1);
}

TEST(CsCopyAddDelimiter, TheTypedMarksGoBackIntoTheSpelling) {
  struct Case {
    const char *spelling;
    std::vector<LX5Symb> keys;
    std::string expected;
  } cases[] = {
      {"XiAn", Keys("xi'an"), "Xi'An"},
      {"Xi~An", Keys("xi'an"), "Xi'~An"},
      {"Xi~An", Keys("xian"), "Xi~An"},
      {"Xi'An", Keys("xi'an"), "Xi'An"},  // marks already there are not doubled
      {"Xi", Keys("xi'"), "Xi'"},         // a mark typed after the spelling
      {"XiAn", Keys("xi"), "Xi"},         // the input ends first
  };
  std::vector<LX5Symb> toned = Keys("xian");
  toned.insert(toned.begin() + 2, ToneKey(0x02));
  for (const Case &c : cases) {
    u8 out[16];
    u8 n = LX5_CP_CopyAddDelimiter(out, sizeof(out), (const u8 *)c.spelling,
                                   (u8)strlen(c.spelling), c.keys.data(), (u8)c.keys.size());
    EXPECT_EQ(Text(out, n), c.expected) << c.spelling;
  }
  u8 out[8];
  u8 n = LX5_CP_CopyAddDelimiter(out, sizeof(out), (const u8 *)"XiAn", 4, toned.data(), 5);
  EXPECT_EQ(Text(out, n), std::string("Xi\x02" "An"));
  // Never past the capacity.
  n = LX5_CP_CopyAddDelimiter(out, 3, (const u8 *)"XiAn", 4, toned.data(), 5);
  EXPECT_EQ(Text(out, n), std::string("Xi\x02"));
}

TEST_F(CsLatticeTest, PhraseStartsFollowTheLastSlotsRow) {
  Open(PhraseDatabase());
  ASSERT_EQ(Retype(e, u"zhongguo"), LX5_OK);
  // Guo starts at 5; with partial spelling "g" (4) and "n" (3) read as initials, which
  // phrases before them reach, so a chain starts there too.
  const u8 expected[8] = {1, 0, 0, 1, 1, 1, 0, 0};
  for (u8 b = 0; b < 8; ++b) EXPECT_EQ(cs().phraseStartMarks[b], expected[b]) << (int)b;
  EXPECT_EQ(cs().phraseStartMarks[8], 255);
  // Only prefixes that end on a phrase start were kept.
  EXPECT_EQ(PrefixSpellings(e), (std::vector<std::string>{"Zhong", "ZhongGuo"}));
}

TEST_F(CsLatticeTest, SuffixesReadTheInputAfterTheLastTone) {
  Open(PhraseDatabase());
  Type(e, u"zhong");
  LX5CPSpell zhong = Spell(u"Zhong");
  ASSERT_EQ(LX5CPAddToneSymb(e.symb.get(), &zhong, 0x01), LX5_OK);
  Type(e, u"guo");
  ASSERT_EQ(Build(e), LX5_OK);
  std::vector<std::string> suffixes;
  for (const PrefixEntry &entry : BufferEntries(cs().suffixBuffer)) suffixes.push_back(entry.spelling);
  EXPECT_EQ(suffixes, (std::vector<std::string>{"Guo"}));
  LX5CPSpelling suffix;
  ASSERT_EQ(LX5_CS_GetSuffix(e.rec(), 0, &suffix), LX5_OK);
  EXPECT_EQ(Text(suffix.codes, suffix.length), "Guo");
  EXPECT_EQ(LX5_CS_GetSuffix(e.rec(), 1, &suffix), LX5_ERR_RANGE);
  // Untoned input has none.
  ASSERT_EQ(Retype(e, u"zhongguo"), LX5_OK);
  EXPECT_EQ(cs().suffixBuffer.entryCount, 0);
}

TEST_F(CsLatticeTest, ThirtyThreeSymbolsOrALongerReadingAreRefused) {
  Open(PhraseDatabase());
  // 32 symbols are segmented...
  ASSERT_EQ(Retype(e, u"zhongguozhongguozhongguozhongguo"), LX5_OK);
  EXPECT_EQ(cs().latticeLength, 32);
  // ...a 33rd stops the segmentation, and no 33rd position is ever built.
  Type(e, u"z");
  EXPECT_EQ(Build(e), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(LX5_CS_BuildCandidates(e.rec()), 0u);
  cs().latticeLength = 32;
  EXPECT_EQ(_LX5_CS_BuildPosition(e.rec(), 32), 0);
  EXPECT_EQ(cs().latticeLength, 32);

  // A joined reading longer than an item's 64 symbols is not kept.
  LX5CSSegmentSlot slot = {};
  LX5CSSegmentItem complete = {};
  LX5CSSegmentItem partial = {};
  LX5CSSlotLists lists = {&slot, &complete, &partial};
  std::string reading(65, 'a');
  reading[0] = 'A';
  EXPECT_FALSE(_LX5_CS_SlotListUpdate(e.rec(), lists, 2, 0, 1, 0, (const u8 *)reading.data(), 65));
  EXPECT_EQ(slot.completeCount, 0);
  EXPECT_TRUE(_LX5_CS_SlotListUpdate(e.rec(), lists, 2, 0, 1, 0, (const u8 *)reading.data(), 64));
  EXPECT_EQ(complete.spellingLength, 64);
}

TEST_F(CsLatticeTest, KeyByKeyBuildsTheSameLatticeAsAllAtOnce) {
  Open(PhraseDatabase());
  CpEngine fresh;
  ASSERT_EQ(fresh.Open(BuildImage(PhraseDatabase())), LX5_OK);
  // Typed key by key, and then taken back by two keys.
  for (const char16_t *typed : {u"zhongguorenmin", u"daxue'sheng", u"nihaozhong", u"zhongx",
                                u"zhongguorenmin-", u"daxue'sheng-", u"nihao'-"}) {
    std::u16string keys = typed;
    bool takeBack = keys.back() == u'-';
    if (takeBack) keys.pop_back();
    ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
    LX5STATUS keyByKey = TypeAndBuild(e, keys);
    if (takeBack) {
      for (int i = 0; i < 2; ++i) ASSERT_EQ(LX5ClearOneSymb(e.symb.get()), LX5_OK);
      keys.resize(keys.size() - 2);
      keyByKey = Build(e);
    }
    LX5STATUS atOnce = Retype(fresh, keys);
    ASSERT_EQ(keyByKey, atOnce) << Narrow(typed);
    const LX5CSState &a = e.rec()->cs;
    const LX5CSState &b = fresh.rec()->cs;
    ASSERT_EQ(a.latticeLength, b.latticeLength);
    for (u8 i = 0; i < a.latticeLength; ++i) {
      EXPECT_EQ(a.segmentSlots[i].kind, b.segmentSlots[i].kind) << (int)i;
      EXPECT_EQ(CompleteReading(e, i), CompleteReading(fresh, i)) << (int)i;
      EXPECT_EQ(memcmp(a.segmentSlots[i].latticeRow, b.segmentSlots[i].latticeRow, i + 1), 0);
    }
    EXPECT_EQ(CurrentSpelling(e), CurrentSpelling(fresh));
    EXPECT_EQ(Phrases(e), Phrases(fresh));
  }
}
