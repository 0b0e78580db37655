// Tap typing on the built-in English database: English words tapped key by key on the
// QWERTY page, each tap missing its key centre by Gaussian noise at each level asked for,
// with a list build after every tap and the list read as a host reads it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_accuracy.h"

namespace {

const float kKeyWidth = 30.0f;
const int kTrials = 3;
const unsigned kSeed = 2718;

struct TapHost : kv4bench::TypingHost {
  std::vector<u8> learned;
  LX5KDBKeyPosition keys[40];
  u32 keyCount = 0;

  bool Keys(benchmark::State &bench) {
    if (LX5KDB_GetKeyPositions(kdb.get(), keys, 40, &keyCount) != 0) {
      bench.SkipWithError("no key positions");
      return false;
    }
    return true;
  }

  // The key of a letter, null when no key carries it.
  const LX5KDBKeyPosition *KeyOf(char16_t c) const {
    for (u32 k = 0; k < keyCount; ++k) {
      if (keys[k].charCount >= 1 && keys[k].chars[0] == c) return &keys[k];
    }
    return nullptr;
  }

  // Whether the point lies on a key of one letter.
  bool OnLetterKey(u16 x, u16 y) const {
    for (u32 k = 0; k < keyCount; ++k) {
      const LX5KDBKeyPosition &key = keys[k];
      if (x >= key.left && x <= key.right && y >= key.top && y <= key.bottom) {
        return key.charCount == 1 && key.chars[0] >= u'a' && key.chars[0] <= u'z';
      }
    }
    return false;
  }

  // The word tapped with noise of `sigma` units, a build after every tap (timed into the
  // tally); the list's entry count and its default index. False when a letter has no key.
  bool Tap(const std::u16string &word, float sigma, std::mt19937 *random, kv4bench::Tally *tally,
           u8 *count, u8 *defaultIndex) {
    LX5ClearAllSymbs(symb.get());
    std::normal_distribution<float> offset(0.0f, sigma);
    for (char16_t c : word) {
      const LX5KDBKeyPosition *key = KeyOf(c);
      if (key == nullptr) return false;
      // A tap meant for a letter that lands on another kind of key (space, shift, a full
      // stop) or off the keyboard is that key's action, not a letter: such a miss is drawn
      // again, so that every tap reaches the engine as a letter tap.
      u16 x = 0, y = 0;
      do {
        const float fx = (float)key->centreX + offset(*random);
        const float fy = (float)key->centreY + offset(*random);
        x = (u16)(fx < 0.0f ? 0 : fx > 65535.0f ? 65535 : fx + 0.5f);
        y = (u16)(fy < 0.0f ? 0 : fy > 65535.0f ? 65535 : fy + 0.5f);
      } while (!OnLetterKey(x, y));
      tally->Time([&] {
        u16 functionKey = 0;
        LX5KDB_ProcessTap(kdb.get(), x, y, 0, 255, &functionKey);
        u16 gdb = 0;
        LX5AWSelLstBuild(&handle, count, defaultIndex, &gdb);
        benchmark::DoNotOptimize(*count);
      });
    }
    return true;
  }

  // The taps of the input, " x,y" each in screen units.
  std::string TapText() const {
    std::string text;
    for (u32 i = 0; i < symb->symbCount; ++i) {
      text += " " + std::to_string(symb->symbs[i].tapX) + "," + std::to_string(symb->symbs[i].tapY);
    }
    return text;
  }

  // The letters of the keys under the taps: each symbol's first alternative.
  std::u16string NearestKeys() const {
    std::u16string letters;
    for (u32 i = 0; i < symb->symbCount; ++i) letters += (char16_t)symb->symbs[i].alts[0].lower[0];
    return letters;
  }
};

// One iteration taps every word three times, each tap moved by Gaussian noise of `noise`
// key widths on each axis. Counters of the tally (bench_accuracy.h), the timed work being a
// tap with its list build; default: the share of words the build chose as its default word;
// keys: the share whose taps all lie nearest to the word's own keys. The first `misses`
// words not listed first are printed with the keys under the taps, the taps and the list's
// first words.
void TapTyping(benchmark::State &bench, const std::vector<std::u16string> &words, double noise,
               int misses) {
  TapHost host;
  if (!kv4bench::StartAsHost(bench, &host, &host.learned) || !host.Keys(bench)) return;
  if (words.empty()) {
    bench.SkipWithError("the English word list is not there");
    return;
  }
  kv4bench::Tally tally;
  size_t defaults = 0, keys = 0;
  for (auto _ : bench) {
    std::mt19937 random(kSeed);
    for (int trial = 0; trial < kTrials; ++trial) {
      for (const std::u16string &word : words) {
        u8 count = 0, defaultIndex = 0;
        if (!host.Tap(word, (float)noise * kKeyWidth, &random, &tally, &count, &defaultIndex)) {
          continue;
        }
        const u32 place = kv4bench::ListPlace(*host.state, word, true);
        tally.Add(place);
        if (kv4bench::Lower(kv4bench::ListWord(&host.handle, defaultIndex)) == word) ++defaults;
        if (host.NearestKeys() == word) ++keys;
        if (place != 1 && misses > 0) {
          --misses;
          std::printf("%s (keys %s, place %u, taps%s): %s\n", kv4bench::Narrow(word).c_str(),
                      kv4bench::Narrow(host.NearestKeys()).c_str(), place,
                      host.TapText().c_str(), kv4bench::ListText(&host.handle, count, 6).c_str());
        }
      }
    }
  }
  tally.Report(bench, noise);
  bench.counters["default"] = tally.Share(defaults);
  bench.counters["keys"] = tally.Share(keys);
}

}  // namespace

// Options besides the benchmark library's (bench_accuracy.h): --noise (tap noise levels, by
// default 0.2, 0.4 and 0.5 key widths), --words and --misses.
int main(int argc, char **argv) {
  static const kv4bench::AccuracyOptions options =
      kv4bench::TakeAccuracyOptions(&argc, argv, "0.2,0.4,0.5");
  for (double level : options.levels) {
    char name[64];
    std::snprintf(name, sizeof(name), "BM_TapTyping/noise:%.2f", level);
    benchmark::RegisterBenchmark(name, [level](benchmark::State &bench) {
      TapTyping(bench, options.words, level, options.misses);
    })->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  return kv4bench::RunBenchmarks(argc, argv);
}
