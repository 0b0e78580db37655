// Cost of a key press with its list build on a stem-and-suffix database the size of a
// Turkish one (50,000 stems, 400 suffixes in 60 classes), made at start by the writer: joined
// words typed key by key on the QWERTY page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "aw/lx5_aw.h"
#include "bench_keyboard.h"
#include "ldb/lx5_ldb.h"
#include "ldb_writer.h"

namespace {

const u32 kLanguage = 0x11F;
const size_t kStems = 50000;
const size_t kSuffixes = 400;
const u16 kClasses = 60;
const size_t kTypedWords = 10;
const char kLetters[] = "abcdefghijklmnoprstuvyz";

struct Database {
  std::vector<u8> image;
  std::vector<std::u16string> typed;  // stems joined with a suffix of a shared class
};

std::u16string RandomText(std::mt19937 &random, size_t shortest, size_t longest) {
  std::uniform_int_distribution<size_t> length(shortest, longest);
  std::uniform_int_distribution<size_t> letter(0, sizeof(kLetters) - 2);
  std::u16string text(length(random), u'a');
  for (char16_t &c : text) c = (char16_t)kLetters[letter(random)];
  return text;
}

std::vector<kv4ldb::ClassLink> RandomClasses(std::mt19937 &random) {
  std::uniform_int_distribution<int> count(1, 3);
  std::uniform_int_distribution<int> klass(1, kClasses);
  std::vector<kv4ldb::ClassLink> links;
  for (int i = count(random); i > 0; --i) links.push_back({(u16)klass(random)});
  return links;
}

Database Make() {
  std::mt19937 random(7);
  Database db;
  kv4ldb::Options options;
  options.languageId = kLanguage & 0xFF;
  std::vector<kv4ldb::Word> words;
  std::set<std::u16string> seen;
  while (words.size() < kStems) {
    std::u16string stem = RandomText(random, 3, 8);
    if (!seen.insert(stem).second) continue;
    words.push_back({stem, 1000000 / (words.size() + 1)});
    std::vector<kv4ldb::ClassLink> links = RandomClasses(random);
    if (random() % 2 == 0) links.push_back({kv4ldb::kAloneClass});
    options.stemSuffix.stems[stem] = links;
  }
  seen.clear();
  while (options.stemSuffix.suffixes.size() < kSuffixes) {
    std::u16string suffix = RandomText(random, 1, 5);
    if (!seen.insert(suffix).second) continue;
    options.stemSuffix.suffixes.push_back(
        {suffix, 10000 / (options.stemSuffix.suffixes.size() + 1), RandomClasses(random)});
  }
  // Frequent stems with a frequent suffix they share a class with.
  for (size_t w = 0; db.typed.size() < kTypedWords && w < words.size(); w += 97) {
    const auto &stemLinks = options.stemSuffix.stems[words[w].text];
    for (const kv4ldb::Suffix &suffix : options.stemSuffix.suffixes) {
      bool shared = false;
      for (const auto &a : stemLinks) {
        for (const auto &b : suffix.links) shared = shared || a.klass == b.klass;
      }
      if (shared && words[w].text.size() + suffix.text.size() <= 12) {
        db.typed.push_back(words[w].text + suffix.text);
        break;
      }
    }
  }
  kv4ldb::Image image;
  if (kv4ldb::BuildImage(words, options, &image).empty()) db.image.swap(image.bytes);
  return db;
}

const Database &TheDatabase() {
  static const Database db = Make();
  return db;
}

LX5STATUS Serve(LX5AWHandle *handle, const void **data, u32 *size) {
  if (handle->pState->dwLdbNumberLoading != kLanguage) return LX5_ERR_NOT_AVAILABLE;
  *data = TheDatabase().image.data();
  *size = (u32)TheDatabase().image.size();
  return LX5_OK;
}

struct Host {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();

  bool Start(benchmark::State &bench) {
    if (TheDatabase().image.empty() || TheDatabase().typed.empty() ||
        LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0) != LX5_OK ||
        LX5AWLdbInit(&handle, Serve) != LX5_OK ||
        LX5AWLdbSetLanguage(&handle, kLanguage, 0) != LX5_OK ||
        LX5KDB_Init(kdb.get(), symb.get(), kv4bench::kKeyboardNumber, 0, 0, 0,
                    kv4bench::LoadQwerty, nullptr, nullptr) != 0 ||
        LX5KDB_SetRegionalMode(kdb.get()) != 0) {
      bench.SkipWithError("the database, the engine or the keyboard does not start");
      return false;
    }
    return true;
  }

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

// One iteration types one joined word from an empty input, a build after every key;
// median_us and worst_us are taken over every key press of the run.
void BM_StemSuffixKeyPressWithBuild(benchmark::State &bench) {
  Host host;
  if (!host.Start(bench)) return;
  const std::vector<std::u16string> &typed = TheDatabase().typed;
  std::vector<double> keyTimes;
  size_t i = 0;
  uint64_t keys = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    LX5ClearAllSymbs(host.symb.get());
    bench.ResumeTiming();
    for (char16_t c : typed[i]) {
      const auto start = std::chrono::steady_clock::now();
      if (!host.Press(c)) {
        bench.SkipWithError("a key press or a build fails");
        return;
      }
      const auto end = std::chrono::steady_clock::now();
      keyTimes.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      ++keys;
    }
    if (++i == typed.size()) i = 0;
  }
  std::sort(keyTimes.begin(), keyTimes.end());
  bench.counters["per_key"] =
      benchmark::Counter((double)keys, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench.counters["median_us"] = keyTimes.empty() ? 0.0 : keyTimes[keyTimes.size() / 2];
  bench.counters["worst_us"] = keyTimes.empty() ? 0.0 : keyTimes.back();
}
BENCHMARK(BM_StemSuffixKeyPressWithBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
