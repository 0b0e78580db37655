// Tokens of an XML keyboard description: tags, attribute names, "=", ">", "/>" and quoted
// values decoded to UTF-16, with comments, declarations and line breaks passed over.
#include <string.h>

#include "core/lx5_base.h"
#include "core/lx5_hash_step.h"
#include "kdb/lx5_kdb_desc_int.h"
#include "kdb/lx5_kdb_xml_int.h"

namespace {

enum {
  kMaxTagBytes = 31,
  kMaxNameBytes = 63,
  kMaxValueUnits = LX5KDBXmlTokenUnits - 1,
};

constexpr u32 kTagHashes[LX5KDBXmlTagCount] = {
    lx5HashName("keyboard"), lx5HashName("/keyboard"), lx5HashName("row"),
    lx5HashName("/row"),     lx5HashName("key"),       lx5HashName("freeRow"),
    lx5HashName("/freeRow"), lx5HashName("spacer"),
};

bool IsBlank(u8 b) { return b <= 0x20; }

bool StartsWith(const u8 *p, const u8 *end, const char *s) {
  const size_t n = strlen(s);
  return (size_t)(end - p) >= n && memcmp(p, s, n) == 0;
}

// Passes one line break at p and counts it.
const u8 *PassLineBreak(LX5KDBXmlParser *parser, const u8 *p) {
  ++parser->line;
  return _LX5KDB_PassLineBreak(p, parser->end);
}

// Passes everything up to and including the terminator, or to the end of the text.
void PassUntil(LX5KDBXmlParser *parser, const char *terminator) {
  const u8 *p = parser->pos;
  while (p < parser->end && !StartsWith(p, parser->end, terminator)) {
    p = _LX5KDB_IsLineBreak(*p) ? PassLineBreak(parser, p) : p + 1;
  }
  parser->pos = p < parser->end ? p + strlen(terminator) : p;
}

void SkipBlanksAndComments(LX5KDBXmlParser *parser) {
  while (parser->pos < parser->end) {
    const u8 b = *parser->pos;
    if (_LX5KDB_IsLineBreak(b)) {
      parser->pos = PassLineBreak(parser, parser->pos);
    } else if (IsBlank(b)) {
      ++parser->pos;
    } else if (StartsWith(parser->pos, parser->end, "<!--")) {
      parser->pos += 4;
      PassUntil(parser, "-->");
    } else if (StartsWith(parser->pos, parser->end, "<?xml")) {
      parser->pos += 5;
      PassUntil(parser, "?>");
    } else {
      return;
    }
  }
}

bool Fail(LX5KDBXmlParser *parser) {
  parser->token = LX5KDBXmlTokError;
  return false;
}

// Decodes the bytes of a quoted value: character references, plain ASCII and UTF-8
// sequences. Anything that does not decode to a non-zero unit is refused, never turned
// into another character.
bool DecodeValue(LX5KDBXmlParser *parser, const u8 *p, const u8 *quote) {
  LX5KDBXmlToken &token = parser->kdb->xmlToken;
  token.length = 0;
  while (p < quote) {
    u16 unit = 0;
    u32 used;
    if (*p == '&') {
      used = _LX5_DecodeCharRef((const char *)p, (const char *)quote, &unit);
      // The decoder reports at most 255 bytes; a longer reference must not be taken in part.
      if (used != 0 && p[used - 1] != ';') return false;
    } else if (*p < 0x80) {
      unit = *p;
      used = 1;
    } else {
      used = _LX5_Utf8Decode(p, quote, &unit);
    }
    if (used == 0 || unit == 0 || token.length == kMaxValueUnits) return false;
    token.text[token.length++] = unit;
    p += used;
  }
  return true;
}

bool ReadValue(LX5KDBXmlParser *parser) {
  const u8 *start = parser->pos + 1;
  const u8 *quote = (const u8 *)memchr(start, '"', (size_t)(parser->end - start));
  if (quote == nullptr) return false;
  for (const u8 *p = start; p < quote;) {
    p = _LX5KDB_IsLineBreak(*p) ? PassLineBreak(parser, p) : p + 1;
  }
  if (!DecodeValue(parser, start, quote)) return false;
  parser->pos = quote + 1;
  parser->token = LX5KDBXmlTokValue;
  return true;
}

bool ReadTag(LX5KDBXmlParser *parser) {
  const u8 *start = parser->pos + 1;
  const u8 *p = start;
  while (p < parser->end && *p != '>' && !IsBlank(*p)) ++p;
  const u32 length = (u32)(p - start);
  if (length == 0 || length > kMaxTagBytes) return false;
  const u32 hash = _LX5_Hash(start, length);
  for (u32 tag = 0; tag < LX5KDBXmlTagCount; ++tag) {
    if (kTagHashes[tag] == hash) {
      parser->pos = p;
      parser->token = LX5KDBXmlTokTag;
      parser->tag = (u8)tag;
      return true;
    }
  }
  return false;
}

bool ReadName(LX5KDBXmlParser *parser) {
  const u8 *start = parser->pos;
  const u8 *p = start;
  while (p < parser->end && *p != '=' && *p != '/' && *p != '>' && !IsBlank(*p)) ++p;
  const u32 length = (u32)(p - start);
  if (length == 0 || length > kMaxNameBytes) return false;
  parser->pos = p;
  parser->token = LX5KDBXmlTokName;
  parser->attr = _LX5KDB_XmlAttributeOfHash(_LX5_Hash(start, length));
  return true;
}

}  // namespace

bool _LX5KDB_XmlNextToken(LX5KDBXmlParser *parser) {
  if (parser->token == LX5KDBXmlTokError) return false;
  SkipBlanksAndComments(parser);
  if (parser->pos >= parser->end) {
    parser->token = LX5KDBXmlTokEnd;
    return true;
  }
  const u8 b = *parser->pos;
  bool read;
  if (b == '=') {
    ++parser->pos;
    parser->token = LX5KDBXmlTokEquals;
    read = true;
  } else if (b == '>') {
    ++parser->pos;
    parser->token = LX5KDBXmlTokClose;
    read = true;
  } else if (b == '/' && parser->pos + 1 < parser->end && parser->pos[1] == '>') {
    parser->pos += 2;
    parser->token = LX5KDBXmlTokEmptyClose;
    read = true;
  } else if (b == '<') {
    read = ReadTag(parser);
  } else if (b == '"') {
    read = ReadValue(parser);
  } else {
    read = ReadName(parser);
  }
  return read ? true : Fail(parser);
}
