// Recognition benchmark over written samples of the most frequent characters, their strokes
// traced from the glyph outlines rather than the medians the databases are made from.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hwr_bench_session.h"
#include "outline_paths.h"

namespace {

const uint64_t kSampleSalt = 0x7772697474656E31ull;  // apart from every other writing

const char kUsage[] =
    "usage: hwr_written_bench --mode simplified|traditional --hanzi <folder> --readings <file>\n"
    "         [--database <file.hdb>] [--from N] [--count N] [--writings N] [--whole]\n"
    "         [--misses] [--lists <file>]\n"
    "  --hanzi     hanzi-writer-data's folder of character files\n"
    "  --readings  the mode's Chinese database readings, whose weights rank the characters\n"
    "  --database  default: the mode's file in the hosts' database folder\n"
    "  --from      leave out this many of the most frequent characters first (default 0)\n"
    "  --count     the most frequent characters written (default 500)\n"
    "  --writings  writings of each character (default 2)\n"
    "  --whole     recognise each writing only once it is whole, not after every stroke\n"
    "  --misses    list each writing whose character did not come first\n"
    "  --lists     write each writing's candidates to the file, a line each, to compare runs,\n"
    "              and unless --whole those after each stroke before the last";

// The steady clock's starting point is arbitrary, so only the difference of two readings means
// anything.
double WallMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Encodes a single UTF-16 unit in one to three bytes: U+4E00 takes the last branch and becomes E4
// B8 80.
std::string Utf8(char16_t c) {
  std::string out;
  if (c < 0x80) {
    out += (char)c;
  } else if (c < 0x800) {
    out += (char)(0xC0 | c >> 6), out += (char)(0x80 | (c & 0x3F));
  } else {
    out += (char)(0xE0 | c >> 12), out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
  }
  return out;
}

// The first UTF-16 unit of a UTF-8 text of one BMP character, 0 for anything else.
char16_t FirstUnit(const std::string &text) {
  // Plain char may be signed, which would spoil the masks and shifts on bytes of 0x80 and above.
  const unsigned char *s = (const unsigned char *)text.c_str();
  // Only three-byte sequences, U+0800 and up, are decoded: E4 B8 80 gives 0x4E00. Shorter texts,
  // such as a Latin letter, give 0, and ByWeight then drops their line.
  if (text.size() == 3 && (s[0] & 0xF0) == 0xE0) return (char16_t)((s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
  return 0;
}

// The characters of a readings file (character, reading, ..., weight byte), the heaviest
// first by their heaviest reading, then by all their readings' weights.
std::vector<char16_t> ByWeight(const std::string &path) {
  std::map<char16_t, std::pair<int, int>> weight;  // heaviest, sum
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    const char16_t c = fields.empty() ? 0 : FirstUnit(fields[0]);
    if (c == 0 || fields.size() < 5) continue;
    const int w = std::atoi(fields.back().c_str());
    // A character's first line creates the entry as 0, 0; later lines raise the maximum and add to
    // the sum.
    std::pair<int, int> &entry = weight[c];
    entry.first = std::max(entry.first, w);
    entry.second += w;
  }
  std::vector<char16_t> out;
  for (const auto &entry : weight) out.push_back(entry.first);
  // Pairs compare by heaviest reading and then by sum, so 200, 210 comes before 200, 200. Full
  // ties keep the map's character order, which makes the ranking repeatable. The lookups find
  // existing keys only, so the map does not grow during the sort.
  std::stable_sort(out.begin(), out.end(), [&](char16_t a, char16_t b) { return weight[a] > weight[b]; });
  return out;
}

// Processor and wall times of the same recognitions, added in pairs so that both vectors stay
// equally long.
struct Times {
  std::vector<double> cpu, wall;
  void Add(double c, double w) { cpu.push_back(c), wall.push_back(w); }
  // Taken by value because sorting reorders it, while Print is const and leaves the stored times
  // as they were. For an even count this is the upper middle value: v[2] of four.
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  static double Mean(const std::vector<double> &v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / (double)v.size();
  }
  void Print(const char *what) const {
    printf("  %-34s processor median %6.2f ms, mean %6.2f ms; wall median %6.2f ms, mean %6.2f ms\n", what,
           Median(cpu), Mean(cpu), Median(wall), Mean(wall));
  }
};

}  // namespace

int main(int argc, char **argv) {
  std::string modeName, hanzi, readings, databasePath, listsPath;
  long from = 0, count = 500, writings = 2;
  bool misses = false, wholeOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The two switches take no value and move on by one argument; the other options use up the
    // next argument as well, so one that ends the command line gets the usage text.
    if (arg == "--misses" || arg == "--whole") {
      (arg == "--misses" ? misses : wholeOnly) = true;
      continue;
    }
    if (i + 1 >= argc) return fprintf(stderr, "%s\n", kUsage), 1;
    const std::string value = argv[++i];
    if (arg == "--mode") modeName = value;
    else if (arg == "--hanzi") hanzi = value;
    else if (arg == "--readings") readings = value;
    else if (arg == "--database") databasePath = value;
    else if (arg == "--lists") listsPath = value;
    else if (arg == "--from") from = std::max(0L, std::atol(value.c_str()));
    else if (arg == "--count") count = std::max(1L, std::atol(value.c_str()));
    else if (arg == "--writings") writings = std::max(1L, std::atol(value.c_str()));
    else return fprintf(stderr, "%s\n", kUsage), 1;
  }
  const HwrInputMode *mode = findHwrInputMode(modeName);
  if (mode == nullptr || hanzi.empty() || readings.empty()) return fprintf(stderr, "%s\n", kUsage), 1;
  HwrBenchSession bench;
  const std::string error = OpenHwrBenchSession(*mode, databasePath, &bench);
  if (!error.empty()) return fprintf(stderr, "%s\n", error.c_str()), 1;
  kv4hdb::InkSession &session = *bench.session;

  const std::vector<char16_t> ranked = ByWeight(readings);
  std::vector<std::pair<char16_t, kv4hdb::StrokePaths>> samples;
  long passed = 0;
  // --from counts ranked characters, whether or not they have outlines, while --count counts only
  // those traced. With --from 100 --count 50 the first 100 are passed over, and the walk then goes
  // down the ranking until 50 are traced or the list ends.
  for (char16_t c : ranked) {
    if ((long)samples.size() == count) break;
    if (passed++ < from) continue;
    kv4hdb::StrokePaths strokes;
    // An empty return means the outlines were traced; a character that gives an error text is left
    // out without ending the run.
    if (kv4bench::TraceOutlineStrokes(hanzi + "/" + Utf8(c) + ".json", &strokes).empty())
      samples.emplace_back(c, strokes);
  }

  std::ofstream lists;
  // Without --lists the stream stays closed, and is_open() below then decides whether stroke lists
  // are asked for and written.
  if (!listsPath.empty()) lists.open(listsPath);
  size_t written = 0, top1 = 0, top10 = 0, sameLast = 0, strokes = 0;
  Times whole, everyStroke;
  // The two results are kept apart so that the run after every stroke can be compared with the
  // whole-character run.
  std::vector<std::u16string> candidates, lastStroke;
  std::vector<std::vector<std::u16string>> strokeLists;
  for (const auto &sample : samples) {
    const std::u16string expected(1, sample.first);
    for (long w = 0; w < writings; ++w) {
      const kv4hdb::Ink ink = kv4hdb::WriteStrokes(sample.second, kv4hdb::WritingDeformations(),
                                                   kv4hdb::WritingSeed((uint16_t)sample.first, (uint32_t)w, kSampleSalt),
                                                   kv4hdb::WritingBox());
      // Both clocks are read after the ink is made, so writing it is not part of the measured
      // time.
      double cpu = CpuMilliseconds(), wall = WallMilliseconds();
      const int status = session.Recognise(ink, &candidates);
      whole.Add(CpuMilliseconds() - cpu, WallMilliseconds() - wall);
      if (!wholeOnly) {
        // Both clocks are read afresh, so the second run's time does not include the first. Both
        // runs recognise the same ink.
        cpu = CpuMilliseconds(), wall = WallMilliseconds();
        // The per-stroke lists are requested only when they will be written; otherwise the pointer
        // is null.
        session.Recognise(ink, &lastStroke, true, lists.is_open() ? &strokeLists : nullptr);
        everyStroke.Add(CpuMilliseconds() - cpu, WallMilliseconds() - wall);
        // Adds 1 only if both lists hold the same candidates in the same order.
        sameLast += lastStroke == candidates;
      }
      strokes += ink.size();
      ++written;
      if (lists.is_open()) {
        auto write = [&](const std::string &label, const std::vector<std::u16string> &list) {
          lists << label << ':';
          // An empty candidate is written as a dash, which keeps its place in the line; of a
          // longer one only the first unit is written.
          for (const std::u16string &c : list) lists << ' ' << (c.empty() ? std::string("-") : Utf8(c[0]));
          lists << '\n';
        };
        write(Utf8(sample.first), candidates);
        // Empty unless after every stroke: the lists before the last stroke.
        for (size_t s = 0; s < strokeLists.size(); ++s) write(Utf8(sample.first) + " " + std::to_string(s + 1), strokeLists[s]);
      }
      const size_t rank = status == VARNEK_OK ? (size_t)(std::find(candidates.begin(), candidates.end(), expected) -
                                                         candidates.begin())
                                              : candidates.size();
      top1 += rank < 1;
      top10 += rank < 10;
      // The printed place counts from 1, and 0 says that the character is not in the list at all:
      // rank 3 prints as 4.
      if (misses && rank >= 1) {
        printf("  %s written %zu strokes: %s first, at %zu\n", Utf8(sample.first).c_str(), ink.size(),
               candidates.empty() ? "nothing" : Utf8(candidates[0][0]).c_str(),
               rank < candidates.size() ? rank + 1 : 0);
      }
    }
  }
  // written is captured by value, so this must come after the loop has finished counting.
  auto share = [written](size_t n) { return written == 0 ? 0.0 : 100.0 * (double)n / (double)written; };
  // The rank is shown counting from 1, so --from 500 prints as rank 501. The character count is of
  // those actually traced, which can be fewer than --count.
  printf("%s: %s, %zu bytes; %zu of the most frequent characters with outlines from rank %ld, %ld writings each\n",
         mode->name, bench.path.c_str(), bench.image.size(), samples.size(), from + 1, writings);
  printf("  %zu written (%.1f strokes each)  top-1 %5.1f %%  top-10 %5.1f %%\n", written,
         written ? (double)strokes / (double)written : 0.0, share(top1), share(top10));
  whole.Print("whole character");
  // With --whole nothing was added to everyStroke or sameLast, so their lines are left out instead
  // of printing zeros.
  if (!wholeOnly) {
    // Each of these times covers all the strokes of one writing together, not a single stroke.
    everyStroke.Print("recognised after every stroke");
    printf("  the same list after the last stroke as for the whole character: %.1f %%\n", share(sameLast));
  }
  return 0;
}
