// The allowed-character sets built from typed symbols and the key-search and spelling
// walks over the column streams of a written image.
#include "ldb_test_util.h"

namespace {

struct Alt {
  char16_t c;
  u8 weight;
  u8 flag;
};

class LdbSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    engine_.symb->lookupAltLimit = 255;
  }

  void Load(const std::vector<std::u16string> &words) {
    engine_.images[0x109] = AwEngine::BuildWords(9, words);
    ASSERT_EQ(_LX5AWLdbActivate(engine_.h(), 0x109), LX5_OK);
  }

  // Writes a symbol record at a position (and grows the input to it).
  LX5Symb &Put(u8 position, const std::vector<Alt> &alts, u32 mode = LX5InputModeAmbiguous,
               u8 exact = 0, u8 kind = LX5SymbKindLetter) {
    LX5Symb &symb = engine_.symb->symbs[position];
    symb = LX5Symb{};
    for (size_t i = 0; i < alts.size(); ++i) {
      LX5SymbAlt &alt = symb.alts[i];
      alt.lower[0] = alts[i].c;
      alt.upper[0] = alts[i].c >= u'a' && alts[i].c <= u'z' ? alts[i].c - 32 : alts[i].c;
      alt.charCount = 1;
      alt.weight = alts[i].weight;
      alt.flag = alts[i].flag;
    }
    symb.altCount = (u8)alts.size();
    symb.inputMode = mode;
    symb.exact = exact;
    symb.kind = kind;
    if (engine_.symb->symbCount <= position) engine_.symb->symbCount = (u8)(position + 1);
    return symb;
  }

  void Type(const std::u16string &text) {
    for (size_t i = 0; i < text.size(); ++i) {
      Put((u8)i, {{text[i], 3, 0}}, LX5InputModeExplicit, 1);
    }
  }

  u16 Index(char16_t c) { return _LX5AWLdbCharIndex(engine_.st(), c); }
  bool In(const u8 *set, char16_t c) { return _LX5AWLdbSetHas(set, Index(c)); }
  LdbAllowedSets &sets() { return engine_.st()->ldb.sets; }

  // Opens a search over the typed input and collects every match.
  std::vector<std::u16string> Search(u8 kind, u8 correction, u8 edits, u16 minLength,
                                     u16 maxLength) {
    LX5AWEngineState *state = engine_.st();
    state->bEditAllowance = correction;
    state->bAllowedEdits = edits;
    state->wMinWordLength = minLength;
    state->wMaxWordLength = maxLength;
    _LX5AWLdbPrepareAllowedSets(state, 0, engine_.symb->symbCount, kind);
    u16 letters[64] = {};
    u16 length = 0;
    std::vector<std::u16string> found;
    _LX5AWLdbStartStreamSearch(engine_.h(), letters, &length, 64, kind);
    while (!state->ldb.output.bEnd) {
      found.push_back(Text(letters, length));
      if (kind == 0) {
        _LX5AWLdbNextMatch(engine_.h());
      } else {
        _LX5AWLdbNextSpellMatch(engine_.h());
      }
    }
    EXPECT_FALSE(state->ldb.output.bDamaged);
    return found;
  }

  AwEngine engine_;
};

typedef std::vector<std::u16string> Words;

}  // namespace

TEST_F(LdbSearchTest, PositionSetsFromTypedSymbols) {
  Load({u"the", u"hat", u"jet", u"get", u"Tom"});
  Put(0, {{u't', 3, 0}}, LX5InputModeExplicit, 1);
  Put(1, {{u'h', 200, 0}, {u'j', 100, 0}, {u'g', 50, 0}, {u'q', 40, 0}});
  Put(2, {{u'e', 90, 0}, {u'a', 80, 1}});
  _LX5AWLdbPrepareAllowedSets(engine_.st(), 0, 3, 0);

  EXPECT_TRUE(In(sets().bPosition[0], u't'));
  EXPECT_TRUE(In(sets().bPosition[0], u'T'));  // the upper-case form the database knows
  EXPECT_TRUE(In(sets().bExact[0], u't'));
  EXPECT_FALSE(In(sets().bPosition[0], u'h'));
  EXPECT_EQ(sets().bKind[0], 1);
  EXPECT_EQ(sets().bWeight[0][Index(u't')], 3);

  // An ambiguous key: every alternative allowed, only the first exact.
  for (char16_t c : {u'h', u'j', u'g'}) EXPECT_TRUE(In(sets().bPosition[1], c)) << (char)c;
  EXPECT_TRUE(In(sets().bExact[1], u'h'));
  EXPECT_FALSE(In(sets().bExact[1], u'j'));
  EXPECT_EQ(sets().bWeight[1][Index(u'j')], 100);
  EXPECT_EQ(sets().bKind[1], 0);
  EXPECT_EQ(Index(u'q'), 0xFFFF);  // not in the database, so in no set

  // Flagged alternatives go into the flagged set too.
  EXPECT_TRUE(In(sets().bPosition[2], u'a'));
  EXPECT_TRUE(In(sets().bFlagged[2], u'a'));
  EXPECT_FALSE(In(sets().bFlagged[2], u'e'));

  // Positions beyond the segment allow everything.
  for (u32 b = 0; b < LdbSetBytes; ++b) EXPECT_EQ(sets().bPosition[3][b], 0xFF);
  EXPECT_EQ(sets().bPrepared, 3);

  // The lookup options: alternatives limit and the flagged-alternative exclusion.
  engine_.symb->lookupAltLimit = 2;
  engine_.symb->lookupExcludeFlagged = 1;
  _LX5AWLdbPrepareAllowedSets(engine_.st(), 0, 3, 0);
  EXPECT_TRUE(In(sets().bPosition[1], u'j'));
  EXPECT_FALSE(In(sets().bPosition[1], u'g'));
  EXPECT_FALSE(In(sets().bPosition[2], u'a'));
}

TEST_F(LdbSearchTest, LockedWordTakesOnlyItsCharacters) {
  Load({u"the", u"hat", u"tea"});
  Put(0, {{u'h', 100, 0}, {u't', 90, 0}}).lockedChar = u't';
  LX5Symb &second = Put(1, {{u'a', 100, 0}, {u'h', 90, 0}});
  second.lockedChar = u'h';
  second.lockEnd = 1;
  Put(2, {{u'e', 100, 0}, {u'a', 90, 0}});
  _LX5AWLdbPrepareAllowedSets(engine_.st(), 0, 3, 0);
  EXPECT_EQ(sets().bKind[0], 2);
  EXPECT_EQ(sets().bKind[1], 2);
  EXPECT_TRUE(In(sets().bExact[0], u't'));
  EXPECT_FALSE(In(sets().bPosition[0], u'h'));
  EXPECT_TRUE(In(sets().bPosition[1], u'h'));
  EXPECT_FALSE(In(sets().bPosition[1], u'a'));
  EXPECT_EQ(sets().bWeight[1][Index(u'h')], 1);
  EXPECT_EQ(sets().bKind[2], 0);
  EXPECT_TRUE(In(sets().bPosition[2], u'a'));
}

TEST_F(LdbSearchTest, FirstLetterTablesAddFreeCharacters) {
  Load({u"o'clock", u"on", u"up"});
  Put(0, {{u'o', 100, 0}, {u'u', 90, 0}});
  Put(1, {{u'n', 100, 0}});
  _LX5AWLdbPrepareAllowedSets(engine_.st(), 0, 2, 1);
  EXPECT_TRUE(In(sets().bFirstLetter[0][0], u'o'));
  EXPECT_TRUE(In(sets().bFirstLetter[0][0], u'u'));
  EXPECT_TRUE(In(sets().bFirstLetter[0][0], u'\''));
  EXPECT_TRUE(In(sets().bFirstLetter[1][0], u'o'));
  EXPECT_FALSE(In(sets().bFirstLetter[1][0], u'u'));
  EXPECT_TRUE(In(sets().bFirstLetter[1][0], u'\''));
  EXPECT_FALSE(In(sets().bFirstLetter[0][1], u'\''));
}

TEST_F(LdbSearchTest, ShiftedSetsWidenEachPositionByTheEdits) {
  Load({u"abcde", u"xyz"});
  Put(0, {{u'a', 100, 0}, {u'x', 50, 0}});
  Put(1, {{u'b', 100, 0}});
  Put(2, {{u'c', 100, 0}});
  LX5AWEngineState *state = engine_.st();
  state->bEditAllowance = 1;
  state->bAllowedEdits = 1;
  state->wMinWordLength = 2;
  _LX5AWLdbPrepareAllowedSets(state, 0, 3, 0);
  EXPECT_EQ(sets().bBandLowest, 2);
  EXPECT_EQ(sets().bBandHighest, 3);
  // Length 2 (variant 0): word position 0 takes input positions 0 and 1, exact sets only.
  EXPECT_TRUE(In(sets().bShifted[0][0], u'a'));
  EXPECT_TRUE(In(sets().bShifted[0][0], u'b'));
  EXPECT_FALSE(In(sets().bShifted[0][0], u'x'));
  EXPECT_FALSE(In(sets().bShifted[0][0], u'c'));
  // Length 3 (variant 1): positions j - 1 .. j + 1.
  EXPECT_TRUE(In(sets().bShifted[1][1], u'a'));
  EXPECT_TRUE(In(sets().bShifted[1][1], u'c'));
  EXPECT_FALSE(In(sets().bShifted[1][0], u'c'));
  // The exact set of the ambiguous first key differs from its position set.
  EXPECT_EQ(sets().bDiffer, 1);
}

// A preparation of the sets clears only the rows an earlier one may have written: after a
// longer input of any kind (locked, weighted, flagged letters with their extras, a lookup's
// end position), the sets of a short one of any kind are those of a fresh start.
TEST_F(LdbSearchTest, ShortInputAfterALongerOneGetsTheSetsOfAFreshStart) {
  const Words words = {u"the", u"hat", u"jet", u"get", u"tea", u"heathen", u"thereafter"};
  const std::u16string spelling = u"thereaf";
  auto fresh = [&]() {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    engine_.symb->lookupAltLimit = 255;
    Load(words);
    Put(0, {{u't', 3, 0}}, LX5InputModeExplicit, 1);
    Put(1, {{u'h', 200, 0}, {u'j', 100, 0}});
    Put(2, {{u'e', 90, 0}, {u'a', 80, 1}});
    LX5Symb &locked = Put(3, {{u'r', 100, 0}, {u'e', 90, 0}});
    locked.lockedChar = u'r';
    locked.lockEnd = 1;
    Put(4, {{u'e', 60, 0}, {u'a', 50, 1}, {u'h', 40, 0}}).alts[1].aux = 7;
    Put(5, {{u'a', 30, 1}, {u't', 20, 0}}).alts[0].aux = 9;
  };
  enum Kind { kKeys, kSpelling, kCloseWord };
  auto prepare = [&](Kind kind, u16 count) {
    if (kind == kKeys) {
      _LX5AWLdbPrepareAllowedSets(engine_.st(), 0, count, 0);
    } else if (kind == kSpelling) {
      EXPECT_EQ(_LX5AWLdbPrepareSpellingSets(engine_.h(), (const u16 *)spelling.data(), count,
                                             1, 0),
                0);
    } else {
      EXPECT_EQ(_LX5AWLdbPrepareCloseWordSets(engine_.h(), (const u16 *)spelling.data(), 0,
                                              count, 1, 0),
                0);
    }
  };
  // Every row of the per-position sets, weights, extras and kinds.
  auto rows = [&]() {
    const LdbAllowedSets &s = sets();
    std::vector<std::vector<u8>> all;
    for (u32 p = 0; p < LdbMaxSegment; ++p) {
      std::vector<u8> row(s.bPosition[p], s.bPosition[p] + LdbSetBytes);
      row.insert(row.end(), s.bExact[p], s.bExact[p] + LdbSetBytes);
      row.insert(row.end(), s.bFlagged[p], s.bFlagged[p] + LdbSetBytes);
      row.insert(row.end(), s.bWeight[p], s.bWeight[p] + LdbMaxChars);
      row.insert(row.end(), s.bAux[p], s.bAux[p] + LdbMaxChars);
      row.push_back(s.bKind[p]);
      all.push_back(row);
    }
    return all;
  };
  for (Kind shorter : {kKeys, kSpelling, kCloseWord}) {
    fresh();
    prepare(shorter, 2);
    const std::vector<std::vector<u8>> expected = rows();
    for (Kind longer : {kKeys, kSpelling, kCloseWord}) {
      SCOPED_TRACE(testing::Message() << "kind " << shorter << " after kind " << longer);
      fresh();
      prepare(longer, 6);
      prepare(shorter, 2);
      const std::vector<std::vector<u8>> got = rows();
      for (u32 p = 0; p < LdbMaxSegment; ++p) EXPECT_EQ(got[p], expected[p]) << "row " << p;
    }
  }
}

TEST_F(LdbSearchTest, KeySearchFindsCompletionsInFrequencyOrder) {
  Load({u"the", u"a", u"this", u"to", u"and", u"that", u"hat", u"then", u"an"});
  Type(u"th");
  EXPECT_EQ(Search(0, 0, 0, 2, 2), (Words{u"the", u"this", u"that", u"then"}));
  // A word shorter than the input never matches.
  engine_.symb->symbCount = 0;
  Type(u"an");
  EXPECT_EQ(Search(0, 0, 0, 2, 2), (Words{u"and", u"an"}));
  // The segment may not be longer than the longest word.
  engine_.symb->symbCount = 0;
  Type(u"thatsx");
  EXPECT_EQ(Search(0, 0, 0, 6, 6), Words{});
}

TEST_F(LdbSearchTest, StemCapOneStopsAfterAOneLetterWord) {
  Load({u"a", u"an", u"and", u"b"});
  Type(u"a");
  EXPECT_EQ(Search(0, 0, 0, 1, 1), (Words{u"a", u"an", u"and"}));
  engine_.st()->wCompletionLimit = 1;
  EXPECT_EQ(Search(0, 0, 0, 1, 1), (Words{u"a"}));
}

TEST_F(LdbSearchTest, CorrectionSearchAllowsOneEdit) {
  Load({u"the", u"this", u"that", u"then", u"to", u"tea", u"hat", u"thaw", u"there",
        u"thwart", u"athwart"});
  Type(u"thw");
  // Words longer than the longest length are found only as completions of the input.
  EXPECT_EQ(Search(0, 1, 1, 2, 4), (Words{u"the", u"thaw", u"thwart"}));
}

TEST_F(LdbSearchTest, SpellingWalkTestsTheFirstLetterAndShortestLength) {
  Load({u"ten", u"sun", u"t", u"tin", u"top", u"bus"});
  Put(0, {{u't', 100, 0}, {u's', 90, 0}});
  Put(1, {{u'o', 100, 0}});
  EXPECT_EQ(Search(1, 0, 0, 2, 3), (Words{u"ten", u"sun", u"tin", u"top"}));
}

TEST_F(LdbSearchTest, TraceFilterWantsExactFirstLettersPastTheCommonWords) {
  Words words = {u"sun", u"tin", u"sat", u"top", u"see", u"tub"};
  for (int i = 0; i < 34; ++i)
    words.push_back(std::u16string(u"b") + (char16_t)(u'a' + i % 26) + (char16_t)(u'a' + i / 26));
  Load(words);
  ASSERT_EQ(engine_.st()->ldb.charTable.dwCommonWordLimit, 2u);
  engine_.st()->eSpellCorrectionTraceSearchFilter = 3;
  Put(0, {{u't', 100, 0}, {u's', 90, 0}});
  Put(1, {{u'o', 100, 0}});
  EXPECT_EQ(Search(1, 1, 1, 2, 3), (Words{u"sun", u"tin", u"sat", u"top", u"tub"}));
}

TEST_F(LdbSearchTest, WalksByEditsFiltersAndSegmentLength) {
  typedef std::vector<std::vector<Alt>> Typed;  // one alternative: an explicit character
  const Typed the = {{{u't', 3, 0}}, {{u'h', 3, 0}}, {{u'e', 3, 0}}};
  const Typed abcd = {{{u'a', 3, 0}}, {{u'b', 3, 0}}, {{u'c', 3, 0}}, {{u'd', 3, 0}}};
  const Typed apostrophe = {{{u't', 3, 0}}, {{u'\'', 100, 0}, {u'o', 50, 1}}};
  const struct {
    const char *name;
    Words words;
    Typed typed;
    u8 kind, correction, edits;
    u16 minLength, maxLength;  // with correction: shortest = segment length - edits
    u8 filter;                 // spell-correction search filter
    u8 perPosition;            // the word engine's byte of position 0
    Words found;
  } cases[] = {
      // "he" and "hen" pass as "the" with its first letter dropped.
      {"one edit", {u"the", u"he", u"then", u"hen", u"tee"}, the, 0, 1, 1, 2, 4, 0, 0,
       {u"the", u"he", u"then", u"hen", u"tee"}},
      // Filter bit 1: the first letter only from the first position.
      {"first-letter filter", {u"the", u"he", u"then", u"hen", u"tee"}, the, 0, 1, 1, 2, 4, 2, 0,
       {u"the", u"then", u"tee"}},
      // "xcb" and "abdxy" would pass if their windows kept the places left out at the
      // word's last letter and at the segment's last position.
      {"two edits",
       {u"abcd", u"axyd", u"xxyd", u"ab", u"acd", u"xbcdyy", u"xcb", u"abdxy"}, abcd, 0, 1, 2, 2,
       6, 0, 0, {u"abcd", u"axyd", u"ab", u"acd"}},
      {"three edits", {u"abcd", u"xyzd", u"wxyz", u"a", u"xa", u"xdyz"}, abcd, 0, 1, 3, 1, 4, 0,
       0, {u"abcd", u"xyzd", u"a"}},
      // A flagged alternative behind a position the word engine marked, on a symbol whose
      // first character is punctuation, is left out; a mark past the input keeps it.
      {"flagged kept", {u"tom", u"t'as", u"tea"}, apostrophe, 0, 0, 0, 2, 2, 0, 0,
       {u"tom", u"t'as"}},
      {"flagged dropped", {u"tom", u"t'as", u"tea"}, apostrophe, 0, 0, 0, 2, 2, 0, 1, {u"t'as"}},
      {"mark past the input", {u"tom", u"t'as", u"tea"}, apostrophe, 0, 0, 0, 2, 2, 0, 3,
       {u"tom", u"t'as"}},
      // Segments of one and two symbols take the plain walk, even with correction.
      {"two symbols", {u"to", u"tx", u"txt", u"ax"}, {{{u't', 3, 0}}, {{u'x', 3, 0}}}, 0, 1, 1, 1,
       3, 0, 0, {u"tx", u"txt"}},
      {"one symbol", {u"to", u"at", u"tx"}, {{{u't', 3, 0}}}, 0, 1, 1, 0, 2, 0, 0, {u"to", u"tx"}},
      // The shortest length may equal the longest word, not exceed it.
      {"shortest length at the longest word", {u"ten", u"to", u"tin", u"t"}, {{{u't', 3, 0}}}, 1,
       0, 0, 3, 3, 0, 0, {u"ten", u"tin"}},
      {"shortest length past the longest word", {u"ten", u"to", u"tin", u"t"}, {{{u't', 3, 0}}}, 1,
       0, 0, 4, 4, 0, 0, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.words);
    engine_.symb->symbCount = 0;
    for (size_t i = 0; i < c.typed.size(); ++i) {
      if (c.typed[i].size() == 1) {
        Put((u8)i, c.typed[i], LX5InputModeExplicit, 1);
      } else {
        Put((u8)i, c.typed[i]);
      }
    }
    engine_.st()->eSpellCorrectionSearchFilter = c.filter;
    engine_.st()->bPerPosition[0] = c.perPosition;
    EXPECT_EQ(Search(c.kind, c.correction, c.edits, c.minLength, c.maxLength), c.found);
  }
}
