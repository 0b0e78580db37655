// Helpers for the key and tap input tests: symbols read back as text.
#ifndef KV4_TESTS_KDB_INPUT_FIXTURE_H
#define KV4_TESTS_KDB_INPUT_FIXTURE_H

#include <string>

#include "kdb_fixture.h"

// The alternatives of a symbol as "chars:weight" items (lower forms), e.g. "a:191 b:43".
inline std::string Alts(const LX5Symb &symb) {
  std::string s;
  for (u32 a = 0; a < symb.altCount; ++a) {
    if (!s.empty()) s += ' ';
    for (u32 k = 0; k < symb.alts[a].charCount; ++k) {
      const u16 c = symb.alts[a].lower[k];
      s += c < 0x80 ? std::string(1, (char)c) : "<" + std::to_string(c) + ">";
    }
    s += ":" + std::to_string(symb.alts[a].weight);
  }
  return s;
}

// The upper forms of alternative 0.
inline std::u16string Upper0(const LX5Symb &symb) {
  return std::u16string((const char16_t *)symb.alts[0].upper, symb.alts[0].charCount);
}

inline std::u16string Lower0(const LX5Symb &symb) {
  return std::u16string((const char16_t *)symb.alts[0].lower, symb.alts[0].charCount);
}

#endif
