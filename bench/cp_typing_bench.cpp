// Typing a simplified Chinese text in full pinyin on the built-in database 225: the letters
// of the next characters' syllables one key at a time, a list build after each, and the
// first shown candidate that starts the remaining text chosen (as the server accepts it);
// prints characters per keystroke and the time of a key with its list build.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chinese/lx5_cp.h"
#include "core/lx5_core.h"
#include "lx5_cp_ldb_data.h"

namespace {

// Candidates a keyboard shows at once; one key (a tap) chooses any of them.
const u16 kShown = 5;
// Syllables typed ahead at most before the next character is taken from the whole list.
const size_t kMaxAhead = 6;

struct Sentence {
  std::u16string text;
  std::vector<std::string> syllables;  // one per Chinese character
};

std::u16string Utf16(const std::string &text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = (unsigned char)text[i];
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    u32 cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : 0;
    for (size_t k = 1; k < n && i + k < text.size(); ++k) {
      cp = (cp << 6) | ((unsigned char)text[i + k] & 0x3F);
    }
    if (n < 4) out += (char16_t)cp;
    i += n;
  }
  return out;
}

bool IsHan(char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

std::vector<Sentence> ReadSample(const char *path) {
  std::vector<Sentence> sentences;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    Sentence sentence;
    sentence.text = Utf16(line.substr(0, tab));
    std::istringstream words(line.substr(tab + 1));
    std::string syllable;
    while (words >> syllable) sentence.syllables.push_back(syllable);
    sentences.push_back(sentence);
  }
  return sentences;
}

struct Host {
  std::unique_ptr<LX5CPEngineRecord> record = std::make_unique<LX5CPEngineRecord>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::vector<double> keyMicros;

  bool Start() {
    return LX5CPSysInit(record.get(), symb.get(), 0) == LX5_OK &&
           LX5CPLdbInit(record.get(), LX5CPLdbSimplified, LX5CPLdbReadData) == LX5_OK &&
           LX5CPSetInputMode(record.get(), LX5CPModePinyin) == LX5_OK &&
           LX5CPSetPartialSpell(record.get()) == LX5_OK &&
           LX5CPSetFullSentence(record.get()) == LX5_OK;
  }

  // One letter and the list build, timed together.
  void Press(char16_t letter) {
    auto start = std::chrono::steady_clock::now();
    (void)LX5AddExplicitSymb(symb.get(), letter, 0, 0, 255);
    (void)LX5CPBuildSelectionList(record.get(), nullptr);
    keyMicros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }

  // The list index of the first candidate among the first `limit` that starts the text at
  // `at` (and covers at least `least` characters); -1 when none.
  int Find(const std::u16string &text, size_t at, u16 limit, size_t least) {
    u16 count = 0;
    if (LX5CPGetPhraseCount(record.get(), &count) != LX5_OK) return -1;
    for (u16 i = 0; i < count && i < limit; ++i) {
      LX5CPPhrase phrase;
      if (LX5CPGetPhrase(record.get(), i, &phrase, nullptr, nullptr) != LX5_OK) return -1;
      if (phrase.length < least || at + phrase.length > text.size()) continue;
      if (std::equal(phrase.chars, phrase.chars + phrase.length, text.begin() + at)) return i;
    }
    return -1;
  }

  // Accepts candidate i as the server does; the number of characters it commits.
  size_t Accept(int index) {
    LX5STATUS status = LX5CPSelectPhrase(record.get(), (u16)index, nullptr);
    if (status != LX5_OK && status != 101) return 0;
    LX5CPPhrase phrase;
    LX5CPSpell spell;
    u8 consumed = 0;
    (void)LX5CPGetSelection(record.get(), &phrase, &spell, &consumed);
    (void)LX5CPCommitSelection(record.get());
    if (consumed != 0) (void)LX5DeleteSymbs(symb.get(), 0, consumed);
    return phrase.length;
  }
};

}  // namespace

int main(int argc, char **argv) {
  const char *path = argc > 1 ? argv[1] : KV4_CP_TYPING_SAMPLE;
  std::vector<Sentence> sentences = ReadSample(path);
  Host host;
  if (sentences.empty() || !host.Start()) {
    std::fprintf(stderr, "cp_typing_bench: no sample in %s or the engine does not start\n", path);
    return 1;
  }
  size_t han = 0, keys = 0, fallbacks = 0;
  for (const Sentence &sentence : sentences) {
    const std::u16string &text = sentence.text;
    size_t at = 0;        // first character not yet committed
    size_t syllable = 0;  // syllable of the character at `at`
    (void)LX5ClearAllSymbs(host.symb.get());
    while (at < text.size()) {
      if (!IsHan(text[at])) {  // punctuation: one key of its own
        ++at;
        ++keys;
        continue;
      }
      // Type the next syllables letter by letter until a shown candidate starts the rest.
      size_t typedSyllables = 0;
      size_t typedLetters = 0;
      int found = -1;
      size_t hanAhead = 0;
      for (size_t k = at; k < text.size() && IsHan(text[k]); ++k) ++hanAhead;
      while (found < 0 && typedSyllables < std::min(kMaxAhead, hanAhead)) {
        const std::string &letters = sentence.syllables[syllable + typedSyllables];
        host.Press((char16_t)letters[typedLetters++]);
        ++keys;
        if (typedLetters == letters.size()) {
          ++typedSyllables;
          typedLetters = 0;
        }
        size_t begun = typedSyllables + (typedLetters > 0 ? 1 : 0);
        found = host.Find(text, at, kShown, begun);
      }
      if (found < 0) {
        // Not shown: the character is taken from the whole list (paging counts one key).
        ++fallbacks;
        found = host.Find(text, at, 0xFFFF, 1);
        ++keys;
      }
      ++keys;  // the choice
      size_t committed = found >= 0 ? host.Accept(found) : 0;
      if (committed == 0) {
        // Nothing fits: skip the character as if typed some other way.
        (void)LX5ClearAllSymbs(host.symb.get());
        committed = 1;
      }
      at += committed;
      syllable += committed;
      // A choice covers every syllable begun; after a choice from the whole list the letters
      // beyond it are typed again.
      (void)LX5ClearAllSymbs(host.symb.get());
      han += committed;
    }
  }
  std::vector<double> times = host.keyMicros;
  std::sort(times.begin(), times.end());
  double total = 0;
  for (double t : times) total += t;
  std::printf("sentences %zu, Chinese characters %zu, keystrokes %zu (letters %zu)\n",
              sentences.size(), han, keys, times.size());
  std::printf("characters per keystroke %.3f; characters chosen from beyond the first %u: %zu\n",
              keys ? (double)han / (double)keys : 0.0, kShown, fallbacks);
  if (!times.empty()) {
    std::printf("key with list build: mean %.1f us, median %.1f us, worst %.1f us\n",
                total / (double)times.size(), times[times.size() / 2], times.back());
  }
  return 0;
}
