// Locked positions and the per-position character hashes: which alternative of a typed
// symbol offers a character, with locking, the alternatives limit and flagged alternatives.
#include <string>

#include "core/lx5_symb_lookup.h"
#include "symb_build.h"
#include "symb_fixture.h"

namespace {

class CharHashTest : public SymbBufferTest {
 protected:
  void SetUp() override {
    SymbBufferTest::SetUp();
    // No limit and no exclusion to begin with, so each test switches on only the rule it is about.
    info()->lookupAltLimit = LX5LookupNoAltLimit;
    info()->lookupExcludeFlagged = 0;
  }

  // Builds the hashes for the whole input. At() reads what was built here, so a test must call
  // this again after it changes a symbol, a limit or a lock.
  void Prepare(u8 ignoreCertainty = 0, u8 ignoreLocking = 0) {
    _LX5PrepareSymbLookup(info(), 0, info()->symbCount, ignoreCertainty, ignoreLocking);
  }

  // PutSymb numbers aux from 1, so aux tells which alternative answered even where weights agree.
  struct Match {
    u8 weight, aux, isMain, flag;
  };
  Match At(u32 position, u16 character) {
    Match m{};
    // Filled with 99 beforehand, so that outputs left unwritten on a miss are noticed. A weight of
    // 0 is the sign of a miss.
    m.aux = m.isMain = m.flag = 99;
    m.weight = _LX5GetSymbCharWeight(info(), position, character, &m.aux, &m.isMain, &m.flag);
    if (m.weight == 0) {
      // The fields are unsigned, so a sum of 0 means that each of the three is 0.
      EXPECT_EQ(m.aux + m.isMain + m.flag, 0) << "outputs are cleared on a miss";
    }
    return m;
  }
  u8 Weight(u32 position, u16 character) { return At(position, character).weight; }
};

}  // namespace

TEST_F(SymbBufferTest, PrepareLockedSymbsMarksEverythingUpToTheLastLockEnd) {
  // Each symbol is typed as x but locked to another letter, so the locked and the typed text
  // cannot be mixed up.
  for (char16_t locked : std::u16string(u"ibcde")) PutSymb(info(), {u"x"}).lockedChar = locked;
  info()->symbs[1].lockEnd = 1;
  info()->symbs[3].lockEnd = 2;
  info()->lockedChars[10] = u'z';  // left over from a longer input
  const u8 bytes[5] = {0, 1, 6, 5, 2};
  // Language 31 is what turns the other case of i into 0x130. The second call below passes 0 and
  // gets a plain I.
  _LX5PrepareLockedSymbs(info(), bytes, 31);

  // The lock ends 1 at position 1 and 2 at position 3 are gathered from behind: positions 0 and 1
  // lie before both and get 3, positions 2 and 3 get 2. Position 4 is past the last end and gets
  // 0, and its locked e is not copied.
  const u8 inLocked[5] = {3, 3, 2, 2, 0};
  const u16 other[5] = {0x130, u'B', u'C', u'D', 0};  // Turkish dotted capital I
  // With five symbols, position 2 passes because bytes[1] is 1 and position 4 because bytes[3] is
  // 5. Position 1 fails on bytes[0] = 0 and position 3 on bytes[2] = 6, which is more than the
  // count.
  const u8 punctAllowed[5] = {0, 0, 1, 0, 1};  // p > 0 and 1 <= bytes[p - 1] <= count
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(info()->symbs[p].inLockedWord, inLocked[p]);
    EXPECT_EQ(info()->lockedChars[p], p < 4 ? info()->symbs[p].lockedChar : 0);
    EXPECT_EQ(info()->lockedCharsOther[p], other[p]);
    EXPECT_EQ(info()->symbs[p].lockedPunctAllowed, punctAllowed[p]);
  }
  // Entries behind the input are cleared as well, or the z of a longer input would still look
  // locked.
  EXPECT_EQ(info()->lockedChars[10], 0);

  // Without per-position bytes no locked punctuation is allowed.
  _LX5PrepareLockedSymbs(info(), nullptr, 0);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(info()->symbs[p].lockedPunctAllowed, 0);
  EXPECT_EQ(info()->lockedCharsOther[0], u'I');
}

TEST_F(CharHashTest, ALockedPositionOffersOnlyItsLockedCharacterInEitherCase) {
  PutSymb(info(), {u"q", u"w"}).lockedChar = u'w';
  PutSymb(info(), {u"e", u"r"}).lockedChar = u'R';
  // The end at symbol 1 puts both symbols in the locked word. The third has no lock and stays
  // ordinary.
  info()->symbs[1].lockEnd = 1;
  PutSymb(info(), {u"t", u"y"});
  // This has to run before Prepare(), which relies on the locked characters and marks it writes.
  _LX5PrepareLockedSymbs(info(), nullptr, 0);
  Prepare();

  EXPECT_EQ(info()->lookupModes[0], LX5LookupLocked);
  EXPECT_EQ(info()->lookupModes[1], LX5LookupLocked);
  EXPECT_EQ(info()->lookupModes[2], LX5LookupOrdinary);
  for (u16 c : {u'w', u'W'}) {
    Match m = At(0, c);
    // The locked w is alternative 1 with weight 190, yet it scores the 200 of alternative 0 and
    // counts as main: a lock ranks the character as the best choice.
    EXPECT_EQ(m.weight, 200);  // the weight of alternative 0
    EXPECT_EQ(m.aux, 1);
    EXPECT_EQ(m.isMain, 1);
  }
  EXPECT_EQ(Weight(1, u'r'), 200);
  EXPECT_EQ(Weight(1, u'R'), 200);
  EXPECT_EQ(Weight(0, u'q'), 0);  // typed, but not the locked character
  EXPECT_EQ(Weight(1, u'e'), 0);
  EXPECT_EQ(Weight(2, u'y'), 190);

  // Ignoring the locking, the typed alternatives count again.
  Prepare(0, 1);
  EXPECT_EQ(info()->lookupModes[0], LX5LookupOrdinary);
  EXPECT_EQ(Weight(0, u'q'), 200);
  // With the lock ignored, R is again just the second alternative: weight 190 and not main.
  EXPECT_EQ(Weight(1, u'R'), 190);
  EXPECT_EQ(At(1, u'R').isMain, 0);
}

TEST_F(CharHashTest, TheAlternativesLimitCutsAmbiguousSymbolsOnly) {
  PutSymb(info(), {u"a", u"b", u"c", u"d", u"e"});  // ambiguous
  PutSymb(info(), {u"f", u"g", u"h"}, LX5InputModeKey);
  PutSymb(info(), {u"i", u"j", u"k"}, LX5InputModeMultitap);
  // A symbol key keeps all its alternatives although its input mode is ambiguous, so the kind
  // counts as well as the mode.
  PutSymb(info(), {u"l", u"m", u"n"}, LX5InputModeAmbiguous, LX5SymbKindSymbol);

  // Of the five alternatives of the first symbol only a and b, with 200 and 190, are kept.
  info()->lookupAltLimit = 2;
  Prepare();
  EXPECT_EQ(Weight(0, u'a'), 200);
  EXPECT_EQ(At(0, u'a').isMain, 1);
  EXPECT_EQ(Weight(0, u'B'), 190);
  // Within the limit does not mean main: for an ambiguous letter symbol only the first alternative
  // is.
  EXPECT_EQ(At(0, u'b').isMain, 0);
  EXPECT_EQ(At(0, u'b').aux, 2);
  for (u16 c : {u'c', u'd', u'e', u'E'}) EXPECT_EQ(Weight(0, c), 0) << c;
  // Every alternative is main, and none is cut, for keys, multitap and symbol keys.
  for (u32 p = 1; p < 4; ++p) {
    const u16 third = info()->symbs[p].alts[2].lower[0];
    EXPECT_EQ(Weight(p, third), 180) << p;
    EXPECT_EQ(At(p, third).isMain, 1) << p;
  }

  info()->lookupAltLimit = LX5LookupNoAltLimit;
  Prepare();
  EXPECT_EQ(Weight(0, u'e'), 160);
  EXPECT_EQ(At(0, u'e').isMain, 0);
}

TEST_F(CharHashTest, FlaggedAlternativesAreLeftOutWhenAsked) {
  LX5Symb &letter = PutSymb(info(), {u"a", u"s", u"\u00e1"});
  // The flag value comes back unchanged in the match, so it can be any non-zero number. For
  // leaving out, only non-zero matters.
  letter.alts[2].flag = 5;
  LX5Symb &punct = PutSymb(info(), {u".", u"s", u","}, LX5InputModeAmbiguous, LX5SymbKindPunct);
  punct.alts[2].flag = 1;

  Prepare();
  Match m = At(0, u'\u00c1');
  EXPECT_EQ(m.weight, 180);
  EXPECT_EQ(m.flag, 5);
  EXPECT_EQ(Weight(1, u','), 180);

  // After a locked word, a flagged alternative of a punctuation or digit symbol is left out;
  // a letter symbol keeps its flagged alternatives.
  letter.lockedPunctAllowed = 1;
  punct.lockedPunctAllowed = 1;
  Prepare();
  EXPECT_EQ(Weight(0, u'\u00e1'), 180);
  EXPECT_EQ(Weight(1, u','), 0);
  // Only the flagged comma is dropped. The plain s of the same punctuation symbol still matches.
  EXPECT_EQ(Weight(1, u's'), 190);

  letter.lockedPunctAllowed = 0;
  punct.lockedPunctAllowed = 0;
  // This switch is broader than the per-symbol mark, which is now off: it drops flagged
  // alternatives of letters too.
  info()->lookupExcludeFlagged = 1;
  Prepare();
  EXPECT_EQ(Weight(0, u'\u00e1'), 0);
  EXPECT_EQ(Weight(1, u','), 0);
  EXPECT_EQ(Weight(0, u's'), 190);
}

TEST_F(CharHashTest, TheFirstAlternativeThatHoldsACharacterKeepsIt) {
  // The a is in alternatives 0 and 1, the b in 0 and 2. Both answer with 200 because a later
  // alternative does not overwrite an earlier one.
  PutSymb(info(), {u"ab", u"ca", u"b"});
  LX5Symb &s = info()->symbs[0];
  s.alts[1].upper[1] = u'Q';  // an upper form that is not the lower's
  Prepare();
  EXPECT_EQ(Weight(0, u'a'), 200);
  EXPECT_EQ(Weight(0, u'B'), 200);
  EXPECT_EQ(Weight(0, u'c'), 190);
  // Upper forms are entered as they are stored, not worked out from the lower ones, so Q is found
  // with the 190 of alternative 1.
  EXPECT_EQ(Weight(0, u'Q'), 190);
  EXPECT_EQ(Weight(0, u'A'), 200);
}

TEST_F(CharHashTest, LookupModesTellCertainPositions) {
  struct Case {
    const char *name;
    u32 inputMode;
    u8 kind, exact, traceId;
    u8 mode;
  };
  // Exact symbols are certain unless they are multitap. Punctuation and symbol keys are certain
  // even when not exact, but a trace id makes the punctuation ordinary again.
  const Case cases[] = {
      {"explicit", LX5InputModeExplicit, LX5SymbKindLetter, 1, 0, LX5LookupCertain},
      {"string character", LX5InputModeStringChar, LX5SymbKindLetter, 1, 0, LX5LookupCertain},
      {"exact key", LX5InputModeAmbiguous, LX5SymbKindLetter, 1, 0, LX5LookupCertain},
      {"exact multitap", LX5InputModeMultitap, LX5SymbKindLetter, 1, 0, LX5LookupOrdinary},
      {"punctuation key", LX5InputModeAmbiguous, LX5SymbKindPunct, 0, 0, LX5LookupCertain},
      {"traced punctuation", LX5InputModeAmbiguous, LX5SymbKindPunct, 0, 4, LX5LookupOrdinary},
      {"symbol key", LX5InputModeKey, LX5SymbKindSymbol, 0, 0, LX5LookupCertain},
      {"letter key", LX5InputModeKey, LX5SymbKindLetter, 0, 0, LX5LookupOrdinary},
      {"traced letter", LX5InputModeAmbiguous, LX5SymbKindLetter, 0, 4, LX5LookupOrdinary},
  };
  for (const Case &c : cases) {
    // Case number p becomes position p, which lets both loops below use one index for the table
    // and the input.
    LX5Symb &s = PutSymb(info(), {u"a"}, c.inputMode, c.kind);
    s.exact = c.exact;
    s.traceId = c.traceId;
  }
  Prepare();
  for (size_t p = 0; p < sizeof(cases) / sizeof(cases[0]); ++p) {
    EXPECT_EQ(info()->lookupModes[p], cases[p].mode) << cases[p].name;
  }
  // Ignoring certainty makes every position ordinary, and the typed character must still be found
  // there.
  Prepare(1, 0);
  for (size_t p = 0; p < sizeof(cases) / sizeof(cases[0]); ++p) {
    EXPECT_EQ(info()->lookupModes[p], LX5LookupOrdinary) << cases[p].name;
    EXPECT_EQ(Weight(static_cast<u32>(p), u'a'), 200);
  }
}

TEST_F(CharHashTest, AFullHashOfColludingCharactersFindsEveryOne) {
  // 16 alternatives of 16 characters in two cases, nearly all on two home slots, so that the
  // probes run through the whole table and wrap from its end to its start.
  std::u16string all;
  // 256 units end in FF and the 255 below end in 00. Character 0 is left out because it never
  // matches, and 0x0001 fills its place to make 512.
  for (u16 high = 0; high < 256; ++high) all += static_cast<char16_t>((high << 8) | 0xFF);
  for (u16 high = 1; high < 256; ++high) all += static_cast<char16_t>(high << 8);
  all += u'\u0001';
  ASSERT_EQ(all.size(), 512u);
  LX5Symb &s = PutSymb(info(), {}, LX5InputModeKey);
  s.altCount = 16;
  for (int j = 0; j < 16; ++j) {
    LX5SymbAlt &alt = s.alts[j];
    alt.weight = static_cast<u8>(j + 1);
    alt.charCount = 16;
    for (int c = 0; c < 16; ++c) {
      // Alternative j takes 32 units, 16 as lower and 16 as upper forms. Unit n therefore has
      // weight n / 32 + 1: number 40 is in alternative 1 and must give 2.
      alt.lower[c] = all[32 * j + c];
      alt.upper[c] = all[32 * j + 16 + c];
    }
  }
  Prepare();
  for (size_t n = 0; n < all.size(); ++n) {
    ASSERT_EQ(Weight(0, all[n]), n / 32 + 1) << n;
  }
  // A miss must end too. The probe has to pass many taken slots and stop at a free one.
  EXPECT_EQ(Weight(0, 0x42FE), 0);  // probes from a crowded home slot to a free one
  EXPECT_EQ(Weight(0, u'a'), 0);
}

TEST_F(CharHashTest, OnlyTheRangeIsBuiltAndARebuildStartsClean) {
  PutSymb(info(), {u"a"});
  PutSymb(info(), {u"b"});
  PutSymb(info(), {u"c"});
  Prepare();
  EXPECT_EQ(Weight(0, u'a'), 200);

  _LX5PrepareSymbLookup(info(), 1, 5, 0, 0);  // runs past the input
  // The a is still in the input, but its position lies outside the new range, and the hash from
  // the first build must not answer for it.
  EXPECT_EQ(Weight(0, u'a'), 0);
  EXPECT_EQ(Weight(1, u'b'), 200);
  EXPECT_EQ(Weight(2, u'c'), 200);
  EXPECT_EQ(Weight(3, u'c'), 0);

  // A character 0 and a position outside the 64 never match.
  EXPECT_EQ(Weight(1, 0), 0);
  EXPECT_EQ(Weight(64, u'b'), 0);
  // The three outputs are optional: a caller that needs only the weight passes null for them.
  EXPECT_EQ(_LX5GetSymbCharWeight(info(), 1, u'b', nullptr, nullptr, nullptr), 200);

  // The records stay in memory and only the count drops. The rebuild must go by the count, or the
  // old b would still match.
  info()->symbCount = 0;
  Prepare();
  EXPECT_EQ(Weight(1, u'b'), 0);
}

TEST_F(CharHashTest, AWordLockedOverTypedKeysMatchesOnlyItsOwnLetters) {
  PutSymb(info(), {u"q", u"w"});
  PutSymb(info(), {u"e", u"r"});
  LX5CountedWord word{};
  // The word is one letter longer than the typed input, so locking has to add a third symbol.
  word.length = 3;
  for (int i = 0; i < 3; ++i) word.units[i] = u"WeT"[i];
  ASSERT_EQ(LX5LockWord(info(), &word), 0);
  ASSERT_EQ(info()->symbCount, 3);
  // LX5LockWord stores the lock in the symbols. This step turns it into the per-position
  // characters that the lookup reads.
  _LX5PrepareLockedSymbs(info(), nullptr, info()->locale);
  Prepare();
  for (u32 p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const u16 locked = word.units[p];
    // Read from the symbol because the third one was not typed here, so its weight is not fixed by
    // PutSymb.
    const u8 weight0 = info()->symbs[p].alts[0].weight;
    EXPECT_EQ(info()->lookupModes[p], LX5LookupLocked);
    EXPECT_EQ(Weight(p, locked), weight0);
    // The other case of the locked letter matches with the same weight, so W, e, T is also found
    // as w, E, t.
    EXPECT_EQ(Weight(p, LX5SymToOther(locked, 0)), weight0);
  }
  // Both letters were typed alternatives before the lock, and the locked word now shuts them out.
  EXPECT_EQ(Weight(0, u'q'), 0);
  EXPECT_EQ(Weight(1, u'r'), 0);
}
