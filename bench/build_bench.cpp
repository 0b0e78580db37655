// Cost of a key press with its list build on the built-in databases: words typed key by key
// on the QWERTY page, the list built after every key as a host builds it.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

#include "bench_typing.h"
#include "lx5_ldb_data.h"

namespace {

const u32 kEnglish = 0x109;
const u32 kGerman = 0x107;  // one of the databases of 150,000 words

const char16_t *const kTypedWords[] = {u"hello", u"world", u"thing", u"house", u"about",
                                        u"pepol", u"whirh", u"grwat", u"because", u"people"};

// Arguments: the LDB number, and 1 to walk the database's streams alone.
void BM_KeyPressWithBuild(benchmark::State &bench) {
  kv4bench::TypingHost host;
  if (!host.Start(bench, LX5AWLdbReadData, (u32)bench.range(0))) return;
  host.state->ldb.wordIndex.bStreamWalkOnly = (u8)bench.range(1);
  kv4bench::TypeWords(bench, host, std::vector<std::u16string>(std::begin(kTypedWords),
                                                               std::end(kTypedWords)));
}
// English has about 81,000 words, German 150,000; each over the word index and over the
// streams.
BENCHMARK(BM_KeyPressWithBuild)
    ->Args({kEnglish, 0})
    ->Args({kEnglish, 1})
    ->Args({kGerman, 0})
    ->Args({kGerman, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
