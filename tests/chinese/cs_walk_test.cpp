// The trie walk in prefix mode: the readings of x, i, a, n with and without partial
// spelling, phrase starts of the lattice, typed delimiters, the an/ang and z/zh pairs over
// tails and branch nodes, bpmf and double-pinyin tries, and the spelling buffer's order,
// uniqueness and capacity.
#include <gtest/gtest.h>

#include "chinese/methods/cs_matching.h"
#include "cs_fixture.h"

namespace {

// Characters with their readings and phrases of them (syllables given), with the syllable
// tries of their spellings.
kv4cpldb::Database WalkDatabase(const std::vector<TrieChar> &chars,
                                const std::vector<kv4cpldb::Phrase> &phrases, bool bpmf = false) {
  kv4cpldb::Database db = CharDatabase(chars, phrases, bpmf);
  db.syllableTries = {kv4cpldb::kTriePinyin, kv4cpldb::kTrieDoublePinyin};
  if (bpmf) db.syllableTries.push_back(kv4cpldb::kTrieBpmf);
  return db;
}

// 西 xi, 先 xian, 安 an and the phrase 西安: the trie holds Xi, Xian, An and XiAn.
kv4cpldb::Database XianDatabase(bool bpmf = false) {
  return WalkDatabase(
      {{u'西', "xi", u"ㄒㄧ", 150}, {u'先', "xian", u"ㄒㄧㄢ", 100}, {u'安', "an", u"ㄢ", 120}},
      {{u"西安", 200, {}}}, bpmf);
}

class CsWalkTest : public ::testing::Test {
 protected:
  void Open(const kv4cpldb::Database &db) { ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK); }

  // The prefixes of the main slot for the typed keys.
  std::vector<std::string> Walk(const std::u16string &keys) {
    EXPECT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
    Type(e, keys);
    LX5_CS_ClearPrefixBuf(e.rec());
    LX5_CS_PhrasalPrefix(e.rec(), 0);
    return PrefixSpellings(e);
  }

  CpEngine e;
};

using Texts = std::vector<std::string>;

// The suffixes of a suffix-mode walk of the whole typed input through the main slot's trie.
std::vector<PrefixEntry> SuffixEntries(CpEngine &e, const std::u16string &keys) {
  EXPECT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  Type(e, keys);
  LX5_CS_ClearSuffixBuf(e.rec());
  LX5CSWalk walk = {};
  walk.record = e.rec();
  walk.slot = e.main();
  walk.symbs = e.symb->symbs;
  walk.count = e.symb->symbCount;
  walk.flags = LX5CSWalkSuffix | _LX5_CS_SectionFlags(walk.slot);
  walk.mohuMask = LX5_CP_SpellingMohuMask(e.rec());
  walk.kind = _LX5_CS_WalkKind(walk.flags);
  _LX5_CS_SetSymbolWeightTotals(e.rec()->symbWeightTotals, walk.symbs, walk.count);
  LX5CSNode node;
  for (u32 at = LX5SbiFirstNode; at != 0 && _LX5_CS_ReadNode(e.rec(), walk.slot, at, &node);
       at = node.sibling) {
    _LX5_CS_WalkSyllableTrie(walk, at, 0, walk.count, LX5CSWalkState());
  }
  return BufferEntries(e.rec()->cs.suffixBuffer);
}

}  // namespace

TEST_F(CsWalkTest, XianReadsAsPhrasesOnItsPath) {
  Open(XianDatabase());
  ASSERT_EQ(LX5CPClearPartialSpell(e.rec()), LX5_OK);
  EXPECT_EQ(Walk(u"xian"), (Texts{"Xi", "XiAn", "Xian"}));
  // Explicit keys sit on their alternative: no key-fit cost.
  EXPECT_EQ(PrefixEntries(e), (std::vector<PrefixEntry>{{"Xi", TrieScore(150), 0},
                                                        {"XiAn", TrieScore(200), 0},
                                                        {"Xian", TrieScore(100), 0}}));
  EXPECT_EQ(Walk(u"xia"), (Texts{"Xi"}));
  EXPECT_EQ(Walk(u"an"), (Texts{"An"}));
  EXPECT_EQ(Walk(u"ia"), (Texts{}));

  // Partial spelling adds the readings that end in a bare initial.
  ASSERT_EQ(LX5CPSetPartialSpell(e.rec()), LX5_OK);
  EXPECT_EQ(Walk(u"xian"), (Texts{"X", "Xi", "XiA", "XiAn", "Xian"}));
  // X stands for its subtree's best phrase, XiA for XiAn.
  EXPECT_EQ(PrefixEntries(e)[0].score, TrieScore(200));
  EXPECT_EQ(PrefixEntries(e)[2].score, TrieScore(200));
}

TEST_F(CsWalkTest, OnlyPhraseStartsOfTheLatticeBecomePrefixes) {
  Open(XianDatabase());
  LX5CSState &cs = e.rec()->cs;
  Type(e, u"xian");
  cs.latticeLength = 4;
  const u8 marks[] = {1, 0, 1, 0};
  for (u8 i = 0; i < 4; ++i) cs.phraseStartMarks[i] = marks[i];
  LX5_CS_PhrasalPrefix(e.rec(), 0);
  EXPECT_EQ(PrefixSpellings(e), (Texts{"Xi", "XiAn", "Xian"}));

  // A delimiter mark starts a phrase only when a phrase follows it.
  cs.phraseStartMarks[2] = 39;
  EXPECT_FALSE(_LX5_CS_IsPhraseStart(e.rec(), 2));
  cs.phraseStartMarks[3] = 1;
  EXPECT_TRUE(_LX5_CS_IsPhraseStart(e.rec(), 2));
  EXPECT_FALSE(_LX5_CS_IsPhraseStart(e.rec(), 1));
  EXPECT_TRUE(_LX5_CS_IsPhraseStart(e.rec(), 4));
}

TEST_F(CsWalkTest, ATypedDelimiterNeedsASyllableStartAfterIt) {
  Open(XianDatabase());
  ASSERT_EQ(LX5CPClearPartialSpell(e.rec()), LX5_OK);
  EXPECT_EQ(Walk(u"xi'an"), (Texts{"Xi", "XiAn"}));
  ASSERT_EQ(LX5CPSetPartialSpell(e.rec()), LX5_OK);
  EXPECT_EQ(Walk(u"xi'an"), (Texts{"X", "Xi", "XiA", "XiAn"}));
}

TEST_F(CsWalkTest, AnAngAndZZhPairsReadWhatTheTrieHolds) {
  struct Case {
    const char *what;
    std::vector<TrieChar> chars;
    std::vector<kv4cpldb::Phrase> phrases;
    u16 mask;
    std::u16string keys;
    std::vector<PrefixEntry> expected;
  };
  const TrieChar zhang = {u'张', "zhang", u"", 100}, zha = {u'扎', "zha", u"", 90};
  const TrieChar zhan = {u'占', "zhan", u"", 80}, zan = {u'咱', "zan", u"", 70};
  const Case cases[] = {
      {"typed an, the trie has Zhang (a tail)",
       {zhang},
       {},
       0x40,
       u"zhan",
       {{"Zhan", TrieScore(100), 0}}},
      {"without the pair", {zhang}, {}, 0, u"zhan", {}},
      {"typed an, the trie has Zhang (branch nodes)",
       {zhang, zha},
       {{u"张张", 50, {}}},
       0x40,
       u"zhan",
       {{"Zha", TrieScore(90), 0}, {"Zhan", TrieScore(100), 0}}},
      {"typed ang, the trie has Zhan",
       {zhan},
       {},
       0x40,
       u"zhang",
       {{"Zhan", TrieScore(80), 0}, {"Zhang", TrieScore(80), 0}}},
      {"typed z, the trie has Zhan (a tail)",
       {zhan},
       {},
       0x01,
       u"zan",
       {{"Zan", TrieScore(80), 0}}},
      {"typed z, the trie has Zhan (branch nodes)",
       {zhan, zha},
       {{u"占占", 50, {}}},
       0x01,
       u"zan",
       {{"Za", TrieScore(90), 0}, {"Zan", TrieScore(80), 0}}},
      {"typed zh, the trie has Zan", {zan}, {}, 0x01, u"zhan", {{"Zhan", TrieScore(70), 0}}},
      {"the z/zh pair of c/ch does not apply", {zhan}, {}, 0x02, u"zan", {}},
  };
  for (const Case &c : cases) {
    CpEngine engine;
    ASSERT_EQ(engine.Open(BuildImage(WalkDatabase(c.chars, c.phrases))), LX5_OK) << c.what;
    ASSERT_EQ(LX5CPClearPartialSpell(engine.rec()), LX5_OK);
    ASSERT_EQ(LX5CPSetMohuPairs(engine.rec(), c.mask), LX5_OK);
    Type(engine, c.keys);
    LX5_CS_PhrasalPrefix(engine.rec(), 0);
    EXPECT_EQ(PrefixEntries(engine), c.expected) << c.what;
  }
}

TEST(CsSuffixWalk, OnlyPhrasesEndingWithTheInputBecomeSuffixes) {
  const TrieChar zhang = {u'张', "zhang", u"", 100}, zhan = {u'占', "zhan", u"", 80};
  const struct {
    const char *what;
    kv4cpldb::Database db;
    u16 mask;
    std::u16string keys;
    std::vector<PrefixEntry> expected;
  } cases[] = {
      {"phrases that end inside the input are no suffixes",
       XianDatabase(),
       0,
       u"xian",
       {{"XiAn", TrieScore(200), 0}, {"Xian", TrieScore(100), 0}}},
      {"typed an, the phrase has ang",
       WalkDatabase({zhang}, {}),
       0x40,
       u"zhan",
       {{"Zhan", TrieScore(100), 0}}},
      {"typed ang, the phrase has an",
       WalkDatabase({zhan}, {}),
       0x40,
       u"zhang",
       {{"Zhang", TrieScore(80), 0}}},
      {"typed z, the phrase has zh",
       WalkDatabase({zhan}, {}),
       0x01,
       u"zan",
       {{"Zan", TrieScore(80), 0}}},
      {"no pair, no suffix", WalkDatabase({zhan}, {}), 0, u"zan", {}},
  };
  for (const auto &c : cases) {
    CpEngine e;
    ASSERT_EQ(e.Open(BuildImage(c.db)), LX5_OK) << c.what;
    ASSERT_EQ(LX5CPClearPartialSpell(e.rec()), LX5_OK);
    ASSERT_EQ(LX5CPSetMohuPairs(e.rec(), c.mask), LX5_OK);
    EXPECT_EQ(SuffixEntries(e, c.keys), c.expected) << c.what;
  }
}

TEST_F(CsWalkTest, FuzzyPairsApplyOnlyToTheSimplifiedDatabaseInPinyin) {
  ASSERT_EQ(e.Start(), LX5_OK);
  kv4cpldb::Database traditional = WalkDatabase({{u'张', "zhang", u"", 100}}, {});
  traditional.languageId = 226;
  e.Put(226, BuildImage(traditional));
  ASSERT_EQ(LX5CPLdbInit(e.rec(), 226, &CpEngine::Serve), LX5_OK);
  ASSERT_EQ(LX5CPClearPartialSpell(e.rec()), LX5_OK);
  ASSERT_EQ(LX5CPSetMohuPairs(e.rec(), 0x40), LX5_OK);
  EXPECT_EQ(Walk(u"zhan"), (Texts{}));
}

TEST_F(CsWalkTest, KeyFitScoresComeFromTheMatchedAlternatives) {
  Open(XianDatabase());
  ASSERT_EQ(LX5CPClearPartialSpell(e.rec()), LX5_OK);
  // x on alternative 0 (weight 10) of a key whose alternative 1 is c (weight 6).
  const u16 keys[] = {'x', 'c'};
  const u8 weights[] = {10, 6};
  ASSERT_EQ(LX5AddCustomSymbolSet(e.symb.get(), keys, weights, 2, 0, 0, 255), LX5_OK);
  Type(e, u"i");
  LX5_CS_PhrasalPrefix(e.rec(), 0);
  EXPECT_EQ(PrefixEntries(e),
            (std::vector<PrefixEntry>{{"Xi", TrieScore(150), 4 * LX5_CS_LogTable[214]}}));
  EXPECT_EQ(e.rec()->symbWeightTotals[0], 37);
  EXPECT_EQ(e.rec()->symbWeightTotals[1], 10);
}

TEST_F(CsWalkTest, BpmfAndDoublePinyinTries) {
  Open(XianDatabase(true));
  ASSERT_EQ(e.rec()->inputMode, LX5CPModeBpmf);
  // ㄒ ㄧ ㄢ: a syllable start sorts before a letter, so ㄒㄧ·ㄢ (XiAn) before ㄒㄧㄢ (Xian).
  Walk(u"ㄒㄧㄢ");
  std::vector<u8> xi = BpmfSymbols(u"ㄒㄧ"), an = BpmfSymbols(u"ㄢ"), xian = BpmfSymbols(u"ㄒㄧㄢ");
  std::vector<u8> xiAn = xi;
  xiAn.insert(xiAn.end(), an.begin(), an.end());
  auto asText = [](const std::vector<u8> &symbols) {
    return std::string(symbols.begin(), symbols.end());
  };
  EXPECT_EQ(PrefixSpellings(e), (Texts{asText(xi), asText(xiAn), asText(xian)}));

  // Double pinyin: Xi = X i (70 90), Xian = X ian (70 92), An = * an (74 82).
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
  EXPECT_EQ(Walk(u"\uF246\uF25A\uF24A\uF252"),
            (Texts{std::string{70, 90}, std::string{70, 90, 74, 82}}));
  EXPECT_EQ(Walk(u"\uF246\uF25C"), (Texts{std::string{70, 92}}));
}

TEST_F(CsWalkTest, WithoutALoadedSectionNothingIsCollected) {
  ASSERT_EQ(e.Start(), LX5_OK);
  Type(e, u"xi");
  LX5_CS_PhrasalPrefix(e.rec(), 0);
  EXPECT_EQ(LX5_CS_GetPrefixCount(e.rec()), 0);

  Open(XianDatabase());
  Walk(u"xian");
  LX5CSPrefix prefix;
  u16 count = LX5_CS_GetPrefixCount(e.rec());
  EXPECT_EQ(LX5_CS_GetPrefix(e.rec(), count, &prefix), LX5_ERR_RANGE);
  // A reset empties the prefixes but leaves the suffixes; their own clear empties those.
  LX5CSSpellingBuffer &suffixes = e.rec()->cs.suffixBuffer;
  _LX5_CS_InsertSpelling(&suffixes, 0, (const u8 *)"An", 2, 1, 0);
  e.rec()->activeSuffix = 0;
  LX5_CS_ResetSBI(e.rec());
  EXPECT_EQ(LX5_CS_GetPrefixCount(e.rec()), 0);
  EXPECT_EQ(suffixes.entryCount, 1);
  LX5_CS_ClearSuffixBuf(e.rec());
  EXPECT_EQ(suffixes.entryCount, 0);
  EXPECT_EQ(e.rec()->activeSuffix, 255);
}

TEST(CsSpellingOrder, StartsBeforeLettersAndPrefixesBeforeExtensions) {
  const struct {
    u8 kind;
    std::vector<u8> a, b;
    bool greater;
  } cases[] = {
      {0, Symbols("Xi"), Symbols("XiAn"), false},
      {0, Symbols("XiAn"), Symbols("Xi"), true},
      {0, Symbols("XiAn"), Symbols("Xian"), false},
      {0, Symbols("Xian"), Symbols("XiAn"), true},
      {0, Symbols("Xi"), Symbols("Xi"), false},
      {0, Symbols("Xu"), Symbols("Xi"), true},
      {0, Symbols("Yi"), Symbols("Xu"), true},
      {1, {192, 130}, {192, 200}, true},  // bpmf: a letter after a start sorts after it
      {1, {192, 200}, {192, 130}, false},
      {2, {70, 80}, {70, 48}, true},  // double pinyin: a final after an initial
      {2, {70, 48}, {70, 80}, false},
      {0, {192, 130}, {192, 200}, false},  // the same bytes read as pinyin: by value
  };
  for (const auto &c : cases) {
    EXPECT_EQ(
        LX5_CS_StringGreaterThan(c.kind, c.a.data(), (u8)c.a.size(), c.b.data(), (u8)c.b.size()),
        c.greater)
        << std::string(c.a.begin(), c.a.end()) << " " << std::string(c.b.begin(), c.b.end());
  }
}

TEST(CsSpellingBuffer, EntriesStayOrderedUniqueAndBounded) {
  LX5CSSpellingBuffer buffer;
  _LX5_CS_EmptySpellings(&buffer);
  auto insert = [&](const std::string &text, u32 score, i32 logScore) {
    _LX5_CS_InsertSpelling(&buffer, 0, (const u8 *)text.data(), (u8)text.size(), score, logScore);
  };
  auto at = [&](const std::string &text) {
    return _LX5_CS_FindSpelling(&buffer, (const u8 *)text.data(), (u8)text.size());
  };
  insert("Xian", 5, 0);
  insert("Xi", 10, -5);
  insert("XiAn", 7, 0);
  insert("X", 1, 0);
  EXPECT_EQ(buffer.entryCount, 4);
  EXPECT_EQ(at("X"), 0);
  EXPECT_EQ(at("Xi"), 10);
  EXPECT_EQ(at("XiAn"), 21);
  EXPECT_EQ(at("Xian"), 34);
  EXPECT_EQ(at("Xia"), -1);

  // The same spelling (tones and delimiters aside) is one entry; only a larger sum replaces.
  auto values = [&](const std::string &text) {
    for (const PrefixEntry &entry : BufferEntries(buffer)) {
      if (entry.spelling == text) return std::pair<u32, i32>(entry.score, entry.logScore);
    }
    return std::pair<u32, i32>(0, 0);
  };
  insert("Xi'", 3, 2);
  EXPECT_EQ(values("Xi"), (std::pair<u32, i32>(10, -5)));
  insert("X\x04i", 20, -5);
  EXPECT_EQ(values("Xi"), (std::pair<u32, i32>(20, -5)));
  EXPECT_EQ(buffer.entryCount, 4);

  // 499 entries of 40 bytes fill 19,960 bytes: one more of 40 would reach the limit.
  _LX5_CS_EmptySpellings(&buffer);
  for (int i = 0; i < 499; ++i) {
    std::string text(31, 'a');
    text[0] = 'A';
    text[29] = (char)('a' + i / 26);
    text[30] = (char)('a' + i % 26);
    insert(text, 1, 0);
  }
  EXPECT_EQ(buffer.usedBytes, 19960);
  insert("B" + std::string(30, 'b'), 1, 0);
  EXPECT_EQ(buffer.entryCount, 499);
  insert("B" + std::string(29, 'b'), 1, 0);
  EXPECT_EQ(buffer.entryCount, 500);
  EXPECT_EQ(buffer.usedBytes, 19999);
}
