// Case and spelling in the built-in German, Spanish, French and Finnish databases, typed as a
// host types: the words a capital of their own, a sentence start's capital folded away, the
// French ligatures, and no English left over from subtitles.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "aw/aw_settings.h"
#include "typing_host.h"

namespace {

const u32 kGerman = 0x107;
const u32 kSpanish = 0x10A;
const u32 kFrench = 0x10C;

struct CaseHost : TypingHost {
  // The language on the QWERTY letter page, the text before the cursor given.
  void Start(u32 language, const std::u16string &before) {
    TypingHost::Start(language, LetterPage(kKeyboard));
    ASSERT_EQ(LX5AWFillContextBuffer(&handle, (const u16 *)before.data(), (u32)before.size()),
              LX5_OK);
  }

  // Each character by its key, or as an explicit character where no key carries it; the
  // list words after the last one, from word 0 (the input itself, when it is a word).
  std::vector<std::u16string> Type(const std::u16string &keys) {
    for (char16_t c : keys) {
      u16 functionKey = 0;
      if (LX5KDB_ProcessKeyBySymbol(kdb.get(), c, 0, 255, &functionKey, 0) != LX5_OK) {
        EXPECT_EQ(LX5AddExplicitSymb(symb.get(), c, 0, 0, 255), LX5_OK);
      }
    }
    return BuildShownWords(&handle, LX5_OK, true);
  }
};

size_t Place(const std::vector<std::u16string> &words, const std::u16string &word) {
  return (size_t)(std::find(words.begin(), words.end(), word) - words.begin());
}

std::string Shown(const std::vector<std::u16string> &words) {
  std::string text;
  for (const std::u16string &w : words) text += Utf8(w) + " ";
  return text;
}

}  // namespace

// After a context, "si" lists the polite "Sie" and "sie"; "mal" typed mid-sentence comes
// before the noun "Mal"; "hol" mid-sentence completes to a lower-case "hola".
TEST(BuiltinCase, WordsOfBothCasesAndSentenceStartsFolded) {
  struct Case {
    u32 language;
    std::u16string before, keys, first, second;  // first listed, second after it or absent
  } cases[] = {
      {kGerman, u"Dann können ", u"si", u"Sie", u""},
      {kGerman, u"Dann können ", u"si", u"sie", u""},
      {kGerman, u"Komm doch ", u"mal", u"mal", u"Mal"},
      {kSpanish, u"Entonces le dije ", u"hol", u"hola", u"Hola"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.before + c.keys));
    CaseHost host;
    host.Start(c.language, c.before);
    const std::vector<std::u16string> words = host.Type(c.keys);
    const size_t first = Place(words, c.first);
    EXPECT_LT(first, words.size()) << Shown(words);
    if (!c.second.empty()) EXPECT_LT(first, Place(words, c.second)) << Shown(words);
  }
}

// "cœur" is spelled as French writes it: typed with the ligature it is the word itself, and
// typed without it the database's auto-substitutions (on, as a host offering them sets them)
// offer it.
TEST(BuiltinCase, FrenchLigatureTypedWithAndWithoutIt) {
  for (const std::u16string keys : {u"cœur", u"coeur"}) {
    SCOPED_TRACE(Utf8(keys));
    CaseHost host;
    host.Start(kFrench, u"J'ai mal au ");
    ASSERT_EQ(LX5AWSetLDBAutoSubstitution(&host.handle), LX5_OK);
    ASSERT_EQ(LX5AWEnableDBs(&host.handle, LX5AWDbASDB), LX5_OK);
    const std::vector<std::u16string> words = host.Type(keys);
    EXPECT_LT(Place(words, u"cœur"), 4u) << Shown(words);
  }
}

// English that subtitles keep ("okay", "baby") is no word of German, Spanish or Finnish;
// German keeps its noun "Baby". The word lists are what the images hold (BuiltinLdb).
TEST(BuiltinCase, NoEnglishLeftFromSubtitles) {
  struct Case {
    const char *code;
    std::set<std::string> absent, present;
  } cases[] = {
      {"de", {"okay", "baby", "Ma'am", "Sie's"}, {"Baby", "Sie", "sie", "falten", "Falten"}},
      {"es", {"okay", "baby", "yeah", "hey"}, {"hola"}},
      {"fi", {"okay", "baby"}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    std::ifstream list(std::string(KV4_LDB_DIR) + "/" + c.code + ".tsv");
    ASSERT_TRUE(list.good());
    std::set<std::string> words;
    for (std::string line; std::getline(list, line);) words.insert(line.substr(0, line.find('\t')));
    for (const std::string &w : c.absent) EXPECT_EQ(words.count(w), 0u) << w;
    for (const std::string &w : c.present) EXPECT_EQ(words.count(w), 1u) << w;
  }
}
