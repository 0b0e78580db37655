// Engine-internal pieces shared by the two keyboard description readers: the names of the
// function-key symbols, recognised by the 65599 hash of their bytes, line breaks and marks.
#ifndef KV4_LX5_KDB_DESC_INT_H
#define KV4_LX5_KDB_DESC_INT_H

#include "core/lx5_hash_step.h"
#include "core/lx5_types.h"

// The function-key symbols a description can name: the set of the character services
// without U+0FFB.
struct LX5KDBSymbolRange {
  u16 first;
  u16 last;
};
constexpr LX5KDBSymbolRange kLX5KDBNamedFunctionKeys[] = {
    {0x0008, 0x000A}, {0x000D, 0x000D}, {0x0020, 0x0020}, {0x07B2, 0x07B8},
    {0x0B50, 0x0B54}, {0x0B78, 0x0B7F}, {0x0F6D, 0x0F6F}, {0x0FBD, 0x0FBD},
    {0x0FCD, 0x0FCD}, {0x0FDB, 0x0FDC}, {0x0FE0, 0x0FFA}, {0x191D, 0x191F},
    {0x192C, 0x192F}, {0x193C, 0x193F}, {0xAA37, 0xAA3F},
};

// The names are lower-case: "backspace" (U+0008), "tab", "newline" (U+000A), "enter"
// (U+000D), "space", and for the others "fn" with the four lower-case hex digits of the
// symbol, e.g. "fn07b2". Returns the hash of the symbol's name.
constexpr u32 _LX5KDB_FunctionKeyNameHash(u16 symbol) {
  switch (symbol) {
    case 0x0008: return lx5HashName("backspace");
    case 0x0009: return lx5HashName("tab");
    case 0x000A: return lx5HashName("newline");
    case 0x000D: return lx5HashName("enter");
    case 0x0020: return lx5HashName("space");
    default: break;
  }
  u32 h = lx5HashStep(lx5HashStep(0, 'f'), 'n');
  for (int shift = 12; shift >= 0; shift -= 4) {
    const u32 digit = (symbol >> shift) & 0xF;
    h = lx5HashStep(h, digit < 10 ? '0' + digit : 'a' + digit - 10);
  }
  return h;
}

// True when some function-key name hashes to h.
constexpr bool _LX5KDB_IsFunctionKeyNameHash(u32 h) {
  for (const LX5KDBSymbolRange &range : kLX5KDBNamedFunctionKeys) {
    for (u32 s = range.first; s <= range.last; ++s) {
      if (_LX5KDB_FunctionKeyNameHash((u16)s) == h) return true;
    }
  }
  return false;
}

// The function-key symbol whose name hashes to nameHash; false for no such name.
bool _LX5KDB_FunctionKeyByName(u32 nameHash, u16 *symbol);

// A description that opens with a UTF-16 byte-order mark is refused (84) by both readers.
inline bool _LX5KDB_HasUtf16ByteOrderMark(const u8 *text, u32 length) {
  return length >= 2 &&
         ((text[0] == 0xFF && text[1] == 0xFE) || (text[0] == 0xFE && text[1] == 0xFF));
}

inline bool _LX5KDB_IsLineBreak(u8 b) { return b == '\r' || b == '\n'; }

// Passes the line break at p: CR LF and LF CR count as one, like a lone CR or LF.
inline const u8 *_LX5KDB_PassLineBreak(const u8 *p, const u8 *end) {
  const u8 first = *p++;
  if (p < end && _LX5KDB_IsLineBreak(*p) && *p != first) ++p;
  return p;
}

#endif
