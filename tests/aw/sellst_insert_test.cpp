// Candidate scoring and insertion: the penalties of list mode 3, the ranking score, the
// fitting of a word to the list, the insertion counter and the rules of a full list.
#include <algorithm>
#include <float.h>
#include <math.h>

#include "sellst_fixture.h"

namespace {

class InsertTest : public SelLstFixture {
 protected:
  // The ranking score for a raw match score, a rank counter and a full-word factor (the
  // power table holds six significant digits).
  static void ExpectScore(f32 actual, f64 raw, i32 counter, f64 factor) {
    f64 expected = raw * raw * pow(1.3, 64 - counter) * factor;
    EXPECT_NEAR(actual, expected, expected * 1e-5);
  }

  // A 16-entry list holding count words prefix + "a", "b", ...; rising: the first is weakest.
  void FillSmallList(u32 count, const std::u16string &prefix, u8 code, bool rising) {
    if (header()->dwCapacity != 16) _LX5AWSelLstSetupPool(h(), 16, 0);
    _LX5AWSelLstClear(h());
    for (u32 i = 0; i < count; ++i) {
      SelLstWord w = Word(prefix + std::u16string(1, (char16_t)(u'a' + i)), code);
      if (rising) w.fMatchScore = (f32)(i + 2);
      ASSERT_EQ(Add(w, (u16)symb()->symbCount), LX5_OK);
    }
  }
};

const f64 kFullWord = 4294967296.0;

}  // namespace

TEST_F(InsertTest, ModeThreePenalisesTheEditsOfTheWorkedExample) {
  SetListMode(3);
  Type(u"abcd");
  st()->bEditAllowance = 1;
  SelLstWord w = Word(u"abxcd");
  w.fMatchScore = 0.5f;
  w.bStrictEditCount = 2;
  w.bEditCount = 2;
  w.bSubstitutionCount = 1;
  w.bInsertionCount = 1;
  ASSERT_EQ(_LX5AWSelLstAddWord(h(), &w, 4, 0), LX5_OK);
  // k = 2 + 0 + 2 x 1 = 4: D = 1 + 40 + 100 + 50 = 191 and R = 12 + 7 + 10 = 29.
  EXPECT_FLOAT_EQ(w.fMatchScore, 0.5f / 191.0f);
  EXPECT_EQ(w.iRankCounter, 29);
  EXPECT_FLOAT_EQ(w.fMatchScoreRaw, 0.5f);
  EXPECT_EQ(w.info.wCompletionLen, 0);  // a word with edits has no completion
  ExpectScore(w.fScore, 0.5, 29, kFullWord);

  // The same with trace input and heavy edits.
  _LX5AWSelLstClear(h());
  st()->bTraceInput = 1;
  w = Word(u"abxcd");
  w.fMatchScore = 0.5f;
  w.bStrictEditCount = 2;
  w.bEditCount = 2;
  w.bSubstitutionCount = 1;
  w.bInsertionCount = 1;
  ASSERT_EQ(_LX5AWSelLstAddWord(h(), &w, 4, 0), LX5_OK);
  EXPECT_FLOAT_EQ(w.fMatchScore, 0.5f / (1 + 40 + 400 + 200));
  EXPECT_EQ(w.iRankCounter, 16 + 18 + 12);
}

TEST_F(InsertTest, ModeThreeWeighsCompletionLanguageAndTypedLength) {
  SetListMode(3);
  Type(u"abc");
  struct Case {
    const char *name;
    std::u16string text;
    u8 slot;
    u8 contextLM;
    f32 divisor;
    i32 counter;
  } cases[] = {
      // (2 + 1) / 2 = 1.5 units of completion, twice as a divisor term.
      {"completion", u"abcde", 1, 0, 1 + 1.5f * 2, 1},
      {"completion with a language model", u"abcde", 1, 1, 1 + 20, 20},
      {"other language", u"abcde", 2, 0, 1 + 1.5f * 2 + 50, 1 + 5},
  };
  st()->eSelectionListMode = 1;
  for (const Case &c : cases) {
    _LX5AWSelLstClear(h());
    st()->bContextLM = c.contextLM;
    SelLstWord w = Word(c.text);
    w.bLanguageSlot = c.slot;
    w.fMatchScore = 1.0f;
    _LX5AWSelLstAddWord(h(), &w, 3, 0);
    EXPECT_FLOAT_EQ(w.fMatchScore, 1.0f / c.divisor) << c.name;
    EXPECT_EQ(w.iRankCounter, c.counter) << c.name;
  }

  // A word that spells the whole segment gets the multiplier 10 and 9 off the counter.
  _LX5AWSelLstClear(h());
  st()->bContextLM = 0;
  SelLstWord typed = Word(u"abc");
  typed.fMatchScore = 1.0f;
  _LX5AWSelLstAddWord(h(), &typed, 3, 0);
  EXPECT_FLOAT_EQ(typed.fMatchScore, 10.0f);
  EXPECT_EQ(typed.iRankCounter, -9);
}

TEST_F(InsertTest, DerivesTheCompletionAndClampsTheRankCounter) {
  Type(u"abc");
  SelLstWord w = Word(u"abcde");
  _LX5AWSelLstAddWord(h(), &w, 3, 0);
  EXPECT_EQ(w.info.wCompletionLen, 2);
  EXPECT_EQ(w.info.bNoCompletion, 0);

  SelLstWord edited = Word(u"abxde");
  edited.bEditCount = 1;
  _LX5AWSelLstAddWord(h(), &edited, 3, 0);
  EXPECT_EQ(edited.info.wCompletionLen, 0);
  EXPECT_EQ(edited.info.bNoCompletion, 1);

  SelLstWord stray = Word(u"abcdef");
  stray.info.wCompletionLen = 65;  // cleared before anything else, then derived
  _LX5AWSelLstAddWord(h(), &stray, 3, 0);
  EXPECT_EQ(stray.info.wCompletionLen, 3);

  // Outside modes 3 and 4 the source's counter stands; the power index stops at -128, 128.
  SelLstWord high = Word(u"abq");
  high.fMatchScore = 2.0f;
  high.iRankCounter = 200;
  _LX5AWSelLstAddWord(h(), &high, 3, 0);
  ExpectScore(high.fScore, 2.0, 64 + 128, kFullWord);
  SelLstWord low = Word(u"abr");
  low.fMatchScore = 2.0f;
  low.iRankCounter = -100;
  _LX5AWSelLstAddWord(h(), &low, 3, 0);
  ExpectScore(low.fScore, 2.0, 64 - 128, kFullWord);

  // A completion word takes its base score as the factor; a zero base score becomes 1e-10.
  SelLstWord completing = Word(u"abcz", LX5AWSrcLdb, 0.0f);
  _LX5AWSelLstAddWord(h(), &completing, 3, 0);
  EXPECT_FLOAT_EQ(completing.fBaseScore, 1e-10f);
  ExpectScore(completing.fScore, 1.0, 0, 1e-10f);
}

TEST_F(InsertTest, WithoutInputTheScoreIsTheBaseScore) {
  Type(u"");
  SelLstWord w = Word(u"next", LX5AWSrcLdb, 42.0f);
  w.fMatchScore = 7.0f;
  w.bEditCount = 3;
  _LX5AWSelLstAddWord(h(), &w, 0, 0);
  EXPECT_FLOAT_EQ(w.fScore, 42.0f);
}

TEST_F(InsertTest, ScoresThatAreNotFiniteNeverReachTheTrees) {
  SetListMode(3);
  Type(u"ab");
  const f32 nan = NAN;
  const f32 inf = INFINITY;
  const f32 values[][3] = {{nan, 1, 0}, {1, nan, 0}, {inf, inf, 0}, {1, 1e30f, nan},
                           {-inf, 1, inf}, {1e-30f, 1e-30f, 0}, {5, 2, 0},
                           // finite, but the full-length multiplier overflows it
                           {1, FLT_MAX, 0}};
  int i = 0;
  for (const auto &v : values) {
    SelLstWord w = Word(u"a" + std::u16string(1, (char16_t)(u'a' + i++)));
    w.fBaseScore = v[0];
    w.fMatchScore = v[1];
    w.fMatchExtra = v[2];
    w.info.wCompletionLen = 1;
    _LX5AWSelLstAddWord(h(), &w, 2, 0);
  }
  for (u32 e = 0; e < header()->dwCount; ++e) {
    const SelLstWord &w = header()->pEntries[e];
    EXPECT_TRUE(isfinite(w.fScore) && isfinite(w.fBaseScore) && isfinite(w.fMatchExtra) &&
                isfinite(w.fMatchScore))
        << e;
  }
  ExpectTreesSound();
}

TEST_F(InsertTest, CountsCandidatesBesideTheThreeLateRefusals) {
  Type(u"ab");
  header()->iInsertionCounter = 0;
  EXPECT_EQ(Add(Word(u"ab"), 2), LX5_OK);
  EXPECT_EQ(Add(Word(u"ab"), 2), LX5_ERR_ALREADY_PRESENT);  // merged: counted
  EXPECT_EQ(header()->dwCount, 1u);
  EXPECT_EQ(header()->iInsertionCounter, 2);

  SelLstWord deleted = Word(u"ac");
  deleted.bDeleted = 1;
  EXPECT_EQ(Add(deleted, 2), LX5_OK);  // refused late: not counted
  SelLstWord foreign = Word(u"abc");
  foreign.bLanguageSlot = 2;  // a completion in the other language
  EXPECT_EQ(Add(foreign, 2), LX5_OK);
  EXPECT_EQ(header()->iInsertionCounter, 2);
  EXPECT_EQ(Stored(), (std::vector<std::u16string>{u"ab"}));

  st()->bStrictSpellMode = 1;  // refused first: not counted
  SelLstWord corrected = Word(u"ax");
  corrected.bEditCount = 1;
  EXPECT_EQ(Add(corrected, 2), LX5_OK);
  EXPECT_EQ(header()->iInsertionCounter, 2);

  st()->bStrictSpellMode = 0;
  header()->iInsertionCounter = -1;
  EXPECT_EQ(Add(Word(u"ad"), 2), LX5_OK);
  EXPECT_EQ(header()->iInsertionCounter, -1);
  EXPECT_EQ(header()->bLdbWordInserted, 1);
}

TEST_F(InsertTest, FitsTheWordToTheList) {
  Type(u"ab");
  // A locked stem of 10 units before a 60-unit word with a completion of 8.
  SelLstWord stem = Word(std::u16string(10, u's'));
  SelLstWord w = Word(std::u16string(60, u'w'));
  w.info.wCompletionLen = 8;
  EXPECT_EQ(_LX5AWSelLstPrefixStem(&w, &stem, 10), 1);
  EXPECT_EQ(w.info.wWordLen, 64);
  EXPECT_EQ(Text(w), std::u16string(10, u's') + std::u16string(54, u'w'));
  EXPECT_EQ(w.info.wCompletionLen, 2);
  EXPECT_EQ(w.wStemLen, 10);
  SelLstWord tooShort = Word(u"ss");
  EXPECT_EQ(_LX5AWSelLstPrefixStem(&w, &tooShort, 3), 0);

  // The list's locked stem goes in front of every candidate but split words.
  header()->bLockedStemWord = Word(u"sun");
  SelLstWord rest = Word(u"day");
  EXPECT_EQ(Add(rest, 2), LX5_OK);
  SelLstWord split = Word(u"dry");
  split.bSplitWord = 1;
  EXPECT_EQ(Add(split, 2), LX5_OK);
  EXPECT_EQ(Stored(), (std::vector<std::u16string>{u"sunday", u"dry"}));
  EXPECT_EQ(Find(u"sunday")->dwWordHash, _LX5_HashSymbs(Find(u"sunday")->info.wUnits, 6));

  // A word longer than the segment's limit becomes a stem of the input.
  _LX5AWSelLstClear(h());
  st()->wCompletionLimit = 3;
  EXPECT_EQ(Add(Word(u"abcdef"), 2), LX5_OK);
  ASSERT_NE(Find(u"abc"), nullptr);
  EXPECT_EQ(Find(u"abc")->bSourceCode, LX5AWSrcStem);
}

// The completion takes the case of a latched shift (the whole word a completion: its first
// letter) or of caps lock (every completed letter); a change marks the word's case as changed.
TEST_F(InsertTest, TheCompletionTakesTheCaseOfALatchedOrLockedShift) {
  const struct {
    const char16_t *keys;
    u32 shift;
    const char16_t *word;
    const char16_t *stored;
    u8 caseUnchanged;
  } cases[] = {
      {u"ca", LX5ShiftNone, u"cats", u"cats", 1},
      {u"", LX5ShiftOnce, u"cats", u"Cats", 0},
      {u"ca", LX5ShiftOnce, u"cats", u"cats", 1},
      {u"ca", LX5ShiftCapsLock, u"cats", u"caTS", 0},
      {u"ca", LX5ShiftCapsLock, u"caTS", u"caTS", 1},
  };
  for (const auto &c : cases) {
    _LX5AWSelLstClear(h());
    Type(c.keys);
    symb()->shiftState = c.shift;
    const u16 typed = (u16)std::u16string(c.keys).size();
    SelLstWord word = Word(c.word);
    word.info.wCompletionLen = (u16)(word.info.wWordLen - typed);
    word.bLdbCaseUnchanged = 1;
    ASSERT_EQ(Add(word, typed), LX5_OK);
    const SelLstWord *stored = Find(c.stored);
    ASSERT_NE(stored, nullptr) << "shift " << c.shift << ", case " << (&c - cases);
    EXPECT_EQ(stored->bLdbCaseUnchanged, c.caseUnchanged) << "case " << (&c - cases);
  }
}

TEST_F(InsertTest, ExpandsAutoSubstitutionsTypedAsTheyStand) {
  Type(u"brb");
  st()->bExpandAutoSubstitutions = 1;
  SelLstWord typed = Word(u"brb", LX5AWSrcUserAutoSubst);
  const std::u16string expansion = u"be right back";
  typed.info.wSubstitutionLen = (u16)expansion.size();
  for (size_t i = 0; i < expansion.size(); ++i) typed.info.wSubstitutionUnits[i] = expansion[i];
  SelLstWord completing = typed;
  completing.info.wWordLen = 4;
  completing.info.wUnits[3] = u'x';
  EXPECT_EQ(Add(typed, 3), LX5_OK);
  EXPECT_EQ(Add(completing, 3), LX5_OK);
  ASSERT_NE(Find(expansion), nullptr);
  EXPECT_EQ(Find(expansion)->info.wSubstitutionLen, 0);
  ASSERT_NE(Find(u"brbx"), nullptr);
  EXPECT_EQ(Find(u"brbx")->info.wSubstitutionLen, 0);
}

TEST_F(InsertTest, CompletionWordsBringTheirStem) {
  Type(u"ca");
  st()->bStemsAllowed = 1;
  EXPECT_EQ(Add(Word(u"cats"), 2), LX5_OK);
  EXPECT_EQ(Stored(), (std::vector<std::u16string>{u"ca", u"cats"}));
  EXPECT_EQ(Find(u"ca")->bSourceCode, LX5AWSrcStemEntry);
  EXPECT_EQ(Find(u"ca")->bRankClass, 5);
  EXPECT_FLOAT_EQ(Find(u"ca")->fMatchScore, 1e-10f);
  EXPECT_EQ(Find(u"cats")->info.wCompletionLen, 2);
  ExpectTreesSound();

  // A stem already in the list as a weak stem is lifted to class 2, and moves up in the
  // ranking past a weaker class-2 stem.
  _LX5AWSelLstClear(h());
  st()->bStemsAllowed = 0;
  SelLstWord weakStem = Word(u"ca", LX5AWSrcStem);
  weakStem.fMatchScore = 5.0f;
  ASSERT_EQ(Add(weakStem, 2), LX5_OK);
  EXPECT_EQ(Find(u"ca")->bRankClass, 1);
  st()->bStemsAllowed = 1;
  SelLstWord otherStem = Word(u"cz", LX5AWSrcStem);
  ASSERT_EQ(Add(otherStem, 2), LX5_OK);
  ASSERT_EQ(Add(Word(u"cats", LX5AWSrcDlm), 2), LX5_OK);
  EXPECT_EQ(Find(u"ca")->bRankClass, 2);
  ExpectTreesSound();

  // Once a database word is in the list, a completion brings its stem only where stems are
  // allowed.
  const struct {
    u8 stemsAllowed;
    bool databaseWordFirst;
    bool stemExpected;
  } cases[] = {{1, true, true}, {0, true, false}, {0, false, true}, {1, false, true}};
  for (const auto &c : cases) {
    _LX5AWSelLstClear(h());
    header()->bLdbWordInserted = 0;
    st()->bStemsAllowed = c.stemsAllowed;
    if (c.databaseWordFirst) ASSERT_EQ(Add(Word(u"co"), 2), LX5_OK);
    ASSERT_EQ(Add(Word(u"cats", LX5AWSrcDlm), 2), LX5_OK);
    EXPECT_EQ(Find(u"ca") != nullptr, c.stemExpected)
        << "stems allowed " << (int)c.stemsAllowed << ", database word " << c.databaseWordFirst;
    ExpectTreesSound();
  }
}

TEST_F(InsertTest, AFullListGivesUpItsWeakestEntry) {
  Type(u"ab");
  FillSmallList(16, u"a", LX5AWSrcLdb, true);
  ASSERT_EQ(header()->dwCount, 16u);

  SelLstWord weak = Word(u"az");
  weak.fMatchScore = 1.0f;
  EXPECT_EQ(Add(weak, 2), LX5_OK);
  EXPECT_EQ(Find(u"az"), nullptr);
  EXPECT_EQ(header()->pWeakest, Find(u"aa"));

  SelLstWord strong = Word(u"ay");
  strong.fMatchScore = 50.0f;
  EXPECT_EQ(Add(strong, 2), LX5_OK);
  EXPECT_EQ(Find(u"aa"), nullptr);
  EXPECT_EQ(&header()->pEntries[0], Find(u"ay"));  // the weakest entry's slot
  EXPECT_EQ(header()->pWeakest, nullptr);
  EXPECT_EQ(header()->dwCount, 16u);

  // A special word takes the cached ordinary entry without a comparison.
  SelLstWord append = Word(u"a!", LX5AWSrcAutoAppend);
  append.fMatchScore = 0.5f;
  EXPECT_EQ(Add(append, 2), LX5_OK);
  EXPECT_NE(Find(u"a!"), nullptr);
  EXPECT_EQ(Find(u"ab"), nullptr);

  // A stem entry needs an entry with a completion to give way; there is none here.
  SelLstWord stemEntry = Word(u"aq", LX5AWSrcStemEntry);
  EXPECT_EQ(_LX5AWSelLstInsertWord(h(), &stemEntry, 0, 1), LX5_OK);
  EXPECT_EQ(Find(u"aq"), nullptr);
  ExpectTreesSound();

  // With one, the lowest-ranked completion gives way.
  FillSmallList(15, u"a", LX5AWSrcLdb, false);
  ASSERT_EQ(Add(Word(u"acorn"), 2), LX5_OK);
  ASSERT_EQ(header()->dwCount, 16u);
  EXPECT_EQ(_LX5AWSelLstInsertWord(h(), &stemEntry, 0, 1), LX5_OK);
  EXPECT_NE(Find(u"aq"), nullptr);
  EXPECT_EQ(Find(u"acorn"), nullptr);
  ExpectTreesSound();
}

TEST_F(InsertTest, AFullListOfSpecialEntriesYieldsToAnOrdinaryWord) {
  Type(u"ab");
  FillSmallList(16, u"#", LX5AWSrcDiagnostic, true);
  // A special newcomer is compared with the cached special entry.
  SelLstWord weakSpecial = Word(u"#z", LX5AWSrcDiagnostic);
  weakSpecial.fMatchScore = 1.0f;
  weakSpecial.info.bNoCompletion = 1;
  EXPECT_EQ(_LX5AWSelLstInsertWord(h(), &weakSpecial, 0, 1), LX5_OK);
  EXPECT_EQ(Find(u"#z"), nullptr);
  // An ordinary word ranks above every special entry and takes the lowest one's slot.
  SelLstWord word = Word(u"ab");
  word.fMatchScore = 1.0f;
  EXPECT_EQ(Add(word, 2), LX5_OK);
  EXPECT_NE(Find(u"ab"), nullptr);
  EXPECT_EQ(Find(u"#a"), nullptr);
  ExpectTreesSound();
}

// A word merges with the entry of the form the insertion fitted it to, whether that entry came
// in fresh or over a weakest entry; a word of the same letters in another case stays apart.
// Every entry is counted under the key of its own units, which the early refusal asks.
TEST_F(InsertTest, AWordMergesWithTheEntryOfItsFittedForm) {
  auto expectKeysHeld = [this] {
    for (u32 i = 0; i < header()->dwCount; ++i) {
      const SelLstWord &entry = header()->pEntries[i];
      EXPECT_TRUE(_LX5AWSelLstMayHoldKey(
          st(), _LX5AWSelLstWordKey(entry.info.wUnits, entry.info.wWordLen)))
          << "entry " << i;
    }
  };
  Type(u"da");
  header()->bLockedStemWord = Word(u"sun");
  EXPECT_EQ(Add(Word(u"day"), 2), LX5_OK);
  EXPECT_EQ(Add(Word(u"day"), 2), LX5_ERR_ALREADY_PRESENT);
  EXPECT_EQ(Add(Word(u"Day"), 2), LX5_OK);
  EXPECT_EQ(Stored(), (std::vector<std::u16string>{u"sunday", u"sunDay"}));
  ExpectTreesSound();
  expectKeysHeld();

  Type(u"ab");
  FillSmallList(16, u"a", LX5AWSrcLdb, true);
  SelLstWord strong = Word(u"ay");
  strong.fMatchScore = 50.0f;
  EXPECT_EQ(Add(strong, 2), LX5_OK);
  ASSERT_EQ(Find(u"aa"), nullptr);
  strong.fMatchScore = 60.0f;
  EXPECT_EQ(Add(strong, 2), LX5_ERR_ALREADY_PRESENT);
  SelLstWord upper = Word(u"AY");
  upper.fMatchScore = 70.0f;
  EXPECT_EQ(Add(upper, 2), LX5_OK);
  const std::vector<std::u16string> stored = Stored();
  EXPECT_EQ(std::count(stored.begin(), stored.end(), u"ay"), 1);
  EXPECT_EQ(std::count(stored.begin(), stored.end(), u"AY"), 1);
  EXPECT_EQ(header()->dwCount, 16u);
  ExpectTreesSound();
  expectKeysHeld();
}

TEST_F(InsertTest, AFullListWithoutStemsAllowedMakesNoStemEntry) {
  Type(u"ab");
  // Fifteen completions of "ab" and their one stem fill the list.
  FillSmallList(15, u"ab", LX5AWSrcDlm, false);
  ASSERT_EQ(header()->dwCount, 16u);
  ASSERT_NE(Find(u"ab"), nullptr);
  SelLstWord completing = Word(u"acdef", LX5AWSrcDlm);
  completing.fMatchScore = 100.0f;
  EXPECT_EQ(Add(completing, 2), LX5_OK);
  EXPECT_NE(Find(u"acdef"), nullptr);
  EXPECT_EQ(Find(u"ac"), nullptr);  // its stem (code 51) finds no room
  ExpectTreesSound();
}

// The early refusal of a plain database word says yes only where the insertion refuses the
// word with nothing else changed: a weak completion, not a strong one, not one that would
// merge into an entry holding the same word in another case, not a word without completion.
TEST_F(InsertTest, AFullListRefusesEarlyOnlyWhatTheInsertionRefuses) {
  Type(u"ab");
  st()->wCompletionLimit = 64;
  FillSmallList(15, u"ab", LX5AWSrcLdb, true);
  SelLstWord learned = Word(u"Abxyz", LX5AWSrcDlm);
  learned.fMatchScore = 40.0f;
  ASSERT_EQ(Add(learned, 2), LX5_OK);
  ASSERT_EQ(header()->dwCount, 16u);
  SelLstWord weakest = Word(u"abzzz");
  weakest.fMatchScore = 1.0f;
  ASSERT_EQ(Add(weakest, 2), LX5_OK);  // refused, and the weakest entry is cached
  ASSERT_NE(header()->pWeakest, nullptr);

  auto offered = [](const std::u16string &text, f32 match) {
    SelLstWord w = Word(text);
    w.fMatchScore = match;
    return w;
  };
  const i32 counter = header()->iInsertionCounter;
  SelLstWord weak = offered(u"abqqq", 1.0f);
  EXPECT_TRUE(_LX5AWSelLstRefusesPlainWord(h(), &weak, 2));
  EXPECT_EQ(header()->iInsertionCounter, counter + 1);  // as the refusal counts it
  EXPECT_EQ(Add(offered(u"abqqq", 1.0f), 2), LX5_OK);
  EXPECT_EQ(Find(u"abqqq"), nullptr);

  SelLstWord strong = offered(u"abrrr", 50.0f);
  EXPECT_FALSE(_LX5AWSelLstRefusesPlainWord(h(), &strong, 2));
  SelLstWord twin = offered(u"abxyz", 1.0f);
  EXPECT_FALSE(_LX5AWSelLstRefusesPlainWord(h(), &twin, 2));
  SelLstWord typed = offered(u"ab", 1.0f);
  EXPECT_FALSE(_LX5AWSelLstRefusesPlainWord(h(), &typed, 2));

  // A replacement empties the cached weakest entry: the refusal finds the one the insertion
  // would find, and keeps it only when it refuses.
  ASSERT_EQ(Add(offered(u"absss", 60.0f), 2), LX5_OK);
  ASSERT_NE(Find(u"absss"), nullptr);
  ASSERT_EQ(header()->pWeakest, nullptr);
  SelLstWord stronger = offered(u"abttt", 70.0f);
  EXPECT_FALSE(_LX5AWSelLstRefusesPlainWord(h(), &stronger, 2));
  EXPECT_EQ(header()->pWeakest, nullptr);
  SelLstWord weakAgain = offered(u"abuuu", 1.0f);
  EXPECT_TRUE(_LX5AWSelLstRefusesPlainWord(h(), &weakAgain, 2));
  SelLstWord *found = header()->pWeakest;
  ASSERT_NE(found, nullptr);
  header()->pWeakest = nullptr;
  EXPECT_EQ(Add(offered(u"abuuu", 1.0f), 2), LX5_OK);
  EXPECT_EQ(Find(u"abuuu"), nullptr);
  EXPECT_EQ(header()->pWeakest, found);

  // A word counted as refused unseen keeps the weakest entry as the refusal keeps it.
  ASSERT_EQ(Add(offered(u"abvvv", 80.0f), 2), LX5_OK);
  ASSERT_EQ(header()->pWeakest, nullptr);
  _LX5AWSelLstCountRefusedWord(st());
  SelLstWord *kept = header()->pWeakest;
  ASSERT_NE(kept, nullptr);
  header()->pWeakest = nullptr;
  SelLstWord weakOnce = offered(u"abwww", 1.0f);
  EXPECT_TRUE(_LX5AWSelLstRefusesPlainWord(h(), &weakOnce, 2));
  EXPECT_EQ(header()->pWeakest, kept);

  // Refusals outlast a replacement of the weakest entry by a stronger word, not an entry
  // that comes to rank below the weakest one they were measured against.
  SelLstWord before;
  ASSERT_TRUE(_LX5AWSelLstCopyWeakest(h(), &before));
  ASSERT_EQ(Add(offered(u"abyyy", 90.0f), 2), LX5_OK);
  ASSERT_NE(Find(u"abyyy"), nullptr);
  EXPECT_TRUE(_LX5AWSelLstWeakestRanksNoLower(h(), &before));
  ASSERT_TRUE(_LX5AWSelLstCopyWeakest(h(), &before));
  SelLstWord *sunk = Find(u"abyyy");
  _LX5AWSelLstIndexDetach(st(), sunk, 1, 1);
  sunk->fScore = before.fScore / 2;
  _LX5AWSelLstIndexAttach(st(), sunk, 1, 1);
  header()->pWeakest = nullptr;
  EXPECT_FALSE(_LX5AWSelLstWeakestRanksNoLower(h(), &before));

  st()->bNoEarlyRefusal = 1;
  SelLstWord again = offered(u"abqqq", 1.0f);
  EXPECT_FALSE(_LX5AWSelLstRefusesPlainWord(h(), &again, 2));
  ExpectTreesSound();
}

// One ambiguous key and a one-letter word of another letter: a rare word (number above
// 100, or none) ranks as typed characters, one of the hundred most frequent keeps its code.
TEST_F(InsertTest, AOneLetterWordOfAnotherKeyRanksAsTypedUnlessFrequent) {
  const struct {
    u32 number;
    u8 code;
  } cases[] = {{100, LX5AWSrcLdb}, {101, LX5AWSrcShortTyped}, {0, LX5AWSrcShortTyped}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.number);
    _LX5AWSelLstClear(h());
    Type(u"a");
    st()->bAmbiguousInput = 1;
    SelLstWord word = Word(u"b");
    word.info.bNoCompletion = 1;
    word.dwLdbWordNumber = c.number;
    ASSERT_EQ(Add(word, 1), LX5_OK);
    ASSERT_NE(Find(u"b"), nullptr);
    EXPECT_EQ(Find(u"b")->bSourceCode, c.code);
  }
}
