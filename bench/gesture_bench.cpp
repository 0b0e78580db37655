// Gesture typing on the built-in English database: synthetic finger traces through the key
// centres of English words, with touch noise on every sample at each level asked for, each
// entered through the trace input and built into a list that the trace matcher rescores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_accuracy.h"
#include "support/gesture_path.h"
#include "trace/lx5_trace_int.h"

namespace {

const float kKeyWidth = 30.0f;
const float kJitter = 6.0f;  // a fifth of the key width
const unsigned kSeed = 4141;
const unsigned kNoiseSeed = 7331;

struct GestureHost : kv4bench::TypingHost {
  std::vector<u8> learned;

  // The trace entered and built into a list, timed into the tally; the list's entry count.
  u8 Gesture(const std::vector<LX5KDBTraceSample> &samples, const std::vector<i32> &times,
             kv4bench::Tally *tally) {
    LX5ClearAllSymbs(symb.get());
    u8 count = 0;
    tally->Time([&] {
      u16 functionKey = 0;
      LX5KDB_ProcessTrace(kdb.get(), samples.data(), (u32)samples.size(), times.data(), 255,
                          &functionKey);
      u8 defaultIndex = 0;
      u16 gdb = 0;
      LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb);
      benchmark::DoNotOptimize(count);
    });
    return count;
  }

  // The rescoring of the list just built, run once more on its own.
  double RescoreAgain() {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(_LX5AWTraceRescoreSelLst(&handle));
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
  }
};

// One iteration gestures every word once, each sample moved by Gaussian noise of `noise`
// key widths. Counters of the tally (bench_accuracy.h), the timed work being the trace
// input with its list build and rescoring; rescore_median_us and rescore_worst_us: the
// rescoring of the built list alone, run once more. Without rescoring the trace matcher's
// SPM scoring is off, for comparison. The first `misses` words not listed first are printed
// with the list's first words.
void GestureTyping(benchmark::State &bench, const std::vector<std::u16string> &words,
                   double noise, bool rescoring, int misses) {
  GestureHost host;
  if (!kv4bench::StartAsHost(bench, &host, &host.learned)) return;
  if (!rescoring) LX5AWClearSpmScoring(&host.handle);
  if (words.empty()) {
    bench.SkipWithError("the English word list is not there");
    return;
  }
  kv4bench::Tally tally;
  std::vector<double> rescores;
  for (auto _ : bench) {
    unsigned seed = kSeed;
    unsigned noiseSeed = kNoiseSeed;
    for (const std::u16string &word : words) {
      kv4gesture::Gesture gesture;
      if (!gesture.Word(host.symb->published.page, word)) continue;
      gesture.Jitter(kJitter, seed++);
      std::vector<LX5KDBTraceSample> samples;
      std::vector<i32> stamps;
      gesture.Screen(&samples, &stamps);
      kv4gesture::Gesture::Noise(&samples, (float)noise * kKeyWidth, noiseSeed++);
      const u8 count = host.Gesture(samples, stamps, &tally);
      const u32 place = kv4bench::ListPlace(*host.state, word, false);
      tally.Add(place);
      if (rescoring) rescores.push_back(host.RescoreAgain());
      if (place != 1 && misses > 0) {
        --misses;
        std::printf("%s (place %u): %s\n", kv4bench::Narrow(word).c_str(), place,
                    kv4bench::ListText(&host.handle, count, 6).c_str());
      }
    }
  }
  tally.Report(bench, noise);
  std::sort(rescores.begin(), rescores.end());
  bench.counters["rescore_median_us"] = rescores.empty() ? 0.0 : rescores[rescores.size() / 2];
  bench.counters["rescore_worst_us"] = rescores.empty() ? 0.0 : rescores.back();
}

}  // namespace

// Options besides the benchmark library's (bench_accuracy.h): --noise (per-sample noise
// levels, by default 0, 0.05, 0.1 and 0.15 key widths), --words and --misses.
int main(int argc, char **argv) {
  static const kv4bench::AccuracyOptions options =
      kv4bench::TakeAccuracyOptions(&argc, argv, "0,0.05,0.1,0.15");
  for (double level : options.levels) {
    for (int rescoring = 1; rescoring >= 0; --rescoring) {
      char name[80];
      std::snprintf(name, sizeof(name), "BM_GestureTyping/noise:%.2f/rescoring:%d", level,
                    rescoring);
      benchmark::RegisterBenchmark(name, [level, rescoring](benchmark::State &bench) {
        GestureTyping(bench, options.words, level, rescoring != 0, options.misses);
      })->Iterations(1)->Unit(benchmark::kMillisecond);
    }
  }
  return kv4bench::RunBenchmarks(argc, argv);
}
