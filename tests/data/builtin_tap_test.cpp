// Tap typing with the built-in English database: taps on the QWERTY letter page, on the key
// centres of other letters than the word's (the keys an unsteady finger lands on), with the
// hosts' settings and a list build after every tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_host.h"
#include "builtin_list.h"
#include "userdata/lx5_userdata.h"

namespace {

struct TapHost : BuiltinHost {
  std::vector<u8> learned = std::vector<u8>(LX5AWDLMGetDataSize(), 0);

  void Start() {
    BuiltinHost::Start();
    ASSERT_EQ(LX5AWSetSelectionListMode(&handle, 1), LX5_OK);
    ASSERT_EQ(LX5AWSetWordCompletionPoint(&handle, 1), LX5_OK);
    ASSERT_EQ(LX5AWDLMInit(&handle, learned.data(), (u32)learned.size()), LX5_OK);
  }

  // Taps the centres of the keys of the letters (an upper-case letter with a one-shot shift,
  // as a host presses a capital) and returns the words shown after the last build.
  std::vector<std::u16string> Tap(const std::u16string &letters) {
    EXPECT_EQ(LX5ClearAllSymbs(symb.get()), LX5_OK);
    LX5KDBKeyPosition keys[40];
    u32 count = 0;
    EXPECT_EQ(LX5KDB_GetKeyPositions(kdb.get(), keys, 40, &count), LX5_OK);
    std::vector<std::u16string> shown;
    for (char16_t c : letters) {
      const bool capital = c >= u'A' && c <= u'Z';
      const char16_t key = capital ? (char16_t)(c + 32) : c;
      u32 k = 0;
      while (k < count && !(keys[k].charCount >= 1 && keys[k].chars[0] == key)) ++k;
      EXPECT_LT(k, count) << "no key for a letter";
      if (k == count) return shown;
      if (capital) EXPECT_EQ(LX5SetShift(symb.get()), LX5_OK);
      u16 functionKey = 0;
      EXPECT_EQ(LX5KDB_ProcessTap(kdb.get(), (u16)keys[k].centreX, (u16)keys[k].centreY, 0, 255,
                                  &functionKey),
                LX5_OK);
      shown = BuildShownWords(&handle);
    }
    return shown;
  }
};

bool AmongFirst(const std::vector<std::u16string> &shown, const std::u16string &word, size_t n) {
  for (size_t i = 0; i < shown.size() && i < n; ++i) {
    if (shown[i] == word) return true;
  }
  return false;
}

// Two-letter words whose second tap lands on a neighbouring key: the word is still offered,
// though the keys tapped spell no word or a rarer one.
TEST(BuiltinTap, TwoLetterWordsAreOfferedFromNeighbouringKeys) {
  TapHost t;
  t.Start();
  const struct {
    const char16_t *taps;
    const char16_t *word;
  } cases[] = {{u"bd", u"be"}, {u"di", u"do"}, {u"vo", u"go"}, {u"uf", u"if"}};
  for (const auto &c : cases) {
    const std::vector<std::u16string> shown = t.Tap(c.taps);
    EXPECT_TRUE(AmongFirst(shown, c.word, 3))
        << Utf8(c.taps) << " -> " << Utf8(c.word) << ": " << JoinedWords(shown);
  }
}

// A word spelt by the keys tapped only when their case is ignored, a rare name or
// abbreviation, does not stand above a common word a neighbouring key away; one that
// outscores the rest ("I" for the key i) does.
TEST(BuiltinTap, CapitalsNotTypedDoNotPutRareWordsFirst) {
  TapHost t;
  t.Start();
  const struct {
    const char16_t *taps;
    const char16_t *first;
  } cases[] = {{u"jer", u"her"}, {u"gp", u"go"}, {u"wilk", u"will"}, {u"i", u"I"}};
  for (const auto &c : cases) {
    const std::vector<std::u16string> shown = t.Tap(c.taps);
    ASSERT_FALSE(shown.empty()) << Utf8(c.taps);
    EXPECT_EQ(shown[0], c.first) << Utf8(c.taps) << ": " << JoinedWords(shown);
  }
}

}  // namespace
