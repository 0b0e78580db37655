// Ten common words of each of the 14 languages typed key by key on a letter page of the
// language with its built-in database: each is shown among the first three list words
// before its last letter is typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "typing_host.h"

namespace {

const u32 kKeyboard = TypingHost::kKeyboard;
const size_t kShownChoices = 3;

struct LanguageWords {
  const char *code;
  u32 id;
  std::vector<std::u16string> words;
};

// At least five letters each, typed exactly as they are written.
const LanguageWords kLanguages[] = {
    {"en", 9,
     {u"about", u"there", u"people", u"would", u"their", u"which", u"could", u"other",
      u"think", u"because"}},
    {"fi", 11,
     {u"koska", u"kanssa", u"minun", u"sinun", u"mutta", u"miksi", u"täällä", u"kaikki",
      u"tämän", u"vielä"}},
    {"da", 6,
     {u"hvordan", u"noget", u"meget", u"kunne", u"bliver", u"hvorfor", u"ingen", u"efter",
      u"måske", u"sammen"}},
    {"de", 7,
     {u"nicht", u"haben", u"werden", u"immer", u"wieder", u"schon", u"heute", u"zusammen",
      u"zwischen", u"warum"}},
    {"es", 10,
     {u"porque", u"gracias", u"ahora", u"bueno", u"siempre", u"donde", u"mucho", u"nunca",
      u"tiempo", u"entonces"}},
    {"fr", 12,
     {u"comme", u"notre", u"avoir", u"faire", u"merci", u"alors", u"toujours", u"maintenant",
      u"pourquoi", u"vraiment"}},
    {"it", 16,
     {u"perché", u"questo", u"sempre", u"grazie", u"quando", u"niente", u"allora", u"ancora",
      u"adesso", u"qualcosa"}},
    {"no", 20,
     {u"hvordan", u"hvorfor", u"kanskje", u"gjøre", u"kommer", u"sammen", u"etter", u"aldri",
      u"mange", u"skulle"}},
    {"pl", 21,
     {u"dlaczego", u"jestem", u"bardzo", u"teraz", u"wszystko", u"możesz", u"kiedy", u"tylko",
      u"dobrze", u"zawsze"}},
    {"ru", 25,
     {u"почему", u"сейчас", u"только", u"теперь", u"всегда", u"может", u"ничего", u"хорошо",
      u"спасибо", u"здесь"}},
    {"sv", 29,
     {u"kanske", u"alltid", u"aldrig", u"varför", u"något", u"hennes", u"själv", u"mycket",
      u"tillbaka", u"ingen"}},
    {"pt", 22,
     {u"obrigado", u"porque", u"agora", u"sempre", u"muito", u"quando", u"nunca", u"também",
      u"ainda", u"pessoas"}},
    {"nl", 19,
     {u"zeggen", u"altijd", u"waarom", u"misschien", u"gewoon", u"niets", u"alles", u"kunnen",
      u"nooit", u"mensen"}},
    {"tr", 31,
     {u"şimdi", u"neden", u"burada", u"teşekkür", u"gerçekten", u"sadece", u"olduğunu",
      u"değil", u"benim", u"hiçbir"}},
};

void PrintTo(const LanguageWords &language, std::ostream *os) { *os << language.code; }

// The language's letter page: a-z (or the Cyrillic letters) and every other letter of its
// words, ten keys of 30 x 30 to a row, each with its upper-case form as shifted character.
PageWriter LanguagePage(const LanguageWords &language) {
  std::u16string letters;
  std::set<char16_t> seen;
  auto add = [&](char16_t c) {
    if (seen.insert(c).second) letters += c;
  };
  if (language.id == 25) {
    for (char16_t c = u'а'; c <= u'я'; ++c) add(c);
    add(u'ё');
  } else {
    for (char16_t c : std::u16string(u"qwertyuiopasdfghjklzxcvbnm")) add(c);
  }
  for (const std::u16string &w : language.words) {
    for (char16_t c : w) add(c);
  }
  const LX5LanguageId id = language.id;
  return [letters, id](LX5KDBInfo *kdb) -> LX5STATUS {
    const u16 rows = (u16)((letters.size() + 9) / 10);
    LX5STATUS s = LX5KDB_Load_SetProperties(kdb, 3, 0, (u8)kKeyboard, (u8)(kKeyboard >> 8), 300,
                                            (u16)(30 * rows), 1);
    for (u16 r = 0; s == 0 && r < rows; ++r) {
      std::vector<KeySpec> keys;
      for (size_t i = 10u * r; i < letters.size() && i < 10u * r + 10; ++i) {
        keys.push_back({std::u16string(1, letters[i]),
                        std::u16string(1, (char16_t)LX5SymToUpper(letters[i], id)), 0});
      }
      s = AddRow(kdb, 0, (u16)(30 * r), 30, 30, keys);
    }
    return s;
  };
}

std::string Joined(const std::vector<std::u16string> &words) {
  std::string text;
  for (const std::u16string &w : words) text += (text.empty() ? "" : " ") + Utf8(w);
  return text;
}

}  // namespace

class TenWords : public ::testing::TestWithParam<LanguageWords> {};

TEST_P(TenWords, AreAmongTheFirstThreeBeforeTheirLastLetter) {
  const LanguageWords &language = GetParam();
  for (const std::u16string &word : language.words) {
    SCOPED_TRACE(Utf8(word));
    TypingHost t;
    t.Start(0x100 | language.id, LanguagePage(language));
    ASSERT_EQ(LX5AWSetSelectionListMode(&t.handle, 1), LX5_OK);
    ASSERT_EQ(LX5AWSetWordCompletionPoint(&t.handle, 1), LX5_OK);
    ASSERT_EQ(LX5KDB_SetRegionalMode(t.kdb.get()), LX5_OK);
    // The word lists alone: each word is typed without a context, and the language models,
    // counted from help texts, would score it as a sentence opening.
    ASSERT_EQ(LX5AWClearContextBasedPrediction(&t.handle), LX5_OK);
    std::vector<std::u16string> shown;
    for (size_t i = 0; i + 1 < word.size(); ++i) shown = t.Press(word[i]);
    for (std::u16string &w : shown) {
      for (char16_t &c : w) c = (char16_t)LX5SymToLower(c, language.id);
    }
    const size_t n = std::min(shown.size(), kShownChoices);
    const bool found = std::find(shown.begin(), shown.begin() + n, word) != shown.begin() + n;
    EXPECT_TRUE(found) << "shown: " << Joined(shown);
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltinDatabases, TenWords, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageWords> &info) {
                           return std::string(info.param.code);
                         });
