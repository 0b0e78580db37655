// Gesture typing on the built-in English database: synthetic finger traces through the key
// centres of the 1,000 most frequent English words of two letters or more, each entered
// through the trace input and built into a list that the trace matcher rescores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "aw/aw_state.h"
#include "aw/sellst_codes.h"
#include "bench_typing.h"
#include "core/lx5_core.h"
#include "lx5_ldb_data.h"
#include "support/gesture_path.h"
#include "trace/lx5_trace_int.h"

namespace {

const u32 kEnglish = 0x109;
const size_t kWords = 1000;
const float kJitter = 6.0f;  // a fifth of the 30-unit key width
const unsigned kSeed = 4141;

// The most frequent words of the English word list made only of the letters a to z.
std::vector<std::u16string> FrequentWords(size_t n) {
  std::ifstream in(std::string(KV4_LDB_DIR) + "/en.tsv");
  std::vector<std::u16string> words;
  std::string line;
  while (words.size() < n && std::getline(in, line)) {
    const std::string word = line.substr(0, line.find('\t'));
    if (word.size() < 2 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
      continue;
    }
    words.emplace_back(word.begin(), word.end());
  }
  return words;
}

struct GestureHost : kv4bench::TypingHost {
  // The trace entered and built into a list; the word's place in the list (1 the first),
  // the exact input left out, 0 when it is not listed.
  u32 Gesture(const std::vector<LX5KDBTraceSample> &samples, const std::vector<i32> &times,
              const std::u16string &word, double *micros) {
    LX5ClearAllSymbs(symb.get());
    const auto start = std::chrono::steady_clock::now();
    u16 functionKey = 0;
    LX5KDB_ProcessTrace(kdb.get(), samples.data(), (u32)samples.size(), times.data(), 255,
                        &functionKey);
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb);
    benchmark::DoNotOptimize(count);
    *micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const SelLstHeader *header = state->pActiveHeader;
    u32 place = 0;
    for (u32 p = 0; p < header->dwCount; ++p) {
      const SelLstWord &entry = header->pEntries[header->pOrder[p]];
      if (_LX5AWSourceBase(entry.bSourceCode) == LX5AWSrcExact ||
          (entry.bSourceCode & LX5AWSourceExactFlag)) {
        continue;
      }
      ++place;
      std::u16string text((const char16_t *)entry.info.wUnits, entry.info.wWordLen);
      for (char16_t &c : text) c = LX5SymToLower(c, kEnglish);
      if (text == word) return place;
    }
    return 0;
  }

  // The rescoring of the list just built, run once more on its own.
  double RescoreAgain() {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(_LX5AWTraceRescoreSelLst(&handle));
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
  }
};

// One iteration gestures every word once. top1 and top3: the share of words listed first or
// among the first three; median_us and worst_us: the time of a gesture (trace input, list
// build and rescoring); rescore_median_us and rescore_worst_us: the rescoring of the built
// list alone, run once more. Argument: 1 with the trace matcher's rescoring, 0 without it
// (SPM scoring off), for comparison.
void BM_GestureTyping(benchmark::State &bench) {
  GestureHost host;
  if (!host.Start(bench, LX5AWLdbReadData, kEnglish)) return;
  const bool rescoring = bench.range(0) != 0;
  if (!rescoring) LX5AWClearSpmScoring(&host.handle);
  const std::vector<std::u16string> words = FrequentWords(kWords);
  if (words.size() < kWords) {
    bench.SkipWithError("the English word list is not there");
    return;
  }
  std::vector<double> times, rescores;
  size_t top1 = 0, top3 = 0, tried = 0;
  for (auto _ : bench) {
    unsigned seed = kSeed;
    for (const std::u16string &word : words) {
      kv4gesture::Gesture gesture;
      if (!gesture.Word(host.symb->published.page, word)) continue;
      gesture.Jitter(kJitter, seed++);
      std::vector<LX5KDBTraceSample> samples;
      std::vector<i32> stamps;
      gesture.Screen(&samples, &stamps);
      double micros = 0.0;
      const u32 position = host.Gesture(samples, stamps, word, &micros);
      times.push_back(micros);
      if (rescoring) rescores.push_back(host.RescoreAgain());
      ++tried;
      if (position == 1) ++top1;
      if (position >= 1 && position <= 3) ++top3;
    }
  }
  std::sort(times.begin(), times.end());
  bench.counters["top1"] = tried == 0 ? 0.0 : (double)top1 / (double)tried;
  bench.counters["top3"] = tried == 0 ? 0.0 : (double)top3 / (double)tried;
  bench.counters["median_us"] = times.empty() ? 0.0 : times[times.size() / 2];
  bench.counters["worst_us"] = times.empty() ? 0.0 : times.back();
  std::sort(rescores.begin(), rescores.end());
  bench.counters["rescore_median_us"] = rescores.empty() ? 0.0 : rescores[rescores.size() / 2];
  bench.counters["rescore_worst_us"] = rescores.empty() ? 0.0 : rescores.back();
}
BENCHMARK(BM_GestureTyping)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
