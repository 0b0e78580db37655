// Typing words key by key with a list build after every key: the host records of one
// alphabetic engine on the benchmark keyboard, and the timed loop with its per-key counters.
#ifndef KV4_BENCH_TYPING_H
#define KV4_BENCH_TYPING_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aw/lx5_aw.h"
#include "bench_keyboard.h"
#include "ldb/lx5_ldb.h"

namespace kv4bench {

struct TypingHost {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();

  bool Start(benchmark::State &bench, LX5AWLdbReadCallback databases, u32 language) {
    if (LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0) != LX5_OK ||
        LX5AWLdbInit(&handle, databases) != LX5_OK ||
        LX5AWLdbSetLanguage(&handle, language, 0) != LX5_OK ||
        LX5KDB_Init(kdb.get(), symb.get(), kKeyboardNumber, 0, 0, 0, LoadQwerty, nullptr,
                    nullptr) != 0 ||
        LX5KDB_SetRegionalMode(kdb.get()) != 0) {
      bench.SkipWithError("the engine or the keyboard does not start");
      return false;
    }
    return true;
  }

  // The key of the character, then the list build; false when either fails.
  bool Press(char16_t c) {
    u16 functionKey = 0;
    if (LX5KDB_ProcessKeyBySymbol(kdb.get(), c, 0, 255, &functionKey, 0) != 0) return false;
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    LX5STATUS s = LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb);
    benchmark::DoNotOptimize(count);
    return s == LX5_OK || s == LX5_ERR_NO_MORE_ENTRIES;
  }
};

// One iteration types one word (the words in turn) from an empty input, a build after every
// key. per_key is the mean time of a key press with its build; median_us and worst_us are
// taken over every key press of the run. The host gives symb (its symbol buffer) and Press.
template <typename Host>
void TypeWords(benchmark::State &bench, Host &host, const std::vector<std::u16string> &words) {
  std::vector<double> keyTimes;
  size_t i = 0;
  uint64_t keys = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    LX5ClearAllSymbs(host.symb.get());
    bench.ResumeTiming();
    for (char16_t c : words[i]) {
      const auto start = std::chrono::steady_clock::now();
      if (!host.Press(c)) {
        bench.SkipWithError("a key press or a build fails");
        return;
      }
      const auto end = std::chrono::steady_clock::now();
      keyTimes.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      ++keys;
    }
    if (++i == words.size()) i = 0;
  }
  std::sort(keyTimes.begin(), keyTimes.end());
  bench.counters["per_key"] =
      benchmark::Counter((double)keys, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench.counters["median_us"] = keyTimes.empty() ? 0.0 : keyTimes[keyTimes.size() / 2];
  bench.counters["worst_us"] = keyTimes.empty() ? 0.0 : keyTimes.back();
}

}  // namespace kv4bench

#endif
