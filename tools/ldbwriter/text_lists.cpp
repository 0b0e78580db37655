// Reading the writer's UTF-8 input lists: the word list with counts and the
// auto-substitution pairs, one tab-separated pair a line.
#include <set>

#include "core/lx5_base.h"
#include "ldb_writer.h"

namespace kv4ldb {
namespace {

std::string LineMessage(size_t line, const std::string &what) {
  return "line " + std::to_string(line) + ": " + what;
}

// Decodes UTF-8 into UTF-16 units of the Basic Multilingual Plane.
bool Decode(const std::string &in, std::u16string *out, std::string *error) {
  out->clear();
  const u8 *p = reinterpret_cast<const u8 *>(in.data());
  const u8 *end = p + in.size();
  while (p < end) {
    u16 unit = 0;
    u32 used = _LX5_Utf8Decode(p, end, &unit);
    if (used == 0) {
      *error = "a character outside the Basic Multilingual Plane";
      return false;
    }
    if (unit == 0) {
      *error = "invalid UTF-8";
      return false;
    }
    out->push_back((char16_t)unit);
    p += used;
  }
  return true;
}

// Splits the text into lines (a trailing CR is dropped) and hands each non-blank line with
// its number to visit, which answers an error message or "".
template <typename Visit>
std::string ForEachLine(const std::string &text, Visit visit) {
  size_t start = 0;
  size_t number = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++number;
    if (!line.empty()) {
      std::string error = visit(number, line);
      if (!error.empty()) return error;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

std::string ToUtf8(const std::u16string &text) {
  std::string out;
  for (char16_t c : text) {
    u8 bytes[3];
    u32 n = _LX5_Utf8Encode((u16)c, bytes);
    out.append(reinterpret_cast<const char *>(bytes), n);
  }
  return out;
}

std::string ParseWordList(const std::string &text, std::vector<Word> *words, size_t *dropped) {
  words->clear();
  *dropped = 0;
  std::set<std::u16string> seen;
  return ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) {
      return LineMessage(number, "expected word<TAB>count");
    }
    std::string countText = line.substr(tab + 1);
    if (countText.empty() || countText.size() > 19 ||
        countText.find_first_not_of("0123456789") != std::string::npos) {
      return LineMessage(number, "count \"" + countText + "\" is not a whole number");
    }
    Word word;
    std::string error;
    if (!Decode(line.substr(0, tab), &word.text, &error)) return LineMessage(number, error);
    word.count = std::stoull(countText);
    if (!seen.insert(word.text).second) {
      ++*dropped;
      return "";
    }
    words->push_back(word);
    return "";
  });
}

std::string ParseSubstitutions(const std::string &text, std::vector<Substitution> *pairs) {
  pairs->clear();
  return ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
      return LineMessage(number, "expected shortcut<TAB>expansion");
    }
    Substitution pair;
    std::string error;
    if (!Decode(line.substr(0, tab), &pair.shortcut, &error) ||
        !Decode(line.substr(tab + 1), &pair.expansion, &error)) {
      return LineMessage(number, error);
    }
    pairs->push_back(pair);
    return "";
  });
}

}  // namespace kv4ldb
