// The input-language codes of the alphabetic hosts with their language ids, in the order
// they are tried; the built-in database of a code is number 0x100 plus its id.
#ifndef KV4_BUILTIN_LANGUAGES_H
#define KV4_BUILTIN_LANGUAGES_H

#include <cstddef>
#include <cstring>

#include "core/lx5_types.h"

struct BuiltinLanguage {
  const char *code;
  LX5LanguageId id;
};

inline constexpr BuiltinLanguage kBuiltinLanguages[] = {
    {"en", 9},  {"fi", 11}, {"da", 6},  {"de", 7},  {"es", 10}, {"fr", 12}, {"it", 16},
    {"no", 20}, {"pl", 21}, {"ru", 25}, {"sv", 29}, {"pt", 22}, {"nl", 19}, {"tr", 31},
};

// The entry of a lower-case code given by its bytes, null when the table has none.
inline const BuiltinLanguage *FindBuiltinLanguage(const char *code, size_t length) {
  for (const BuiltinLanguage &entry : kBuiltinLanguages) {
    if (std::strlen(entry.code) == length && std::memcmp(entry.code, code, length) == 0) {
      return &entry;
    }
  }
  return nullptr;
}

#endif
