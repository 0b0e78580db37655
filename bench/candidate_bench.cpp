// Per-candidate cost of the selection list: scoring and inserting into the 256-entry pool,
// merging duplicates, displacing the weakest entry of a full list, and the final sort.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "aw/aw_internal.h"
#include "aw/sellst_store.h"

namespace {

const u32 kCandidates = 1024;

// An engine with a whole-pool list in mode 3 and five typed keys.
struct Engine {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::vector<SelLstWord> candidates;

  bool Start(benchmark::State &run) {
    if (LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0) != LX5_OK) {
      run.SkipWithError("the engine does not start");
      return false;
    }
    state->dwPrimaryLdb = 0x109;
    state->wCompletionLimit = 64;
    state->bOtherSlot = 2;
    state->pActiveHeader->eListMode = 3;
    state->pActiveHeader->eSettingsListMode = 3;
    symb->symbCount = 5;
    std::mt19937 random(7);
    for (u32 i = 0; i < kCandidates; ++i) {
      LX5CountedWord text = {};
      text.length = (u16)(5 + random() % 5);
      for (u16 u = 0; u < text.length; ++u) text.units[u] = (u16)(u'a' + random() % 26);
      SelLstWord word;
      _LX5AWInitSelLstWord(&text, &word);
      word.bSourceCode = 13;
      word.bLanguageSlot = 1;
      word.fBaseScore = (f32)(1 + random() % 100000);
      word.fMatchScore = (f32)(random() % 1000) / 100.0f;
      word.bEditCount = (u8)(random() % 2);
      word.bSubstitutionCount = word.bEditCount;
      candidates.push_back(word);
    }
    return true;
  }

  void Clear() {
    _LX5AWSelLstTreeInit(state.get());
    _LX5AWSelLstClear(&handle);
  }
};

// A build step's worth of candidates: the pool fills, then the weakest entries give way.
void BM_InsertCandidates(benchmark::State &run) {
  Engine engine;
  if (!engine.Start(run)) return;
  for (auto _ : run) {
    engine.Clear();
    for (const SelLstWord &candidate : engine.candidates) {
      SelLstWord word = candidate;
      _LX5AWSelLstAddWord(&engine.handle, &word, 5, 0);
    }
    benchmark::DoNotOptimize(engine.state->pActiveHeader->dwCount);
  }
  run.SetItemsProcessed(run.iterations() * kCandidates);
}
BENCHMARK(BM_InsertCandidates);

// The same candidates offered again to the full list: every one merges into its entry.
void BM_MergeDuplicates(benchmark::State &run) {
  Engine engine;
  if (!engine.Start(run)) return;
  engine.Clear();
  for (u32 i = 0; i < LX5AWPoolSize; ++i) {
    SelLstWord word = engine.candidates[i];
    _LX5AWSelLstAddWord(&engine.handle, &word, 5, 0);
  }
  u32 next = 0;
  for (auto _ : run) {
    SelLstWord word = engine.candidates[next];
    next = (next + 1) % LX5AWPoolSize;
    benchmark::DoNotOptimize(_LX5AWSelLstAddWord(&engine.handle, &word, 5, 0));
  }
}
BENCHMARK(BM_MergeDuplicates);

// Writing the order index from the ranking tree and sorting the full list.
void BM_SortFullList(benchmark::State &run) {
  Engine engine;
  if (!engine.Start(run)) return;
  engine.Clear();
  for (const SelLstWord &candidate : engine.candidates) {
    SelLstWord word = candidate;
    _LX5AWSelLstAddWord(&engine.handle, &word, 5, 0);
  }
  i32 last = (i32)engine.state->pActiveHeader->dwCount - 1;
  for (auto _ : run) {
    _LX5AWSelLstWriteOrder(engine.state.get());
    _LX5AWSelLstQuickSort(engine.state.get(), 0, last, _LX5AWSelLstCompareByIndex);
    benchmark::DoNotOptimize(engine.state->pActiveHeader->pOrder[0]);
  }
}
BENCHMARK(BM_SortFullList);

}  // namespace

BENCHMARK_MAIN();
