// kv4-hdb-data: builds a built-in handwriting database image from its stroke source, and
// says what it made and how long each step took.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "builtin_database.h"

namespace {

// Turns a stroke source into a database image on disk in one run. The command line fills the
// options, the source is read and made into a database together with its prototypes' shape
// features, and both go on to the image builder. Reading, making and building each hand back an
// error text, empty on success; a text that is not empty ends the run with exit status 1 before
// the output file is opened. The summary is printed only once the file is written.
const char kUsage[] =
    "usage: kv4-hdb-data --source <name.strokes> --output <file.hdb>\n"
    "         [--variants N] [--few-stroke-variants N] [--threads N] [--leaf-size N]\n"
    "         [--keep-within X] [--largest-child X] [--depth N]\n"
    "  --variants       writings of each glyph, the first as drawn (default 1)\n"
    "  --few-stroke-variants  writings of each glyph of one or two strokes (default 6)\n"
    "  --threads        worker threads (default: one per processor)\n"
    "  --leaf-size      a tree node of more prototypes is split (default 0: one cluster)\n"
    "  --keep-within    characters this many spreads near a split go to both children (4)\n"
    "  --largest-child  a split whose larger child keeps more of its node is not made (0.8)\n"
    "  --depth          the deepest split (12)";

// Returns the exit status, so that main can report and leave in one statement.
int Fail(const std::string &message) {
  std::cerr << "kv4-hdb-data: " << message << "\n";
  return 1;
}

// Takes the whole text or nothing: "12x" stops strtod at the x and is refused, and so is an empty
// text. out is written even when the result is false, so it counts only after true.
bool Number(const std::string &text, double low, double high, double *out) {
  char *end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  // A NaN fails both comparisons, so "nan" is refused like a number out of range.
  return !text.empty() && *end == '\0' && *out >= low && *out <= high;
}

// "n nodes, leaves of a to b prototypes (mean m)".
std::string TreeShape(const kv4hdb::ClusterTree &tree) {
  // A node is a leaf when no other node names it as parent, so the parents are marked first, in a
  // pass of their own.
  std::vector<bool> parent(tree.clusters.size(), false);
  for (const kv4hdb::Cluster &c : tree.clusters) {
    if (c.parent >= 0) parent[(size_t)c.parent] = true;
  }
  size_t leaves = 0, least = SIZE_MAX, most = 0, sum = 0;
  for (size_t n = 0; n < tree.clusters.size(); ++n) {
    if (parent[n]) continue;
    const size_t size = tree.clusters[n].members.size();
    // A prototype that went to both children of a split is counted in each leaf that holds it, so
    // sum can exceed the number of prototypes in the tree.
    ++leaves, sum += size;
    least = std::min(least, size), most = std::max(most, size);
  }
  // The mean is a whole-number division: 10 prototypes in 3 leaves print as 3.
  return std::to_string(tree.clusters.size()) + " nodes, leaves of " + std::to_string(least) + " to " +
         std::to_string(most) + " prototypes (mean " + std::to_string(leaves ? sum / leaves : 0) + ")";
}

}  // namespace

int main(int argc, char **argv) {
  const auto start = std::chrono::steady_clock::now();
  std::string sourcePath, output;
  kv4hdb::BuiltinOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Arguments are read in pairs, option then value, so an option at the very end has nothing to
    // pair with.
    if (i + 1 >= argc) return Fail("\"" + arg + "\" needs a value\n" + kUsage);
    const std::string value = argv[++i];
    double v = 0;
    if (arg == "--source") {
      sourcePath = value;
    } else if (arg == "--output") {
      output = value;
    } else if (arg == "--variants" && Number(value, 1, 64, &v)) {
      options.variants = (uint32_t)v;
    } else if (arg == "--few-stroke-variants" && Number(value, 1, 64, &v)) {
      options.fewStrokeVariants = (uint32_t)v;
    } else if (arg == "--threads" && Number(value, 0, 1024, &v)) {
      options.threads = (unsigned)v;
    } else if (arg == "--leaf-size" && Number(value, 0, 1e9, &v)) {
      options.trees.leafSize = (size_t)v;
    } else if (arg == "--keep-within" && Number(value, 0, 100, &v)) {
      options.trees.keepWithin = v;
    } else if (arg == "--largest-child" && Number(value, 0, 1, &v)) {
      options.trees.largestChild = v;
    } else if (arg == "--depth" && Number(value, 0, 64, &v)) {
      options.trees.depth = (uint32_t)v;
    } else {
      return Fail("bad argument \"" + arg + " " + value + "\"\n" + kUsage);
    }
  }
  if (sourcePath.empty() || output.empty()) return Fail(kUsage);

  kv4hdb::StrokeSource source;
  std::string error = kv4hdb::ReadStrokeSource(sourcePath, &source);
  if (!error.empty()) return Fail(error);
  kv4hdb::Database db;
  kv4hdb::BuiltinReport report;
  std::vector<std::vector<uint8_t>> features;
  error = kv4hdb::MakeBuiltinDatabase(source, options, &db, &features, &report);
  if (!error.empty()) return Fail(sourcePath + ": " + error);
  std::vector<uint8_t> image;
  // The features measured while making the database are handed on with it, in the same prototype
  // order.
  error = kv4hdb::BuildImage(db, &image, &features);
  if (!error.empty()) return Fail(sourcePath + ": " + error);

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(image.data()), (std::streamsize)image.size());
  // Closing flushes what is still buffered, so the test below also catches a write that fails only
  // at the end, as on a full disk.
  out.close();
  if (!out) return Fail("cannot write " + output);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << output << ": " << report.glyphs << " glyphs, " << report.prototypes << " prototypes ("
            << report.rawStyle << " raw-style), " << report.repeated << " repeated and "
            << report.refused << " refused writings, " << image.size() << " bytes, " << seconds
            << " s (coding " << report.codingSeconds << " s, features " << report.featureSeconds
            << " s, trees " << report.treeSeconds << " s)\n  dense tree: " << TreeShape(db.dense) << "\n  sparse tree: " << TreeShape(db.sparse)
            << "\n";
  // Refused writings do not fail the run: the image stands without them and the exit status stays
  // 0.
  if (report.refused > 0) std::cout << "  first refused: " << report.firstRefusal << "\n";
  return 0;
}
