// Typing on a QWERTY page with the built-in English database: key presses through the
// keyboard layer and a list build after each, as the hosts run them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "typing_host.h"

namespace {

const u32 kEnglish = BuiltinHost::kEnglish;

std::u16string Lowered(std::u16string text) {
  for (char16_t &c : text) c = LX5SymToLower(c, kEnglish);
  return text;
}

// The word is among the first n shown words, in any case.
bool AmongFirst(const std::vector<std::u16string> &shown, const std::u16string &word, size_t n) {
  for (size_t i = 0; i < shown.size() && i < n; ++i) {
    if (Lowered(shown[i]) == word) return true;
  }
  return false;
}


}  // namespace

// The English list holds the word as "Hello" (its counts come mostly from sentence starts),
// far above "hello"; either spelling counts. The word counts alone rank it: the language
// model, counted from help texts, has no "Hello" at a sentence start.
TEST(BuiltinTyping, HelloIsAmongTheFirstThreeWordsAfterTheFourthKey) {
  TypingHost t;
  t.Start(kEnglish, LetterPage(TypingHost::kKeyboard));
  ASSERT_EQ(LX5AWClearContextBasedPrediction(&t.handle), LX5_OK);
  std::vector<std::u16string> shown;
  for (char16_t c : std::u16string(u"hell")) shown = t.Press(c);
  EXPECT_TRUE(AmongFirst(shown, u"hello", 3)) << "shown: " << JoinedWords(shown);
}

// Two words typed without the space between them: the list offers them split.
TEST(BuiltinTyping, ThankyouTypedExactlyOffersThankYou) {
  TypingHost t;
  t.Start(kEnglish, LetterPage(TypingHost::kKeyboard));
  ASSERT_EQ(LX5AWSetSpaceSegmentation(&t.handle), LX5_OK);
  std::vector<std::u16string> shown;
  for (char16_t c : std::u16string(u"thankyou")) shown = t.Press(c);
  EXPECT_TRUE(AmongFirst(shown, u"thank you", shown.size())) << "shown: " << JoinedWords(shown);
}
