// What the accuracy benchmarks share: the English words they enter, the host's settings,
// the place of a word among the shown list words, and the options of the command line.
#ifndef KV4_BENCH_ACCURACY_H
#define KV4_BENCH_ACCURACY_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "aw/aw_state.h"
#include "aw/lx5_aw.h"
#include "aw/sellst_codes.h"
#include "bench_typing.h"
#include "core/lx5_core.h"
#include "lx5_ldb_data.h"
#include "userdata/lx5_userdata.h"

namespace kv4bench {

const u32 kEnglish = 0x109;

// Words of the English word list made only of the letters a to z, two letters or more, in
// frequency order: the `count` most frequent ones, or, with `stride` above 1, every
// stride-th one from the word of rank `skip` on (a sample spread over the ranks that the
// frequent words do not cover).
inline std::vector<std::u16string> EnglishWords(size_t count, size_t skip = 0, size_t stride = 1) {
  std::ifstream in(std::string(KV4_LDB_DIR) + "/en.tsv");
  std::vector<std::u16string> words;
  std::string line;
  size_t rank = 0;
  while (words.size() < count && std::getline(in, line)) {
    const std::string word = line.substr(0, line.find('\t'));
    if (word.size() < 2 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
      continue;
    }
    const size_t r = rank++;
    if (r < skip || (r - skip) % stride != 0) continue;
    words.emplace_back(word.begin(), word.end());
  }
  return words;
}

// The word sets of the accuracy benchmarks: "frequent" (the 1,000 most frequent words) or
// "spread" (1,000 words from rank 1,000 to 20,000, every 19th).
inline std::vector<std::u16string> WordSet(const std::string &name) {
  if (name == "spread") return EnglishWords(1000, 1000, 19);
  return EnglishWords(1000);
}

// The host's settings besides the benchmark keyboard's: list mode 1, completion from the
// first letter and an empty learned-data image, as both hosts start the engine.
inline bool StartAsHost(benchmark::State &bench, TypingHost *host, std::vector<u8> *learned) {
  if (!host->Start(bench, LX5AWLdbReadData, kEnglish)) return false;
  learned->assign(LX5AWDLMGetDataSize(), 0);
  if (LX5AWSetSelectionListMode(&host->handle, 1) != LX5_OK ||
      LX5AWSetWordCompletionPoint(&host->handle, 1) != LX5_OK ||
      LX5AWDLMInit(&host->handle, learned->data(), (u32)learned->size()) != LX5_OK) {
    bench.SkipWithError("the host settings are refused");
    return false;
  }
  return true;
}

// The list word at a position (0 the first), in its own case; empty when there is none.
inline std::u16string ListWord(LX5AWHandle *handle, u8 position) {
  LX5AWWordInfo *shown = nullptr;
  if (LX5AWSelLstGetWord(handle, &shown, position) != LX5_OK || shown == nullptr) return u"";
  return std::u16string((const char16_t *)shown->wUnits, shown->wWordLen);
}

inline std::u16string Lower(std::u16string text) {
  for (char16_t &c : text) c = LX5SymToLower(c, kEnglish);
  return text;
}

// The word's place in the active list as a person reads it (1 the first; case ignored; 0
// when it is not listed). The entry of the input as typed, which the client shows itself,
// is left out; with `typedCounts` (taps) the place is 1 when the input as typed is the word
// itself, while a trace's keys as typed mean nothing to the person.
inline u32 ListPlace(const LX5AWEngineState &state, const std::u16string &word,
                     bool typedCounts) {
  const SelLstHeader *header = state.pActiveHeader;
  u32 place = 0;
  for (u32 p = 0; p < header->dwCount; ++p) {
    const SelLstWord &entry = header->pEntries[header->pOrder[p]];
    const std::u16string text =
        Lower(std::u16string((const char16_t *)entry.info.wUnits, entry.info.wWordLen));
    if (_LX5AWSourceBase(entry.bSourceCode) == LX5AWSrcExact ||
        (entry.bSourceCode & LX5AWSourceExactFlag)) {
      if (typedCounts && text == word) return 1;
      continue;
    }
    ++place;
    if (text == word) return place;
  }
  return 0;
}

inline std::string Narrow(const std::u16string &word) {
  std::string text;
  for (char16_t c : word) text += c < 0x80 ? (char)c : '?';
  return text;
}

// The first `n` list words, blank-separated, for the report of a miss.
inline std::string ListText(LX5AWHandle *handle, u8 count, u8 n) {
  std::string text;
  for (u8 p = 0; p < count && p < n; ++p) {
    if (!text.empty()) text += ' ';
    text += Narrow(ListWord(handle, p));
  }
  return text;
}

// The value of `--name=value` among the arguments, taken out of them so that the benchmark
// library does not see it; `fallback` when it is not given.
inline std::string TakeOption(int *argc, char **argv, const char *name, const char *fallback) {
  const std::string prefix = std::string("--") + name + "=";
  std::string value = fallback;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
      value = argv[i] + prefix.size();
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return value;
}

// The options of the accuracy benchmarks: --noise=a,b,c (the noise levels in key widths),
// --words=frequent or spread (WordSet) and --misses=N (misses printed per run, none by
// default).
struct AccuracyOptions {
  std::vector<double> levels;
  std::vector<std::u16string> words;
  int misses = 0;
};

inline AccuracyOptions TakeAccuracyOptions(int *argc, char **argv, const char *levels) {
  AccuracyOptions options;
  const std::string text = TakeOption(argc, argv, "noise", levels);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) options.levels.push_back(std::strtod(text.substr(at, end - at).c_str(), nullptr));
    at = end + 1;
  }
  options.words = WordSet(TakeOption(argc, argv, "words", "frequent"));
  options.misses = std::atoi(TakeOption(argc, argv, "misses", "0").c_str());
  return options;
}

// The tally of one run: places (top1 and top3, the share of words listed first or among
// the first three) and the wall and processor time of each word's entry with its builds.
struct Tally {
  size_t top1 = 0, top3 = 0, tried = 0;
  std::vector<double> micros;
  double cpuMicros = 0.0;

  void Add(u32 place) {
    ++tried;
    if (place == 1) ++top1;
    if (place >= 1 && place <= 3) ++top3;
  }

  // Runs `work` and keeps its wall and processor time.
  template <typename Work>
  void Time(Work work) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    work();
    cpuMicros += (double)(std::clock() - cpuStart) * 1e6 / CLOCKS_PER_SEC;
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }

  // noise, top1, top3; median_us and worst_us of the timed work, cpu_us its mean
  // processor time.
  void Report(benchmark::State &bench, double noise) {
    std::sort(micros.begin(), micros.end());
    bench.counters["noise"] = noise;
    bench.counters["top1"] = Share(top1);
    bench.counters["top3"] = Share(top3);
    bench.counters["median_us"] = micros.empty() ? 0.0 : micros[micros.size() / 2];
    bench.counters["worst_us"] = micros.empty() ? 0.0 : micros.back();
    bench.counters["cpu_us"] = micros.empty() ? 0.0 : cpuMicros / (double)micros.size();
  }

  double Share(size_t n) const { return tried == 0 ? 0.0 : (double)n / (double)tried; }
};

// Runs the benchmarks registered, with the library's own options.
inline int RunBenchmarks(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace kv4bench

#endif
