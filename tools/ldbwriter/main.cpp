// kv4-ldb-build: builds a language database image from a "word<TAB>count" list, with an
// optional list of "shortcut<TAB>expansion" auto-substitutions, optional stem and suffix
// lists and optional n-gram counts for its language model.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "ldb_writer.h"
#include "stem_suffix.h"
#include "substitution_check.h"
#include "text_input.h"

namespace {

const char kUsage[] =
    "usage: kv4-ldb-build --language <id> --input <list.tsv> --output <file.ldb> "
    "[--as <substitutions.tsv> [--as-needed]] [--suffixes <suffixes.tsv> [--stems <stems.tsv>]] "
    "[--ngrams <counts.tsv> [--class-only]]\n"
    "  list.tsv: one \"word<TAB>count\" a line (UTF-8); substitutions.tsv: one "
    "\"shortcut<TAB>expansion\" a line; --as-needed keeps the first 256 of them whose "
    "expansion the database\n  without them does not list first when the shortcut is typed;\n"
    "  suffixes.tsv: one \"suffix<TAB>count<TAB>classes\" a line; stems.tsv: one "
    "\"word<TAB>classes\" a line, for the words of list.tsv that do not simply stand alone;\n"
    "  classes: blank-separated names, each optionally followed by \":tag\" (0 to 7); the "
    "name \"*\" lets a stem stand alone;\n"
    "  counts.tsv: one n-gram a line, 1 to 3 tokens (oldest first) and its count, separated by "
    "tabs;\n"
    "  a token is a word of the list, <NUM> for a number, or a word the list lacks (such as "
    "\".\"),\n"
    "  which the list takes in; --class-only writes the class model alone (an LM module)";

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const std::string &message) {
  std::cerr << "kv4-ldb-build: " << message << "\n";
  return 1;
}

}  // namespace

// Reads the lists into Options, builds the image in memory, writes it and prints a summary. Each
// step returns at its first error, and the output file is not touched until the build has
// succeeded.
int main(int argc, char **argv) {
  std::string language, input, output, substitutions, suffixes, stems, ngrams;
  bool classOnly = false, asNeeded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--class-only") {
      classOnly = true;
      continue;
    }
    if (arg == "--as-needed") {
      asNeeded = true;
      continue;
    }
    // Options with a value share one path: target picks the string and the next argument fills it,
    // even if that begins with dashes. A repeated option overwrites the earlier value.
    std::string *target = nullptr;
    if (arg == "--language") target = &language;
    if (arg == "--input") target = &input;
    if (arg == "--output") target = &output;
    if (arg == "--as") target = &substitutions;
    if (arg == "--suffixes") target = &suffixes;
    if (arg == "--stems") target = &stems;
    if (arg == "--ngrams") target = &ngrams;
    // Covers both an unknown option and a known one at the end of the line with no value after it.
    if (target == nullptr || i + 1 >= argc)
      return Fail(std::string("bad argument \"") + arg + "\"\n" + kUsage);
    *target = argv[++i];
  }
  // Besides the three required options, this checks those that mean nothing alone: stems need
  // suffixes, --class-only needs n-grams and --as-needed needs substitutions.
  if (language.empty() || input.empty() || output.empty() || (!stems.empty() && suffixes.empty()) ||
      (classOnly && ngrams.empty()) || (asNeeded && substitutions.empty())) {
    return Fail(kUsage);
  }

  char *end = nullptr;
  // Base 0 accepts decimal, 0x and leading-zero octal forms.
  unsigned long id = std::strtoul(language.c_str(), &end, 0);
  // 0x109 becomes 9, the same as a plain 9. 0x100 becomes 0 and is refused below.
  if ((id >> 8) == 1) id &= 0xFF;  // a database number, 0x100 | id
  // A rest after the digits, as in "9x", is refused. Text without digits gives 0 and fails the
  // same test.
  if (*end != '\0' || id == 0 || id > 255) {
    return Fail("language id \"" + language +
                "\" must be a number from 1 to 255 (or 0x101 to 0x1FF)");
  }

  kv4ldb::Options options;
  options.languageId = (uint8_t)id;
  std::string text;
  if (!kv4tools::ReadFile(input, &text)) return Fail("cannot read " + input);
  std::vector<kv4ldb::Word> words;
  size_t dropped = 0;
  std::string error = kv4ldb::ParseWordList(text, &words, &dropped);
  if (!error.empty()) return Fail(input + ": " + error);
  if (!substitutions.empty()) {
    if (!kv4tools::ReadFile(substitutions, &text)) return Fail("cannot read " + substitutions);
    error = kv4ldb::ParseSubstitutions(text, &options.substitutions);
    if (!error.empty()) return Fail(substitutions + ": " + error);
  }
  // Shared by the suffix and stem lists, so that a class name used in both means the same class.
  // That is what joins a stem to its suffixes.
  kv4ldb::ClassNames classes;
  if (!suffixes.empty()) {
    if (!kv4tools::ReadFile(suffixes, &text)) return Fail("cannot read " + suffixes);
    error = kv4ldb::ParseSuffixes(text, &classes, &options.stemSuffix.suffixes);
    if (!error.empty()) return Fail(suffixes + ": " + error);
  }
  if (!stems.empty()) {
    if (!kv4tools::ReadFile(stems, &text)) return Fail("cannot read " + stems);
    error = kv4ldb::ParseStemLinks(text, &classes, &options.stemSuffix.stems);
    if (!error.empty()) return Fail(stems + ": " + error);
  }

  if (!ngrams.empty()) {
    if (!kv4tools::ReadFile(ngrams, &text)) return Fail("cannot read " + ngrams);
    error = kv4ldb::ParseNgramCounts(text, &options.model.counts);
    if (!error.empty()) return Fail(ngrams + ": " + error);
    // Set only when n-grams are given; the argument check has already refused --class-only without
    // them.
    options.model.classOnly = classOnly;
  }

  // Counted before the selection shortens the list, for the "needed of" figure in the summary.
  const size_t candidates = options.substitutions.size();
  kv4ldb::Image image;
  // Whether a substitution is needed depends on what the database finds without it. So a first
  // image is built with none, the candidates are tried against it, and those that are kept go into
  // the final build.
  if (asNeeded && candidates != 0) {
    // A copy, because the full list is still needed as the candidates.
    kv4ldb::Options without = options;
    without.substitutions.clear();
    error = kv4ldb::BuildImage(words, without, &image);
    if (!error.empty()) return Fail(input + ": " + error);
    options.substitutions =
        kv4ldb::NeededSubstitutions(image.bytes, options.languageId, options.substitutions,
                                    kv4ldb::kMaxUsedSubstitutions, &error);
    if (!error.empty()) return Fail(input + ": " + error);
  }
  // Builds the image that is written, now with the final substitutions.
  error = kv4ldb::BuildImage(words, options, &image);
  if (!error.empty()) return Fail(input + ": " + error);

  if (!kv4tools::WriteFile(output, image.bytes)) return Fail("cannot write " + output);
  std::cout << image.words << " words, " << image.characters << " characters, "
            << image.bytes.size() << " bytes, " << dropped << " dropped";
  // Asks for the option, not the list, so a run that keeps no substitution still reports 0.
  if (!substitutions.empty()) {
    std::cout << "; " << options.substitutions.size() << " auto-substitutions";
    if (asNeeded) std::cout << " needed of " << candidates;
  }
  // The figures come from the model held in the image: each successor of a context counts as one
  // n-gram, over the context lists of every order.
  if (!ngrams.empty()) {
    size_t contexts = 0, successors = 0;
    for (const auto &order : image.model.contexts) {
      contexts += order.size();
      for (const kv4ldb::ModelContext &context : order) successors += context.successors.size();
    }
    std::cout << "; language model: " << image.model.orders << " orders, " << contexts
              << " contexts, " << successors << " n-grams, " << image.modelBytes << " bytes, "
              << image.addedWords << " words added";
  }
  std::cout << "\n";
  return 0;
}
