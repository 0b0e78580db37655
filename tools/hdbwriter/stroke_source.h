// The stroke source of a built-in handwriting database: its kind, version text, maps and
// its characters with category, prior class, size class and stroke paths.
#ifndef KV4_TOOLS_STROKE_SOURCE_H
#define KV4_TOOLS_STROKE_SOURCE_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ink_writing.h"

namespace kv4hdb {

// One writing of a character (a character may have several).
struct SourceGlyph {
  uint16_t character = 0;
  int32_t category = 0;   // a category id of the engine's table
  uint8_t prior = 0;      // prior class, 15 the most frequent
  uint8_t boxClass = 0;   // size class of the box estimate
  bool small = false;     // its size tells nothing of the box
  StrokePaths strokes;
};

struct StrokeSource {
  uint8_t kind = 'S';
  std::string versionText;
  std::string copyright;  // the terms of the data the database is made from
  std::vector<int32_t> categories;  // the database answers for these, with glyphs or not
  std::vector<std::pair<uint16_t, uint16_t>> trad2simp, simp2trad;
  std::vector<SourceGlyph> glyphs;
};

// Reads the text form that tools/hdbdata/stroke_source.py writes:
//   kind L | version-text TEXT | copyright TEXT | categories ID... | map t2s|s2t HEX HEX
//   glyph HEX CATEGORY PRIOR BOX SMALL x,y x,y ... / x,y ...
// Returns an empty string or a message naming the line.
std::string ParseStrokeSource(const std::string &text, StrokeSource *source);
std::string ReadStrokeSource(const std::string &path, StrokeSource *source);

// The writings of one character, in source order.
std::vector<const SourceGlyph *> GlyphsOf(const StrokeSource &source, uint16_t character);

}  // namespace kv4hdb

#endif
