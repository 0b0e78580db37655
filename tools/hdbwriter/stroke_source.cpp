// Reading a stroke source: header lines, simplified/traditional pairs and one glyph a line
// with its fields and stroke paths.
#include "stroke_source.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kv4hdb {
namespace {

// Parses a stroke source line by line: the first word picks the branch, and the small parsers
// check its fields. Results are appended to the caller's StrokeSource and parsing stops at the
// first bad line, so items read before an error remain there. An empty string means success;
// otherwise the message names the line, and ReadStrokeSource puts the path in front.
bool ParseHex(const std::string &token, uint16_t *out) {
  // Four digits at most keep the value within 16 bits: 4E00 passes, while U+4E00 is too long.
  if (token.empty() || token.size() > 4) return false;
  char *end = nullptr;
  const unsigned long value = std::strtoul(token.c_str(), &end, 16);
  if (*end != '\0') return false;
  *out = (uint16_t)value;
  return true;
}

// The whole token must be a number, so 12a is refused. The output is written even on refusal, so
// it counts only after true.
bool ParseInt(const std::string &token, long low, long high, long *out) {
  if (token.empty()) return false;
  char *end = nullptr;
  *out = std::strtol(token.c_str(), &end, 10);
  return *end == '\0' && *out >= low && *out <= high;
}

// Strokes separated by "/", each its points "x,y"; at least one.
bool ParsePaths(std::istringstream &in, StrokePaths *paths) {
  std::vector<std::vector<std::pair<double, double>>> strokes;
  // Empty strokes are dropped by the reader, so a line holding only separators ends up with none
  // and is refused.
  if (!ParsePointStrokes(in, false, &strokes) || strokes.empty()) return false;
  for (const auto &stroke : strokes) {
    std::vector<PathPoint> path;
    for (const auto &p : stroke) path.push_back({p.first, p.second});
    paths->push_back(path);
  }
  return true;
}

}  // namespace

std::string ParseStrokeSource(const std::string &text, StrokeSource *source) {
  std::istringstream lines(text);
  std::string line;
  size_t number = 0;
  auto fail = [&number](const std::string &what) { return "line " + std::to_string(number) + ": " + what; };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string item;
    // Blank lines are skipped but still counted, which keeps the line numbers in messages right. A
    // # marks a comment only at the start of the first word.
    if (!(in >> item) || item[0] == '#') continue;
    if (item == "kind") {
      std::string letter;
      if (!(in >> letter) || letter.size() != 1) return fail("kind takes one letter");
      source->kind = (uint8_t)letter[0];
    } else if (item == "version-text" || item == "copyright") {
      std::string &text = item == "copyright" ? source->copyright : source->versionText;
      std::getline(in, text);
      // The text runs to the end of the line, inner spaces included; only the leading spaces are
      // removed.
      const size_t start = text.find_first_not_of(' ');
      text = start == std::string::npos ? "" : text.substr(start);
    } else if (item == "categories") {
      std::string id;
      long value;
      while (in >> id) {
        if (!ParseInt(id, 0, 0x7FFFFFFF, &value)) return fail("categories takes category ids");
        source->categories.push_back((int32_t)value);
      }
    } else if (item == "map") {
      std::string direction, from, to;
      uint16_t a, b;
      if (!(in >> direction >> from >> to) || (direction != "t2s" && direction != "s2t") ||
          !ParseHex(from, &a) || !ParseHex(to, &b))
        return fail("map takes t2s or s2t and two hex characters");
      (direction == "t2s" ? source->trad2simp : source->simp2trad).push_back({a, b});
    } else if (item == "glyph") {
      SourceGlyph glyph;
      std::string unit, category, prior, box, small;
      long c, p, b, s;
      if (!(in >> unit >> category >> prior >> box >> small) || !ParseHex(unit, &glyph.character) ||
          !ParseInt(category, 0, 0x7FFFFFFF, &c) || !ParseInt(prior, 0, 15, &p) ||
          !ParseInt(box, 0, 15, &b) || !ParseInt(small, 0, 1, &s))
        return fail("glyph takes a hex character, category, prior class, box class and small flag");
      glyph.category = (int32_t)c;
      glyph.prior = (uint8_t)p;
      glyph.boxClass = (uint8_t)b;
      glyph.small = s != 0;
      // The strokes take all that is left of the line, so they must be its last field.
      if (!ParsePaths(in, &glyph.strokes)) return fail("glyph strokes are points x,y separated by /");
      // The glyph is stored only once all its fields have passed; several glyphs of one character
      // are kept.
      source->glyphs.push_back(std::move(glyph));
    } else {
      return fail("unknown item \"" + item + "\"");
    }
  }
  return "";
}

std::string ReadStrokeSource(const std::string &path, StrokeSource *source) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string error = ParseStrokeSource(text.str(), source);
  return error.empty() ? "" : path + ": " + error;
}

// Gives the glyphs in source order, or an empty list. The pointers lead into source.glyphs, so
// they hold only while source lives and that vector is unchanged.
std::vector<const SourceGlyph *> GlyphsOf(const StrokeSource &source, uint16_t character) {
  std::vector<const SourceGlyph *> out;
  for (const SourceGlyph &glyph : source.glyphs) {
    if (glyph.character == character) out.push_back(&glyph);
  }
  return out;
}

}  // namespace kv4hdb
