// Typing a text word by word on the QWERTY page with a built-in database, the list built
// after every key and a word chosen once it is among the first three shown; prints the
// keystroke savings and the thread CPU and wall time of a key press with its list build, by
// input length too, and can write every list built; with a pause before each key, the time
// a key takes when the machine's other work has run in between, as between a person's keys.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "aw/lx5_aw.h"
#include "bench_keyboard.h"
#include "host_settings.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"
#include "userdata/dlm_image.h"
#include "userdata/dlm_source.h"
#include "userdata/dlm_store.h"
#include "userdata/lx5_userdata.h"
#include "userdata/ud_internal.h"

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

// The image that "--database" names, read from its file and served for the language's
// number instead of the built-in one (a database being tried without rebuilding).
std::vector<u8> gDatabaseFile;

LX5STATUS ReadDatabaseFile(LX5AWHandle *handle, const void **data, u32 *size) {
  if (handle == nullptr || data == nullptr || size == nullptr) return LX5_ERR_NULL;
  *data = gDatabaseFile.data();
  *size = (u32)gDatabaseFile.size();
  return LX5_OK;
}

struct Host {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();
  std::vector<u8> learned;
  u32 language = 0;

  // `learned` may already hold an image that an earlier pass wrote: it is attached as it is.
  bool Start(u32 id, bool withModel, bool withSubstitutions, bool niceLatency, u32 searchFilter,
             bool fastAdaptation) {
    language = 0x100 | id;
    learned.resize(LX5AWDLMGetDataSize());
    return LX5AWSysInit(&handle, state.get(), symb.get(), 1, kListSize, 0) == LX5_OK &&
           LX5AWSetSelectionListMode(&handle, 1) == LX5_OK &&
           LX5AWSetWordCompletionPoint(&handle, 1) == LX5_OK &&
           LX5AWLdbInit(&handle, gDatabaseFile.empty() ? LX5AWLdbReadData : ReadDatabaseFile) ==
               LX5_OK &&
           LX5AWLdbSetLanguage(&handle, language, 0) == LX5_OK &&
           (withModel || LX5AWClearContextBasedPrediction(&handle) == LX5_OK) &&
           LX5AWSetSpellCorrectionSearchFilter(&handle, searchFilter) == LX5_OK &&
           (!niceLatency || LX5AWSetNiceLatency(&handle) == LX5_OK) &&
           (!fastAdaptation || LX5AWSetFastAdaptation(&handle) == LX5_OK) &&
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
    return Shown(word);
  }

  // Builds the list (with nothing typed, the predicted next words) and answers the list
  // position of the word among the first shown choices, 0 when it is not; with nothing typed
  // the list's first word is shown too and counts as position 0 + 1.
  u8 Shown(const std::u16string &word) {
    const u8 first = symb->symbCount == 0 ? 0 : 1;
    u8 count = 0;
    u8 defaultIndex = 0;
    u16 gdb = 0;
    if (LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb) != LX5_OK) return 0;
    for (u8 p = first; p < count && p < first + kShownChoices; ++p) {
      LX5AWWordInfo *shown = nullptr;
      if (LX5AWSelLstGetWord(&handle, &shown, p) != LX5_OK) return 0;
      if (shown->wWordLen != word.size()) continue;
      bool same = true;
      for (size_t i = 0; same && i < word.size(); ++i) {
        same = LX5SymToLower(shown->wUnits[i], language) == word[i];
      }
      if (same) return (u8)(p + 1 - first);
    }
    return 0;
  }

  // Chosen is the list position + 1 - first (0: typed out); the text before the word is
  // given with a word typed out, as a host gives the text before the cursor.
  void Finish(const std::u16string &before, const std::u16string &word, u8 chosen) {
    if (chosen != 0) {
      (void)LX5AWSelLstSelWord(&handle, (u8)(chosen - 1 + (symb->symbCount == 0 ? 0 : 1)), 1);
    } else {
      const std::u16string text = before + word + u" ";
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

// The processor time of this thread, so that other work on a shared machine does not count.
double ThreadMicros() {
  timespec t = {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

double WallMicros() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void AppendUtf8(std::string &out, const u16 *units, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    const u32 c = units[i];
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
}

// Every entry of the list just built, in list order, with the fields that place it: two
// runs that write the same lines built the same lists.
void DumpList(std::FILE *dump, const Host &host, const std::u16string &typed) {
  const LX5AWEngineState &state = *host.state;
  const SelLstHeader &header = *state.pActiveHeader;
  std::string line = "input ";
  AppendUtf8(line, (const u16 *)typed.data(), (u32)typed.size());
  char buffer[256];
  std::snprintf(buffer, sizeof(buffer), " count %u default %u\n", (unsigned)header.dwCount,
                (unsigned)state.dwDefaultIndex);
  line += buffer;
  for (u32 p = 0; p < header.dwCount; ++p) {
    const SelLstWord &e = header.pEntries[header.pOrder[p]];
    const LX5AWWordInfo &w = e.info;
    line += "  ";
    AppendUtf8(line, w.wUnits, std::min<u32>(w.wWordLen, LX5AWWordCapacity));
    if (w.wSubstitutionLen != 0) {
      line += " =";
      AppendUtf8(line, w.wSubstitutionUnits, std::min<u32>(w.wSubstitutionLen, LX5AWWordCapacity));
    }
    std::snprintf(buffer, sizeof(buffer),
                  " src %u/%u lang %u/%u completion %u edits %u/%u ldb %u class %u rank %d"
                  " score %a base %a match %a lm %u\n",
                  (unsigned)w.bPublicSource, (unsigned)e.bSourceCode, (unsigned)w.bWordLanguage,
                  (unsigned)e.bLanguageSlot, (unsigned)w.wCompletionLen, (unsigned)e.bEditCount,
                  (unsigned)e.bFreeMatchCount, (unsigned)e.dwLdbWordNumber,
                  (unsigned)e.bRankClass, (int)e.iRankCounter, (double)e.fScore,
                  (double)e.fBaseScore, (double)e.fMatchScore, (unsigned)e.bLMOrder);
    line += buffer;
  }
  std::fputs(line.c_str(), dump);
}

// What the learned data holds for the word about to be typed, after the list built with
// nothing typed: its n-gram order and score after the context (0 when no n-gram holds it)
// and its class, or "none" when the word is not learned in this spelling.
void DumpLearned(std::FILE *dump, Host &host, const std::u16string &word) {
  f32 score = 0.0f;
  u8 order = 0;
  _LX5AWDLMGetContextScore(&host.handle, (const u16 *)word.data(), (u16)word.size(), &score,
                           &order, 0);
  std::string line = "learned ";
  AppendUtf8(line, (const u16 *)word.data(), (u32)word.size());
  u16 slot = 0xFFFF;
  for (u16 language : {(u16)host.language, (u16)0xFFFF}) {
    if (slot == 0xFFFF) {
      slot = _LX5AWDLMFindWordSlot(&host.handle, (const u16 *)word.data(), (u16)word.size(), 0,
                                   language, 1);
    }
  }
  const u16 position = slot == 0xFFFF ? 0xFFFF : _LX5AWDLMSlotPosition(host.learned.data(), slot);
  char buffer[128];
  if (position == 0xFFFF) {
    std::snprintf(buffer, sizeof(buffer), " order %u score %a class none\n", (unsigned)order,
                  (double)score);
  } else {
    std::snprintf(buffer, sizeof(buffer), " order %u score %a class %d\n", (unsigned)order,
                  (double)score, (int)_LX5AWDLMWordClassAt(host.learned.data(), position));
  }
  line += buffer;
  std::fputs(line.c_str(), dump);
}

struct Options {
  bool withModel = true;
  bool withSubstitutions = true;
  bool fullOffer = false;
  bool niceLatency = false;
  u32 searchFilter = kHostSearchFilter;
  bool fastAdaptation = kHostFastAdaptation;
  bool nextWord = false;
  u32 passes = 1;
  u32 pauseMillis = 0;
  std::FILE *dump = nullptr;
};

// One key press with its list build: its input length and its time.
struct KeyTime {
  size_t length;
  double cpuMicros;
  double wallMicros;
};

struct Run {
  size_t words = 0;
  unsigned long long characters = 0;
  unsigned long long keystrokes = 0;
  u32 chosenWords = 0;
  u32 predictedWords = 0;  // chosen with nothing typed
  std::vector<KeyTime> keys;

  double Savings() const {
    return characters == 0 ? 0.0 : 100.0 * (1.0 - (double)keystrokes / (double)characters);
  }
};

struct Figures {
  double median, p99, worst;
};

Figures FiguresOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {Percentile(times, 0.5), Percentile(times, 0.99), times.empty() ? 0.0 : times.back()};
}

std::vector<double> Times(const std::vector<KeyTime> &keys, bool cpu, size_t fromLength = 0,
                          size_t toLength = ~(size_t)0) {
  std::vector<double> times;
  for (const KeyTime &k : keys) {
    if (k.length >= fromLength && k.length <= toLength) {
      times.push_back(cpu ? k.cpuMicros : k.wallMicros);
    }
  }
  return times;
}

// Types the text; false when the engine, the database or the keyboard does not start.
// `learned` is the learned-data image: empty for a fresh one, else what an earlier pass left.
bool Type(const Language &language, const std::string &bytes, const Options &options, Run *run,
          std::vector<u8> *learned) {
  Host host;
  host.learned = *learned;
  if (!host.Start(language.id, options.withModel, options.withSubstitutions, options.niceLatency,
                  options.searchFilter, options.fastAdaptation)) {
    return false;
  }
  host.state->bNoEarlyRefusal = options.fullOffer ? 1 : 0;
  if (options.dump != nullptr) {
    // The learned contexts that readiness and the mixing weights count, as the pass starts.
    std::fprintf(options.dump, "language %s learned contexts %u\n", language.code,
                 (unsigned)_LX5AWDLMCountContexts(&host.handle));
  }

  const std::u16string text = Utf16(bytes);
  const std::vector<TextWord> words = Words(text, host.language);
  run->words = words.size();
  for (const TextWord &textWord : words) {
    const std::u16string &word = textWord.units;
    // As a host does, the engine is given the text before the cursor as its context.
    (void)LX5AWFillContextBuffer(&host.handle, (const u16 *)text.data(), (u32)textWord.start);
    run->characters += word.size() + 1;  // the word and its space
    u8 chosen = 0;
    if (options.nextWord) {
      (void)LX5ClearAllSymbs(host.symb.get());
      chosen = host.Shown(word);
      if (options.dump != nullptr) {
        DumpList(options.dump, host, u"");
        DumpLearned(options.dump, host, text.substr(textWord.start, word.size()));
      }
      if (chosen != 0) ++run->predictedWords;
    }
    for (size_t i = 0; i < word.size() && chosen == 0; ++i) {
      // Outside the timed part: what the engine touches may have left the caches by then.
      if (options.pauseMillis != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMillis));
      }
      const double cpuStart = ThreadMicros();
      const double wallStart = WallMicros();
      chosen = host.Press(word[i], word);
      const double wallEnd = WallMicros();
      const double cpuEnd = ThreadMicros();
      run->keys.push_back({i + 1, cpuEnd - cpuStart, wallEnd - wallStart});
      ++run->keystrokes;
      if (options.dump != nullptr) DumpList(options.dump, host, word.substr(0, i + 1));
    }
    run->keystrokes += 1;  // the choice, or the space after a word typed out
    if (chosen != 0) ++run->chosenWords;
    host.Finish(text.substr(0, textWord.start), word, chosen);
  }
  *learned = host.learned;
  return true;
}

void PrintRun(const Language &language, const Options &options, const Run &run) {
  std::printf("language %s%s, %zu words, %llu characters with spaces, %u words chosen\n",
              language.code, options.withModel ? "" : " without the language model", run.words,
              run.characters, run.chosenWords);
  std::printf("keystrokes %llu, keystroke savings %.1f%%\n", run.keystrokes, run.Savings());
  if (options.nextWord) std::printf("words chosen with nothing typed %u\n", run.predictedWords);
  const Figures cpu = FiguresOf(Times(run.keys, true));
  const Figures wall = FiguresOf(Times(run.keys, false));
  std::printf("key press with list build (%zu presses), thread CPU: median %.0f us, 99th"
              " percentile %.0f us, worst %.0f us\n",
              run.keys.size(), cpu.median, cpu.p99, cpu.worst);
  std::printf("  wall: median %.0f us, 99th percentile %.0f us, worst %.0f us\n", wall.median,
              wall.p99, wall.worst);
  std::printf("by letters typed   presses  CPU median    CPU p99  wall median\n");
  const size_t kLastRow = 12;  // the last row takes every longer input too
  for (size_t length = 1; length <= kLastRow; ++length) {
    const size_t to = length == kLastRow ? ~(size_t)0 : length;
    const Figures c = FiguresOf(Times(run.keys, true, length, to));
    const std::vector<double> w = Times(run.keys, false, length, to);
    if (w.empty()) continue;
    std::printf("  %2zu%s %21zu %8.0f us %8.0f us %9.0f us\n", length,
                length == kLastRow ? "+" : " ", w.size(), c.median, c.p99, FiguresOf(w).median);
  }
}

}  // namespace

int main(int argc, char **argv) {
  // "--without-model" turns the context-based prediction off: the word counts alone rank.
  // "full": every database match offered to the list in full, none refused before.
  // "--without-substitutions" leaves the database's auto-substitutions off.
  // "--nice-latency": the engine's low-latency setting on.
  // "--search-filter N": the correction search filter N instead of the hosts' one.
  // "--without-fast-adaptation": learned trigram scores diluted as without the hosts' setting.
  // "--dump FILE": every list written to FILE after its key press, for comparing builds.
  // "--next-word": a word is also chosen from the list built before its first key.
  // "--passes N": the text typed N times on the same learned data, figures for each pass.
  // "--pause N": N milliseconds of sleep before each key, as between a person's keys.
  // "--database <file.ldb>": that image instead of the language's built-in one.
  // "all" in place of the language: each language types its own sample, one line each.
  // "held-back" in place of the text: the language's development text, running text the
  // build never counted.
  Options options;
  std::vector<std::string> args;
  const char *dumpPath = nullptr;
  std::string database;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--without-model") == 0) {
      options.withModel = false;
    } else if (std::strcmp(argv[i], "--without-substitutions") == 0) {
      options.withSubstitutions = false;
    } else if (std::strcmp(argv[i], "full") == 0) {
      options.fullOffer = true;
    } else if (std::strcmp(argv[i], "--nice-latency") == 0) {
      options.niceLatency = true;
    } else if (std::strcmp(argv[i], "--search-filter") == 0 && i + 1 < argc) {
      options.searchFilter = (u32)std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--without-fast-adaptation") == 0) {
      options.fastAdaptation = false;
    } else if (std::strcmp(argv[i], "--database") == 0 && i + 1 < argc) {
      database = argv[++i];
    } else if (std::strcmp(argv[i], "--next-word") == 0) {
      options.nextWord = true;
    } else if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
      options.passes = (u32)std::strtoul(argv[++i], nullptr, 10);
      if (options.passes == 0) options.passes = 1;
    } else if (std::strcmp(argv[i], "--pause") == 0 && i + 1 < argc) {
      options.pauseMillis = (u32)std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
      dumpPath = argv[++i];
    } else {
      args.push_back(argv[i]);
    }
  }
  const std::string code = args.size() > 0 ? args[0] : "en";
  const bool every = code == "all";
  std::vector<Language> languages;
  for (const Language &l : kLanguages) {
    if (every || code == l.code) languages.push_back(l);
  }
  const std::string enSample = KV4_TYPING_SAMPLE;
  const std::string sampleFolder = enSample.substr(0, enSample.rfind('/') + 1);
  const bool heldBack = args.size() > 1 && args[1] == "held-back";
  if (languages.empty() || (every && args.size() > 1 && !heldBack) ||
      (every && !database.empty())) {
    std::fprintf(stderr,
                 "usage: typing_bench [--without-model] [--without-substitutions]"
                 " [--nice-latency] [--search-filter N] [--without-fast-adaptation]"
                 " [--next-word] [--passes N] [--pause N] [--dump FILE]"
                 " [--database <file.ldb>]"
                 " [language code | all] [UTF-8 text file | held-back] [full]\n");
    return 2;
  }
  if (!database.empty()) {
    std::ifstream image(database, std::ios::binary);
    gDatabaseFile.assign(std::istreambuf_iterator<char>(image), std::istreambuf_iterator<char>());
    if (gDatabaseFile.empty()) {
      std::fprintf(stderr, "cannot read the database %s\n", database.c_str());
      return 2;
    }
  }
  if (dumpPath != nullptr) {
    options.dump = std::fopen(dumpPath, "w");
    if (options.dump == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", dumpPath);
      return 2;
    }
  }
  if (every) {
    std::printf("lang  savings  presses  CPU median  CPU p99  CPU worst  wall median\n");
  }
  int result = 0;
  for (const Language &language : languages) {
    const std::string path =
        heldBack ? std::string(KV4_LDB_DIR) + "/" + language.code + ".held-back.txt"
        : args.size() > 1
            ? args[1]
            : sampleFolder + "typing_sample_" + std::string(language.code) + ".txt";
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      result = 2;
      break;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<u8> learned;
    for (u32 pass = 1; pass <= options.passes && result == 0; ++pass) {
      if (options.dump != nullptr && options.passes > 1) {
        std::fprintf(options.dump, "pass %u\n", (unsigned)pass);
      }
      Run run;
      if (!Type(language, bytes, options, &run, &learned)) {
        std::fprintf(stderr, "the engine, the database or the keyboard does not start\n");
        result = 1;
        break;
      }
      if (!every) {
        if (options.passes > 1) std::printf("pass %u: ", (unsigned)pass);
        PrintRun(language, options, run);
        continue;
      }
      const Figures cpu = FiguresOf(Times(run.keys, true));
      const Figures wall = FiguresOf(Times(run.keys, false));
      std::printf("%-4s %7.1f%% %8zu %8.0f us %6.0f us %7.0f us %8.0f us\n", language.code,
                  run.Savings(), run.keys.size(), cpu.median, cpu.p99, cpu.worst, wall.median);
      std::fflush(stdout);
    }
    if (result != 0) break;
  }
  if (options.dump != nullptr) std::fclose(options.dump);
  return result;
}
