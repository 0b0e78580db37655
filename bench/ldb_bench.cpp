// Costs of the built-in English language database: activating it, building its word index,
// walking all of its words through the column streams (reported per word), and the searches
// of a list build for five typed keys: key search, tolerant key search and spelling
// correction, over the word index and over the streams alone.
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>

#include <memory>
#include <vector>

#include "aw/aw_internal.h"
#include "aw/sellst_store.h"
#include "bench_keyboard.h"
#include "ldb/ldb_internal.h"
#include "lx5_ldb_data.h"

namespace {

const u32 kEnglish = 0x109;
const u32 kGerman = 0x107;  // one of the databases of 150,000 words

// An alphabetic engine reading the built-in databases, with its databases switched on.
struct Engine {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();

  bool Start(benchmark::State &bench, u32 language = kEnglish) {
    if (LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0) != LX5_OK ||
        LX5AWLdbInit(&handle, LX5AWLdbReadData) != LX5_OK ||
        LX5AWEnableDBs(&handle, 0x01) != LX5_OK ||
        _LX5AWEnsureLanguage(&handle, language) != LX5_OK) {
      bench.SkipWithError("the database does not activate");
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

// One iteration builds the word index of the database (argument: its LDB number), as the
// first activation of the image does.
void BM_LdbBuildWordIndex(benchmark::State &bench) {
  Engine e;
  const u32 language = (u32)bench.range(0);
  if (!e.Start(bench, language)) return;
  for (auto _ : bench) {
    bench.PauseTiming();
    for (LdbWordIndex &index : e.state->ldb.wordIndex.slot) index.dwLdbNumber = 0;
    bench.ResumeTiming();
    _LX5AWLdbBindWordIndex(&e.handle, 0);
  }
  if (e.state->ldb.wordIndex.bActive == 0) bench.SkipWithError("no word index is built");
}
BENCHMARK(BM_LdbBuildWordIndex)->Arg(kEnglish)->Arg(kGerman)->Unit(benchmark::kMillisecond);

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

// The five-key words of the search benchmarks, typed on the QWERTY page in regional mode: each
// key press gives its key and the neighbours as weighted alternatives.
const char16_t *const kTypedWords[] = {u"hello", u"world", u"thing", u"house", u"about",
                                        u"pepol", u"whirh", u"grwat"};
const u32 kTypedWordCount = sizeof(kTypedWords) / sizeof(kTypedWords[0]);
const u32 kTypedLength = 5;

struct Typed {
  LX5Symb symbs[kTypedLength];
};

// An engine on one database with a list ready for candidates, as a build step leaves it,
// and the symbol records of every typed word.
struct SearchEngine : Engine {
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();
  std::vector<Typed> words;
  u32 language = kEnglish;

  bool Start(benchmark::State &bench, u32 number) {
    language = number;
    if (!Engine::Start(bench, number)) return false;
    LX5AWEngineState *st = state.get();
    st->dwPrimaryLdb = number;
    st->dwActiveLanguage = number;
    st->wCompletionLimit = 64;
    st->bActiveSlot = 1;
    st->bOtherSlot = 2;
    st->pActiveHeader->eListMode = 3;
    st->pActiveHeader->eSettingsListMode = 3;
    if (LX5KDB_Init(kdb.get(), symb.get(), kv4bench::kKeyboardNumber, 0, 0, 0,
                    kv4bench::LoadQwerty, nullptr, nullptr) != 0 ||
        LX5KDB_SetRegionalMode(kdb.get()) != 0) {
      bench.SkipWithError("the keyboard does not start");
      return false;
    }
    for (const char16_t *word : kTypedWords) {
      LX5ClearAllSymbs(symb.get());
      u16 fk = 0;
      for (u32 i = 0; i < kTypedLength; ++i) {
        if (LX5KDB_ProcessKeyBySymbol(kdb.get(), word[i], 0, 255, &fk, 0) != 0) {
          bench.SkipWithError("a letter of a word is on no key");
          return false;
        }
      }
      if (symb->symbCount != kTypedLength || symb->symbs[0].altCount < 2) {
        bench.SkipWithError("the key presses give no regional alternatives");
        return false;
      }
      Typed typed;
      memcpy(typed.symbs, symb->symbs, sizeof(typed.symbs));
      words.push_back(typed);
    }
    return true;
  }

  // Puts the first keys of typed word i into the input and empties the list.
  void Input(u32 i, u32 keys) {
    memcpy(symb->symbs, words[i].symbs, sizeof(words[i].symbs));
    symb->symbCount = (u8)keys;
    _LX5AWSelLstTreeInit(state.get());
    _LX5AWSelLstClear(&handle);
    state->pActiveHeader->iInsertionCounter = 0;
  }
};

// One iteration is one database search of one typed word (the words in turn), with the
// list build's correction request (1 is the default spell-correction mode) and search flags;
// "added" is the mean number of words the list took over one search of every typed word (a
// mean over the timed searches would weigh the words by where the iterations stop).
// Arguments: the LDB number, and 1 to walk the streams alone; the search covers the first
// `keys` keys.
void SearchWords(benchmark::State &bench, u8 correction, u8 flags, u32 keys = kTypedLength) {
  SearchEngine e;
  if (!e.Start(bench, (u32)bench.range(0))) return;
  e.state->ldb.wordIndex.bStreamWalkOnly = (u8)bench.range(1);
  e.state->bBuildSearchFlags = flags;
  auto search = [&e, correction, keys](u32 i) {
    e.Input(i, keys);
    u8 added = 0;
    _LX5AWLdbSearch(&e.handle, e.language, 0, (u16)keys, &added, 0, correction, 0);
    return added;
  };
  u32 i = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    e.Input(i, keys);
    bench.ResumeTiming();
    u8 added = 0;
    _LX5AWLdbSearch(&e.handle, e.language, 0, (u16)keys, &added, 0, correction, 0);
    benchmark::DoNotOptimize(added);
    if (++i == kTypedWordCount) i = 0;
  }
  uint64_t offered = 0;
  for (u32 w = 0; w < kTypedWordCount; ++w) offered += search(w);
  bench.counters["words"] = e.state->ldb.charTable.dwWordCount;
  bench.counters["added"] = (f64)offered / (f64)kTypedWordCount;
}

// English has about 81,000 words, German 150,000; each over the index and over the streams.
void SearchArguments(benchmark::internal::Benchmark *b) {
  for (u32 language : {kEnglish, kGerman}) {
    for (int streams : {0, 1}) b->Args({language, streams});
  }
  b->Unit(benchmark::kMicrosecond);
}

void BM_LdbKeySearch(benchmark::State &bench) { SearchWords(bench, 0, 0); }
BENCHMARK(BM_LdbKeySearch)->Apply(SearchArguments);

// The first one or two keys of a word, which most words of the database complete.
void BM_LdbFirstKeysSearch(benchmark::State &bench) {
  SearchWords(bench, 1, 0, (u32)bench.range(2));
}
BENCHMARK(BM_LdbFirstKeysSearch)
    ->ArgsProduct({{kEnglish, kGerman}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

void BM_LdbTolerantKeySearch(benchmark::State &bench) { SearchWords(bench, 1, 0); }
BENCHMARK(BM_LdbTolerantKeySearch)->Apply(SearchArguments);

void BM_LdbSpellSearch(benchmark::State &bench) {
  SearchWords(bench, 1, LX5AWSearchSpell | LX5AWSearchFreeCharacters);
}
BENCHMARK(BM_LdbSpellSearch)->Apply(SearchArguments);

// The search session's start alone, part of every search above.
void BM_SearchSessionStart(benchmark::State &bench) {
  SearchEngine e;
  if (!e.Start(bench, kEnglish)) return;
  e.Input(0, kTypedLength);
  for (auto _ : bench) {
    LX5STATUS s = _LX5AWSearchSessionStart(&e.handle, 0, (u16)kTypedLength, 2, 0);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_SearchSessionStart);

}  // namespace

BENCHMARK_MAIN();
