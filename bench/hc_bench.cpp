// Cost of a key press with its list build on a stem-and-suffix database the size of a
// Turkish one (50,000 stems, 400 suffixes in 60 classes), made at start by the writer: joined
// words typed key by key on the QWERTY page.
#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_typing.h"
#include "ldb_writer.h"

namespace {

// Serve compares the whole number, while the writer is given its low byte, 0x1F.
const u32 kLanguage = 0x11F;
const size_t kStems = 50000;
const size_t kSuffixes = 400;
const u16 kClasses = 60;
const size_t kTypedWords = 10;
const char kLetters[] = "abcdefghijklmnoprstuvyz";

// Filled once by Make and only read afterwards; an empty image or an empty typed list marks a
// failed build.
struct Database {
  std::vector<u8> image;
  std::vector<std::u16string> typed;  // stems joined with a suffix of a shared class
};

std::u16string RandomText(std::mt19937 &random, size_t shortest, size_t longest) {
  std::uniform_int_distribution<size_t> length(shortest, longest);
  // Both ends of the distribution are included and sizeof counts the closing null, so the last
  // index is sizeof - 2: 22 for the 23 letters.
  std::uniform_int_distribution<size_t> letter(0, sizeof(kLetters) - 2);
  std::u16string text(length(random), u'a');
  for (char16_t &c : text) c = (char16_t)kLetters[letter(random)];
  return text;
}

std::vector<kv4ldb::ClassLink> RandomClasses(std::mt19937 &random) {
  std::uniform_int_distribution<int> count(1, 3);
  std::uniform_int_distribution<int> klass(1, kClasses);
  std::vector<kv4ldb::ClassLink> links;
  // The same class may be drawn twice, so the one to three links need not differ.
  for (int i = count(random); i > 0; --i) links.push_back({(u16)klass(random)});
  return links;
}

Database Make() {
  // The fixed seed makes the stems, suffixes and links repeat from run to run, so timings can be
  // compared; an added or moved draw changes everything drawn after it.
  std::mt19937 random(7);
  Database db;
  kv4ldb::Options options;
  options.languageId = kLanguage & 0xFF;
  std::vector<kv4ldb::Word> words;
  std::set<std::u16string> seen;
  while (words.size() < kStems) {
    std::u16string stem = RandomText(random, 3, 8);
    if (!seen.insert(stem).second) continue;
    // The weight falls with the stem's position: 1000000 for the first, 500000 for the second and
    // 20 for the last of the 50,000.
    words.push_back({stem, 1000000 / (words.size() + 1)});
    std::vector<kv4ldb::ClassLink> links = RandomClasses(random);
    if (random() % 2 == 0) links.push_back({kv4ldb::kAloneClass});
    options.stemSuffix.stems[stem] = links;
  }
  // Stems and suffixes each need to be unique only among themselves, so a suffix may be spelled
  // like a stem.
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
      // Stems have up to 8 letters and suffixes up to 5, so this leaves out only the 8 + 5 = 13
      // case; the break then keeps it to one joined word per stem.
      if (shared && words[w].text.size() + suffix.text.size() <= 12) {
        db.typed.push_back(words[w].text + suffix.text);
        break;
      }
    }
  }
  kv4ldb::Image image;
  // BuildImage returns an empty text on success; otherwise db.image stays empty, which the
  // benchmark checks before starting.
  if (kv4ldb::BuildImage(words, options, &image).empty()) db.image.swap(image.bytes);
  return db;
}

const Database &TheDatabase() {
  // Built on the first call and kept until the program ends, so the pointer Serve hands out stays
  // valid.
  static const Database db = Make();
  return db;
}

LX5STATUS Serve(LX5AWHandle *handle, const void **data, u32 *size) {
  if (handle->pState->dwLdbNumberLoading != kLanguage) return LX5_ERR_NOT_AVAILABLE;
  *data = TheDatabase().image.data();
  *size = (u32)TheDatabase().image.size();
  return LX5_OK;
}

void BM_StemSuffixKeyPressWithBuild(benchmark::State &bench) {
  // This first use builds the database, so that work is done before the host starts and before any
  // key press is timed.
  if (TheDatabase().image.empty() || TheDatabase().typed.empty()) {
    bench.SkipWithError("the database cannot be written");
    return;
  }
  kv4bench::TypingHost host;
  if (!host.Start(bench, Serve, kLanguage)) return;
  kv4bench::TypeWords(bench, host, TheDatabase().typed);
}
BENCHMARK(BM_StemSuffixKeyPressWithBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
