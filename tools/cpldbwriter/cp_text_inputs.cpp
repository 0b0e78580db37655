// Reading the Chinese writer's UTF-8 text inputs: readings, characters with frequencies,
// strokes, phrases, common characters, smart punctuation and S/T pairs.
#include <cctype>

#include "cp_ldb_writer.h"
#include "text_input.h"

namespace kv4cpldb {
namespace {

using kv4tools::ForEachLine;
using kv4tools::LineMessage;
using kv4tools::SplitTabs;

// Takes one to three decimal digits, leading zeros included, so "007" gives 7. On failure *value
// keeps what it held before.
bool ParseByte(const std::string &text, uint8_t *value) {
  // These tests must come before std::stoul, which throws on text without digits and on overflow,
  // and which would accept leading blanks or a sign. With at most three digits the number cannot
  // exceed 999.
  if (text.empty() || text.size() > 3 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  unsigned long n = std::stoul(text);
  // 256 to 999 pass the digit test and must be refused before the cast, which would turn 256 into
  // 0.
  if (n > 255) return false;
  *value = (uint8_t)n;
  return true;
}

// Exactly one UTF-16 unit.
bool ParseUnit(const std::string &text, char16_t *unit, std::string *error) {
  std::u16string units;
  if (!kv4tools::DecodeUtf8(text, &units, error)) return false;
  // An empty result is refused as well as a longer one, so half of a surrogate pair is never
  // stored as a character.
  if (units.size() != 1) {
    *error = "\"" + text + "\" is not a single character";
    return false;
  }
  *unit = units[0];
  return true;
}

// "4" or "4/45": the main tone and the accepted ones.
bool ParseTone(const std::string &text, Reading *reading) {
  // Fills tone and tones as it goes, so a refused text can leave the reading partly changed;
  // ParseReadings then drops that reading. "5/35" gives tone 5 and tones 0x14: bit 2 for tone 3
  // and bit 4 for tone 5.
  if (text.empty() || text[0] < '1' || text[0] > '5') return false;
  reading->tone = (uint8_t)(text[0] - '0');
  reading->tones = 0;
  if (text.size() == 1) return true;
  // "4/" is refused because its empty list would leave tones at 0, which stands for the main tone
  // only.
  if (text[1] != '/' || text.size() == 2) return false;
  for (size_t i = 2; i < text.size(); ++i) {
    if (text[i] < '1' || text[i] > '5') return false;
    // Setting bits makes order and repeats irrelevant: "5/35" and "5/533" give the same mask.
    reading->tones |= (uint8_t)(1u << (text[i] - '1'));
  }
  return true;
}

// Turns the result of ParseByte into the readers' convention, "" for success or a message with the
// line number, so that a line handler can return it unchanged.
std::string Frequency(size_t number, const std::string &text, uint8_t *value) {
  if (ParseByte(text, value)) return "";
  return LineMessage(number, "frequency \"" + text + "\" is not a number from 0 to 255");
}

}  // namespace

// Records are appended in input order, which decides the order of the PIDs within one syllable.
// Because they are added line by line, a returned message can leave the records of earlier lines
// in the vector; the other line-based readers behave the same way.
std::string ParseReadings(const std::string &text, std::vector<Reading> *readings) {
  readings->clear();
  return ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 5) {
      return LineMessage(number,
                         "expected character<TAB>pinyin<TAB>bopomofo<TAB>tone<TAB>"
                         "frequency");
    }
    Reading reading;
    std::string error;
    if (!ParseUnit(fields[0], &reading.character, &error)) return LineMessage(number, error);
    if (fields[1] != "-") reading.pinyin = fields[1];
    // The test for "-" comes first so that the placeholder is never decoded and bpmf stays empty,
    // meaning no bopomofo.
    if (fields[2] != "-" && !kv4tools::DecodeUtf8(fields[2], &reading.bpmf, &error)) {
      return LineMessage(number, error);
    }
    if (!ParseTone(fields[3], &reading)) {
      return LineMessage(number, "tone \"" + fields[3] + "\" is not 1-5, optionally /tones");
    }
    error = Frequency(number, fields[4], &reading.frequency);
    if (!error.empty()) return error;
    readings->push_back(reading);
    return "";
  });
}

// Serves symbols, further characters and components alike, so rules that belong to one of these
// lists, such as the limit on symbols or the ascending order of components, are not checked here.
std::string ParseCharacters(const std::string &text, std::vector<Character> *characters) {
  characters->clear();
  return ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 2) return LineMessage(number, "expected character<TAB>frequency");
    Character character;
    std::string error;
    if (!ParseUnit(fields[0], &character.character, &error)) return LineMessage(number, error);
    error = Frequency(number, fields[1], &character.frequency);
    if (!error.empty()) return error;
    characters->push_back(character);
    return "";
  });
}

std::string ParseStrokes(const std::string &text, std::vector<Strokes> *strokes) {
  strokes->clear();
  return ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 2) return LineMessage(number, "expected character<TAB>strokes");
    Strokes entry;
    std::string error;
    if (!ParseUnit(fields[0], &entry.character, &error)) return LineMessage(number, error);
    // The text is copied as it stands; its digits are not examined at this point.
    entry.strokes = fields[1];
    strokes->push_back(entry);
    return "";
  });
}

std::string ParseComponentUses(const std::string &text, std::vector<ComponentUse> *uses) {
  uses->clear();
  return ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 4) {
      return LineMessage(number,
                         "expected component<TAB>own forms<TAB>sub-components<TAB>characters");
    }
    ComponentUse use;
    std::string error;
    if (!ParseUnit(fields[0], &use.component, &error)) return LineMessage(number, error);
    // The order of these pointers must match the columns of the input: list k is read from field k
    // + 1, so k = 2 puts the fourth column into containing.
    std::u16string *lists[3] = {&use.ownForms, &use.subComponents, &use.containing};
    for (int k = 0; k < 3; ++k) {
      if (fields[k + 1] == "-") continue;
      if (!kv4tools::DecodeUtf8(fields[k + 1], lists[k], &error)) return LineMessage(number, error);
    }
    uses->push_back(use);
    return "";
  });
}

std::string ParsePhrases(const std::string &text, std::vector<Phrase> *phrases) {
  phrases->clear();
  return ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 2 && fields.size() != 3) {
      return LineMessage(number, "expected phrase<TAB>frequency[<TAB>syllables]");
    }
    Phrase phrase;
    std::string error;
    if (!kv4tools::DecodeUtf8(fields[0], &phrase.text, &error)) return LineMessage(number, error);
    error = Frequency(number, fields[1], &phrase.frequency);
    if (!error.empty()) return error;
    // Without a third field syllables stays empty, which means that none were given for the
    // phrase.
    if (fields.size() == 3) {
      std::u16string syllables;
      if (!kv4tools::DecodeUtf8(fields[2], &syllables, &error)) return LineMessage(number, error);
      std::u16string current;
      // The added space ends the last syllable, which would otherwise never be pushed. Runs of
      // spaces produce no empty entries, because a space with nothing collected is skipped.
      for (char16_t c : syllables + u" ") {
        if (c != u' ') {
          current += c;
        } else if (!current.empty()) {
          phrase.syllables.push_back(current);
          current.clear();
        }
      }
    }
    phrases->push_back(phrase);
    return "";
  });
}

std::string ParseCommon(const std::string &text, std::u16string *characters) {
  std::u16string units;
  std::string error;
  // Decodes the whole text at once rather than by line, so the message has no line number added
  // here. Since the output is cleared after this step, text that fails to decode leaves the
  // previous list intact.
  if (!kv4tools::DecodeUtf8(text, &units, &error)) return error;
  characters->clear();
  for (char16_t c : units) {
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') characters->push_back(c);
  }
  return "";
}

std::string ParseSmartPunct(const std::string &text, std::vector<SmartPunct> *entries) {
  entries->clear();
  return ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = SplitTabs(line);
    // A context followed by whole pairs makes an odd number of fields: 3 for one pair, 9 for four.
    // An even number would leave a symbol without its frequency.
    if (fields.size() < 3 || fields.size() % 2 == 0) {
      return LineMessage(number, "expected context<TAB>symbol<TAB>frequency, up to 4 pairs");
    }
    SmartPunct entry;
    std::string error;
    if (!ParseUnit(fields[0], &entry.context, &error)) return LineMessage(number, error);
    for (size_t i = 1; i + 1 < fields.size(); i += 2) {
      std::pair<char16_t, uint8_t> symbol;
      if (!ParseUnit(fields[i], &symbol.first, &error)) return LineMessage(number, error);
      error = Frequency(number, fields[i + 1], &symbol.second);
      if (!error.empty()) return error;
      entry.symbols.push_back(symbol);
    }
    entries->push_back(entry);
    return "";
  });
}

std::string ParsePairs(const std::string &text, std::vector<Pair> *simplifiedToTraditional,
                       std::vector<Pair> *traditionalToSimplified) {
  simplifiedToTraditional->clear();
  traditionalToSimplified->clear();
  return ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = SplitTabs(line);
    // The size is tested first so that fields[2] is read only when it exists. An unknown third
    // field leaves this false, and the line is refused rather than taken for both directions.
    bool direction = fields.size() == 3 && (fields[2] == "s2t" || fields[2] == "t2s");
    if (fields.size() != 2 && !direction) {
      return LineMessage(number, "expected simplified<TAB>traditional[<TAB>s2t or t2s]");
    }
    char16_t simplified = 0, traditional = 0;
    std::string error;
    if (!ParseUnit(fields[0], &simplified, &error) || !ParseUnit(fields[1], &traditional, &error)) {
      return LineMessage(number, error);
    }
    // A line of two fields passes this test and the next one, and so enters both tables.
    if (fields.size() == 2 || fields[2] == "s2t") {
      simplifiedToTraditional->push_back({simplified, traditional});
    }
    if (fields.size() == 2 || fields[2] == "t2s") {
      // The order is swapped here because the source of this table is the traditional character.
      traditionalToSimplified->push_back({traditional, simplified});
    }
    return "";
  });
}

}  // namespace kv4cpldb
