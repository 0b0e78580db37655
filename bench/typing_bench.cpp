// Typing a text word by word on the QWERTY page with a built-in database, the list built
// after every key and a word chosen once it is among the first three shown; prints the
// keystroke savings and the time of a key press with its list build.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "aw/lx5_aw.h"
#include "bench_keyboard.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"
#include "userdata/lx5_userdata.h"

namespace {

const u8 kListSize = 16;
const u8 kShownChoices = 3;

struct Language {
  const char *code;
  u32 id;
};
const Language kLanguages[] = {{"en", 9},  {"fi", 11}, {"da", 6},  {"de", 7},  {"es", 10},
                               {"fr", 12}, {"it", 16}, {"no", 20}, {"pl", 21}, {"ru", 25},
                               {"sv", 29}, {"pt", 22}, {"nl", 19}, {"tr", 31}};

// UTF-8 to UTF-16 units (characters beyond the BMP are dropped).
std::u16string Utf16(const std::string &text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = (unsigned char)text[i];
    u32 cp = 0;
    size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      n = 3;
    } else {
      n = 4;
    }
    for (size_t k = 1; k < n && i + k < text.size(); ++k) {
      cp = (cp << 6) | ((unsigned char)text[i + k] & 0x3F);
    }
    if (n < 4) out += (char16_t)cp;
    i += n;
  }
  return out;
}

// A word to type, lower-cased, and where it starts in the text.
struct TextWord {
  std::u16string units;
  size_t start;
};

// The words of the text: runs of letters; everything else separates them. Lines that begin
// with "#" are notes about the sample, not text to type.
std::vector<TextWord> Words(const std::u16string &text, u32 language) {
  std::vector<TextWord> words;
  TextWord word = {};
  bool note = false;
  bool lineStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (lineStart) note = c == u'#';
    lineStart = c == u'\n';
    if (!note && LX5GetSymbolClass(c) == 3) {
      if (word.units.empty()) word.start = i;
      word.units += (char16_t)LX5SymToLower(c, language);
    } else if (!word.units.empty()) {
      words.push_back(word);
      word.units.clear();
    }
  }
  if (!word.units.empty()) words.push_back(word);
  return words;
}

struct Host {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();
  std::vector<u8> learned;
  u32 language = 0;

  bool Start(u32 id, bool withModel, bool withSubstitutions) {
    language = 0x100 | id;
    learned.resize(LX5AWDLMGetDataSize());
    return LX5AWSysInit(&handle, state.get(), symb.get(), 1, kListSize, 0) == LX5_OK &&
           LX5AWSetSelectionListMode(&handle, 1) == LX5_OK &&
           LX5AWSetWordCompletionPoint(&handle, 1) == LX5_OK &&
           LX5AWLdbInit(&handle, LX5AWLdbReadData) == LX5_OK &&
           LX5AWLdbSetLanguage(&handle, language, 0) == LX5_OK &&
           (withModel || LX5AWClearContextBasedPrediction(&handle) == LX5_OK) &&
           LX5AWDLMInit(&handle, learned.data(), (u32)learned.size()) == LX5_OK &&
           (!withSubstitutions || LX5AWASDBInit(&handle, nullptr, 0, nullptr) == LX5_OK) &&
           LX5KDB_Init(kdb.get(), symb.get(), kv4bench::kKeyboardNumber, 0, 0, 0,
                       kv4bench::LoadQwerty, nullptr, nullptr) == 0 &&
           LX5KDB_SetRegionalMode(kdb.get()) == 0;
  }

  // The key of the character (an explicit character when no key carries it), then the list
  // build; the list position of the word among the first shown choices, 0 when it is not.
  u8 Press(char16_t c, const std::u16string &word) {
    u16 functionKey = 0;
    if (LX5KDB_ProcessKeyBySymbol(kdb.get(), c, 0, 255, &functionKey, 0) != 0) {
      (void)LX5AddExplicitSymb(symb.get(), c, 0, 0, 255);
    }
    u8 count = 0;
    u8 defaultIndex = 0;
    u16 gdb = 0;
    if (LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb) != LX5_OK) return 0;
    for (u8 p = 1; p < count && p <= kShownChoices; ++p) {
      LX5AWWordInfo *shown = nullptr;
      if (LX5AWSelLstGetWord(&handle, &shown, p) != LX5_OK) return 0;
      if (shown->wWordLen != word.size()) continue;
      bool same = true;
      for (size_t i = 0; same && i < word.size(); ++i) {
        same = LX5SymToLower(shown->wUnits[i], language) == word[i];
      }
      if (same) return p;
    }
    return 0;
  }

  void Finish(const std::u16string &word, u8 chosen) {
    if (chosen != 0) {
      (void)LX5AWSelLstSelWord(&handle, chosen, 1);
    } else {
      const std::u16string text = word + u" ";
      (void)LX5AWNoteWordDone(&handle, (const u16 *)text.data(), (u32)text.size(),
                              (u32)text.size());
    }
    (void)LX5ClearAllSymbs(symb.get());
  }
};

double Percentile(const std::vector<double> &sorted, double fraction) {
  if (sorted.empty()) return 0.0;
  size_t index = (size_t)(fraction * (double)(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char **argv) {
  // "--without-model" turns the context-based prediction off: the word counts alone rank.
  // "full": every database match offered to the list in full, none refused before.
  // "--without-substitutions" leaves the database's auto-substitutions off.
  bool withModel = true;
  bool withSubstitutions = true;
  bool fullOffer = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--without-model") == 0) {
      withModel = false;
    } else if (std::strcmp(argv[i], "--without-substitutions") == 0) {
      withSubstitutions = false;
    } else if (std::strcmp(argv[i], "full") == 0) {
      fullOffer = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  const std::string code = args.size() > 0 ? args[0] : "en";
  const std::string path = args.size() > 1 ? args[1] : KV4_TYPING_SAMPLE;
  u32 id = 0;
  for (const Language &l : kLanguages) {
    if (code == l.code) id = l.id;
  }
  std::ifstream file(path, std::ios::binary);
  if (id == 0 || !file) {
    std::fprintf(stderr,
                 "usage: typing_bench [--without-model] [--without-substitutions] [language code] "
                 "[UTF-8 text file] [full]\n");
    return 2;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Host host;
  if (!host.Start(id, withModel, withSubstitutions)) {
    std::fprintf(stderr, "the engine, the database or the keyboard does not start\n");
    return 1;
  }
  host.state->bNoEarlyRefusal = fullOffer ? 1 : 0;

  const std::u16string text = Utf16(bytes);
  const std::vector<TextWord> words = Words(text, host.language);
  std::vector<double> keyMicros;
  unsigned long long characters = 0;
  unsigned long long keystrokes = 0;
  u32 chosenWords = 0;
  for (const TextWord &textWord : words) {
    const std::u16string &word = textWord.units;
    // As a host does, the engine is given the text before the cursor as its context.
    (void)LX5AWFillContextBuffer(&host.handle, (const u16 *)text.data(), (u32)textWord.start);
    characters += word.size() + 1;  // the word and its space
    u8 chosen = 0;
    for (size_t i = 0; i < word.size() && chosen == 0; ++i) {
      const auto start = std::chrono::steady_clock::now();
      chosen = host.Press(word[i], word);
      const auto end = std::chrono::steady_clock::now();
      keyMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      ++keystrokes;
    }
    keystrokes += 1;  // the choice, or the space after a word typed out
    if (chosen != 0) ++chosenWords;
    host.Finish(word, chosen);
  }

  std::sort(keyMicros.begin(), keyMicros.end());
  std::printf("language %s%s, %zu words, %llu characters with spaces, %u words chosen\n",
              code.c_str(), withModel ? "" : " without the language model", words.size(),
              characters, chosenWords);
  std::printf("keystrokes %llu, keystroke savings %.1f%%\n", keystrokes,
              characters == 0 ? 0.0 : 100.0 * (1.0 - (double)keystrokes / (double)characters));
  std::printf("key press with list build: median %.0f us, 99th percentile %.0f us, worst %.0f us"
              " (%zu presses)\n",
              Percentile(keyMicros, 0.5), Percentile(keyMicros, 0.99),
              keyMicros.empty() ? 0.0 : keyMicros.back(), keyMicros.size());
  return 0;
}
