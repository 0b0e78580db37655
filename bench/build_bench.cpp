// Cost of a key press with its list build on the built-in databases: words typed key by key
// on the QWERTY page, the list built after every key as a host builds it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "aw/lx5_aw.h"
#include "bench_keyboard.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"

namespace {

const u32 kEnglish = 0x109;
const u32 kGerman = 0x107;  // one of the databases of 150,000 words

const char16_t *const kTypedWords[] = {u"hello", u"world", u"thing", u"house", u"about",
                                        u"pepol", u"whirh", u"grwat", u"because", u"people"};

struct Host {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();

  bool Start(benchmark::State &bench, u32 language) {
    if (LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0) != LX5_OK ||
        LX5AWLdbInit(&handle, LX5AWLdbReadData) != LX5_OK ||
        LX5AWLdbSetLanguage(&handle, language, 0) != LX5_OK ||
        LX5KDB_Init(kdb.get(), symb.get(), kv4bench::kKeyboardNumber, 0, 0, 0,
                    kv4bench::LoadQwerty, nullptr, nullptr) != 0 ||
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
// taken over every key press of the run. Arguments: the LDB number, and 1 to walk the
// database's streams alone.
void BM_KeyPressWithBuild(benchmark::State &bench) {
  Host host;
  if (!host.Start(bench, (u32)bench.range(0))) return;
  host.state->ldb.wordIndex.bStreamWalkOnly = (u8)bench.range(1);
  const u32 wordCount = sizeof(kTypedWords) / sizeof(kTypedWords[0]);
  std::vector<double> keyTimes;
  u32 i = 0;
  uint64_t keys = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    LX5ClearAllSymbs(host.symb.get());
    bench.ResumeTiming();
    for (const char16_t *c = kTypedWords[i]; *c != 0; ++c) {
      const auto start = std::chrono::steady_clock::now();
      if (!host.Press(*c)) {
        bench.SkipWithError("a key press or a build fails");
        return;
      }
      const auto end = std::chrono::steady_clock::now();
      keyTimes.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      ++keys;
    }
    if (++i == wordCount) i = 0;
  }
  std::sort(keyTimes.begin(), keyTimes.end());
  bench.counters["per_key"] =
      benchmark::Counter((double)keys, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench.counters["median_us"] = keyTimes.empty() ? 0.0 : keyTimes[keyTimes.size() / 2];
  bench.counters["worst_us"] = keyTimes.empty() ? 0.0 : keyTimes.back();
}
// English has 81,346 words, German 150,000; each over the word index and over the streams.
BENCHMARK(BM_KeyPressWithBuild)
    ->Args({kEnglish, 0})
    ->Args({kEnglish, 1})
    ->Args({kGerman, 0})
    ->Args({kGerman, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
