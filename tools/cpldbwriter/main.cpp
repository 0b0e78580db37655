// kv4-cpldb-build: builds a Chinese database image from text inputs (readings, symbols,
// further characters, components and their uses, strokes, phrases and the smaller tables),
// with the syllable tries of the spellings the readings carry.
#include <cstdlib>
#include <iostream>
#include <string>

#include "cp_ldb_writer.h"
#include "nlm_block.h"
#include "text_input.h"

namespace {

// Turns the text tables named on the command line into one database file. main matches options by
// position, parses each given file into its part of a Database, picks the syllable tries, then has
// BuildImage make the bytes and writes them out. Failures travel as message strings, empty meaning
// success, and end the run through Fail with exit code 1. The output file is not touched until
// parsing and building have both succeeded.
const char kUsage[] =
    "usage: kv4-cpldb-build --ldb <224|225|226> --readings <file> --output <file.ldb>\n"
    "         [--symbols <file>] [--further <file>] [--components <file>] [--strokes <file>]\n"
    "         [--phrases <file>] [--context-common <file>] [--start-common <file>]\n"
    "         [--smart-punct <file>] [--st <file>] [--cangjie <file>] [--names <file>]\n"
    "         [--component-uses <file>] [--nlm <file>]\n"
    "  UTF-8, one record a line, fields separated by tabs:\n"
    "  readings     character, pinyin or -, bopomofo or -, tone (1-5 or e.g. 5/35), frequency\n"
    "  symbols, further, components   character, frequency\n"
    "  strokes      character, strokes (digits 1-5)\n"
    "  component-uses  component, own forms, sub-components, characters containing it\n"
    "               (each a run of characters, - for none)\n"
    "  phrases      phrase, frequency[, syllables separated by spaces]\n"
    "  *-common     the characters in display order\n"
    "  smart-punct  context character, then up to 4 pairs of symbol and frequency\n"
    "  st           simplified, traditional[, s2t or t2s]\n"
    "  cangjie      character, code (1 to 5 letters A-Z; the character needs strokes)\n"
    "  names        character, frequency (characters common in names)\n"
    "  nlm          w word class cost | b w1 w2 cost | t w1 w2 w3 cost | h w1 [w2] back-off\n"
    "               (the n-gram model, 8-bit classes and costs)";

int Fail(const std::string &message) {
  std::cerr << "kv4-cpldb-build: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  // The position of a name here is the index of its value in values, and the numbers passed to
  // read below rely on it: --readings is 1, --nlm is 15. A new option belongs at the end, or the
  // later numbers must move with it.
  const char *kOptions[] = {"--ldb",          "--readings",    "--output",
                            "--symbols",      "--further",     "--components",
                            "--strokes",      "--phrases",     "--context-common",
                            "--start-common", "--smart-punct", "--st",
                            "--cangjie",      "--names",       "--component-uses",
                            "--nlm"};
  std::string values[sizeof(kOptions) / sizeof(kOptions[0])];
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    size_t option = 0;
    while (option < sizeof(kOptions) / sizeof(kOptions[0]) && arg != kOptions[option]) ++option;
    // An option standing last has no value to take and is refused here, so the ++i below stays
    // within argv.
    if (option == sizeof(kOptions) / sizeof(kOptions[0]) || i + 1 >= argc) {
      return Fail("bad argument \"" + arg + "\"\n" + kUsage);
    }
    // Steps over the value as well, so it is not read as an option on the next round. A repeated
    // option keeps its last value.
    values[option] = argv[++i];
  }
  const std::string &ldb = values[0], &output = values[2];
  // An option left out and one given as an empty string look the same from here on.
  if (ldb.empty() || values[1].empty() || output.empty()) return Fail(kUsage);
  char *end = nullptr;
  unsigned long number = std::strtoul(ldb.c_str(), &end, 10);
  // strtoul stops at the first character that is no digit, so "225x" leaves end at the x and is
  // refused, although the number read is 225.
  if (*end != '\0' || number < 224 || number > 226) {
    return Fail("database number \"" + ldb + "\" must be 224, 225 or 226");
  }

  kv4cpldb::Database db;
  db.languageId = (uint16_t)number;
  // Each given file, read and handed to its parser; "" when all went well.
  auto read = [&](size_t option, auto parse) -> std::string {
    // An option not given is no error; its part of db keeps its initial state.
    if (values[option].empty()) return "";
    std::string text;
    if (!kv4tools::ReadFile(values[option], &text)) return "cannot read " + values[option];
    std::string error = parse(text);
    return error.empty() ? "" : values[option] + ": " + error;
  };
  // Braced initialisers run in order, and the files are all parsed before an error is looked at.
  // The message shown is therefore that of the lowest option index, whichever order the command
  // line had.
  std::string errors[] = {
      read(1, [&](const std::string &t) { return kv4cpldb::ParseReadings(t, &db.readings); }),
      read(3, [&](const std::string &t) { return kv4cpldb::ParseCharacters(t, &db.symbols); }),
      read(4, [&](const std::string &t) { return kv4cpldb::ParseCharacters(t, &db.further); }),
      read(5, [&](const std::string &t) { return kv4cpldb::ParseCharacters(t, &db.components); }),
      read(6, [&](const std::string &t) { return kv4cpldb::ParseStrokes(t, &db.strokes); }),
      read(7, [&](const std::string &t) { return kv4cpldb::ParsePhrases(t, &db.phrases); }),
      read(8, [&](const std::string &t) { return kv4cpldb::ParseCommon(t, &db.contextCommon); }),
      read(9, [&](const std::string &t) { return kv4cpldb::ParseCommon(t, &db.startCommon); }),
      read(10, [&](const std::string &t) { return kv4cpldb::ParseSmartPunct(t, &db.smartPunct); }),
      read(11,
           [&](const std::string &t) {
             return kv4cpldb::ParsePairs(t, &db.simplifiedToTraditional,
                                         &db.traditionalToSimplified);
           }),
      read(12, [&](const std::string &t) { return kv4cpldb::ParseCangjie(t, &db.cangjie); }),
      read(13, [&](const std::string &t) { return kv4cpldb::ParseCharacters(t, &db.names); }),
      read(14,
           [&](const std::string &t) {
             return kv4cpldb::ParseComponentUses(t, &db.componentUses);
           }),
      read(15, [&](const std::string &t) { return kv4cpldb::ParseNgramModel(t, &db.nlm); }),
  };
  for (const std::string &error : errors) {
    if (!error.empty()) return Fail(error);
  }
  // The syllable tries every phonetic input of the readings needs.
  if (!db.readings.empty() && !db.readings[0].pinyin.empty()) {
    // The first reading alone is asked and decides for the whole table. If it has both spellings,
    // three tries are requested; with bopomofo alone, just kTrieBpmf.
    db.syllableTries = {kv4cpldb::kTriePinyin, kv4cpldb::kTrieDoublePinyin};
  }
  if (!db.readings.empty() && !db.readings[0].bpmf.empty()) {
    db.syllableTries.push_back(kv4cpldb::kTrieBpmf);
  }

  kv4cpldb::Image image;
  std::string error = kv4cpldb::BuildImage(db, &image);
  if (!error.empty()) return Fail(error);
  if (!kv4tools::WriteFile(output, image.bytes)) return Fail("cannot write " + output);
  std::cout << image.chineseIds << " Chinese ids, " << image.syllables << " syllables, "
            << image.sids << " stroke ids, " << image.phrases << " phrases, " << image.bytes.size()
            << " bytes\n";
  return 0;
}
