// Engine-internal parts of the text keyboard reader: its keywords, tokens and the lexer
// state that lives for one call.
//
// A keyboard text, with the keywords this reader knows (matched in any ASCII case):
//
//   [layout header]
//   layout width = 240            layout height = 90
//   version major number = 3      (the low 8 bits must be 3)
//   version minor number = 0
//   primary id = 0x04             secondary id = 0x0D
//   tertiary id = 0               (read and ignored)
//   total pages = 1
//   check format = 2              check marker = 15    (fixed values)
//
//   [page 0.0]
//   total keys = 1
//   key 0 left = 0                key 0 top = 0
//   key 0 right = 23              key 0 bottom = 29
//   key 0 type = nonRegional      (regional, nonRegional, symbol, string, function)
//   key 0 total chars = 1         (1 to 100; 1 for a function key)
//   key 0 char 0 = 0x71           (a number, or a function-key name for a function key)
//
// Entries of the header may come in any order and repeat; a key's four edge entries come in
// any order, then its type, its character count and its characters in index order. "//"
// starts a comment up to the end of the line. The function-key names are those of
// lx5_kdb_desc_int.h ("backspace", "tab", "newline", "enter", "space", "fn07b2", ...).
#ifndef KV4_LX5_KDB_TEXT_INT_H
#define KV4_LX5_KDB_TEXT_INT_H

#include "kdb/lx5_kdb.h"

enum LX5KDBTextTokenKind : u8 {
  LX5KDBTextTokError = 0,
  LX5KDBTextTokEnd,
  LX5KDBTextTokOpen,    // "["
  LX5KDBTextTokClose,   // "]"
  LX5KDBTextTokDot,     // "."
  LX5KDBTextTokEquals,  // "="
  LX5KDBTextTokNumber,
  LX5KDBTextTokKeyword,
  LX5KDBTextTokFunctionKey,  // a function-key name; its symbol is the token's number
};

// The keywords, in the order of their table (kdb_text_lexer.cpp).
enum LX5KDBTextKeyword : u8 {
  LX5KDBTextKwLayout,
  LX5KDBTextKwHeader,
  LX5KDBTextKwWidth,
  LX5KDBTextKwHeight,
  LX5KDBTextKwVersion,
  LX5KDBTextKwMajor,
  LX5KDBTextKwMinor,
  LX5KDBTextKwNumber,  // ends the version entries
  LX5KDBTextKwId,
  LX5KDBTextKwPrimary,
  LX5KDBTextKwSecondary,
  LX5KDBTextKwTertiary,
  LX5KDBTextKwTotal,
  LX5KDBTextKwPages,
  LX5KDBTextKwKeys,
  LX5KDBTextKwChars,
  LX5KDBTextKwPage,
  LX5KDBTextKwKey,
  LX5KDBTextKwLeft,
  LX5KDBTextKwTop,
  LX5KDBTextKwRight,
  LX5KDBTextKwBottom,
  LX5KDBTextKwType,
  LX5KDBTextKwChar,
  LX5KDBTextKwRegional,  // the key types 0 to 4 in order
  LX5KDBTextKwNonRegional,
  LX5KDBTextKwSymbol,
  LX5KDBTextKwString,
  LX5KDBTextKwFunction,
  LX5KDBTextKwCheck,
  LX5KDBTextKwFormat,
  LX5KDBTextKwMarker,
  LX5KDBTextKeywordCount,
};

struct LX5KDBTextLexer {
  LX5KDBInfo *kdb;
  LX5KDBTextTokenKind token;
  u8 keyword;  // LX5KDBTextKeyword of a keyword token
  u32 number;  // of the latest number or function-key name
  i32 line;
  i32 keyLine;  // where the entries of a key the load call refused begin, else 0
  const u8 *pos;
  const u8 *end;
  u16 pageCount;
};

// Reads the next token: 1 read, 0 a lexical error or a read past the end.
u8 _LX5KDB_TextNextToken(LX5KDBTextLexer *lexer);
// Passes raw text up to the next "[" outside a comment and makes it the token; 0 at the end.
u8 _LX5KDB_TextSkipToSection(LX5KDBTextLexer *lexer);

LX5STATUS _LX5KDB_TextReadHeader(LX5KDBTextLexer *lexer);
LX5STATUS _LX5KDB_TextReadPage(LX5KDBTextLexer *lexer, u16 page);
LX5STATUS _LX5KDB_TextReadKey(LX5KDBTextLexer *lexer, u32 index);

#endif
