// Matching candidate words against the typed keys: the tap matcher's exact pass, edit search
// and filters, the spell-correction matcher's free moves and completions, the dispatch, the
// weight spreading, and sessions reused across candidates.
#include <math.h>

#include <vector>

#include "search_fixture.h"

namespace {

using TapMatchTest = SearchTest;
using SpellMatchTest = SearchTest;

}  // namespace

// In these tests Start opens a search session over the typed keys with an edit allowance and
// search flags, and Tap or Spell then runs one candidate through the matcher of that name. The
// counts, completion length and score come back in the candidate's record. Tests that change keys,
// locks or filters start the session again before matching, whereas a new completion point takes
// effect without a restart. The first letter given for a key is its certain alternative, with
// weight 200 here; the second is uncertain, with weight 190.
TEST_F(TapMatchTest, InputSpelledOnCertainAlternatives) {
  Keys({u"cx", u"as", u"tr"});
  Start(2, 0);
  SelLstWord word;
  ASSERT_EQ(Tap(u"cat", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_EQ(word.bStrictEditCount, 0);
  EXPECT_EQ(word.info.wCompletionLen, 0);
  // Each unit contributes its weight divided by 10, so three certain units give 20 * 20 * 20 =
  // 8000.
  EXPECT_FLOAT_EQ(word.fMatchScore, 200.0f * 200.0f * 200.0f / 1e3f);

  ASSERT_EQ(Tap(u"xsr", &word), LX5_OK);  // every unit on its second alternative
  EXPECT_EQ(word.bEditCount, 0);
  // The strict count includes units that match on an uncertain alternative, while the plain edit
  // count leaves them out.
  EXPECT_EQ(word.bStrictEditCount, 3);
  EXPECT_FLOAT_EQ(word.fMatchScore, 190.0f * 190.0f * 190.0f / 1e3f);
  EXPECT_EQ(Tap(u"cbb"), LX5_ERR_PHRASE_INVALID);  // two substitutions, one allowed
}

TEST_F(TapMatchTest, OnlyTheFirstFifteenWeightsScore) {
  Type(std::u16string(17, u'a'));
  Start(0, 0);
  SelLstWord word;
  ASSERT_EQ(Tap(std::u16string(17, u'a'), &word), LX5_OK);
  // Fifteen factors give 20^15, about 3.3e19. The raw product of all seventeen weights would be
  // about 1.3e39, beyond the f32 maximum of about 3.4e38, so the limit also keeps the score
  // finite.
  EXPECT_FLOAT_EQ(word.fMatchScore, powf(200.0f, 15.0f) / 1e15f);
  EXPECT_TRUE(isfinite(word.fMatchScore));
}

TEST_F(TapMatchTest, SwappedNeighboursAreOneTransposition) {
  struct Case {
    const char16_t *typed;
    // The swap lies at the end, in the middle and at the start of the word, to cover both borders
    // of the edit search.
    const char16_t *word;
  } cases[] = {{u"fro", u"for"}, {u"from", u"form"}, {u"fromt", u"formt"}, {u"ofrm", u"form"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::u16string(c.typed).size());
    info()->symbCount = 0;
    Type(c.typed);
    Start(2, 0);
    SelLstWord match;
    ASSERT_EQ(Tap(c.word, &match), LX5_OK);
    EXPECT_EQ(match.bEditCount, 1);
    EXPECT_EQ(match.bTranspositionCount, 1);
    // Read without transpositions, each pair would cost two substitutions.
    EXPECT_EQ(match.bSubstitutionCount, 0);
    EXPECT_EQ(match.bInsertionCount + match.bDeletionCount, 0);
  }
}

TEST_F(TapMatchTest, EditsByKind) {
  Type(u"wordly");
  Start(2, 0);
  struct Case {
    const char16_t *word;
    // Edits are counted from the typed keys towards the word. "worldly" has a unit that wasn't
    // typed, which is an insertion, and "wordy" leaves out a typed "l", which is a deletion.
    u8 edits, substitutions, insertions, deletions;
  } cases[] = {
      {u"wordlx", 1, 1, 0, 0},
      {u"worldly", 1, 0, 1, 0},
      {u"wordy", 1, 0, 0, 1},
      {u"wxrdlx", 2, 2, 0, 0},
  };
  for (const Case &c : cases) {
    SelLstWord word;
    SCOPED_TRACE(std::u16string(c.word).size());
    ASSERT_EQ(Tap(c.word, &word), LX5_OK);
    EXPECT_EQ(word.bEditCount, c.edits);
    EXPECT_EQ(word.bSubstitutionCount, c.substitutions);
    EXPECT_EQ(word.bInsertionCount, c.insertions);
    EXPECT_EQ(word.bDeletionCount, c.deletions);
  }
  EXPECT_EQ(Tap(u"wxrxlx"), LX5_ERR_PHRASE_INVALID);  // three edits, two allowed
  // Two units against six keys would need four deletions, and two edits are allowed.
  EXPECT_EQ(Tap(u"wo"), LX5_ERR_PHRASE_INVALID);      // too short for any fit
}

TEST_F(TapMatchTest, StrictAllowanceCountsUncertainUnitsAsSubstitutions) {
  Keys({u"hg", u"ew", u"lk", u"lk", u"oi", u"sa"});
  SelLstWord word;
  Start(2, 0);
  ASSERT_EQ(Tap(u"hwllop", &word), LX5_OK);
  // The "w" lies on the second alternative of its key and is accepted for free; the final "p" is
  // on no alternative and is the one substitution.
  EXPECT_EQ(word.bSubstitutionCount, 1);
  Start(1, 0);
  ASSERT_EQ(Tap(u"hwllop", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 2);
  // With the smaller allowance the uncertain "w" is counted too, which makes two. The word is
  // still accepted.
  EXPECT_EQ(word.bSubstitutionCount, 2);
}

TEST_F(TapMatchTest, NoSubstitutionOnAnExactOrLockedPosition) {
  Type(u"house");
  Start(1, 0);
  EXPECT_EQ(Tap(u"horse"), LX5_OK);
  info()->symbs[2].inputMode = LX5InputModeExplicit;
  // The session is started again after each change to a symbol, so that the matcher works with the
  // new mode or lock.
  Start(1, 0);
  EXPECT_EQ(Tap(u"horse"), LX5_ERR_PHRASE_INVALID);
  info()->symbs[2].inputMode = LX5InputModeAmbiguous;
  info()->symbs[2].inLockedWord = 1;
  info()->lockedChars[2] = u'u';
  Start(1, 0);
  EXPECT_EQ(Tap(u"horse"), LX5_ERR_PHRASE_INVALID);
  // The lock holds "u" at index 2, so the word that keeps this unit still fits.
  EXPECT_EQ(Tap(u"house"), LX5_OK);
}

TEST_F(TapMatchTest, FirstUnitFilters) {
  Type(u"abcd");
  struct Case {
    u32 filter;
    // "bbcd" differs from the typed "abcd" in its first unit, and that unit belongs to the second
    // key. Filters 2 and 3 refuse this.
    LX5STATUS firstOnSecondKey;
  } cases[] = {{0, LX5_OK},
               {2, LX5_ERR_PHRASE_INVALID},
               {3, LX5_ERR_PHRASE_INVALID},
               {4, LX5_OK},
               {5, LX5_OK}};
  for (const Case &c : cases) {
    st()->eSpellCorrectionSearchFilter = c.filter;
    Start(2, 0);
    EXPECT_EQ(Tap(u"bbcd"), c.firstOnSecondKey) << c.filter;
    // The same single substitution at the end passes under all five filters, so they restrict just
    // the start of the word.
    EXPECT_EQ(Tap(u"abcx"), LX5_OK) << c.filter;
  }
}

TEST_F(TapMatchTest, OneKeyWantsItsCertainAlternativeFirst) {
  Keys({u"ie"});
  // Lets a single key already offer completions, without which "in" would not be reached as one.
  st()->wWordCompletionPoint = 1;
  Start(2, 0);
  EXPECT_EQ(Tap(u"in"), LX5_OK);
  EXPECT_EQ(Tap(u"en"), LX5_ERR_PHRASE_INVALID);
  // A word as long as the input may use the uncertain alternative; the restriction concerns longer
  // words.
  EXPECT_EQ(Tap(u"e"), LX5_OK);
  Start(2, LX5AWSearchSpell);
  EXPECT_EQ(Spell(u"in"), LX5_OK);
  // The spell matcher keeps the same rule as the tap matcher for a single key.
  EXPECT_EQ(Spell(u"en"), LX5_ERR_PHRASE_INVALID);
  EXPECT_EQ(Spell(u"e"), LX5_OK);
}

TEST_F(TapMatchTest, LongerWordsCompleteOrCountAsInsertions) {
  Type(u"car");
  st()->wWordCompletionPoint = 1;
  Start(2, 0);
  SelLstWord word;
  ASSERT_EQ(Tap(u"cars", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_EQ(word.info.wCompletionLen, 1);
  ASSERT_EQ(Tap(u"carrot", &word), LX5_OK);
  // Three of the six units are covered by the three keys, and the rest is completion, not edits.
  EXPECT_EQ(word.info.wCompletionLen, 3);
  // Below the completion point a longer word is read as insertions.
  st()->wWordCompletionPoint = 4;
  ASSERT_EQ(Tap(u"cars", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 1);
  EXPECT_EQ(word.bInsertionCount, 1);
  EXPECT_EQ(word.info.wCompletionLen, 0);
  // Extra units that are free characters are free matches, not a completion.
  ASSERT_EQ(Tap(u"car.", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_EQ(word.bFreeMatchCount, 1);
  EXPECT_EQ(word.info.wCompletionLen, 0xFFFF);
}

TEST_F(TapMatchTest, DispatchRefusesASegmentPastTheLastRecord) {
  Type(u"ab");
  SelLstWord word = Word(u"ab");
  // The arguments are first symbol and count. 63 + 2 reaches past the 64 records, just as 0 + 65
  // does below.
  EXPECT_EQ(_LX5AWWordMatchDispatch(h(), &word, 63, 2), LX5_ERR_FAIL);
  EXPECT_EQ(_LX5AWWordMatchDispatch(h(), &word, 0, 65), LX5_ERR_FAIL);
  Start(0, 0);
  EXPECT_EQ(_LX5AWWordMatchDispatch(h(), &word, 0, 2), LX5_OK);
  EXPECT_EQ(word.fMatchExtra, 0.0f);
  // Spell-correction search flags choose the matcher that sums the extra bytes.
  st()->bBuildSearchFlags = LX5AWSearchSpell;
  // The flags are given twice: the state's copy steers the dispatch, and the session needs its
  // own.
  Start(0, LX5AWSearchSpell);
  EXPECT_EQ(_LX5AWWordMatchDispatch(h(), &word, 0, 2), LX5_OK);
  // The tap matcher left this sum at 0. The spell matcher adds 1 for each of the two units matched
  // on a first alternative.
  EXPECT_EQ(word.fMatchExtra, 2.0f);
}

TEST_F(TapMatchTest, PositionLookup) {
  Keys({u"qwe", u"a"});
  info()->symbs[0].alts[1].flag = 1;
  Start(1, 0);
  u8 match, weight, cls, flag;
  _LX5AWGetPositionMatch(h(), 0, u'w', false, &match, &weight, &cls, &flag);
  EXPECT_EQ(match, LX5AWUncertainMatch);
  EXPECT_EQ(weight, 190);
  EXPECT_EQ(flag, 1);
  // The fourth argument limits the lookup to the certain alternative, so "w", second on its key,
  // no longer matches.
  _LX5AWGetPositionMatch(h(), 0, u'w', true, &match, &weight, &cls, &flag);
  EXPECT_EQ(match, LX5AWNoMatch);
  // Upper case matches as well, since the certain alternative is compared in both cases.
  _LX5AWGetPositionMatch(h(), 0, u'Q', true, &match, &weight, &cls, &flag);
  EXPECT_EQ(match, LX5AWCertainMatch);
  // -1 and 2 are the nearest positions outside the two keys. The outputs are still filled in, so a
  // caller may read them without testing the position first.
  for (i32 outside : {-1, 2}) {
    _LX5AWGetPositionMatch(h(), outside, u'q', false, &match, &weight, &cls, &flag);
    EXPECT_EQ(match, LX5AWNoMatch);
    EXPECT_EQ(weight, 204);
    EXPECT_EQ(cls, 0);
  }
}

TEST_F(TapMatchTest, SpreadingGivesEveryAlternativeItsOwnWeight) {
  Keys({u"abc", u"de"});
  LX5Symb &symb = info()->symbs[0];
  for (u8 j = 0; j < 3; ++j) symb.alts[j].weight = 10;
  _LX5AWSpreadSymbWeights(&symb);
  // Equal weights become distinct, with the last alternative keeping its 10 and each earlier one
  // getting one more.
  EXPECT_EQ(symb.alts[0].weight, 12);
  EXPECT_EQ(symb.alts[1].weight, 11);
  EXPECT_EQ(symb.alts[2].weight, 10);

  for (u8 j = 0; j < 3; ++j) symb.alts[j].weight = 255;
  _LX5AWSpreadSymbWeights(&symb);
  // At 255 there is no room to add, so the weights spread downwards and stay within a u8.
  EXPECT_EQ(symb.alts[0].weight, 253);
  EXPECT_EQ(symb.alts[1].weight, 254);
  EXPECT_EQ(symb.alts[2].weight, 255);

  for (u8 j = 0; j < 3; ++j) symb.alts[j].weight = 7;
  symb.inputMode = LX5InputModeMultitap;
  _LX5AWSpreadSymbWeights(&symb);
  // A multitap symbol is left as it is, even though its weights are equal.
  EXPECT_EQ(symb.alts[0].weight, 7);
}

TEST_F(TapMatchTest, PreparationSpreadsOnlyChangedSymbolsUnderSpellFlags) {
  Keys({u"ab", u"cd"});
  for (LX5Symb *symb : {&info()->symbs[0], &info()->symbs[1]}) {
    symb->alts[0].weight = symb->alts[1].weight = 50;
  }
  info()->symbs[0].fresh = 1;
  info()->symbs[1].fresh = 1;
  _LX5AWPrepareSymbols(st());
  EXPECT_EQ(info()->symbs[0].fresh, 0);
  // Without spell flags the mark is cleared but the weights stay equal. Symbol 0 therefore no
  // longer counts as changed when the flags are set below, and it keeps 50.
  EXPECT_EQ(info()->symbs[0].alts[0].weight, 50);
  info()->symbs[1].fresh = 1;
  st()->bBuildSearchFlags = 5;
  _LX5AWPrepareSymbols(st());
  EXPECT_EQ(info()->symbs[0].alts[0].weight, 50);
  // Symbol 1 was marked again, so its two equal weights are spread to 51 and 50.
  EXPECT_EQ(info()->symbs[1].alts[0].weight, 51);
}

TEST_F(SpellMatchTest, CompletionIsFreeAfterAnExactPrefixOnly) {
  Type(u"car");
  st()->wWordCompletionPoint = 1;
  Start(2, LX5AWSearchSpell);
  SelLstWord word;
  ASSERT_EQ(Spell(u"cars", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_EQ(word.info.wCompletionLen, 1);
  // Reaching "cbrs" takes a substitution and then a completion, and without the extra flag an edit
  // rules out completing. "cbr" below needs the substitution alone and fits.
  EXPECT_EQ(Spell(u"cbrs"), LX5_ERR_PHRASE_INVALID);
  ASSERT_EQ(Spell(u"cbr", &word), LX5_OK);
  EXPECT_EQ(word.bSubstitutionCount, 1);

  Start(2, LX5AWSearchSpell | LX5AWSearchCompleteAfterEdits);
  ASSERT_EQ(Spell(u"cbrs", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 1);
  EXPECT_EQ(word.bSubstitutionCount, 1);
  EXPECT_EQ(word.info.wCompletionLen, 1);
}

TEST_F(SpellMatchTest, WordsShorterThanTheBoundAreRefused) {
  Type(u"abcdef");
  Start(2, LX5AWSearchSpell);
  // The bound is the number of keys less the edit allowance, 6 - 2 = 4.
  ASSERT_EQ(st()->wMinWordLength, 4);
  SelLstWord word;
  ASSERT_EQ(Spell(u"abcd", &word), LX5_OK);
  EXPECT_EQ(word.bDeletionCount, 2);
  // Three units would need three deletions, so the length alone is enough to refuse the word.
  EXPECT_EQ(Spell(u"abc"), LX5_ERR_PHRASE_INVALID);
}

TEST_F(SpellMatchTest, DoubledLetterTypedOnce) {
  Type(u"leter");
  Start(2, LX5AWSearchSpell);
  SelLstWord word;
  ASSERT_EQ(Spell(u"letter", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 1);
  // Without the flag, the second "t" is an ordinary insertion. With it, the same unit is counted
  // as a free match and the edit count drops to 0.
  EXPECT_EQ(word.bInsertionCount, 1);
  Start(2, LX5AWSearchSpell | LX5AWSearchDoubleLetters);
  ASSERT_EQ(Spell(u"letter", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_EQ(word.bFreeMatchCount, 1);
}

TEST_F(SpellMatchTest, FreeCharactersCostNothingOffLockedPositions) {
  Type(u"dont");
  Start(2, LX5AWSearchSpell | LX5AWSearchFreeCharacters);
  SelLstWord word;
  ASSERT_EQ(Spell(u"don't", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_EQ(word.bFreeMatchCount, 1);
  Start(2, LX5AWSearchSpell);
  ASSERT_EQ(Spell(u"don't", &word), LX5_OK);
  // Without the flag the apostrophe costs one insertion, which the allowance of two still covers.
  EXPECT_EQ(word.bEditCount, 1);
  // A locked unit in the apostrophe's column takes the freedom away.
  info()->symbs[3].inLockedWord = 1;
  info()->symbs[3].lockedChar = u't';
  Start(2, LX5AWSearchSpell | LX5AWSearchFreeCharacters);
  // The word is refused outright, not charged with an insertion as before: index 3 is locked to
  // "t", and the apostrophe stands there.
  EXPECT_EQ(Spell(u"don't"), LX5_ERR_PHRASE_INVALID);
}

TEST_F(SpellMatchTest, SkippedTraceKeyNeedsNoUnit) {
  Type(u"cxat");
  for (LX5Symb &symb : info()->symbs) symb.traceId = 0;
  for (u8 p = 0; p < 4; ++p) {
    info()->symbs[p].traceId = 1;
    // Weight 0 marks "x" as a key the trace merely passed over, so leaving it out costs no
    // deletion.
    info()->symbs[p].traceWeight = p == 1 ? 0 : 120;
  }
  st()->bTraceInput = 1;
  Start(1, LX5AWSearchSpell);
  SelLstWord word;
  ASSERT_EQ(Spell(u"cat", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_EQ(word.bDeletionCount, 0);
  // Taking the passed-over key as a letter is a free match.
  ASSERT_EQ(Spell(u"cxat", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_EQ(word.bFreeMatchCount, 1);
}

TEST_F(SpellMatchTest, CompletionOfATraceOrALaterSegmentWaitsForTheCompletionPoint) {
  Type(u"ca");
  info()->symbs[0].traceId = info()->symbs[1].traceId = 1;
  info()->symbs[0].traceWeight = info()->symbs[1].traceWeight = 100;
  st()->bTraceInput = 1;
  st()->wWordCompletionPoint = 3;
  Start(1, LX5AWSearchSpell);
  // Two traced keys are below the completion point of 3, so the third unit can't be taken as a
  // completion.
  EXPECT_EQ(Spell(u"cat"), LX5_ERR_PHRASE_INVALID);
  // The same session is used again: the matcher reads the completion point for each candidate.
  st()->wWordCompletionPoint = 2;
  SelLstWord word;
  ASSERT_EQ(Spell(u"cat", &word), LX5_OK);
  EXPECT_EQ(word.info.wCompletionLen, 1);

  // Untraced, the first segment completes at once, a later one waits.
  info()->symbs[0].traceId = info()->symbs[1].traceId = 0;
  st()->bTraceInput = 0;
  Type(u"t");
  st()->wWordCompletionPoint = 3;
  // The arguments after the handle are first symbol, count and edit allowance, so this session
  // covers "ca" of the three typed keys.
  ASSERT_EQ(_LX5AWSearchSessionStart(h(), 0, 2, 1, LX5AWSearchSpell), LX5_OK);
  word = Word(u"cat");
  EXPECT_EQ(_LX5AWWordSpellMatch(h(), &word, 0, 2), LX5_OK);
  ASSERT_EQ(_LX5AWSearchSessionStart(h(), 1, 2, 1, LX5AWSearchSpell), LX5_OK);
  word = Word(u"atom");
  // This segment covers "at" and starts at symbol 1. Its two keys are fewer than the completion
  // point of 3, so "atom" isn't completed, although the first segment was under the same setting.
  EXPECT_EQ(_LX5AWWordSpellMatch(h(), &word, 1, 2), LX5_ERR_PHRASE_INVALID);
}

TEST_F(SpellMatchTest, ScoreAndExtraSum) {
  Keys({u"ab", u"cd", u"ef"});
  Start(2, LX5AWSearchSpell);
  SelLstWord word;
  ASSERT_EQ(Spell(u"bdf", &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_EQ(word.bStrictEditCount, 3);  // three matches off the certain alternative
  EXPECT_FLOAT_EQ(word.fMatchScore, 190.0f * 190.0f * 190.0f / 1e3f);
  // Each unit lies on the second alternative of its key and adds 2, which makes 6 for three keys.
  EXPECT_FLOAT_EQ(word.fMatchExtra, 6.0f);
  EXPECT_TRUE(isfinite(word.fMatchScore));
}

TEST_F(SpellMatchTest, ASixtyFourUnitCandidateStaysInsideTheTables) {
  Type(std::u16string(64, u'a'));
  Start(3, LX5AWSearchSpell | LX5AWSearchCompleteAfterEdits);
  // The bytes right behind the two column caches.
  session().bScreenWeights[0][0] = session().bScreenWeights[0][1] = 0x5A;
  session().bDetailWeights[0][0] = session().bDetailWeights[0][1] = 0x5A;
  SelLstWord word;
  ASSERT_EQ(Spell(std::u16string(64, u'a'), &word), LX5_OK);
  EXPECT_EQ(word.bEditCount, 0);
  EXPECT_TRUE(isfinite(word.fMatchScore));
  EXPECT_EQ(session().bScreenWeights[0][0], 0x5A);
  EXPECT_EQ(session().bScreenWeights[0][1], 0x5A);
  EXPECT_EQ(session().bDetailWeights[0][0], 0x5A);
  EXPECT_EQ(session().bDetailWeights[0][1], 0x5A);
  // The same full length with one wrong unit takes the matcher through its edit search as well,
  // not just the exact path.
  std::u16string corrected(64, u'a');
  corrected[10] = u'b';
  ASSERT_EQ(Spell(corrected, &word), LX5_OK);
  EXPECT_EQ(word.bSubstitutionCount, 1);
}

namespace {

// Holds what a match reports, for comparing two runs. Scores are compared exactly, without a
// tolerance, because both runs should carry out the same arithmetic. The counts are bytes without
// padding, so memcmp is valid on them, which it might not be on the whole record.
struct MatchFields {
  LX5STATUS status;
  u8 counts[8];
  u16 completion;
  f32 score;
  f32 extra;
  bool operator==(const MatchFields &o) const {
    return status == o.status && memcmp(counts, o.counts, sizeof(counts)) == 0 &&
           completion == o.completion && score == o.score && extra == o.extra;
  }
};

// The order of the counts doesn't matter as long as both runs go through this function.
MatchFields Fields(LX5STATUS status, const SelLstWord &w) {
  MatchFields f = {
      status,
      {w.bEditCount, w.bStrictEditCount, w.bFreeMatchCount, w.bSubstitutionCount,
       w.bTranspositionCount, w.bInsertionCount, w.bDeletionCount, w.bFlaggedMatchCount},
      w.info.wCompletionLen,
      w.fMatchScore,
      w.fMatchExtra};
  return f;
}

}  // namespace

TEST_F(SpellMatchTest, AReusedSessionMatchesLikeAFreshOne) {
  // The certain alternatives spell "therefore"; the second ones leave room for uncertain matches
  // and edits.
  Keys({u"tr", u"ha", u"ei", u"rt", u"eo", u"fd", u"ou", u"ri", u"ew"});
  const u8 flags = LX5AWSearchSpell | LX5AWSearchDoubleLetters | LX5AWSearchFreeCharacters;
  st()->wWordCompletionPoint = 1;
  // Sorted like a word source's output: neighbours share prefixes; some do not fit.
  const std::u16string candidates[] = {
      u"therefore", u"therefor",  u"thereforex", u"thereof",    u"theretofore",
      u"thereupon", u"therewith", u"thirteen",   u"tho'refore", u"three",
      u"threefold", u"zzzzzzzzz", u"therefore",  u"there",      u"th",
  };
  std::vector<MatchFields> reused;
  Start(2, flags);
  // One session serves all candidates in turn. "therefore" comes back right after "zzzzzzzzz", so
  // columns left over from a word with no common prefix would show up as a difference.
  for (const std::u16string &c : candidates) {
    SelLstWord word;
    LX5STATUS status = Spell(c, &word);
    // Refused candidates are kept too, so the fields they leave behind must agree as well.
    reused.push_back(Fields(status, word));
  }
  size_t fits = 0;
  for (size_t i = 0; i < reused.size(); ++i) {
    AwEngine fresh;
    ASSERT_EQ(fresh.Start(), LX5_OK);
    *fresh.symb = *info();
    // The copied buffer still names the first engine's state in its module table, so the entry is
    // pointed at the new state before the session starts.
    fresh.symb->moduleTable[0] = fresh.state.get();
    fresh.state->dwActiveLanguage = 0x109;
    fresh.state->wCompletionLimit = 64;
    // The settings and the session arguments must equal those of the reused run; otherwise a
    // difference would say nothing about reuse.
    fresh.state->wWordCompletionPoint = 1;
    ASSERT_EQ(_LX5AWSearchSessionStart(fresh.h(), 0, info()->symbCount, 2, flags), LX5_OK);
    SelLstWord word = Word(candidates[i]);
    LX5STATUS status = _LX5AWWordSpellMatch(fresh.h(), &word, 0, info()->symbCount);
    EXPECT_TRUE(Fields(status, word) == reused[i]) << i;
    if (status == LX5_OK) ++fits;
  }
  // Some candidates must fit and some must not, so that the comparison covers both outcomes and
  // can't pass on refusals alone.
  EXPECT_GT(fits, 3u);
  EXPECT_LT(fits, reused.size());
}
