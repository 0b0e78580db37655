// Files, UTF-8 conversion and line splitting for the writers' text inputs.
#include "text_input.h"

#include <fstream>
#include <sstream>

#include "core/lx5_base.h"

namespace kv4tools {

bool ReadFile(const std::string &path, std::string *text) {
  // Binary mode keeps CR bytes; ForEachLine drops them.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  // An empty file counts as read: inserting nothing sets the fail bit of buffer, not of in.
  return !in.bad();
}

bool WriteFile(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
  // Closing flushes, so a failed last write shows in the result, as does a failed open.
  out.close();
  return (bool)out;
}

std::string LineMessage(size_t line, const std::string &what) {
  return "line " + std::to_string(line) + ": " + what;
}

bool DecodeUtf8(const std::string &in, std::u16string *out, std::string *error) {
  out->clear();
  const u8 *p = reinterpret_cast<const u8 *>(in.data());
  const u8 *end = p + in.size();
  while (p < end) {
    u16 unit = 0;
    u32 used = _LX5_Utf8Decode(p, end, &unit);
    // The decoder signals two failures: no bytes used, or unit 0. In both cases out keeps the
    // units decoded so far.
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

std::string ToUtf8(const std::u16string &text) {
  std::string out;
  for (char16_t c : text) {
    // One UTF-16 unit needs at most three UTF-8 bytes.
    u8 bytes[3];
    u32 n = _LX5_Utf8Encode((u16)c, bytes);
    out.append(reinterpret_cast<const char *>(bytes), n);
  }
  return out;
}

// Empty fields are kept, so "a", two tabs and "b" give three fields, and an empty line gives one
// empty field.
std::vector<std::string> SplitTabs(const std::string &line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace kv4tools
