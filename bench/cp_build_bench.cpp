// Cost of a pinyin key press with its phrase list build on a Chinese database of the built-in
// size, written by the database writer: eight-letter inputs typed key by key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_typing.h"
#include "chinese/lx5_cp.h"
#include "cp_ldb_writer.h"

namespace {

// The syllables of Mandarin in pinyin ("v" for u-umlaut).
const char kSyllables[] =
    "a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can "
    "cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chua chuai "
    "chuan chuang chui chun chuo ci cong cou cu cuan cui cun cuo da dai dan dang dao de dei den "
    "deng di dia dian diao die ding diu dong dou du duan dui dun duo e ei en eng er fa fan fang "
    "fei fen feng fo fou fu ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang "
    "gui gun guo ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo "
    "ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun ka kai kan kang kao ke ken "
    "keng kong kou ku kua kuai kuan kuang kui kun kuo la lai lan lang lao le lei leng li lia lian "
    "liang liao lie lin ling liu long lou lu luan lun luo lv lve ma mai man mang mao me mei men "
    "meng mi mian miao mie min ming miu mo mou mu na nai nan nang nao ne nei nen neng ni nian "
    "niang niao nie nin ning niu nong nou nu nuan nuo nv nve o ou pa pai pan pang pao pei pen "
    "peng pi pian piao pie pin ping po pou pu qi qia qian qiang qiao qie qin qing qiong qiu qu "
    "quan que qun ran rang rao re ren reng ri rong rou ru ruan rui run ruo sa sai san sang sao se "
    "sen seng sha shai shan shang shao she shei shen sheng shi shou shu shua shuai shuan shuang "
    "shui shun shuo si song sou su suan sui sun suo ta tai tan tang tao te teng ti tian tiao tie "
    "ting tong tou tu tuan tui tun tuo wa wai wan wang wei wen weng wo wu xi xia xian xiang xiao "
    "xie xin xing xiong xiu xu xuan xue xun ya yan yang yao ye yi yin ying yo yong you yu yuan "
    "yue yun za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhei zhen zheng zhi "
    "zhong zhou zhu zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo";

const uint32_t kCharsPerSyllable = 18;  // about 7,400 characters, as in database 225
const uint32_t kPhrases = 50000;
const uint32_t kBuiltIn = 225;

// Eight letters each: two syllables whose phrases the database holds.
const char16_t *const kTypedInputs[] = {u"zhongguo", u"shangban", u"jiangnan", u"wenzhang",
                                        u"dianying"};

uint32_t Next(uint32_t *seed) {
  *seed = *seed * 1664525u + 1013904223u;
  return *seed >> 8;
}

// How frequencies are drawn: falling off with a random rank as in text (255 for the most
// frequent, 255 x (1 - ln rank / ln n) below it), or evenly over 0-255, which makes every
// other character frequent and so lists far more candidates for a partly typed syllable.
enum Frequencies { kByRank = 0, kUniform = 1 };

uint8_t Frequency(Frequencies kind, uint32_t *seed, uint32_t n) {
  if (kind == kUniform) return (uint8_t)(Next(seed) % 256);
  double rank = 1 + Next(seed) % n;
  return (uint8_t)(255.0 * (1.0 - std::log(rank) / std::log((double)n)));
}

// Characters by syllable from U+4E00 on, frequencies and phrases of 2 to 4 characters drawn
// with a fixed seed; the phrases of the typed inputs are among them.
kv4cpldb::Database BenchDatabase(Frequencies frequencies) {
  std::vector<std::string> syllables;
  std::istringstream in(kSyllables);
  for (std::string s; in >> s;) syllables.push_back(s);
  kv4cpldb::Database db;
  db.languageId = kBuiltIn;
  uint32_t seed = 1;
  std::vector<std::vector<char16_t>> bySyllable(syllables.size());
  char16_t next = 0x4E00;
  for (size_t s = 0; s < syllables.size(); ++s) {
    for (uint32_t k = 0; k < kCharsPerSyllable; ++k) {
      kv4cpldb::Reading reading;
      reading.character = next++;
      reading.pinyin = syllables[s];
      reading.tone = (uint8_t)(1 + Next(&seed) % 4);
      reading.frequency = Frequency(frequencies, &seed, (uint32_t)(syllables.size() * kCharsPerSyllable));
      db.readings.push_back(reading);
      bySyllable[s].push_back(reading.character);
    }
  }
  db.symbols = {{u'，', 60}, {u'。', 70}};
  std::set<std::u16string> phrases;
  auto add = [&](const std::u16string &text) {
    if (!phrases.insert(text).second) return;
    db.phrases.push_back({text, Frequency(frequencies, &seed, kPhrases), {}});
  };
  auto character = [&](const std::string &syllable, uint32_t k) {
    size_t s = std::find(syllables.begin(), syllables.end(), syllable) - syllables.begin();
    return bySyllable[s][k % kCharsPerSyllable];
  };
  const char *pairs[][2] = {{"zhong", "guo"}, {"shang", "ban"}, {"jiang", "nan"},
                            {"wen", "zhang"}, {"dian", "ying"}};
  for (const auto &pair : pairs) {
    for (uint32_t k = 0; k < 6; ++k) add({character(pair[0], k), character(pair[1], k + 1)});
  }
  // Mostly two characters; a longer phrase extends a shorter one, as 中国人 extends 中国.
  auto random = [&]() { return (char16_t)(0x4E00 + Next(&seed) % db.readings.size()); };
  while (db.phrases.size() < kPhrases * 7 / 10) add({random(), random()});
  while (db.phrases.size() < kPhrases * 9 / 10) {
    add(db.phrases[Next(&seed) % (kPhrases * 7 / 10)].text + random());
  }
  while (db.phrases.size() < kPhrases) {
    add(db.phrases[kPhrases * 7 / 10 + Next(&seed) % (kPhrases / 5)].text + random());
  }
  db.syllableTries = {kv4cpldb::kTriePinyin};
  return db;
}

struct Host {
  std::vector<uint8_t> image;
  std::unique_ptr<LX5CPEngineRecord> record = std::make_unique<LX5CPEngineRecord>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();

  static Host *&Current() {
    static Host *host = nullptr;
    return host;
  }
  static LX5STATUS Serve(LX5CPEngineRecord *, const void **base, u32 *size) {
    *base = Current()->image.data();
    *size = (u32)Current()->image.size();
    return LX5_OK;
  }

  bool Start(benchmark::State &bench, Frequencies frequencies) {
    kv4cpldb::Image written;
    std::string error = kv4cpldb::BuildImage(BenchDatabase(frequencies), &written);
    if (!error.empty()) {
      bench.SkipWithError(error.c_str());
      return false;
    }
    image = written.bytes;
    Current() = this;
    if (LX5CPSysInit(record.get(), symb.get(), 0) != LX5_OK ||
        LX5CPLdbInit(record.get(), kBuiltIn, &Serve) != LX5_OK ||
        LX5CPSetInputMode(record.get(), LX5CPModePinyin) != LX5_OK) {
      bench.SkipWithError("the Chinese engine does not start on the written database");
      return false;
    }
    bench.counters["db_kib"] = (double)image.size() / 1024;
    bench.counters["phrases"] = (double)written.phrases;
    return true;
  }

  // The key, the list build and the first ten phrases read as a host shows them.
  bool Press(char16_t c) {
    if (LX5AddExplicitSymb(symb.get(), c, 0, 0, 255) != LX5_OK) return false;
    if (LX5CPBuildSelectionList(record.get(), nullptr) != LX5_OK) return false;
    u16 count = 0;
    if (LX5CPGetPhraseCount(record.get(), &count) != LX5_OK || count == 0) return false;
    for (u16 i = 0; i < count && i < 10; ++i) {
      LX5CPPhrase phrase;
      if (LX5CPGetPhrase(record.get(), i, &phrase, nullptr, nullptr) != LX5_OK) return false;
      benchmark::DoNotOptimize(phrase.length);
    }
    return true;
  }
};

// The inputs typed key by key, a build after every key (per_key, median_us, worst_us).
void BM_PinyinKeyWithBuild(benchmark::State &bench) {
  Host host;
  if (!host.Start(bench, (Frequencies)bench.range(0))) return;
  kv4bench::TypeWords(bench, host, std::vector<std::u16string>(std::begin(kTypedInputs),
                                                               std::end(kTypedInputs)));
}
// Argument: how the frequencies are drawn (0 by rank, 1 evenly).
BENCHMARK(BM_PinyinKeyWithBuild)->Arg(kByRank)->Arg(kUniform)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
