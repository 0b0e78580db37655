// kv4-hdb-build: builds a handwriting database image from its text form.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "hdb_writer.h"

namespace {

// Reads the whole input, parses it into a Database and builds the image in memory before the
// output is opened, so a bad description leaves an existing output file as it was. Parsing and
// building report trouble as a non-empty string, which Fail prints to the error stream. The exit
// status is 1 after a failure and 0 after the summary line.
const char kUsage[] =
    "usage: kv4-hdb-build --input <database.txt> --output <file.hdb>\n"
    "  one item a line; # starts a comment:\n"
    "  kind L | flavour L | copyright TEXT | label TEXT | version-text TEXT\n"
    "  constant NAME NUMBER\n"
    "  class CATEGORY-MASK ATTRIBUTE             (classes are numbered from 0)\n"
    "  component STROKES [| STROKES ...]         (alternatives)\n"
    "  prototype U+XXXX CLASS BOX ROTATION MEAN-ANGLE STROKES\n"
    "  ink U+XXXX CLASS BOX ROTATION MEAN-ANGLE INK   (coded by the engine's arc coder)\n"
    "  map t2s|s2t U+XXXX U+XXXX\n"
    "  tree dense|sparse TYPE\n"
    "  node dense|sparse PARENT|- FEATURE MEAN[/DEN] STD[/DEN] MEMBERS...\n"
    "  node dense|sparse PARENT|- auto MEMBERS...   (statistics from the prototypes)\n"
    "  STROKES: strokes separated by /, each its hex point codes (yx) or @N for component N\n"
    "  INK: pen strokes separated by /, each its points x,y";

int Fail(const std::string &message) {
  std::cerr << "kv4-hdb-build: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string *target = nullptr;
    if (arg == "--input") target = &input;
    if (arg == "--output") target = &output;
    // Refuses an unknown option as well as a known one that ends the line without a value.
    if (target == nullptr || i + 1 >= argc)
      return Fail("bad argument \"" + arg + "\"\n" + kUsage);
    *target = argv[++i];
  }
  // An option given an empty value counts as missing.
  if (input.empty() || output.empty()) return Fail(kUsage);

  std::ifstream in(input, std::ios::binary);
  if (!in) return Fail("cannot read " + input);
  std::ostringstream text;
  text << in.rdbuf();

  kv4hdb::Database db;
  std::string error = kv4hdb::ParseDatabase(text.str(), &db);
  if (!error.empty()) return Fail(input + ": " + error);
  std::vector<uint8_t> image;
  error = kv4hdb::BuildImage(db, &image);
  if (!error.empty()) return Fail(input + ": " + error);

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(image.data()), (std::streamsize)image.size());
  // Closing flushes the buffered bytes, so a late write error, such as a full disk, shows in the
  // test below.
  out.close();
  if (!out) return Fail("cannot write " + output);
  std::cout << db.prototypes.size() << " prototypes, " << db.classes.size() << " classes, "
            << db.components.size() << " components, " << image.size() << " bytes\n";
  return 0;
}
