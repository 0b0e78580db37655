// Typing simplified Chinese texts in full pinyin on the built-in database 225: each text's
// clauses letter by letter with a list build after each key, the first shown candidate that
// starts the rest chosen (as the server accepts it), then each word and each short clause
// typed alone; prints characters per keystroke, word and clause accuracy and key times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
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
// The words whose accuracy is counted, in characters.
const size_t kShortestWord = 2, kLongestWord = 4;
// The pinyin keys the segmentation reads at most; a clause typed whole must fit.
const size_t kMaxKeys = 32;

struct Sentence {
  std::u16string text;
  std::vector<std::string> syllables;  // one per Chinese character
  std::vector<size_t> words;           // characters of each word, in order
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

// Lines "text<TAB>pinyin": the pinyin of the text's Chinese characters in order, a word's
// syllables joined by "'" and the words separated by spaces; "#" begins a comment. A line
// whose syllables do not match its characters is left out.
std::vector<Sentence> ReadText(const char *path, size_t *skipped) {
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
    std::string word;
    while (words >> word) {
      size_t before = sentence.syllables.size();
      std::istringstream syllables(word);
      std::string syllable;
      while (std::getline(syllables, syllable, '\'')) {
        if (!syllable.empty()) sentence.syllables.push_back(syllable);
      }
      sentence.words.push_back(sentence.syllables.size() - before);
    }
    size_t han = (size_t)std::count_if(sentence.text.begin(), sentence.text.end(), IsHan);
    if (han == 0 || han != sentence.syllables.size()) {
      ++*skipped;
      continue;
    }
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

  // Nothing typed and nothing committed before.
  void Clear() {
    (void)LX5ClearAllSymbs(symb.get());
    (void)LX5CPSetContext(record.get(), nullptr, 0);
  }

  // One letter and the list build, timed together. A letter after which the input reads as
  // nothing is taken back, as the server does; false then.
  bool Press(char16_t letter) {
    auto start = std::chrono::steady_clock::now();
    (void)LX5AddExplicitSymb(symb.get(), letter, 0, 0, 255);
    LX5STATUS built = LX5CPBuildSelectionList(record.get(), nullptr);
    if (built == LX5_ERR_INPUT_INVALID) {
      (void)LX5ClearOneSymb(symb.get());
      (void)LX5CPBuildSelectionList(record.get(), nullptr);
    }
    keyMicros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    return built != LX5_ERR_INPUT_INVALID;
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

  // Types the letters of the syllables [first, end) on an empty input; false when a letter
  // is refused.
  bool TypeAlone(const std::vector<std::string> &syllables, size_t first, size_t end) {
    Clear();
    for (size_t s = first; s < end; ++s) {
      for (char letter : syllables[s]) {
        if (!Press((char16_t)letter)) return false;
      }
    }
    return true;
  }
};

struct Figures {
  size_t han = 0, keys = 0, fallbacks = 0;
  size_t words = 0, wordsFirst = 0, wordsShown = 0;
  size_t clauses = 0, clausesFirst = 0;
};

// The text typed clause by clause as a user would, choosing as early as the list allows.
void TypeClauses(Host &host, const std::vector<Sentence> &sentences, Figures *f) {
  for (const Sentence &sentence : sentences) {
    const std::u16string &text = sentence.text;
    size_t at = 0;        // first character not yet committed
    size_t syllable = 0;  // syllable of the character at `at`
    host.Clear();
    while (at < text.size()) {
      if (!IsHan(text[at])) {  // punctuation: one key of its own
        ++at;
        ++f->keys;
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
        if (!host.Press((char16_t)letters[typedLetters])) break;
        ++typedLetters;
        ++f->keys;
        if (typedLetters == letters.size()) {
          ++typedSyllables;
          typedLetters = 0;
        }
        size_t begun = typedSyllables + (typedLetters > 0 ? 1 : 0);
        found = host.Find(text, at, kShown, begun);
      }
      if (found < 0) {
        // Not shown: the character is taken from the whole list (paging counts one key).
        ++f->fallbacks;
        found = host.Find(text, at, 0xFFFF, 1);
        ++f->keys;
      }
      ++f->keys;  // the choice
      size_t committed = found >= 0 ? host.Accept(found) : 0;
      if (committed == 0) committed = 1;  // nothing fits: typed some other way
      at += committed;
      syllable += committed;
      // A choice covers every syllable begun; after a choice from the whole list the letters
      // beyond it are typed again.
      (void)LX5ClearAllSymbs(host.symb.get());
      f->han += committed;
    }
  }
}

// Each word of 2 to 4 characters, and each clause that fits the input, typed alone in full:
// is it the first candidate, or among those shown?
void TypeWordsAndClauses(Host &host, const std::vector<Sentence> &sentences, Figures *f) {
  for (const Sentence &sentence : sentences) {
    std::u16string han;
    for (char16_t c : sentence.text) {
      if (IsHan(c)) han += c;
    }
    size_t at = 0;
    for (size_t length : sentence.words) {
      if (length >= kShortestWord && length <= kLongestWord) {
        ++f->words;
        std::u16string word = han.substr(at, length);
        if (host.TypeAlone(sentence.syllables, at, at + length)) {
          int found = host.Find(word, 0, kShown, length);
          f->wordsFirst += found == 0;
          f->wordsShown += found >= 0;
        }
      }
      at += length;
    }
    // A clause: a run of Chinese characters between punctuation.
    size_t syllable = 0;
    for (size_t i = 0; i < sentence.text.size();) {
      if (!IsHan(sentence.text[i])) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < sentence.text.size() && IsHan(sentence.text[end])) ++end;
      size_t letters = 0;
      for (size_t s = syllable; s < syllable + (end - i); ++s) {
        letters += sentence.syllables[s].size();
      }
      if (end - i >= 2 && letters <= kMaxKeys) {
        ++f->clauses;
        if (host.TypeAlone(sentence.syllables, syllable, syllable + (end - i))) {
          f->clausesFirst += host.Find(sentence.text.substr(i, end - i), 0, 1, end - i) == 0;
        }
      }
      syllable += end - i;
      i = end;
    }
  }
}

double Percent(size_t part, size_t whole) {
  return whole ? 100.0 * (double)part / (double)whole : 0.0;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<const char *> paths;
  for (int i = 1; i < argc; ++i) paths.push_back(argv[i]);
  if (paths.empty()) paths = {KV4_CP_TYPING_SAMPLE, KV4_CP_HELD_BACK_TEXT};
  Host host;
  if (!host.Start()) {
    std::fprintf(stderr, "cp_typing_bench: the engine does not start on database 225\n");
    return 1;
  }
  for (const char *path : paths) {
    size_t skipped = 0;
    std::vector<Sentence> sentences = ReadText(path, &skipped);
    if (sentences.empty()) {
      std::fprintf(stderr, "cp_typing_bench: no text in %s\n", path);
      return 1;
    }
    host.keyMicros.clear();
    Figures f;
    std::clock_t cpuStart = std::clock();
    auto wallStart = std::chrono::steady_clock::now();
    TypeClauses(host, sentences, &f);
    std::vector<double> times = host.keyMicros;
    TypeWordsAndClauses(host, sentences, &f);
    double cpu = (double)(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    std::printf("%s\n", path);
    std::printf("  sentences %zu (%zu left out), Chinese characters %zu, keystrokes %zu\n",
                sentences.size(), skipped, f.han, f.keys);
    std::printf("  characters per keystroke %.3f; characters chosen from beyond the first %u: %zu\n",
                f.keys ? (double)f.han / (double)f.keys : 0.0, kShown, f.fallbacks);
    std::printf("  words of %zu-%zu characters %zu: first %.1f%%, among the first %u %.1f%%\n",
                kShortestWord, kLongestWord, f.words, Percent(f.wordsFirst, f.words), kShown,
                Percent(f.wordsShown, f.words));
    std::printf("  clauses of 2 characters and at most %zu letters %zu: whole clause first %.1f%%\n",
                kMaxKeys, f.clauses, Percent(f.clausesFirst, f.clauses));
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
      double total = 0;
      for (double t : times) total += t;
      std::printf("  key with list build (wall): mean %.1f us, median %.1f us, 99th %.1f us, "
                  "worst %.1f us\n",
                  total / (double)times.size(), times[times.size() / 2],
                  times[times.size() * 99 / 100], times.back());
    }
    std::printf("  whole run: cpu %.2f s, wall %.2f s\n", cpu, wall);
  }
  return 0;
}
