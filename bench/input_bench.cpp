// Per-key costs of the keyboard layer and the symbol buffer: key presses and taps on the
// QWERTY page in regional mode, explicit symbols, backspace and the character hashes.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_keyboard.h"
#include "core/lx5_core.h"
#include "core/lx5_symb_lookup.h"

namespace {

using kv4bench::kKeyboardNumber;

// The typed word: eight letters from all three rows, so the loop adds at most 8 of the
// buffer's 64 symbols before clearing it.
const char16_t kWord[] = u"keyboard";
const u32 kWordLength = 8;

// A symbol buffer and a keyboard bound to it, on the QWERTY page in regional mode.
struct Keyboard {
  std::unique_ptr<LX5WordSymbInfo> buffer = std::make_unique<LX5WordSymbInfo>();
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();
  u16 tapX[kWordLength] = {};
  u16 tapY[kWordLength] = {};

  bool Start(benchmark::State &state) {
    if (LX5KDB_Init(kdb.get(), buffer.get(), kKeyboardNumber, 0, 0, 0, kv4bench::LoadQwerty,
                    nullptr, nullptr) != 0 ||
        LX5KDB_SetRegionalMode(kdb.get()) != 0) {
      state.SkipWithError("the keyboard does not start");
      return false;
    }
    // The taps hit the centres of the word's keys, in screen units.
    LX5KDBKeyPosition keys[40];
    u32 count = 0;
    if (LX5KDB_GetKeyPositions(kdb.get(), keys, 40, &count) != 0) {
      state.SkipWithError("no key positions");
      return false;
    }
    for (u32 i = 0; i < kWordLength; ++i) {
      u32 k = 0;
      while (k < count && !(keys[k].charCount == 1 && keys[k].chars[0] == kWord[i])) ++k;
      if (k == count) {
        state.SkipWithError("a letter of the word is on no key");
        return false;
      }
      tapX[i] = (u16)keys[k].centreX;
      tapY[i] = (u16)keys[k].centreY;
    }
    // A tap in regional mode gives the key and its neighbours.
    u16 fk = 0;
    if (LX5KDB_ProcessTap(kdb.get(), tapX[0], tapY[0], 0, 255, &fk) != 0 ||
        buffer->symbCount != 1 || buffer->symbs[0].alts[0].lower[0] != kWord[0] ||
        buffer->symbs[0].altCount < 2) {
      state.SkipWithError("a tap does not give the key and its neighbours");
      return false;
    }
    LX5ClearAllSymbs(buffer.get());
    return true;
  }
};

// The timed loop of the typing benchmarks: one iteration is one call of add(i) for letter i
// of the word; every eighth one is followed by clearing the input.
template <typename Add>
void TypeWordsAndClear(benchmark::State &state, LX5WordSymbInfo *buffer, Add add) {
  u32 i = 0;
  LX5STATUS failed = 0;
  for (auto _ : state) {
    LX5STATUS s = add(i);
    benchmark::DoNotOptimize(s);
    failed |= s;
    if (++i == kWordLength) {
      LX5ClearAllSymbs(buffer);
      i = 0;
    }
  }
  if (failed != 0) state.SkipWithError("a call fails, so its error path was timed");
}

// A symbol buffer set up on its own.
std::unique_ptr<LX5WordSymbInfo> StartBuffer(benchmark::State &state) {
  auto info = std::make_unique<LX5WordSymbInfo>();
  if (LX5WordSymbInit(info.get(), 0) == 0) return info;
  state.SkipWithError("the symbol buffer does not start");
  return nullptr;
}

void BM_ProcessKeyBySymbol(benchmark::State &state) {
  Keyboard k;
  if (!k.Start(state)) return;
  u16 fk = 0;
  TypeWordsAndClear(state, k.buffer.get(), [&](u32 i) {
    return LX5KDB_ProcessKeyBySymbol(k.kdb.get(), kWord[i], 0, 255, &fk, 0);
  });
}
BENCHMARK(BM_ProcessKeyBySymbol);

void BM_ProcessTap(benchmark::State &state) {
  Keyboard k;
  if (!k.Start(state)) return;
  u16 fk = 0;
  TypeWordsAndClear(state, k.buffer.get(), [&](u32 i) {
    return LX5KDB_ProcessTap(k.kdb.get(), k.tapX[i], k.tapY[i], 0, 255, &fk);
  });
}
BENCHMARK(BM_ProcessTap);

void BM_AddExplicitSymb(benchmark::State &state) {
  auto info = StartBuffer(state);
  if (info == nullptr) return;
  TypeWordsAndClear(state, info.get(),
                    [&](u32 i) { return LX5AddExplicitSymb(info.get(), kWord[i], 0, 0, 255); });
}
BENCHMARK(BM_AddExplicitSymb);

// One iteration is one backspace; the full buffer is typed again, untimed, every 64 calls
// (the timer's pause adds some 15 ns per call).
void BM_ClearOneSymb(benchmark::State &state) {
  auto info = StartBuffer(state);
  if (info == nullptr) return;
  auto refill = [&] {
    for (u32 n = 0; n < LX5MaxSymbs; ++n) {
      LX5AddExplicitSymb(info.get(), kWord[n % kWordLength], 0, 0, 255);
    }
  };
  refill();
  LX5STATUS failed = 0;
  for (auto _ : state) {
    LX5STATUS s = LX5ClearOneSymb(info.get());
    benchmark::DoNotOptimize(s);
    failed |= s;
    if (info->symbCount == 0) {
      state.PauseTiming();
      refill();
      state.ResumeTiming();
    }
  }
  if (failed != 0) state.SkipWithError("a backspace fails, so its error path was timed");
}
BENCHMARK(BM_ClearOneSymb);

// One iteration clears the input. Clearing wipes every record whatever the input's length,
// so it is timed on the empty input it leaves (pausing the timer to type again would cost
// more than the clear); the benchmarks above include an eighth of this per call.
void BM_ClearAllSymbs(benchmark::State &state) {
  auto info = StartBuffer(state);
  if (info == nullptr) return;
  for (auto _ : state) {
    LX5STATUS s = LX5ClearAllSymbs(info.get());
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ClearAllSymbs);

// The word pressed in regional mode: eight ambiguous symbols with their neighbours.
bool TypeAmbiguousWord(Keyboard &k, benchmark::State &state) {
  if (!k.Start(state)) return false;
  u16 fk = 0;
  for (u32 i = 0; i < kWordLength; ++i) {
    if (LX5KDB_ProcessKeyBySymbol(k.kdb.get(), kWord[i], 0, 255, &fk, 0) != 0) {
      state.SkipWithError("a press fails");
      return false;
    }
  }
  // Every alternative counts, as in a search without an alternatives limit.
  k.buffer->lookupAltLimit = LX5LookupNoAltLimit;
  k.buffer->lookupExcludeFlagged = 0;
  u32 alts = 0;
  for (u32 i = 0; i < kWordLength; ++i) alts += k.buffer->symbs[i].altCount;
  state.counters["alternatives"] = alts;
  return true;
}

// One iteration prepares the lookups of all eight positions.
void BM_PrepareSymbLookup(benchmark::State &state) {
  Keyboard k;
  if (!TypeAmbiguousWord(k, state)) return;
  for (auto _ : state) {
    _LX5PrepareSymbLookup(k.buffer.get(), 0, kWordLength, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrepareSymbLookup);

// One iteration is one probe of a prepared position, as a search makes for every
// character it tries; the probes run through every letter a..z at every position.
void BM_GetSymbCharWeight(benchmark::State &state) {
  Keyboard k;
  if (!TypeAmbiguousWord(k, state)) return;
  _LX5PrepareSymbLookup(k.buffer.get(), 0, kWordLength, 0, 0);
  u32 position = 0;
  u16 c = u'a';
  for (auto _ : state) {
    u8 aux = 0, isMain = 0, flag = 0;
    u8 w = _LX5GetSymbCharWeight(k.buffer.get(), position, c, &aux, &isMain, &flag);
    benchmark::DoNotOptimize(w);
    if (++position == kWordLength) {
      position = 0;
      if (++c > u'z') c = u'a';
    }
  }
}
BENCHMARK(BM_GetSymbCharWeight);

}  // namespace

BENCHMARK_MAIN();
