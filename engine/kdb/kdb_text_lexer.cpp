// Tokens of a keyboard text: brackets, dot, equals sign, numbers, keywords and function-key
// names (both recognised by the hash of their lower-cased bytes), blanks and comments.
#include "core/lx5_base.h"
#include "core/lx5_hash_step.h"
#include "kdb/lx5_kdb_desc_int.h"
#include "kdb/lx5_kdb_text_int.h"

namespace {

// Cuts the text into tokens, one per call of _LX5KDB_TextNextToken, which leaves the kind in
// lexer->token and its value in number or keyword. Blanks and comments are passed first, and
// lexer->line counts the breaks on the way. A word is known only by its hash, looked up among the
// keywords and then the function-key names. _LX5KDB_TextSkipToSection moves the same position
// forward without forming tokens, up to the next opening bracket.
enum { kMaxWordBytes = 31 };

// Hashes of the lower-case spellings, in the order of LX5KDBTextKeyword.
constexpr u32 kKeywords[LX5KDBTextKeywordCount] = {
    lx5HashName("layout"),   lx5HashName("header"),      lx5HashName("width"),
    lx5HashName("height"),   lx5HashName("version"),     lx5HashName("major"),
    lx5HashName("minor"),    lx5HashName("number"),      lx5HashName("id"),
    lx5HashName("primary"),  lx5HashName("secondary"),   lx5HashName("tertiary"),
    lx5HashName("total"),    lx5HashName("pages"),       lx5HashName("keys"),
    lx5HashName("chars"),    lx5HashName("page"),        lx5HashName("key"),
    lx5HashName("left"),     lx5HashName("top"),         lx5HashName("right"),
    lx5HashName("bottom"),   lx5HashName("type"),        lx5HashName("char"),
    lx5HashName("regional"), lx5HashName("nonregional"), lx5HashName("symbol"),
    lx5HashName("string"),   lx5HashName("function"),    lx5HashName("check"),
    lx5HashName("format"),   lx5HashName("marker"),
};

// ReadWord compares hashes and takes the first match, so two equal hashes would hide one of the
// words. Checking each pair, and each keyword against the function-key names, at compile time
// makes a clashing new keyword stop the build.
constexpr bool KeywordsDistinct() {
  for (u32 i = 0; i < LX5KDBTextKeywordCount; ++i) {
    if (_LX5KDB_IsFunctionKeyNameHash(kKeywords[i])) return false;
    for (u32 j = i + 1; j < LX5KDBTextKeywordCount; ++j) {
      if (kKeywords[i] == kKeywords[j]) return false;
    }
  }
  return true;
}
static_assert(KeywordsDistinct(), "keywords and function-key names hash apart");

bool IsLetter(u8 b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_'; }
bool IsDigit(u8 b) { return b >= '0' && b <= '9'; }
u8 Lower(u8 b) { return b >= 'A' && b <= 'Z' ? (u8)(b + 32) : b; }

// Gives -1 for a byte that is no hex digit, which ends the loop in ReadNumber; 'F' is lowered to
// 'f' and gives 15.
i32 HexValue(u8 b) {
  if (IsDigit(b)) return b - '0';
  b = Lower(b);
  return b >= 'a' && b <= 'f' ? b - 'a' + 10 : -1;
}

bool AtComment(const LX5KDBTextLexer *lexer, const u8 *p) {
  // The second byte is looked at only if it lies before the end, so a lone slash as the last byte
  // is no comment.
  return p + 1 < lexer->end && p[0] == '/' && p[1] == '/';
}

const u8 *PassComment(const LX5KDBTextLexer *lexer, const u8 *p) {
  while (p < lexer->end && !_LX5KDB_IsLineBreak(*p)) ++p;
  // Stops on the line break instead of behind it, so that the caller passes the break and counts
  // the line.
  return p;
}

void SkipBlanksAndComments(LX5KDBTextLexer *lexer) {
  while (lexer->pos < lexer->end) {
    const u8 b = *lexer->pos;
    // Tested before the blanks: a line feed is also below 0x20 and would otherwise be passed
    // without counting its line.
    if (_LX5KDB_IsLineBreak(b)) {
      lexer->pos = _LX5KDB_PassLineBreak(lexer->pos, lexer->end);
      ++lexer->line;
    } else if (b <= 0x20) {
      ++lexer->pos;
    } else if (AtComment(lexer, lexer->pos)) {
      lexer->pos = PassComment(lexer, lexer->pos);
    } else {
      return;
    }
  }
}

void ReadNumber(LX5KDBTextLexer *lexer) {
  const u8 *p = lexer->pos;
  u32 value = 0;
  if (p + 1 < lexer->end && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    // Each digit shifts the value by one hex place: 0x1F gives 1, then 1 * 16 + 15 = 31.
    for (p += 2; p < lexer->end && HexValue(*p) >= 0; ++p) value = value * 16 + (u32)HexValue(*p);
  } else {
    for (; p < lexer->end && IsDigit(*p); ++p) value = value * 10 + (u32)(*p - '0');
  }
  lexer->pos = p;
  lexer->number = value;
  lexer->token = LX5KDBTextTokNumber;
}

bool ReadWord(LX5KDBTextLexer *lexer) {
  const u8 *p = lexer->pos;
  u32 h = 0;
  // Bytes are lowered before hashing, so "Layout" and "LAYOUT" both match the keyword "layout".
  for (; p < lexer->end && (IsLetter(*p) || IsDigit(*p)); ++p) h = lx5HashStep(h, Lower(*p));
  if (p - lexer->pos > kMaxWordBytes) return false;
  lexer->pos = p;
  for (u32 k = 0; k < LX5KDBTextKeywordCount; ++k) {
    if (kKeywords[k] == h) {
      lexer->token = LX5KDBTextTokKeyword;
      lexer->keyword = (u8)k;
      return true;
    }
  }
  u16 symbol;
  if (!_LX5KDB_FunctionKeyByName(h, &symbol)) return false;
  lexer->token = LX5KDBTextTokFunctionKey;
  lexer->number = symbol;
  return true;
}

}  // namespace

u8 _LX5KDB_TextNextToken(LX5KDBTextLexer *lexer) {
  // An error stays an error, and reading on after the end becomes one. Callers may therefore
  // ignore the result of a call and find the failure when they test the next token.
  if (lexer->token == LX5KDBTextTokError || lexer->token == LX5KDBTextTokEnd) {
    lexer->token = LX5KDBTextTokError;
    return 0;
  }
  SkipBlanksAndComments(lexer);
  if (lexer->pos >= lexer->end) {
    lexer->token = LX5KDBTextTokEnd;
    return 1;
  }
  const u8 b = *lexer->pos;
  // LX5KDBTextTokError stands here for "not a single-byte token"; the byte may still begin a
  // number or a word.
  const LX5KDBTextTokenKind single = b == '['   ? LX5KDBTextTokOpen
                                     : b == ']' ? LX5KDBTextTokClose
                                     : b == '.' ? LX5KDBTextTokDot
                                     : b == '=' ? LX5KDBTextTokEquals
                                                : LX5KDBTextTokError;
  if (single != LX5KDBTextTokError) {
    ++lexer->pos;
    lexer->token = single;
    return 1;
  }
  if (IsDigit(b)) {
    ReadNumber(lexer);
    return 1;
  }
  if (IsLetter(b) && ReadWord(lexer)) return 1;
  lexer->token = LX5KDBTextTokError;
  return 0;
}

u8 _LX5KDB_TextSkipToSection(LX5KDBTextLexer *lexer) {
  const u8 *p = lexer->pos;
  while (p < lexer->end && *p != '[') {
    if (_LX5KDB_IsLineBreak(*p)) {
      p = _LX5KDB_PassLineBreak(p, lexer->end);
      ++lexer->line;
    } else if (AtComment(lexer, p)) {
      p = PassComment(lexer, p);
    } else {
      ++p;
    }
  }
  lexer->pos = p;
  if (p == lexer->end) {
    lexer->token = LX5KDBTextTokEnd;
    return 0;
  }
  ++lexer->pos;
  // Overwrites whatever token was there, even an error, so token reading can resume behind the
  // bracket.
  lexer->token = LX5KDBTextTokOpen;
  return 1;
}
