// Loading a page from a keyboard text: the header section, the section of the requested
// page and its keys, described through the load calls (keywords: lx5_kdb_text_int.h).
#include "kdb/lx5_kdb_desc_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_text_int.h"

namespace {

// Parses the text with one token of lookahead: each helper tests the current token and moves on
// only if it fits. LX5KDB_Load_TextKDB starts the lexer, then reads the header, which must come
// first because it supplies the page count and the layout properties. _LX5KDB_TextReadPage next
// finds the wanted section and has _LX5KDB_TextReadKey hand over one key at a time through
// LX5KDB_Load_AddKey. The lexer carries the state between these steps, including the line to
// report on failure.
enum {
  kTextVersionMajor = 3,
  kCheckFormat = 2,
  kCheckMarker = 15,
  kMaxKeyChars = 100,
  kFunctionKeyType = 4,
};

bool AtKeyword(const LX5KDBTextLexer *lexer, LX5KDBTextKeyword keyword) {
  return lexer->token == LX5KDBTextTokKeyword && lexer->keyword == keyword;
}

// Passes a token of the kind, or the keyword.
bool Pass(LX5KDBTextLexer *lexer, LX5KDBTextTokenKind kind) {
  if (lexer->token != kind) return false;
  // The result is not needed: if the next token is unreadable, the token kind becomes an error and
  // the caller's next test fails.
  _LX5KDB_TextNextToken(lexer);
  return true;
}

bool PassKeyword(LX5KDBTextLexer *lexer, LX5KDBTextKeyword keyword) {
  if (!AtKeyword(lexer, keyword)) return false;
  _LX5KDB_TextNextToken(lexer);
  return true;
}

// Passes a number and keeps its value.
bool PassNumber(LX5KDBTextLexer *lexer, u32 *value) {
  if (lexer->token != LX5KDBTextTokNumber) return false;
  *value = lexer->number;
  // Moves on only after the value has been copied, because the next token may overwrite
  // lexer->number.
  _LX5KDB_TextNextToken(lexer);
  return true;
}

// "=" and a number.
bool PassValue(LX5KDBTextLexer *lexer, u32 *value) {
  return Pass(lexer, LX5KDBTextTokEquals) && PassNumber(lexer, value);
}

// The keyword that follows the current one among the choices; false for none of them.
bool PassOneOf(LX5KDBTextLexer *lexer, LX5KDBTextKeyword first, LX5KDBTextKeyword last,
               u32 *choice) {
  // The choices must be neighbours in LX5KDBTextKeyword, since the result is the distance from the
  // first. From left to bottom it gives 0 for left, 1 for top, 2 for right and 3 for bottom;
  // reordering the keywords changes these numbers.
  if (lexer->token != LX5KDBTextTokKeyword || lexer->keyword < first || lexer->keyword > last) {
    return false;
  }
  *choice = lexer->keyword - first;
  _LX5KDB_TextNextToken(lexer);
  return true;
}

// Collects the header entries until all are read. They may come in any order, a repeated entry
// replaces the earlier value, and one that is absent stays 0. With no page total, for example,
// every page request is out of range.
struct Header {
  u32 width, height, major, minor, primary, secondary, pages;
};

// One header entry; the words decide which.
LX5STATUS ReadHeaderEntry(LX5KDBTextLexer *lexer, Header *header) {
  if (lexer->token != LX5KDBTextTokKeyword) return LX5_ERR_KDB_SYNTAX;
  // Kept before moving on, because the next token may be a keyword too and would replace it.
  const u8 keyword = lexer->keyword;
  _LX5KDB_TextNextToken(lexer);
  u32 choice;
  u32 value;
  switch (keyword) {
    case LX5KDBTextKwLayout:
      if (!PassOneOf(lexer, LX5KDBTextKwWidth, LX5KDBTextKwHeight, &choice) ||
          !PassValue(lexer, &value)) {
        return LX5_ERR_KDB_SYNTAX;
      }
      (choice == 0 ? header->width : header->height) = value;
      return LX5_OK;
    case LX5KDBTextKwVersion:
      if (!PassOneOf(lexer, LX5KDBTextKwMajor, LX5KDBTextKwMinor, &choice) ||
          !PassKeyword(lexer, LX5KDBTextKwNumber) || !PassValue(lexer, &value)) {
        return LX5_ERR_KDB_SYNTAX;
      }
      // Only the low byte of the major version counts: 0x103 passes as 3, and the same byte is
      // what _LX5KDB_TextReadHeader hands on.
      if (choice == 0 && (value & 0xFF) != kTextVersionMajor) return LX5_ERR_KDB_TEXT_TYPE;
      (choice == 0 ? header->major : header->minor) = value;
      return LX5_OK;
    case LX5KDBTextKwPrimary:
    case LX5KDBTextKwSecondary:
    case LX5KDBTextKwTertiary:
      if (!PassKeyword(lexer, LX5KDBTextKwId) || !PassValue(lexer, &value)) {
        return LX5_ERR_KDB_SYNTAX;
      }
      // A tertiary id must be well formed like the other two, but its value is not kept.
      if (keyword == LX5KDBTextKwPrimary) header->primary = value;
      if (keyword == LX5KDBTextKwSecondary) header->secondary = value;
      return LX5_OK;
    case LX5KDBTextKwTotal:
      if (!PassKeyword(lexer, LX5KDBTextKwPages) || !PassValue(lexer, &value)) {
        return LX5_ERR_KDB_SYNTAX;
      }
      header->pages = value;
      return LX5_OK;
    case LX5KDBTextKwCheck:
      if (!PassOneOf(lexer, LX5KDBTextKwFormat, LX5KDBTextKwMarker, &choice) ||
          !PassValue(lexer, &value)) {
        return LX5_ERR_KDB_SYNTAX;
      }
      // A well-formed entry with another number is a value error, not a syntax error.
      return value == (choice == 0 ? (u32)kCheckFormat : (u32)kCheckMarker) ? LX5_OK
                                                                             : LX5_ERR_XML_VALUE;
    default:
      return LX5_ERR_KDB_SYNTAX;
  }
}

// "key", the key's index, and the entry's first word.
bool PassKeyEntryHead(LX5KDBTextLexer *lexer, u32 index) {
  u32 n;
  // The index in the text must equal the one expected, so keys are numbered from 0 without gaps
  // and every entry repeats its key's number.
  return PassKeyword(lexer, LX5KDBTextKwKey) && PassNumber(lexer, &n) && n == index;
}

// A value that must fit a 16-bit field: 78 beyond it, so that it is never wrapped into
// another edge or character.
LX5STATUS PassUnitValue(LX5KDBTextLexer *lexer, u16 *unit) {
  u32 value;
  if (!PassValue(lexer, &value)) return LX5_ERR_KDB_SYNTAX;
  if (value > 0xFFFF) return LX5_ERR_XML_VALUE;
  *unit = (u16)value;
  return LX5_OK;
}

// Takes exactly four entries in any order and stores each at its keyword's offset, giving left,
// top, right, bottom.
LX5STATUS ReadEdges(LX5KDBTextLexer *lexer, u32 index, u16 edges[4]) {
  bool given[4] = {false, false, false, false};
  for (int entry = 0; entry < 4; ++entry) {
    u32 edge;
    if (!PassKeyEntryHead(lexer, index) ||
        !PassOneOf(lexer, LX5KDBTextKwLeft, LX5KDBTextKwBottom, &edge)) {
      return LX5_ERR_KDB_SYNTAX;
    }
    LX5STATUS status = PassUnitValue(lexer, &edges[edge]);
    if (status != LX5_OK) return status;
    given[edge] = true;
  }
  // Four entries alone do not prove four edges: if left is given twice, some other edge is still
  // missing and is caught here.
  for (bool g : given) {
    if (!g) return LX5_ERR_KDB_SYNTAX;
  }
  return LX5_OK;
}

LX5STATUS ReadCharacters(LX5KDBTextLexer *lexer, u32 index, u32 type, u32 count, u16 *chars) {
  for (u32 j = 0; j < count; ++j) {
    u32 n;
    // Characters must be numbered 0, 1, 2 and so on in order, so j is both the expected number and
    // the place in the array.
    if (!PassKeyEntryHead(lexer, index) || !PassKeyword(lexer, LX5KDBTextKwChar) ||
        !PassNumber(lexer, &n) || n != j) {
      return LX5_ERR_KDB_SYNTAX;
    }
    if (!Pass(lexer, LX5KDBTextTokEquals)) return LX5_ERR_KDB_SYNTAX;
    u32 value;
    if (lexer->token == LX5KDBTextTokFunctionKey) {
      // Names are accepted only on a function key, though such a key may also give its character
      // as a number.
      if (type != kFunctionKeyType) return LX5_ERR_KDB_SYNTAX;
      value = lexer->number;
      _LX5KDB_TextNextToken(lexer);
    } else if (!PassNumber(lexer, &value)) {
      return LX5_ERR_KDB_SYNTAX;
    }
    if (value > 0xFFFF) return LX5_ERR_XML_VALUE;
    chars[j] = (u16)value;
  }
  return LX5_OK;
}

}  // namespace

LX5STATUS _LX5KDB_TextReadHeader(LX5KDBTextLexer *lexer) {
  // Passes over anything before the first bracket, as long as it forms valid tokens.
  while (lexer->token != LX5KDBTextTokOpen) {
    if (lexer->token == LX5KDBTextTokEnd || !_LX5KDB_TextNextToken(lexer)) {
      return LX5_ERR_KDB_SYNTAX;
    }
  }
  if (!Pass(lexer, LX5KDBTextTokOpen) || !PassKeyword(lexer, LX5KDBTextKwLayout) ||
      !PassKeyword(lexer, LX5KDBTextKwHeader) || !Pass(lexer, LX5KDBTextTokClose)) {
    return LX5_ERR_KDB_SYNTAX;
  }
  Header header = {};
  // The next section's bracket ends the header. A text that stops before it fails, because the end
  // token is no keyword for ReadHeaderEntry.
  while (lexer->token != LX5KDBTextTokOpen) {
    LX5STATUS status = ReadHeaderEntry(lexer, &header);
    if (status != LX5_OK) return status;
  }
  lexer->pageCount = (u16)header.pages;
  return LX5KDB_Load_SetProperties(lexer->kdb, (u8)header.major, (u8)header.minor,
                                   (u8)header.primary, (u8)header.secondary, (u16)header.width,
                                   (u16)header.height, (u16)header.pages);
}

LX5STATUS _LX5KDB_TextReadPage(LX5KDBTextLexer *lexer, u16 page) {
  if (page >= lexer->pageCount) return LX5_ERR_PAGE_RANGE;
  for (;;) {
    // Right after the header the bracket is already the current token. On later rounds the token
    // is the number of a page not wanted, and the rest of that section is skipped.
    if (lexer->token != LX5KDBTextTokOpen && !_LX5KDB_TextSkipToSection(lexer)) {
      return LX5_ERR_PAGE_NOT_FOUND;
    }
    u32 number;
    // The page number is tested but not passed, so the raw skip starts right behind it and no
    // token of an unwanted section has to be readable.
    if (!Pass(lexer, LX5KDBTextTokOpen) || !PassKeyword(lexer, LX5KDBTextKwPage) ||
        lexer->token != LX5KDBTextTokNumber) {
      return LX5_ERR_KDB_SYNTAX;
    }
    number = lexer->number;
    if (number == page) break;
    // Sections come in ascending page order; the rest of an earlier one is passed as raw text.
    if (page < number) return LX5_ERR_PAGE_NOT_FOUND;
  }
  _LX5KDB_TextNextToken(lexer);
  u32 any;
  u32 keys;
  // The number behind the dot must be there, but its value is not used.
  if (!Pass(lexer, LX5KDBTextTokDot) || !PassNumber(lexer, &any) ||
      !Pass(lexer, LX5KDBTextTokClose) || !PassKeyword(lexer, LX5KDBTextKwTotal) ||
      !PassKeyword(lexer, LX5KDBTextKwKeys) || !PassValue(lexer, &keys)) {
    return LX5_ERR_KDB_SYNTAX;
  }
  for (u32 i = 0; i < keys; ++i) {
    LX5STATUS status = _LX5KDB_TextReadKey(lexer, i);
    if (status != LX5_OK) return status;
  }
  // After the announced number of keys only a new section or the end may follow, so a further key
  // entry is reported as trailing content.
  if (lexer->token == LX5KDBTextTokOpen || lexer->token == LX5KDBTextTokEnd) return LX5_OK;
  return lexer->token == LX5KDBTextTokError ? LX5_ERR_KDB_SYNTAX : LX5_ERR_XML_TRAILING;
}

LX5STATUS _LX5KDB_TextReadKey(LX5KDBTextLexer *lexer, u32 index) {
  // The key's first token is already current, so this is the line where the key begins.
  const i32 firstLine = lexer->line;
  u16 edges[4] = {};
  LX5STATUS status = ReadEdges(lexer, index, edges);
  if (status != LX5_OK) return status;
  u32 type;
  // The type is the keyword's offset from regional, so function gives 4, which is
  // kFunctionKeyType.
  if (!PassKeyEntryHead(lexer, index) || !PassKeyword(lexer, LX5KDBTextKwType) ||
      !Pass(lexer, LX5KDBTextTokEquals) ||
      !PassOneOf(lexer, LX5KDBTextKwRegional, LX5KDBTextKwFunction, &type)) {
    return LX5_ERR_KDB_SYNTAX;
  }
  u32 count;
  if (!PassKeyEntryHead(lexer, index) || !PassKeyword(lexer, LX5KDBTextKwTotal) ||
      !PassKeyword(lexer, LX5KDBTextKwChars) || !PassValue(lexer, &count)) {
    return LX5_ERR_KDB_SYNTAX;
  }
  if (count == 0) return LX5_ERR_KEY_NO_CHARS;
  // Must come before ReadCharacters, which writes count values into an array of kMaxKeyChars. A
  // function key has exactly one character.
  if (count > kMaxKeyChars || (type == kFunctionKeyType && count > 1)) {
    return LX5_ERR_TOO_MANY_KEY_CHARS;
  }
  u16 chars[kMaxKeyChars];
  status = ReadCharacters(lexer, index, type, count, chars);
  if (status != LX5_OK) return status;
  status = LX5KDB_Load_AddKey(lexer->kdb, LX5KDBNoKeyId, type, edges[0], edges[1], edges[2],
                              edges[3], count, chars);
  // By now the lookahead has moved past the key, often to the next one's line, so a refused key is
  // reported by its own first line.
  if (status != LX5_OK) lexer->keyLine = firstLine;
  return status;
}

LX5STATUS LX5KDB_Load_TextKDB(LX5KDBInfo *kdb, u16 page, const char *text, u32 length,
                              i32 *errorLine) {
  LX5STATUS status = _LX5KDB_CheckLoading(kdb);
  if (status != LX5_OK) return status;
  if (text == nullptr || length == 0) return LX5_ERR_PARAM;
  const u8 *bytes = (const u8 *)text;
  // The lexer works on single bytes, so a text marked as UTF-16 is refused before any token is
  // read.
  if (_LX5KDB_HasUtf16ByteOrderMark(bytes, length)) return LX5_ERR_UTF16_TEXT;
  if (errorLine != nullptr) *errorLine = 0;
  LX5KDBTextLexer lexer = {};
  lexer.kdb = kdb;
  lexer.line = 1;
  lexer.pos = bytes;
  lexer.end = bytes + length;
  lexer.token = LX5KDBTextTokOpen;  // anything readable on from
  if (!_LX5KDB_TextNextToken(&lexer)) return LX5_ERR_KDB_SYNTAX;
  status = _LX5KDB_TextReadHeader(&lexer);
  // Runs only after a good header, since the page number is checked against the pageCount set
  // there.
  if (status == LX5_OK) status = _LX5KDB_TextReadPage(&lexer, page);
  // keyLine is nonzero only when LX5KDB_Load_AddKey refused a key; for other failures the lexer's
  // current line is given.
  if (status != LX5_OK && errorLine != nullptr) {
    *errorLine = lexer.keyLine != 0 ? lexer.keyLine : lexer.line;
  }
  return status;
}
