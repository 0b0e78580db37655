// Reading the database writers' UTF-8 text inputs: files, lines with their numbers, UTF-8
// to UTF-16 and back, and messages that name the line at fault.
#ifndef KV4_TOOLS_TEXT_INPUT_H
#define KV4_TOOLS_TEXT_INPUT_H

#include <cstddef>
#include <string>
#include <vector>

namespace kv4tools {

bool ReadFile(const std::string &path, std::string *text);
bool WriteFile(const std::string &path, const std::vector<unsigned char> &bytes);

// "line N: what".
std::string LineMessage(size_t line, const std::string &what);

// Decodes UTF-8 into UTF-16 units of the Basic Multilingual Plane; false with a message for
// invalid UTF-8 or a character beyond the plane.
bool DecodeUtf8(const std::string &in, std::u16string *out, std::string *error);
std::string ToUtf8(const std::u16string &text);

// Splits the text at tabs.
std::vector<std::string> SplitTabs(const std::string &line);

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

}  // namespace kv4tools

#endif
