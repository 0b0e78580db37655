// Per-language rules: terminating and embedded punctuation with the custom overrides, the
// ConvertSymb pass over list words, and the language-class predicates.
#include <vector>

#include "support/aw_fixture.h"

namespace {

// SetUp only starts the engine and adds no language, so the tests either pass a language number to
// the call or write one into the state's fields before asking.
class LangRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(engine_.Start(), LX5_OK); }
  LX5AWEngineState *st() { return engine_.st(); }
  LX5AWHandle *h() { return engine_.h(); }

  // Reads the list back as a vector, so comparisons check its order as well as its content. The
  // buffer has 16 units because the getter refuses 15 even for a short list. The default flag
  // starts at 9, which is neither answer, so a getter that left it unwritten would fail the
  // callers' checks for 0 or 1.
  std::vector<u16> Puncts(u32 language, u8 *isDefault = nullptr) {
    u16 buffer[16] = {};
    u8 count = 0;
    u8 dflt = 9;
    EXPECT_EQ(LX5AWGetTermPuncts(h(), language, buffer, 16, &count, &dflt), LX5_OK);
    if (isDefault != nullptr) *isDefault = dflt;
    return std::vector<u16>(buffer, buffer + count);
  }

  AwEngine engine_;
};

// The list of languages 9, 13 and 0, and the start of several longer ones.
const std::vector<u16> kTen = {'.', '?', '!', ',', '-', '\'', '"', '@', ':', '/'};

// Builds a list that begins with the common ten. For language 10 the two extra units give twelve,
// with 0xBF in eleventh place and 0xA1 last.
std::vector<u16> TenThen(std::vector<u16> more) {
  std::vector<u16> list = kTen;
  list.insert(list.end(), more.begin(), more.end());
  return list;
}

}  // namespace

TEST_F(LangRulesTest, TerminatingPunctuationByLanguage) {
  // The languages come both bare and with 0x100 added: 0x109 has the low byte 9 and must give the
  // list of 9.
  struct Case {
    u32 language;
    std::vector<u16> units;
  } cases[] = {
      {9, kTen},
      {0x109, kTen},
      {13, kTen},
      {0, kTen},
      {10, TenThen({0xBF, 0xA1})},
      {85, TenThen({0xBF, 0xA1})},
      {3, TenThen({0xBF, 0xA1, 0xB7})},
      {8, {0x2E, 0x3B, 0x37E, 0x21, 0x2C, 0x2D, 0x27, 0x22, 0x40, 0x3A, 0x2F}},
      {1, {0x2E, 0x61F, 0x21, 0x60C, 0x61B, 0x22, 0x40, 0x3A, 0x2F}},
      {0x120, {0x2E, 0x61F, 0x21, 0x60C, 0x61B, 0x22, 0x40, 0x3A, 0x2F}},
      {41, {0x2E, 0x61F, 0x21, 0x60C, 0x61B, 0x22, 0x2D, 0x3A, 0x2F, 0x40}},
      {117, {0x2E, 0x61F, 0x3A, 0x60C, 0x21, 0x61B}},
      {43, {' ', '.', '?', '!', ',', '-', '\'', '"', '@', ':', '/'}},
      {44, {0x20, 0x17D4, 0x17D5, 0x17D6, 0x17D7, 0x2E, 0x17DB}},
      {68, {0x1362, 0x1363, 0x3F, 0x21, 0x2F, 0x1364, 0x1365, 0x1366}},
      {90, {0x589, 0x55E, 0x55D, 0x55B, 0x55C, 0x2E, 0x3F, 0x3A, 0x21, 0x2C}},
      {57, TenThen({0x964, 0x965})},
      {133, TenThen({0x964, 0x965})},
      {196, {0x104F, 0x104D}},
  };
  // Three calls must agree on each list: the getter, the count and the membership test. Membership
  // is asked for the last unit because a scan that ends one short would miss just that one.
  for (const Case &c : cases) {
    u8 isDefault = 0;
    EXPECT_EQ(Puncts(c.language, &isDefault), c.units) << c.language;
    EXPECT_EQ(isDefault, 1);
    EXPECT_EQ(_LX5AWTermPunctCount(h(), c.language), c.units.size()) << c.language;
    EXPECT_TRUE(_LX5AWIsTermPunct(h(), c.language, c.units.back())) << c.language;
  }
  // The semicolon, 0x3B, is in the list of language 8 but not among the common ten, so the same
  // character gets two answers.
  EXPECT_FALSE(_LX5AWIsTermPunct(h(), 9, ';'));
  EXPECT_TRUE(_LX5AWIsTermPunct(h(), 8, ';'));
}

TEST_F(LangRulesTest, EmbeddedPunctuationByLanguage) {
  // As with the lists, 0x10C must answer like 12 and 0x109 like 9, which shows that the added
  // 0x100 plays no part in the choice.
  struct Case {
    u32 language;
    u16 character;
  } cases[] = {{12, '-'}, {0x10C, '-'}, {153, '-'}, {3, '-'},    {9, '.'}, {0x109, '.'},
               {0, '.'},  {30, ' '},    {68, ' '},  {90, 0x55E}, {91, '.'}};
  for (const Case &c : cases) {
    u16 character = 0;
    u8 isDefault = 0;
    EXPECT_EQ(LX5AWGetEmbeddedPunct(h(), c.language, &character, &isDefault), LX5_OK);
    EXPECT_EQ(character, c.character) << c.language;
    EXPECT_EQ(isDefault, 1);
  }
}

TEST_F(LangRulesTest, CustomTerminatingListAppliesToEveryLanguage) {
  const u16 custom[] = {';', '.', '!'};
  ASSERT_EQ(LX5AWSetCustomTermPuncts(h(), custom, 3), LX5_OK);
  // These four have different built-in lists, and 0x15A is 90 with 0x100 added, so equal answers
  // can only come from the custom list.
  for (u32 language : {9u, 8u, 0x15Au, 196u}) {
    u8 isDefault = 1;
    EXPECT_EQ(Puncts(language, &isDefault), (std::vector<u16>{';', '.', '!'}));
    EXPECT_EQ(isDefault, 0);
  }
  // The index counts from zero, so 1 picks the second of the three units.
  EXPECT_EQ(_LX5AWGetTermPunct(h(), 9, 1), '.');
  EXPECT_EQ(_LX5AWGetTermPunct(h(), 9, 5), ';');  // past the count: the first unit
  // The reset brings back the choice by language: language 8 has its eleven units again instead of
  // the three custom ones.
  ASSERT_EQ(LX5AWSetDefaultTermPuncts(h()), LX5_OK);
  EXPECT_EQ(Puncts(8).size(), 11u);
}

TEST_F(LangRulesTest, RefusedCustomListsLeaveThePreviousOne) {
  const u16 kept[] = {'!', '?'};
  ASSERT_EQ(LX5AWSetCustomTermPuncts(h(), kept, 2), LX5_OK);
  // One unit more than a custom list may hold. The same array serves below for the lengths 17, 0
  // and 16.
  u16 seventeen[17];
  for (u16 &u : seventeen) u = '.';
  const u16 zeroInside[] = {'.', 0, '!'};
  EXPECT_EQ(LX5AWSetCustomTermPuncts(h(), seventeen, 17), LX5_ERR_BUFFER_SIZE);
  // An empty list is refused like one that is too long, so it is no way to drop a custom list;
  // LX5AWSetDefaultTermPuncts does that.
  EXPECT_EQ(LX5AWSetCustomTermPuncts(h(), seventeen, 0), LX5_ERR_BUFFER_SIZE);
  EXPECT_EQ(LX5AWSetCustomTermPuncts(h(), zeroInside, 3), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWSetCustomTermPuncts(h(), nullptr, 3), LX5_ERR_NULL);
  // Read only after all four refusals, so any one of them that had stored or cleared something
  // would show here.
  EXPECT_EQ(Puncts(9), (std::vector<u16>{'!', '?'}));
  // Sixteen is the largest length accepted. The units are all full stops, so repeated characters
  // are no reason to refuse a list.
  EXPECT_EQ(LX5AWSetCustomTermPuncts(h(), seventeen, 16), LX5_OK);
  EXPECT_EQ(Puncts(9).size(), 16u);
}

TEST_F(LangRulesTest, ArgumentChecksOfThePunctuationCalls) {
  u16 buffer[16];
  u8 count = 0;
  u8 isDefault = 0;
  // The capacity is held against a fixed 16 and not against the length of the list: language 9 has
  // ten units and 196 only two, yet 15 is too small for both.
  EXPECT_EQ(LX5AWGetTermPuncts(h(), 9, buffer, 15, &count, &isDefault), LX5_ERR_OUTPUT_SMALL);
  EXPECT_EQ(LX5AWGetTermPuncts(h(), 196, buffer, 15, &count, &isDefault), LX5_ERR_OUTPUT_SMALL);
  EXPECT_EQ(LX5AWGetTermPuncts(h(), 9, nullptr, 16, &count, &isDefault), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWGetTermPuncts(h(), 9, buffer, 16, nullptr, &isDefault), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWGetTermPuncts(h(), 9, buffer, 16, &count, nullptr), LX5_ERR_NULL);
  u16 character = 0;
  EXPECT_EQ(LX5AWGetEmbeddedPunct(h(), 9, nullptr, &isDefault), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWGetEmbeddedPunct(h(), 9, &character, nullptr), LX5_ERR_NULL);
  // A zero character gets the null error here, while a zero unit inside a terminating list gets
  // LX5_ERR_PARAM.
  EXPECT_EQ(LX5AWSetCustomEmbeddedPunct(h(), 0), LX5_ERR_NULL);

  EXPECT_EQ(LX5AWGetTermPuncts(nullptr, 9, buffer, 16, &count, &isDefault), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSetDefaultEmbeddedPunct(nullptr), LX5_ERR_NULL);
  // A zeroed handle is a valid pointer to an engine that was never started, so it gets a different
  // error from the null handle above.
  LX5AWHandle blank = {};
  EXPECT_EQ(LX5AWSetCustomTermPuncts(&blank, buffer, 1), LX5_ERR_NOT_INITIALISED);
  // On a started engine a null callback is accepted and removes the current one, so this refusal
  // is due to the handle alone.
  EXPECT_EQ(LX5AWSetConvertSymb(&blank, nullptr, nullptr), LX5_ERR_NOT_INITIALISED);
}

TEST_F(LangRulesTest, CustomEmbeddedCharacterAndItsReset) {
  ASSERT_EQ(LX5AWSetCustomEmbeddedPunct(h(), '\''), LX5_OK);
  // Their built-in characters are a full stop, a hyphen and 0x55E, so the apostrophe must replace
  // three different defaults.
  for (u32 language : {9u, 12u, 90u}) {
    u16 character = 0;
    // Starts at 1 so that the 0 expected below has to be written by the call.
    u8 isDefault = 1;
    ASSERT_EQ(LX5AWGetEmbeddedPunct(h(), language, &character, &isDefault), LX5_OK);
    EXPECT_EQ(character, '\'');
    EXPECT_EQ(isDefault, 0);
  }
  ASSERT_EQ(LX5AWSetDefaultEmbeddedPunct(h()), LX5_OK);
  EXPECT_EQ(_LX5AWDefaultEmbeddedPunct(h(), 12), '-');
}

namespace {

// Upper-cases a-z, answering 5 at its stop-th call.
struct Converter {
  int calls = 0;
  // The count is 1 at the first call and grows from there, so -1 is not reached and the conversion
  // runs to the end.
  int stopAt = -1;
  // Static so that it fits a plain function pointer; the object comes back through the data
  // pointer given at registration.
  static LX5STATUS Convert(void *data, u16 *unit) {
    Converter *self = static_cast<Converter *>(data);
    // Counts and stops before converting, so the unit of the stopping call keeps its old value.
    if (++self->calls == self->stopAt) return 5;
    // Units outside a to z pass through unchanged, such as the spaces in a substitution, but they
    // still count as calls.
    if (*unit >= 'a' && *unit <= 'z') *unit = (u16)(*unit - 'a' + 'A');
    return LX5_OK;
  }
};

// Builds a list word from the counted text, then adds the substitution. The init call has to come
// first, since it sets up the word and could otherwise overwrite the substitution. Nothing checks
// the lengths against the arrays, so callers must pass short strings.
SelLstWord WordWithSubstitution(const std::u16string &text, const std::u16string &substitution) {
  LX5CountedWord counted = {};
  counted.length = (u16)text.size();
  for (size_t i = 0; i < text.size(); ++i) counted.units[i] = text[i];
  SelLstWord word;
  _LX5AWInitSelLstWord(&counted, &word);
  word.info.wSubstitutionLen = (u16)substitution.size();
  for (size_t i = 0; i < substitution.size(); ++i)
    word.info.wSubstitutionUnits[i] = substitution[i];
  return word;
}

// Takes exactly the given number of units, so the arrays need no terminator.
std::u16string Text(const u16 *units, u16 length) { return std::u16string(units, units + length); }

}  // namespace

TEST_F(LangRulesTest, ConvertSymbRunsOverWordThenSubstitution) {
  SelLstWord word = WordWithSubstitution(u"brb", u"be right back");
  EXPECT_EQ(_LX5AWApplyConvertSymb(h(), &word), LX5_OK);  // no callback: unchanged
  EXPECT_EQ(Text(word.info.wUnits, 3), u"brb");

  // The engine is handed a pointer to this local object, so the callback is removed again before
  // the test ends.
  Converter converter;
  ASSERT_EQ(LX5AWSetConvertSymb(h(), &Converter::Convert, &converter), LX5_OK);
  EXPECT_EQ(_LX5AWApplyConvertSymb(h(), &word), LX5_OK);
  EXPECT_EQ(Text(word.info.wUnits, 3), u"BRB");
  EXPECT_EQ(Text(word.info.wSubstitutionUnits, 13), u"BE RIGHT BACK");
  // One call per unit, spaces included: 3 for the word and 13 for the substitution make 16.
  EXPECT_EQ(converter.calls, 16);

  ASSERT_EQ(LX5AWSetConvertSymb(h(), nullptr, nullptr), LX5_OK);
  EXPECT_EQ(h()->pConvertSymb, nullptr);
}

TEST_F(LangRulesTest, ConvertSymbStopsAtTheFirstNonZeroAnswer) {
  Converter converter;
  // The first call turns a into A; the second answers 5 before it touches b. The word is left as
  // Abc and the substitution is not reached.
  converter.stopAt = 2;
  ASSERT_EQ(LX5AWSetConvertSymb(h(), &Converter::Convert, &converter), LX5_OK);
  SelLstWord word = WordWithSubstitution(u"abc", u"xyz");
  // The callback's own answer comes back as the result, and the units converted before it are not
  // undone.
  EXPECT_EQ(_LX5AWApplyConvertSymb(h(), &word), 5);
  EXPECT_EQ(Text(word.info.wUnits, 3), u"Abc");
  EXPECT_EQ(Text(word.info.wSubstitutionUnits, 3), u"xyz");
  EXPECT_EQ(converter.calls, 2);
}

TEST_F(LangRulesTest, LanguageClassPredicates) {
  // Some columns look alike but differ in single rows. Language 7 has case but allows no
  // downshift, and 17 and 18 skip the space rules without being unspaced.
  struct Case {
    u8 id;
    bool hasCase, isNot17, downshift, skipsSpace, unspaced, nbsp, learnable, alphabetic, enFr;
  } cases[] = {
      // id  case  n17   down  skip   unsp   nbsp   learn  alpha  enfr
      {0, true, true, true, false, false, false, true, true, true},
      {7, true, true, false, false, false, false, true, true, false},
      {9, true, true, true, false, false, false, true, true, true},
      {12, true, true, true, false, false, true, true, true, true},
      {17, false, false, false, true, false, false, false, true, false},
      {18, false, true, false, true, false, false, true, true, false},
      {30, true, true, true, true, true, false, false, true, false},
      {90, true, true, true, false, false, true, true, true, false},
      {110, true, true, true, true, true, false, false, true, false},
      {196, true, true, true, true, true, false, false, true, false},
      {223, true, true, true, false, false, false, true, true, false},
      {224, false, false, false, true, true, false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    // Both fields get the same language because some predicates read the active one and others the
    // primary. The added 0x100 must not change an answer.
    st()->dwActiveLanguage = 0x100u | c.id;
    st()->dwPrimaryLdb = 0x100u | c.id;
    // With no word given, the word predicates fall back on the active language.
    EXPECT_EQ(_LX5AWWordLangHasCase(h(), nullptr), c.hasCase);
    EXPECT_EQ(_LX5AWWordLangHasCaseAlt(h(), nullptr), c.hasCase);
    EXPECT_EQ(_LX5AWActiveLangHasCase(h()), c.hasCase);
    EXPECT_EQ(_LX5AWActiveLangIsCaseless(h()), !c.hasCase);
    EXPECT_EQ(_LX5AWPrimaryLangHasCase(h()), c.hasCase);
    // Despite its name this also answers false for 224, so it needs a column of its own. The
    // primary-language versions below are false for 17 alone.
    EXPECT_EQ(_LX5AWWordLangIsNot17(h(), nullptr), c.isNot17);
    EXPECT_EQ(_LX5AWWordLangAllowsDownshift(h(), nullptr), c.downshift);
    EXPECT_EQ(_LX5AWActiveLangSkipsSpaceRules(h()), c.skipsSpace);
    EXPECT_EQ(_LX5AWActiveLangIsUnspaced(h()), c.unspaced);
    EXPECT_EQ(_LX5AWActiveLangUsesNbsp(h()), c.nbsp);
    EXPECT_EQ(_LX5AWActiveLangIsNot18(h()), c.id != 18);
    EXPECT_EQ(_LX5AWIsLangLearnable(c.id), c.learnable);
    // The number with 0x100 added must get the same answer as the bare one above.
    EXPECT_EQ(_LX5AWIsLangLearnable(0x100u | c.id), c.learnable);
    EXPECT_EQ(_LX5AWPrimaryLangIsAlphabetic(h()), c.alphabetic);
    EXPECT_EQ(_LX5AWStatePrimaryLangIsAlphabetic(st()), c.alphabetic);
    EXPECT_EQ(_LX5AWPrimaryLangIsNot17(h()), c.id != 17);
    EXPECT_EQ(_LX5AWStatePrimaryLangIsNot17(st()), c.id != 17);
    EXPECT_EQ(_LX5AWPrimaryLangIsEnFr(h()), c.enFr);
    EXPECT_EQ(_LX5AWIsLangSupported(c.id), c.id != 196);
  }
  EXPECT_TRUE(_LX5AWIsTraceAltWeightLang(11));
  // The low byte of 0x125 is 37, the second language here that gets a yes.
  EXPECT_TRUE(_LX5AWIsTraceAltWeightLang(0x125));
  EXPECT_FALSE(_LX5AWIsTraceAltWeightLang(9));
}

TEST_F(LangRulesTest, WordPredicatesTestTheLanguageOfTheWordsSlot) {
  // Active and secondary are both caseless and only the primary has case, so a wrong choice of
  // language changes the answer.
  st()->dwActiveLanguage = 0x111;  // 17: caseless
  st()->dwPrimaryLdb = 0x109;
  st()->dwSecondaryLdb = 0x112;  // 18: caseless
  SelLstWord word = {};
  // Slots 1 and 3 both stand for the primary language.
  for (u8 slot : {1, 3}) {
    word.bLanguageSlot = slot;
    EXPECT_TRUE(_LX5AWWordLangHasCase(h(), &word)) << (int)slot;
  }
  // Slot 2 stands for the secondary. Language 18 has no case but is not 17, so the two answers
  // together rule out both the primary and the active language.
  word.bLanguageSlot = 2;
  EXPECT_FALSE(_LX5AWWordLangHasCase(h(), &word));
  EXPECT_TRUE(_LX5AWWordLangIsNot17(h(), &word));
}

TEST_F(LangRulesTest, KeyLookupOptionNarrowsShortUntracedInputOfLanguage18) {
  st()->dwPrimaryLdb = 0x112;
  // Five is the longest input that gets the narrow option 2; from six on the answer is 255. The
  // rest of the test breaks the other two conditions one at a time with a short input.
  EXPECT_EQ(_LX5AWKeyLookupOption(h(), 5), 2);
  EXPECT_EQ(_LX5AWKeyLookupOption(h(), 6), 255);
  st()->bTraceInput = 1;
  EXPECT_EQ(_LX5AWKeyLookupOption(h(), 3), 255);
  // Tracing is switched off again first, or it would give 255 by itself and hide the effect of the
  // language.
  st()->bTraceInput = 0;
  st()->dwPrimaryLdb = 0x109;
  EXPECT_EQ(_LX5AWKeyLookupOption(h(), 3), 255);
}
