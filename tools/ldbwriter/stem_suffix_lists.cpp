// Reading the writer's stem and suffix lists: stems with their classes, suffixes with their
// counts and classes, classes named in the text and numbered as they are met.
#include <sstream>

#include "stem_suffix.h"
#include "text_input.h"

namespace kv4ldb {
namespace {

// Turns two tab-separated text lists into stems and suffixes whose links hold class numbers in
// place of names. Both parsers check the fields of a line, decode its first field, and hand the
// last one to ParseLinks, which looks each name up in the caller's ClassNames map and adds it when
// new. That map is never cleared here, unlike the output containers, so a class named in both
// lists gets one number only when both calls share the map.
const char kAloneName[] = "*";
const size_t kMaxClasses = 0xFFFF;

bool IsNumber(const std::string &text) {
  // Nine digits give at most 999999999, which fits the int that std::stoi returns, so the
  // conversion cannot go out of range.
  return !text.empty() && text.size() <= 9 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// Blank-separated "name" or "name:tag" links.
std::string ParseLinks(const std::string &text, ClassNames *names,
                       std::vector<ClassLink> *links) {
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    ClassLink link;
    // The last colon splits, so "a:b:3" is class "a:b" with tag 3, while "a:b" fails because "b"
    // is no number. Without a colon the tag stays kCountTag.
    size_t colon = token.rfind(':');
    std::string name = token;
    if (colon != std::string::npos) {
      name = token.substr(0, colon);
      std::string tag = token.substr(colon + 1);
      if (!IsNumber(tag)) return "tag \"" + tag + "\" is not a whole number";
      link.tag = std::stoi(tag);
    }
    if (name.empty()) return "a class without a name";
    if (name == kAloneName) {
      link.klass = kAloneClass;
    } else {
      auto found = names->find(name);
      if (found == names->end()) {
        // Tested only for a new name, so known names still resolve when the map is full. The last
        // number given is 65535; one more would wrap to 0, which is kAloneClass.
        if (names->size() >= kMaxClasses) return "more than 65535 classes";
        found = names->emplace(name, (uint16_t)(names->size() + 1)).first;
      }
      link.klass = found->second;
    }
    links->push_back(link);
  }
  // A field of blanks yields no token and ends here as an error.
  return links->empty() ? "no class given" : "";
}

}  // namespace

std::string ParseStemLinks(const std::string &text, ClassNames *names,
                           std::map<std::u16string, std::vector<ClassLink>> *stems) {
  stems->clear();
  return kv4tools::ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = kv4tools::SplitTabs(line);
    if (fields.size() != 2 || fields[0].empty()) {
      return kv4tools::LineMessage(number, "expected stem<TAB>classes");
    }
    std::u16string stem;
    std::string error;
    if (!kv4tools::DecodeUtf8(fields[0], &stem, &error)) {
      return kv4tools::LineMessage(number, error);
    }
    // Must come before the ParseLinks call, whose operator[] creates the entry for the stem.
    if (stems->count(stem) != 0) return kv4tools::LineMessage(number, "the stem is given twice");
    error = ParseLinks(fields[1], names, &(*stems)[stem]);
    return error.empty() ? "" : kv4tools::LineMessage(number, error);
  });
}

std::string ParseSuffixes(const std::string &text, ClassNames *names,
                          std::vector<Suffix> *suffixes) {
  suffixes->clear();
  return kv4tools::ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = kv4tools::SplitTabs(line);
    if (fields.size() != 3 || fields[0].empty()) {
      return kv4tools::LineMessage(number, "expected suffix<TAB>count<TAB>classes");
    }
    // Up to 19 digits are below 2^64, so std::stoull below cannot overflow.
    if (fields[1].empty() || fields[1].size() > 19 ||
        fields[1].find_first_not_of("0123456789") != std::string::npos) {
      return kv4tools::LineMessage(number, "count \"" + fields[1] + "\" is not a whole number");
    }
    Suffix suffix;
    std::string error;
    if (!kv4tools::DecodeUtf8(fields[0], &suffix.text, &error)) {
      return kv4tools::LineMessage(number, error);
    }
    suffix.count = std::stoull(fields[1]);
    error = ParseLinks(fields[2], names, &suffix.links);
    if (!error.empty()) return kv4tools::LineMessage(number, error);
    suffixes->push_back(suffix);
    return "";
  });
}

}  // namespace kv4ldb
