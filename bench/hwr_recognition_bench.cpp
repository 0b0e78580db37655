// Recognition benchmark of a built-in handwriting database: each character written anew from
// its own strokes, deformed otherwise than its prototypes; top-1/5/10 and the median time.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "hwr_bench_session.h"
#include "stroke_source.h"

namespace {

const uint64_t kWritingSalt = 0x62656E6368777231ull;  // apart from the database's writings

const char kUsage[] =
    "usage: hwr_recognition_bench --mode simplified|traditional --source <name.strokes>\n"
    "         [--database <file.hdb>] [--every N] [--writings N]\n"
    "  --database  default: the mode's file in the hosts' database folder\n"
    "  --every     write only every Nth character (default 1)\n"
    "  --writings  writings of each character (default 1)";

// Ranks count from zero, so rank 0 adds to all three top counts and rank 7 to top10 alone; a
// character not found adds only to written.
struct Tally {
  size_t written = 0, top1 = 0, top5 = 0, top10 = 0;
  void Add(size_t rank) {
    ++written;
    top1 += rank < 1;
    top5 += rank < 5;
    top10 += rank < 10;
  }
  void Print(const char *what) const {
    auto share = [this](size_t n) { return written == 0 ? 0.0 : 100.0 * (double)n / (double)written; };
    printf("  %-22s %6zu written  top-1 %5.1f %%  top-5 %5.1f %%  top-10 %5.1f %%\n", what, written,
           share(top1), share(top5), share(top10));
  }
};

// The largest size_t fails each of the rank comparisons in Tally::Add, so a miss needs no case of
// its own.
const size_t kNotFound = (size_t)-1;

// Characters outside this range go to the other tally, including ideographs encoded above 0x9FFF.
bool IsHan(uint16_t c) { return c >= 0x3400 && c <= 0x9FFF; }

}  // namespace

int main(int argc, char **argv) {
  std::string modeName, sourcePath, databasePath;
  long every = 1, writings = 1;
  // Options are read as name and value pairs. A last name without a value is not reached here; the
  // argc test below catches it, since the program name plus whole pairs makes an odd argc.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--mode") modeName = value;
    else if (arg == "--source") sourcePath = value;
    else if (arg == "--database") databasePath = value;
    else if (arg == "--every") every = std::max(1L, std::atol(value.c_str()));
    else if (arg == "--writings") writings = std::max(1L, std::atol(value.c_str()));
    else return fprintf(stderr, "%s\n", kUsage), 1;
  }
  const HwrInputMode *mode = findHwrInputMode(modeName);
  if (mode == nullptr || sourcePath.empty() || argc % 2 == 0) return fprintf(stderr, "%s\n", kUsage), 1;
  kv4hdb::StrokeSource source;
  std::string error = kv4hdb::ReadStrokeSource(sourcePath, &source);
  if (!error.empty()) return fprintf(stderr, "%s\n", error.c_str()), 1;
  HwrBenchSession bench;
  error = OpenHwrBenchSession(*mode, databasePath, &bench);
  if (!error.empty()) return fprintf(stderr, "%s\n", error.c_str()), 1;
  kv4hdb::InkSession &session = *bench.session;

  // One writing of each character: its first glyph in the source.
  std::map<uint16_t, const kv4hdb::SourceGlyph *> glyphs;
  // emplace leaves an existing entry alone, so the first glyph of a character wins. The map points
  // into source.glyphs, which must not change while it is in use.
  for (const kv4hdb::SourceGlyph &glyph : source.glyphs) glyphs.emplace(glyph.character, &glyph);

  Tally han, other;
  std::vector<double> times;
  std::vector<std::u16string> candidates;
  long n = 0;
  for (const auto &entry : glyphs) {
    // n counts characters in code order, skipped ones too: with --every 3 those at 0, 3 and 6 are
    // written.
    if (n++ % every != 0) continue;
    const uint16_t character = entry.first;
    for (long w = 0; w < writings; ++w) {
      // The seed comes from the character and the writing's number, not from n, so a character is
      // given the same seed whatever --every is.
      const uint64_t seed = kv4hdb::WritingSeed(character, (uint32_t)w, kWritingSalt);
      const kv4hdb::Ink ink =
          kv4hdb::WriteStrokes(entry.second->strokes, kv4hdb::WritingDeformations(), seed, kv4hdb::WritingBox());
      // The ink is finished before the clock is read, so only the recognition is timed.
      const double start = CpuMilliseconds();
      const int status = session.Recognise(ink, &candidates);
      times.push_back(CpuMilliseconds() - start);
      size_t rank = kNotFound;
      // A failed recognition skips the search and keeps kNotFound; it still counts as written, and
      // its time stays in the median.
      for (size_t r = 0; status == VARNEK_OK && r < candidates.size(); ++r) {
        if (candidates[r] == std::u16string(1, (char16_t)character)) {
          rank = r;
          break;
        }
      }
      (IsHan(character) ? han : other).Add(rank);
    }
  }
  // One sort serves both figures: of 10 times the median is the one at index 5, the upper of the
  // middle two, and the 90th percentile the one at index 9.
  std::sort(times.begin(), times.end());
  const double median = times.empty() ? 0.0 : times[times.size() / 2];
  // The character count is that of the whole source, before --every thins it out.
  printf("%s: %s, %zu bytes; %zu characters, every %ld written %ld times\n", mode->name,
         bench.path.c_str(), bench.image.size(), glyphs.size(), every, writings);
  han.Print("Chinese characters");
  other.Print("letters, digits, marks");
  // Each writing went to exactly one of the two tallies, so adding them counts nothing twice.
  Tally all = han;
  all.written += other.written, all.top1 += other.top1, all.top5 += other.top5, all.top10 += other.top10;
  all.Print("all");
  printf("  median processor time per character %.2f ms (90th percentile %.2f ms)\n", median,
         times.empty() ? 0.0 : times[times.size() * 9 / 10]);
  return 0;
}
