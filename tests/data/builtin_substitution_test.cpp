// The auto-substitutions of the built-in databases: a misspelling, a contraction or an
// elision typed without its apostrophe on a QWERTY page lists the word meant first once the
// database's substitutions are switched on, as the hosts switch them on, and not before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "typing_host.h"

namespace {

const u32 kGerman = 0x107;
const u32 kFrench = 0x10C;

struct Case {
  u32 language;
  std::u16string typed;
  std::u16string first;
  bool listNeeded;  // without the database's list another word comes first
};

std::vector<std::u16string> Typed(u32 language, const std::u16string &typed, bool substitutions) {
  TypingHost t;
  t.Start(language, LetterPage(TypingHost::kKeyboard));
  if (substitutions) EXPECT_EQ(LX5AWASDBInit(&t.handle, nullptr, 0, nullptr), LX5_OK);
  std::vector<std::u16string> shown;
  for (char16_t c : typed) shown = t.Press(c);
  return shown;
}

}  // namespace

TEST(BuiltinSubstitution, TheWordMeantComesFirst) {
  const Case cases[] = {
      {BuiltinHost::kEnglish, u"occured", u"occurred", true},
      // The correction alone gives these; the substitutions must not put anything before them.
      {BuiltinHost::kEnglish, u"youre", u"you're", false},
      {BuiltinHost::kEnglish, u"seperate", u"separate", false},
      {BuiltinHost::kEnglish, u"im", u"I'm", true},
      {kGerman, u"beries", u"bereits", true},
      {kFrench, u"cest", u"c'est", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.typed));
    std::vector<std::u16string> shown = Typed(c.language, c.typed, true);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], c.first) << "shown: " << JoinedWords(shown);
    if (!c.listNeeded) continue;
    // The database's own list does it: without it, another word comes first.
    shown = Typed(c.language, c.typed, false);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0], c.first) << "shown without the substitutions: " << JoinedWords(shown);
  }
}

// A shortcut is no completion: typing the start of a misspelling offers the real word,
// never the misspelling itself.
TEST(BuiltinSubstitution, APartlyTypedShortcutShowsNoMisspelling) {
  std::vector<std::u16string> shown = Typed(BuiltinHost::kEnglish, u"occu", true);
  for (const std::u16string &word : shown) EXPECT_NE(word, u"occured");
}
