// Special phrases: the exact input, the key digits, the symbols of a single key and the
// re-cased words of a linked alphabetic engine, read and chosen, with their refusals.
#include "chinese/methods/cs_internal.h"
#include "cp_build_fixture.h"
#include "support/aw_fixture.h"

namespace {

class CpSpecialTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(PhraseDatabase())), LX5_OK); }

  // A key whose alternatives are the characters, heaviest first.
  void Key(const std::u16string &characters) {
    std::vector<u8> weights;
    for (size_t i = 0; i < characters.size(); ++i) weights.push_back((u8)(200 - 10 * i));
    ASSERT_EQ(LX5AddCustomSymbolSet(e.symb.get(), (const u16 *)characters.data(), weights.data(),
                                    (u32)characters.size(), 0, 0, 255),
              LX5_OK);
  }
  LX5STATUS Get(u32 type, u16 index, std::u16string *text = nullptr) {
    LX5CPPhrase phrase;
    phrase.length = 0;
    LX5STATUS status = LX5CPGetSpecialPhrase(e.rec(), type, index, &phrase);
    if (text != nullptr) *text = Chars(phrase);
    return status;
  }
  static std::u16string Chars(const LX5CPPhrase &phrase) {
    return std::u16string(phrase.chars, phrase.chars + phrase.length);
  }

  CpEngine e;
};

}  // namespace

TEST_F(CpSpecialTest, TheTypedFormsOfTheInput) {
  Key(u"a2");
  Key(u"b3");
  std::u16string text;
  EXPECT_EQ(Get(1, 0, &text), LX5_OK);
  EXPECT_EQ(text, u"ab");
  EXPECT_EQ(Get(2, 0, &text), LX5_OK);
  EXPECT_EQ(text, u"23");
  EXPECT_EQ(Get(1, 1), LX5_ERR_RANGE);
  EXPECT_EQ(Get(2, 1), LX5_ERR_RANGE);
  EXPECT_EQ(Get(7, 0), LX5_ERR_PARAM);
  EXPECT_EQ(Get(0, 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPGetSpecialPhrase(e.rec(), 1, 0, nullptr), LX5_ERR_PARAM);
  // Two keys: no single key's symbols.
  EXPECT_EQ(Get(3, 0), LX5_ERR_RANGE);
  // A key without a digit has no number phrase.
  Key(u"c");
  EXPECT_EQ(Get(2, 0), LX5_ERR_RANGE);

  // One key of a, comma, b, period: the blanks and punctuation count.
  ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  Key(u"a,b.");
  EXPECT_EQ(Get(3, 0, &text), LX5_OK);
  EXPECT_EQ(text, u",");
  EXPECT_EQ(Get(3, 1, &text), LX5_OK);
  EXPECT_EQ(text, u".");
  EXPECT_EQ(Get(3, 2), LX5_ERR_RANGE);
  // No input: nothing to offer.
  ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  EXPECT_EQ(Get(1, 0), LX5_ERR_RANGE);
}

TEST_F(CpSpecialTest, ToneSymbolsRefuseEveryType) {
  Type(e, u"ni");
  e.symb->symbs[1].lockedChar = 4;
  for (u32 type = 1; type <= 6; ++type) {
    EXPECT_EQ(Get(type, 0), LX5_ERR_INPUT_INVALID) << type;
    EXPECT_EQ(LX5CPSelectSpecialPhrase(e.rec(), type, 0), LX5_ERR_INPUT_INVALID) << type;
  }
}

TEST_F(CpSpecialTest, ChoosingATypedFormLeavesTheSelectionAlone) {
  Type(e, u"zhong");
  ASSERT_EQ(Build(e), LX5_OK);
  ASSERT_EQ(LX5CPSelectPhrase(e.rec(), 0, nullptr), LX5_CP_INPUT_SELECTED);
  ASSERT_EQ(LX5CPUnselectAll(e.rec()), LX5_OK);
  ASSERT_EQ(Build(e), LX5_OK);
  u8 before = e.rec()->selections.count;
  EXPECT_EQ(LX5CPSelectSpecialPhrase(e.rec(), 1, 0), LX5_CP_INPUT_SELECTED);
  EXPECT_EQ(LX5CPSelectSpecialPhrase(e.rec(), 3, 0), LX5_CP_INPUT_SELECTED);
  EXPECT_EQ(e.rec()->selections.count, before);
  EXPECT_EQ(LX5CPSelectSpecialPhrase(e.rec(), 0, 0), LX5_ERR_PARAM);
}

TEST_F(CpSpecialTest, AlphabeticWordsAreReCasedOncePerMode) {
  Type(e, u"th");
  EXPECT_EQ(Get(4, 0), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPSelectSpecialPhrase(e.rec(), 4, 0), LX5_ERR_NOT_INITIALISED);

  AwEngine aw;
  ASSERT_EQ(aw.Start(), LX5_OK);
  aw.AddLanguage(9, {u"the", u"then", u"there"});
  ASSERT_EQ(aw.Bind(), LX5_OK);
  ASSERT_EQ(LX5AWLdbSetLanguage(aw.h(), 0x109, 0), LX5_OK);
  ASSERT_EQ(LX5AWSetWordCompletionPoint(aw.h(), 1), LX5_OK);
  const u8 weight[] = {200};
  for (char16_t c : std::u16string(u"th")) {
    ASSERT_EQ(LX5AddCustomSymbolSet(aw.symb.get(), (const u16 *)&c, weight, 1, 0, 0, 255), LX5_OK);
  }
  ASSERT_EQ(LX5CPSetAW(e.rec(), aw.h()), LX5_OK);
  EXPECT_EQ(Get(4, 256), LX5_ERR_RANGE);
  EXPECT_EQ(LX5CPSelectSpecialPhrase(e.rec(), 4, 256), LX5_ERR_RANGE);

  // The engine's list is built on the first read; each type re-cases it once.
  std::u16string text;
  ASSERT_EQ(Get(6, 0, &text), LX5_OK);
  EXPECT_EQ(text, u"TH");
  EXPECT_EQ(e.rec()->specialPhraseShiftMode, 6u);
  ASSERT_EQ(Get(5, 0, &text), LX5_OK);
  EXPECT_EQ(text, u"Th");
  std::vector<std::u16string> words;
  for (u16 i = 0; Get(5, i, &text) == LX5_OK; ++i) words.push_back(text);
  EXPECT_NE(std::find(words.begin(), words.end(), u"The"), words.end());
  EXPECT_EQ(Get(5, (u16)words.size()), LX5_ERR_RANGE);
  EXPECT_EQ(e.rec()->specialPhraseShiftMode, 5u);
  // A build-cache clear forgets the mode, so the next read applies it again.
  LX5_CP_ClearBuildCache(e.rec());
  EXPECT_EQ(e.rec()->specialPhraseShiftMode, 0u);
  ASSERT_EQ(Get(4, 0, &text), LX5_OK);
  EXPECT_EQ(text, u"th");

  // Choosing a word hands it to the alphabetic engine as a finished word; the engine has no
  // user dictionary to learn it into and says so.
  EXPECT_EQ(LX5CPSelectSpecialPhrase(e.rec(), 4, 1), 92);
  EXPECT_EQ(ContextWordTexts(aw.st()), std::vector<std::u16string>{u"the"});
}
