// Costs of the built-in English language database: activating it, and walking all of its
// words through the column streams, reported per word.
#include <benchmark/benchmark.h>

#include <memory>

#include "aw/aw_internal.h"
#include "ldb/ldb_internal.h"
#include "lx5_ldb_data.h"

namespace {

const u32 kEnglish = 0x109;

// An alphabetic engine reading the built-in databases, with its databases switched on.
struct Engine {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();

  bool Start(benchmark::State &bench) {
    if (LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0) != LX5_OK ||
        LX5AWLdbInit(&handle, LX5AWLdbReadData) != LX5_OK ||
        LX5AWEnableDBs(&handle, 0x01) != LX5_OK ||
        _LX5AWEnsureLanguage(&handle, kEnglish) != LX5_OK) {
      bench.SkipWithError("the English database does not activate");
      return false;
    }
    return true;
  }
};

// One iteration is one activation of the image (header, character table, word count).
void BM_LdbActivateEnglish(benchmark::State &bench) {
  Engine e;
  if (!e.Start(bench)) return;
  for (auto _ : bench) {
    LX5STATUS s = _LX5AWLdbActivate(&e.handle, kEnglish);
    benchmark::DoNotOptimize(s);
  }
  bench.counters["words"] = e.state->ldb.charTable.dwWordCount;
}
BENCHMARK(BM_LdbActivateEnglish)->Unit(benchmark::kMicrosecond);

// One iteration walks every word once, by the walk that admits everything; per_word is
// the time of one word.
void BM_LdbWalkEnglish(benchmark::State &bench) {
  Engine e;
  if (!e.Start(bench)) return;
  LX5AWEngineState *state = e.state.get();
  state->ldb.sets.wSegmentLength = 0;
  state->ldb.sets.bPrepared = 0;
  state->ldb.sets.bCorrection = 0;
  state->wMinWordLength = 0;
  u16 letters[64] = {};
  u16 length = 0;
  u32 words = 0;
  for (auto _ : bench) {
    words = 0;
    _LX5AWLdbStartStreamSearch(&e.handle, letters, &length, 64, 0);
    while (!state->ldb.output.bEnd) {
      benchmark::DoNotOptimize(letters[0]);
      ++words;
      _LX5AWLdbNextMatch(&e.handle);
    }
  }
  if (words == 0 || words != state->ldb.charTable.dwWordCount) {
    bench.SkipWithError("the walk does not reach every word");
    return;
  }
  bench.counters["words"] = words;
  bench.counters["per_word"] = benchmark::Counter(
      words, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench.SetItemsProcessed((int64_t)bench.iterations() * words);
}
BENCHMARK(BM_LdbWalkEnglish)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
