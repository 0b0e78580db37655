// Word cleaning, the unlearnable test and the context tokens of the learned model, with the
// context key they give.
#include "dlm_fixture.h"

namespace {

// The tests follow a text on its way into the learned model: cleaning peels punctuation off a
// word, the unlearnable test rejects some shapes, and tokenizing turns the context words into
// tokens that are hashed into a key. Tokenizing leaves its tokens in the engine state, and the key
// is computed from there, so it has to run before a key is asked for. Context lists are given
// nearest word first. Small helpers wrap the calls and return plain strings for comparison.
constexpr u32 kEnglish = 0x109;
constexpr u32 kGerman = 0x107;

struct Cleaned {
  std::u16string word;
  u16 leading;
  u16 trailing;
};

Cleaned Clean(DlmEngine &dlm, const std::u16string &text, u8 type = DlmLearnAccepted,
              u32 language = kEnglish) {
  u16 out[64];
  // The odd start value makes a counter that the call fails to write stand out in the comparisons.
  u16 length = 0xAAAA, leading = 0xAAAA, trailing = 0xAAAA;
  _LX5AWDLMCleanWord(dlm.h(), language, (const u16 *)text.data(), (u16)text.size(), type, out,
                     &length, &leading, &trailing);
  return {std::u16string((const char16_t *)out, length), leading, trailing};
}

bool Unlearnable(DlmEngine &dlm, const std::u16string &text, u8 type, u8 explicitLearning = 0) {
  return _LX5AWDLMIsUnlearnable(dlm.h(), kEnglish, (const u16 *)text.data(), (u16)text.size(),
                                type, explicitLearning);
}

// The count must be the one returned by the latest tokenizing, as the texts are copied from the
// token array it filled.
std::vector<std::u16string> Tokens(DlmEngine &dlm, u32 count) {
  std::vector<std::u16string> tokens;
  for (u32 i = 0; i < count; ++i) {
    const LX5AWContextWord &t = dlm.st()->dlm.tokens[i];
    tokens.push_back(std::u16string((const char16_t *)t.wUnits, t.wLength));
  }
  return tokens;
}

std::vector<std::u16string> Tokenize(DlmEngine &dlm, const std::vector<std::u16string> &context,
                                     u8 stopToken = 0, u32 language = kEnglish) {
  dlm.SetContext(context);
  u32 n = _LX5AWDLMTokenizeContext(dlm.h(), language, stopToken, nullptr, 0);
  return Tokens(dlm, n);
}

using Words = std::vector<std::u16string>;

}  // namespace

TEST(DlmClean, PunctuationIsPeeledOffUnlessTheShapeIsAWord) {
  DlmEngine dlm;
  dlm.SetLanguages(kEnglish);
  // The leading and trailing numbers count the peeled units, so a word in quotes with an
  // exclamation mark gives 1 and 2. A lone bracket is counted as trailing.
  const struct {
    const char16_t *text;
    const char16_t *word;
    u16 leading, trailing;
  } cases[] = {
      {u"word,", u"word", 0, 1},
      {u"(word)", u"word", 1, 1},
      {u"\"word!\"", u"word", 1, 2},
      {u"end.", u"end", 0, 1},     // the embedded "." goes only in the lenient round
      {u"e.g", u"e.g", 0, 0},
      {u":-)", u":-)", 0, 0},      // an emoticon stays whole
      {u"!", u"!", 0, 0},          // word punctuation stays whole
      {u"(", u"", 0, 1},           // a lone bracket is nothing
      {u"#tag,", u"#tag", 0, 1},   // a tag keeps its "#"
      {u"@me", u"@me", 0, 0},
      {u"www.a.b,", u"www.a.b,", 0, 0},  // an address prefix stays whole
      {u"<b>", u"", 0, 0},         // markup is dropped
      {u"3.5", u"3.5", 0, 0},
      {u"((x", u"x", 2, 0},
  };
  for (const auto &c : cases) {
    Cleaned got = Clean(dlm, c.text);
    EXPECT_EQ(got.word, std::u16string(c.word)) << Narrow(c.text);
    EXPECT_EQ(got.leading, c.leading);
    EXPECT_EQ(got.trailing, c.trailing);
  }
  // Changed and user-added words keep a markup shape.
  EXPECT_EQ(Clean(dlm, u"<b>", DlmLearnChanged).word, u"<b>");
}

TEST(DlmClean, KnownWordWithPunctuationStaysWhole) {
  DlmEngine dlm;
  dlm.SetLanguages(kEnglish);
  // This runs before anything is learned and shows the plain result, so the full stop kept further
  // down must come from the learned entry.
  EXPECT_EQ(Clean(dlm, u"etc.").word, u"etc");
  // A learned word of the language, or of any language, counts as known, in either case.
  dlm.Add(u"etc.", 0, 1, 0, kEnglish);
  dlm.Add(u"c++", 15, 1, 0, 0xFFFF);
  EXPECT_EQ(Clean(dlm, u"etc.").word, u"etc.");
  EXPECT_EQ(Clean(dlm, u"Etc.").word, u"Etc.");
  // The entry is stored in lower case under 0xFFFF. The match ignores case, but the result keeps
  // the capitals of the input.
  EXPECT_EQ(Clean(dlm, u"C++").word, u"C++");
  // "etc." was learned for English only, so the German call still peels the full stop.
  EXPECT_EQ(Clean(dlm, u"etc.", DlmLearnAccepted, kGerman).word, u"etc");
}

TEST(DlmClean, UnlearnableShapes) {
  DlmEngine dlm;
  dlm.SetLanguages(kEnglish);
  // The same text can be refused for one learning type and accepted for another. Four equal
  // letters in a row stop "aaaah" when it is merely accepted, but not when it is changed, scanned
  // in the relaxed way or learned explicitly, and "aaah" with three passes.
  const struct {
    const char16_t *text;
    u8 type;
    u8 explicitLearning;
    bool unlearnable;
  } cases[] = {
      {u"!", DlmLearnAccepted, 0, false},  // in the English terminating list
      {u"(", DlmLearnAccepted, 0, true},
      {u"-", DlmLearnAccepted, 0, true},   // terminating, but never word punctuation
      {u"a b", DlmLearnChanged, 0, true},
      {u"hello", DlmLearnScanned, 0, false},
      {u":-)", DlmLearnAccepted, 0, false},
      {u"aaaah", DlmLearnAccepted, 0, true},
      {u"aaah", DlmLearnAccepted, 0, false},
      {u"aaaah", DlmLearnScannedRelaxed, 0, false},
      {u"aaaah", DlmLearnChanged, 0, false},
      {u"aaaah", DlmLearnAccepted, 1, false},
      {u"1999", DlmLearnScanned, 0, true},
      {u"3.5", DlmLearnAcceptedDelayed, 0, true},
      {u"3.5", DlmLearnUserAdded, 0, false},
      {u"wwwx", DlmLearnAccepted, 0, true},
      {u"HTTP", DlmLearnAccepted, 0, true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Unlearnable(dlm, c.text, c.type, c.explicitLearning), c.unlearnable)
        << Narrow(c.text) << " type " << (int)c.type;
  }
}

TEST(DlmTokens, NumbersAndShapesBecomeClassTokens) {
  DlmEngine dlm;
  // The English ordinal follows the last digit except in the teens: 21 gives ST and 103 gives RD,
  // but 11 and 113 give TH. German numbers share one token.
  const struct {
    const char16_t *word;
    u32 language;
    const char16_t *token;
    u8 special;
  } cases[] = {
      {u"21", kEnglish, u"<NUM-ST>", 1},  {u"11", kEnglish, u"<NUM-TH>", 1},
      {u"2", kEnglish, u"<NUM-ND>", 1},   {u"103", kEnglish, u"<NUM-RD>", 1},
      {u"113", kEnglish, u"<NUM-TH>", 1}, {u"40", kEnglish, u"<NUM-TH>", 1},
      {u"21", kGerman, u"<NUM>", 1},      {u"3.5", kEnglish, u"<NUMPUNCT>", 1},
      {u"a=b", kEnglish, u"<UNK>", 1},    {u"x..y", kEnglish, u"<UNK>", 1},
      {u"#Tag", kEnglish, u"#tag", 0},    {u"(Word)", kEnglish, u"Word", 0},
      {u"#", kEnglish, u"#", 0},          {u"a@b@c", kEnglish, u"<UNK>", 1},
  };
  for (const auto &c : cases) {
    Words tokens = Tokenize(dlm, {c.word}, 0, c.language);
    // The size is asserted because the next line reads the first token.
    ASSERT_EQ(tokens.size(), 1u) << Narrow(c.word);
    EXPECT_EQ(tokens[0], std::u16string(c.token));
    // The flag tells a class token from one that holds the word's own text, such as "#tag".
    EXPECT_EQ(dlm.st()->dlm.bTokenSpecial[0], c.special);
  }
}

TEST(DlmTokens, SentenceEndsAndTheStopToken) {
  DlmEngine dlm;
  // Nearest word first: "so. nice day" gives "day", "nice", then the sentence ends.
  EXPECT_EQ(Tokenize(dlm, {u"day", u"nice", u"so.", u"far"}), (Words{u"day", u"nice"}));
  // With the stop token on, the mark that ended the sentence becomes the last token. The walk ends
  // there, so "far" is not reached in either mode.
  EXPECT_EQ(Tokenize(dlm, {u"day", u"nice", u"so.", u"far"}, 1),
            (Words{u"day", u"nice", u"."}));
  // The nearest word itself closes the sentence, so "end" gives no token and just its mark is
  // left.
  EXPECT_EQ(Tokenize(dlm, {u"end!"}, 1), (Words{u"!"}));
  EXPECT_EQ(Tokenize(dlm, {u"end!"}, 0), Words{});
  // An empty context is the start of the text.
  EXPECT_EQ(Tokenize(dlm, {}, 1), (Words{u"."}));
  EXPECT_EQ(Tokenize(dlm, {}, 0), Words{});
  // Running out of context words without meeting a sentence end counts as the start of the text
  // and adds the full stop too.
  EXPECT_EQ(Tokenize(dlm, {u"a", u"b"}, 1), (Words{u"a", u"b", u"."}));
  // A lone "-" and what sheds to nothing are skipped.
  EXPECT_EQ(Tokenize(dlm, {u"-", u"((", u"x"}), (Words{u"x"}));
  // Six tokens at most.
  EXPECT_EQ(Tokenize(dlm, {u"1", u"b", u"c", u"d", u"e", u"f"}).size(), 6u);
}

TEST(DlmTokens, LocalWordsComeBeforeTheContextWords) {
  DlmEngine dlm;
  dlm.SetContext({u"older"});
  // There is room for two words and the newest goes first, so the third push drops "first" and the
  // count stays at 2.
  LX5AWContextWord local[2] = {};
  u32 count = 0;
  _LX5AWDLMPushLocalContext((const u16 *)u"first", 5, local, &count);
  _LX5AWDLMPushLocalContext((const u16 *)u"second", 6, local, &count);
  _LX5AWDLMPushLocalContext((const u16 *)u"third", 5, local, &count);
  EXPECT_EQ(count, 2u);
  u32 n = _LX5AWDLMTokenizeContext(dlm.h(), kEnglish, 0, local, count);
  EXPECT_EQ(Tokens(dlm, n), (Words{u"third", u"second", u"older"}));
}

TEST(DlmTokens, TheKeyHashesEachTokenAfterASeparator) {
  DlmEngine dlm;
  dlm.SetContext({u"ab", u"c"});
  ASSERT_EQ(_LX5AWDLMTokenizeContext(dlm.h(), kEnglish, 0, nullptr, 0), 2u);
  u32 one = 0;
  // Each unit is added to 65599 times the hash so far, in wrapping 32-bit arithmetic. The
  // separator 183 comes first, so after "a" the value is 97 + 65599 * 183 = 12,004,714.
  for (u32 unit : {183u, (u32)'a', (u32)'b'}) one = unit + 65599u * one;
  // The second key continues from the first, so a longer context extends the hash of the shorter
  // one.
  u32 two = one;
  for (u32 unit : {183u, (u32)'c'}) two = unit + 65599u * two;
  EXPECT_EQ(_LX5AWDLMContextKey(dlm.h(), 1), one);
  EXPECT_EQ(_LX5AWDLMContextKey(dlm.h(), 2), two);
  // A length of 0, or one beyond the tokens held, gives the key 0.
  EXPECT_EQ(_LX5AWDLMContextKey(dlm.h(), 0), 0u);
  EXPECT_EQ(_LX5AWDLMContextKey(dlm.h(), 7), 0u);
  // "ab" differs from "a" followed by "b".
  dlm.SetContext({u"a", u"b"});
  _LX5AWDLMTokenizeContext(dlm.h(), kEnglish, 0, nullptr, 0);
  // Both contexts spell "ab", but the separator before "b" makes the two-token key differ from the
  // single token's.
  EXPECT_NE(_LX5AWDLMContextKey(dlm.h(), 2), one);
}
