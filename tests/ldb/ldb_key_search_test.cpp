// The key search of the database and its dispatcher: plain hits and completions of
// ambiguous keys, tolerant hits within the edit band, the positions that take no edit, the
// scores and case of the hits, the language-model marks and the dispatcher's refusals.
#include <math.h>

#include "ldb_list_fixture.h"

namespace {

class KeySearchTest : public LdbListTest {
 protected:
  // The typed keys replace the input, one exact letter each (keys of one alternative).
  void Typed(const std::u16string &keys) {
    info()->symbCount = 0;
    for (char16_t c : keys) SearchTest::Keys({std::u16string(1, c)});
  }
};

const f32 kFull = 4294967296.0f;

}  // namespace

TEST_F(KeySearchTest, AmbiguousKeysGivePlainHitsAndCompletionsInFrequencyOrder) {
  Load({u"the", u"he", u"go", u"hi", u"ge", u"his", u"hiding", u"gee", u"g"});
  Keys({u"hg", u"ie"});
  EXPECT_EQ(Search(), (Words{u"he", u"hi", u"ge", u"his", u"hiding", u"gee"}));
  EXPECT_EQ(added_, 6);
  const SelLstWord *he = Find(u"he");
  ASSERT_NE(he, nullptr);
  EXPECT_EQ(he->dwLdbWordNumber, 2u);
  EXPECT_FLOAT_EQ(he->fBaseScore, kFull / 2);
  EXPECT_EQ(he->bSourceCode, LX5AWSrcLdb);
  EXPECT_EQ(he->bLanguageSlot, 1);
  EXPECT_EQ(he->bEditCount, 0);
  // h is the first alternative, e the second: weights 200 and 190 over 10^2.
  EXPECT_FLOAT_EQ(he->fMatchScoreRaw, 200.0f * 190.0f / 100.0f);
  EXPECT_EQ(he->bStrictEditCount, 1);
  EXPECT_EQ(Find(u"hiding")->info.wCompletionLen, 4);

  // One key: a longer word must start with the key's exact letter.
  Keys({u"hg"});
  EXPECT_EQ(Search(), (Words{u"he", u"hi", u"his", u"hiding", u"g"}));
}

// A plain hit counts each letter off its key's first alternative as uncertain and scores the
// weight of the alternative it takes, letter by letter; a completion only under the keys.
TEST_F(KeySearchTest, PlainHitsCountAndScoreTheAlternativesTheyTake) {
  Load({u"he", u"hi", u"ge", u"gi", u"gis"});
  Keys({u"hg", u"ie"});
  Search();
  const f32 first = 200.0f, second = 190.0f;
  const struct {
    const char16_t *word;
    u8 uncertain;
    f32 raw;
  } cases[] = {
      {u"hi", 0, first * first / 100.0f},   {u"he", 1, first * second / 100.0f},
      {u"gi", 1, second * first / 100.0f},  {u"ge", 2, second * second / 100.0f},
      {u"gis", 1, second * first / 100.0f},
  };
  for (const auto &c : cases) {
    const std::u16string word = c.word;
    SCOPED_TRACE(std::string(word.begin(), word.end()));
    const SelLstWord *hit = Find(word);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->bEditCount, 0);
    EXPECT_EQ(hit->bStrictEditCount, c.uncertain);
    EXPECT_FLOAT_EQ(hit->fMatchScoreRaw, c.raw);
  }
}

TEST_F(KeySearchTest, TolerantHitsStayWithinTheEditBand) {
  Load({u"the", u"tie", u"tgex", u"tg", u"thee", u"tge", u"atge", u"tgexy", u"t", u"ogt"});
  Typed(u"tge");
  // Without corrections only plain hits and completions.
  EXPECT_EQ(Search(0), (Words{u"tgex", u"tge", u"tgexy"}));
  // Three keys allow one edit: a substitution, a missing or an extra letter.
  EXPECT_EQ(Search(2), (Words{u"the", u"tie", u"tgex", u"tg", u"tge", u"atge", u"tgexy"}));
  EXPECT_EQ(Find(u"the")->bSubstitutionCount, 1);
  EXPECT_EQ(Find(u"tg")->bDeletionCount, 1);     // a typed letter without a word letter
  EXPECT_EQ(Find(u"atge")->bInsertionCount, 1);  // a word letter without a typed one
  // A completion inside the band is read as an extra letter, one beyond it as a completion.
  EXPECT_EQ(Find(u"tgex")->bEditCount, 1);
  EXPECT_EQ(Find(u"tgex")->info.wCompletionLen, 0);
  EXPECT_EQ(Find(u"tgexy")->bEditCount, 0);
  EXPECT_EQ(Find(u"tgexy")->info.wCompletionLen, 2);
  // ... unless completion is allowed at this length.
  st()->bDBCompletion = 1;
  st()->wWordCompletionPoint = 3;
  Search(2);
  EXPECT_EQ(Find(u"tgex")->bEditCount, 0);
  EXPECT_EQ(Find(u"tgex")->info.wCompletionLen, 1);
}

// Six keys allow two edits: a word with two extra letters inside is matched letter by letter
// to its end, its last letters against the last keys.
TEST_F(KeySearchTest, TheEditSearchReadsEveryLetterOfALongerWord) {
  Load({u"abcdef", u"abcdxyef", u"abxcdyef", u"abcdexyz", u"abcdxyeg"});
  Typed(u"abcdef");
  EXPECT_EQ(Search(2), (Words{u"abcdef", u"abcdxyef", u"abxcdyef"}));
  struct Case {
    const char16_t *word;
    u8 insertions;
  } cases[] = {{u"abcdef", 0}, {u"abcdxyef", 2}, {u"abxcdyef", 2}};
  for (const Case &c : cases) {
    const std::u16string text = c.word;
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    const SelLstWord *word = Find(c.word);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->bEditCount, c.insertions);
    EXPECT_EQ(word->bInsertionCount, c.insertions);
    EXPECT_EQ(word->bSubstitutionCount, 0);
  }
}

TEST_F(KeySearchTest, ExplicitAndLockedPositionsTakeNoEdit) {
  Load({u"the", u"tie", u"tg", u"tge", u"tgo"});
  struct Case {
    const char *name;
    bool locked;
  } cases[] = {{"explicit", false}, {"locked", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Typed(u"tge");
    LX5Symb &middle = info()->symbs[1];
    if (c.locked) {
      // A locked word ends at the g: its symbols take only their locked letters.
      info()->symbs[0].lockedChar = u't';
      middle.lockedChar = u'g';
      middle.lockEnd = 1;
    } else {
      middle.inputMode = LX5InputModeExplicit;
    }
    // No substitution of the g, but the e after it may still be missing or wrong.
    EXPECT_EQ(Search(2), (Words{u"tg", u"tge", u"tgo"}));
  }
}

TEST_F(KeySearchTest, SwappedLettersAreOneTransposition) {
  Load({u"the", u"then", u"hte"});
  Typed(u"hte");
  EXPECT_EQ(Search(2), (Words{u"the", u"hte"}));
  const SelLstWord *the = Find(u"the");
  EXPECT_EQ(the->bEditCount, 1);
  EXPECT_EQ(the->bTranspositionCount, 1);
  EXPECT_EQ(the->bSubstitutionCount, 0);
  EXPECT_EQ(the->bStrictEditCount, 1);
}

TEST_F(KeySearchTest, HitsTakeTheInputsCaseOrAreLowered) {
  Load({u"Paris", u"park", u"PARTY"});
  Typed(u"par");
  info()->symbs[0].shiftState = LX5ShiftOnce;
  EXPECT_EQ(Search(), (Words{u"Paris", u"Park", u"PARTY"}));
  info()->symbs[0].shiftState = LX5ShiftNone;
  EXPECT_EQ(Search(), (Words{u"Paris", u"park", u"PARTY"}));
  LX5SetDownshiftAllLDBWords(h());
  EXPECT_EQ(Search(), (Words{u"paris", u"park", u"party"}));
}

TEST_F(KeySearchTest, TheBuiltListAndTheModelMarkTheirWords) {
  Load({u"a", u"an", u"and", u"any", u"ant"});
  Typed(u"an");
  st()->dwListWordCount = 2;
  st()->dwListWordNumbers[0] = 2;  // "and"
  st()->dwListWordNumbers[1] = 4;  // "ant"
  Search();
  EXPECT_EQ(Find(u"an")->bNextWordRank, 0);
  EXPECT_EQ(Find(u"and")->bNextWordRank, 15);
  EXPECT_EQ(Find(u"any")->bNextWordRank, 0);
  EXPECT_EQ(Find(u"ant")->bNextWordRank, 15);

  // A successor list of the two-word contexts holding the word gives its order, over that
  // of a one-word context; the list's mark wins over both. The hits may ask in any order.
  const u8 oneWord[] = {0, 2, 0, 3};  // big-endian ids 2 ("and") and 3 ("any")
  const u8 twoWords[] = {0, 2};
  LMSuccessorCursors &successors = st()->ldb.successors;
  successors.iHighest = 1;
  successors.iLowest = 0;
  successors.cursors[0] = {1, 0.0f, 0, 2, nullptr, 2, 0, oneWord, {2, 2, 2}};
  successors.cursors[1] = {1, 0.0f, 0, 2, nullptr, 1, 0, twoWords, {1, 1, 1}};
  st()->dwListWordCount = 1;
  st()->dwListWordNumbers[0] = 4;  // "ant"
  _LX5AWLdbMakeNextWordMarks(h());
  const std::vector<std::pair<u32, u8>> asks = {{4, 15}, {3, 2}, {2, 3}, {1, 0}, {3, 2}, {4, 15}};
  for (const auto &ask : asks) {
    SelLstWord word = Word(u"an");
    word.dwLdbWordNumber = ask.first + 1;
    _LX5AWLdbMarkLMHit(h(), &word);
    EXPECT_EQ(word.bNextWordRank, ask.second) << ask.first;
  }
}

TEST_F(KeySearchTest, DispatcherRefusalsAndChoices) {
  Load({u"the", u"them", u"The"});
  Typed(u"the");
  EXPECT_EQ(Search().size(), 3u);
  EXPECT_EQ(st()->bLdbCaseSearch, 1);  // the table holds both cases

  // Segments past the input, language 0 and a switched-off database add nothing.
  _LX5AWSelLstClear(h());
  u8 added = 7;
  _LX5AWLdbSearch(h(), kEnglish, 60, 5, &added, 0, 0, 0);
  EXPECT_EQ(added, 0);
  _LX5AWLdbSearch(h(), 0x100, 0, 3, &added, 0, 0, 0);
  EXPECT_EQ(added, 0);
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x01), LX5_OK);
  EXPECT_TRUE(Search().empty());
  ASSERT_EQ(LX5AWEnableDBs(h(), 0x01), LX5_OK);

  // Spelling-correction flags choose the spelling-correction search, unless bit 0x10 asks
  // for the key search: only the first completes a word after a correction.
  Load({u"the", u"thexxxx"});
  Typed(u"tge");
  const u8 spell = LX5AWSearchSpell | LX5AWSearchCompleteAfterEdits;
  EXPECT_EQ(Search(2, spell), (Words{u"the", u"thexxxx"}));
  EXPECT_EQ(Search(2, spell | LX5AWSearchLdbTapToo), (Words{u"the"}));
}

TEST_F(KeySearchTest, CompoundPartsCarryTheirSourceCodes) {
  Load({u"sun", u"sunday"});
  Typed(u"sun");
  const struct {
    u8 kind;
    u8 code;
  } cases[] = {{0, LX5AWSrcLdb}, {2, 26}, {3, 39}};
  for (const auto &c : cases) {
    _LX5AWSelLstClear(h());
    u8 added = 0;
    _LX5AWLdbSearch(h(), kEnglish, 0, 3, &added, c.kind, 0, 0);
    ASSERT_NE(Find(u"sun"), nullptr);
    EXPECT_EQ(Find(u"sun")->bSourceCode & LX5AWSourceCodeBits, c.code) << (int)c.kind;
  }
}

// Under the strict allowance a cell takes only a key's certain letter, and so do both halves
// of a swap; the strict edits of a tolerant hit count the uncertain letters it was typed on,
// up to the last key (where the substitution of hellp lies).
TEST_F(KeySearchTest, TheStrictAllowanceTakesOnlyCertainLettersInItsEdits) {
  Load({u"hwlol", u"hello", u"gwllo", u"hlelo", u"hwell", u"ehllo", u"hellp"});
  Keys({u"hg", u"ew", u"lk", u"lk", u"oi"});
  struct Figure {
    const char16_t *word;
    u8 edits, strict, transpositions, substitutions;
  };
  struct Case {
    u8 correction;
    Words found;
    std::vector<Figure> figures;
  } cases[] = {
      // The swap after the uncertain w is the only edit; the w counts as a strict one.
      {2,
       {u"hwlol", u"hello", u"gwllo", u"hlelo", u"ehllo", u"hellp"},
       {{u"hwlol", 1, 2, 1, 0}, {u"hlelo", 1, 1, 1, 0}, {u"ehllo", 1, 1, 1, 0},
        {u"hellp", 1, 1, 0, 1}}},
      // Strict: the w is a substitution besides the swap, two edits where one is allowed.
      {1,
       {u"hello", u"gwllo", u"hlelo", u"ehllo", u"hellp"},
       {{u"hlelo", 1, 1, 1, 0}, {u"ehllo", 1, 1, 1, 0}, {u"hellp", 1, 1, 0, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.correction);
    EXPECT_EQ(Search(c.correction), c.found);
    for (const Figure &f : c.figures) {
      const std::u16string text = f.word;
      SCOPED_TRACE(std::string(text.begin(), text.end()));
      const SelLstWord *word = Find(text);
      ASSERT_NE(word, nullptr);
      EXPECT_EQ(word->bEditCount, f.edits);
      EXPECT_EQ(word->bStrictEditCount, f.strict);
      EXPECT_EQ(word->bTranspositionCount, f.transpositions);
      EXPECT_EQ(word->bSubstitutionCount, f.substitutions);
    }
  }
}

// A tolerant hit scores the alternatives its path takes, a swap both its letters where they
// were typed (of a swap ending past the fifteenth position only the letter typed there), and
// counts the flagged ones; an explicit key takes no substitution or deletion, in the strict
// edits too.
TEST_F(KeySearchTest, TolerantHitsScoreAndCountTheAlternativesOfTheirPath) {
  const f32 a = 200.0f;  // the first alternative's weight; 190, 180 the next ones'
  struct Figure {
    const char16_t *word;
    u8 edits, strict, transpositions, insertions, deletions, substitutions, flagged;
    f32 raw;
  };
  struct Case {
    const char *name;
    std::vector<std::u16string> keys;
    int explicitKey;                           // -1: none
    std::vector<std::pair<int, int>> flagged;  // key, alternative
    Words words, found;
    std::vector<Figure> figures;
  } cases[] = {
      // The swap's e is typed on its key's second alternative, flagged as the o is.
      {"swap",
       {u"hg", u"we", u"lk", u"lk", u"oi"},
       -1,
       {{1, 1}, {4, 0}},
       {u"hlelo", u"hello", u"hlleo"},
       {u"hlelo", u"hello"},
       {{u"hlelo", 1, 2, 1, 0, 0, 0, 2, a * a * a * a * 190.0f / 1e5f},
        {u"hello", 0, 1, 0, 0, 0, 0, 2, a * a * a * a * 190.0f / 1e5f}}},
      {"explicit",
       {u"a", u"b", u"c", u"d", u"e", u"f"},
       3,
       {},
       {u"abxcdef", u"abcxef", u"abdcef", u"bcdef", u"abcdxf", u"abcef"},
       {u"abxcdef", u"abdcef", u"bcdef", u"abcdxf"},
       {{u"abxcdef", 1, 1, 0, 1, 0, 0, 0, a * a * a * a * a * a / 1e6f},
        {u"abdcef", 1, 1, 1, 0, 0, 0, 0, a * a * a * a * a * a / 1e6f},
        {u"bcdef", 1, 1, 0, 0, 1, 0, 0, a * a * a * a * a / 1e6f},
        {u"abcdxf", 1, 1, 0, 0, 0, 1, 0, a * a * a * a * a * 5.0f / 1e6f}}},
      // On the certain alternatives alone the y is an edit as well.
      {"explicit, uncertain letters",
       {u"a", u"b", u"cy", u"d", u"e", u"f"},
       3,
       {},
       {u"abdyef", u"abydef", u"aybdef", u"abcdey", u"bcydef", u"abcydf"},
       {u"abdyef", u"abydef", u"aybdef", u"abcdey", u"bcydef", u"abcydf"},
       {{u"abdyef", 1, 2, 1, 0, 0, 0, 0, a * a * 190.0f * a * a * a / 1e6f},
        {u"abydef", 0, 1, 0, 0, 0, 0, 0, a * a * 190.0f * a * a * a / 1e6f},
        {u"aybdef", 1, 2, 1, 0, 0, 0, 0, a * a * 190.0f * a * a * a / 1e6f},
        {u"bcydef", 2, 2, 0, 1, 1, 0, 0, a * a * a * a * a / 1e6f},
        {u"abcydf", 2, 2, 0, 1, 1, 0, 0, a * a * a * a * a / 1e6f}}},
      {"late swap",
       {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l", u"m", u"n",
        u"ox", u"pzy", u"q"},
       -1,
       {},
       {u"abcdefghijklmnyxq", u"abcdefghijklmnoxq"},
       {u"abcdefghijklmnyxq", u"abcdefghijklmnoxq"},
       {{u"abcdefghijklmnyxq", 1, 2, 1, 0, 0, 0, 0, powf(a, 14.0f) * 180.0f / 1e15f},
        {u"abcdefghijklmnoxq", 1, 1, 0, 0, 0, 1, 0, powf(a, 15.0f) / 1e15f}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.words);
    info()->symbCount = 0;
    for (const std::u16string &key : c.keys) SearchTest::Keys({key});
    if (c.explicitKey >= 0) info()->symbs[c.explicitKey].inputMode = LX5InputModeExplicit;
    for (const auto &f : c.flagged) info()->symbs[f.first].alts[f.second].flag = 1;
    EXPECT_EQ(Search(2), c.found);
    for (const Figure &f : c.figures) {
      const std::u16string text = f.word;
      SCOPED_TRACE(std::string(text.begin(), text.end()));
      const SelLstWord *word = Find(text);
      ASSERT_NE(word, nullptr);
      EXPECT_EQ(word->bEditCount, f.edits);
      EXPECT_EQ(word->bStrictEditCount, f.strict);
      EXPECT_EQ(word->bTranspositionCount, f.transpositions);
      EXPECT_EQ(word->bInsertionCount, f.insertions);
      EXPECT_EQ(word->bDeletionCount, f.deletions);
      EXPECT_EQ(word->bSubstitutionCount, f.substitutions);
      EXPECT_EQ(word->bFlaggedMatchCount, f.flagged);
      EXPECT_FLOAT_EQ(word->fMatchScoreRaw, f.raw);
    }
  }
}
