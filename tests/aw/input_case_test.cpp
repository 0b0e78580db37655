// The case transfer from the typed symbols to a candidate, and the candidate check with its
// substitution retry.
#include "aw/input_case.h"
#include "core/lx5_symb_lookup.h"
#include "sellst_fixture.h"

namespace {

class InputCaseTest : public SelLstFixture {
 protected:
  // The candidate after the case transfer over the whole input.
  SelLstWord Cased(const std::u16string &text, u8 skip = 0) {
    SelLstWord w = Word(text);
    u8 n = skip != 0 ? (u8)text.size() : symb()->symbCount;
    EXPECT_EQ(_LX5AWWordApplyInputCase(h(), &w, 0, n, skip), LX5_OK);
    return w;
  }

  static std::u16string Substitution(const SelLstWord &w) {
    return std::u16string(w.info.wSubstitutionUnits,
                          w.info.wSubstitutionUnits + w.info.wSubstitutionLen);
  }
};

}  // namespace

TEST_F(InputCaseTest, ShiftedKeysCapitaliseWordAndCompletion) {
  Type(u"HELLO");
  SelLstWord w = Cased(u"hellos");
  EXPECT_EQ(Text(w), u"HELLOS");
  EXPECT_EQ(w.info.wCompletionLen, 1);
  EXPECT_EQ(w.bLdbCaseUnchanged, 0);

  Type(u"Hello");
  w = Cased(u"hellos");
  EXPECT_EQ(Text(w), u"Hellos");
  EXPECT_EQ(w.wFirstUnitBeforeCase, u'h');
}

// The completion behind the typed keys: upper case under two shifted keys or caps lock,
// lower case after a context that ends in a letter, else its own case.
TEST_F(InputCaseTest, TheCompletionTakesTheCaseOfTheInputOrKeepsItsOwn) {
  struct Case {
    const char *name;
    std::u16string typed;
    bool capsLock;
    bool lowerAfterContext;
    const char16_t *expected;
    u8 unchanged;
  };
  const Case cases[] = {
      {"plain keys", u"pa", false, false, u"paRIs", 1},
      {"two shifted keys", u"PA", false, false, u"PARIS", 0},
      {"one shifted key", u"Pa", false, false, u"PaRIs", 0},
      {"caps lock", u"pa", true, false, u"paRIS", 0},
      {"a context", u"pa", false, true, u"paris", 0},
      {"caps lock before a context", u"pa", true, true, u"paRIS", 0},
  };
  for (const Case &c : cases) {
    Type(c.typed);
    symb()->shiftState = c.capsLock ? LX5ShiftCapsLock : LX5ShiftNone;
    symb()->lowerAfterContext = c.lowerAfterContext ? 1 : 0;
    SelLstWord w = Cased(u"paRIs");
    EXPECT_EQ(Text(w), c.expected) << c.name;
    EXPECT_EQ(w.info.wCompletionLen, 3) << c.name;
    EXPECT_EQ(w.bLdbCaseUnchanged, c.unchanged) << c.name;
  }
  symb()->shiftState = LX5ShiftNone;
  symb()->lowerAfterContext = 0;
}

TEST_F(InputCaseTest, AContextThatEndsInALetterLowersTheWordForLaterBuilds) {
  Type(u"paris");
  symb()->lowerAfterContext = 1;
  EXPECT_EQ(Text(Cased(u"Paris")), u"paris");
  for (u8 i = 0; i < 5; ++i) EXPECT_EQ(symb()->symbs[i].loweredByContext, 1);
  symb()->lowerAfterContext = 0;
  EXPECT_EQ(Text(Cased(u"Paris")), u"paris");  // the mark stays on the symbols

  // A shift typed after the locked prefix ends the context rule (the first letter carries
  // the mark from the build of the first key).
  Type(u"pAris");
  symb()->symbs[0].loweredByContext = 1;
  symb()->lowerAfterContext = 1;
  EXPECT_EQ(Text(Cased(u"paris")), u"pAris");
  EXPECT_EQ(symb()->lowerAfterContext, 0);
}

TEST_F(InputCaseTest, NotesTheCandidatesOwnCapitals) {
  Type(u"paris");
  SelLstWord capitalised = Cased(u"Paris");
  EXPECT_EQ(Text(capitalised), u"Paris");
  EXPECT_EQ(capitalised.bCapitalisedTypedLower, 1);
  EXPECT_EQ(capitalised.bKeepsOwnCapitals, 0);
  EXPECT_EQ(capitalised.bLdbCaseUnchanged, 1);

  Type(u"nyork");
  SelLstWord capitals = Cased(u"NYork");
  EXPECT_EQ(capitals.bKeepsOwnCapitals, 1);
  EXPECT_EQ(capitals.bCapitalisedTypedLower, 0);

  Type(u"NYORK");
  EXPECT_EQ(Cased(u"NYork").bKeepsOwnCapitals, 0);  // typed that way
}

// The word's own capitals count the same in every language, the Turkic ones (31) and the
// Chinese (224) among them, and neither the characters just outside A to Z and a to z nor
// the letters past them count otherwise than the case table says.
TEST_F(InputCaseTest, OwnCapitalsCountAlikeInEveryLanguage) {
  const struct {
    const char16_t *typed;
    const char16_t *word;
    u8 keepsOwnCapitals;
    u8 capitalisedTypedLower;
  } cases[] = {
      {u"istanbul", u"Istanbul", 0, 1},  {u"izmir", u"IZMIR", 1, 0},
      {u"cankaya", u"\u00C7ANKAYA", 1, 0}, {u"sehir", u"\u015Eehir", 0, 1},
      {u"aa", u"A@", 0, 0},             {u"aa", u"A[", 0, 0},
      {u"aa", u"A`", 0, 0},             {u"aa", u"A{", 0, 0},
      {u"ab", u"AB", 1, 0},             {u"ab", u"Az", 0, 1},
  };
  for (LX5LanguageId language : {9u, 31u, 71u, 224u}) {
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
      const auto &c = cases[i];
      SCOPED_TRACE(testing::Message() << "language " << language << " case " << i);
      Type(c.typed);
      symb()->locale = language;
      const SelLstWord w = Cased(c.word);
      EXPECT_EQ(w.bKeepsOwnCapitals, c.keepsOwnCapitals);
      EXPECT_EQ(w.bCapitalisedTypedLower, c.capitalisedTypedLower);
    }
  }
}

TEST_F(InputCaseTest, CapsLockTakesDigitsIntoTheCase) {
  Type(u"A1");
  SelLstWord w = Word(u"a1");
  w.info.wSubstitutionLen = 3;
  w.info.wSubstitutionUnits[0] = u'a';
  w.info.wSubstitutionUnits[1] = u'b';
  w.info.wSubstitutionUnits[2] = u'c';
  SelLstWord plain = w;
  _LX5AWWordApplyInputCase(h(), &plain, 0, 2, 0);
  EXPECT_EQ(Substitution(plain), u"Abc");  // the digit keeps out of the count

  symb()->shiftState = LX5ShiftCapsLock;
  symb()->symbs[0].shiftState = LX5ShiftCapsLock;
  symb()->symbs[1].shiftState = LX5ShiftCapsLock;
  _LX5AWWordApplyInputCase(h(), &w, 0, 2, 0);
  EXPECT_EQ(Substitution(w), u"ABC");
  EXPECT_EQ(Text(w), u"A1");
}

TEST_F(InputCaseTest, LockedCharactersAndTheSkippedPosition) {
  Type(u"abcd");
  symb()->symbs[0].lockedChar = u'Q';
  symb()->symbs[1].lockedChar = u'R';
  symb()->symbs[1].lockEnd = 1;
  EXPECT_EQ(Text(Cased(u"abcd")), u"QRcd");

  // The space a split puts in has no symbol; the letters after it take the symbol before.
  Type(u"AbCd");
  EXPECT_EQ(Text(Cased(u"ab cd", 2)), u"Ab Cd");
}

// A rule that only the last symbol behind the word carries still reaches its position,
// also past the skipped one.
TEST_F(InputCaseTest, ARuleOnTheLastSymbolAloneApplies) {
  struct Case {
    const char *name;
    std::u16string typed;
    bool lowerRequested;  // on the last symbol
    std::u16string word;
    u8 skip;
    std::u16string expected;
  };
  const Case cases[] = {
      {"shifted", u"abcD", false, u"abcd", 0, u"abcD"},
      {"shifted, after the skipped position", u"abcD", false, u"ab cd", 2, u"ab cD"},
      {"lower case asked", u"abcd", true, u"abcD", 0, u"abcd"},
      {"nothing asked", u"abcd", false, u"abcD", 0, u"abcD"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Type(c.typed);
    symb()->symbs[c.typed.size() - 1].lowerCaseRequested = c.lowerRequested ? 1 : 0;
    EXPECT_EQ(Text(Cased(c.word, c.skip)), c.expected);
    symb()->symbs[c.typed.size() - 1].lowerCaseRequested = 0;
  }
}

TEST_F(InputCaseTest, TheCheckRetriesTheSubstitutionAsAPlainWord) {
  // The lookup a search session over the three keys sets up.
  Type(u"the");
  symb()->lookupAltLimit = LX5LookupNoAltLimit;
  _LX5PrepareSymbLookup(symb(), 0, 3, 0, 0);
  st()->bAllowedEdits = 1;
  st()->bEditAllowance = 2;
  st()->wMinWordLength = 2;
  SelLstWord shortcut = Word(u"thr", LX5AWSrcUserAutoSubst);
  shortcut.bLanguageSlot = 1;
  shortcut.info.wSubstitutionLen = 3;
  shortcut.info.wSubstitutionUnits[0] = u't';
  shortcut.info.wSubstitutionUnits[1] = u'h';
  shortcut.info.wSubstitutionUnits[2] = u'e';
  EXPECT_EQ(_LX5AWSelLstCheckAndAddWord(h(), &shortcut, 0, 3, 0), LX5_OK);
  ASSERT_EQ(Stored(), (std::vector<std::u16string>{u"the"}));
  const SelLstWord *entry = Find(u"the");
  EXPECT_EQ(entry->info.wSubstitutionLen, 0);
  EXPECT_EQ(entry->bEditCount, 0);
  EXPECT_EQ(entry->bLanguageSlot, 0);  // the shortcut's fields are gone

  // Candidates shorter than the session allows, or reaching past the last input index,
  // never reach the list.
  SelLstWord shortWord = Word(u"t");
  EXPECT_EQ(_LX5AWSelLstCheckAndAddWord(h(), &shortWord, 0, 1, 0), LX5_OK);
  SelLstWord beyond = Word(u"thee");
  bool fits = true;
  EXPECT_EQ(_LX5AWWordMatchInput(h(), &beyond, 62, 3, &fits, 0), LX5_OK);
  EXPECT_FALSE(fits);
  EXPECT_EQ(header()->dwCount, 1u);
}
