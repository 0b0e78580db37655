// Conversion between the client's UTF-8 texts and the UTF-16 units the engines work in.
// Characters beyond the Basic Multilingual Plane are surrogate pairs on the engines' side.
#ifndef KV4_SERVER_TEXT_CONVERT_H
#define KV4_SERVER_TEXT_CONVERT_H

#include <stdexcept>
#include <string>
#include <vector>

#include "core/lx5_types.h"

class TextConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws TextConversionError for text that is not well-formed UTF-8 (stray or missing
// continuation bytes, overlong forms, surrogates, values above U+10FFFF).
std::vector<u16> utf8ToUtf16(const std::string &text);

// UTF-8 of engine units; a surrogate without its partner becomes U+FFFD, so that every
// answer stays valid UTF-8.
std::string utf16ToUtf8(const u16 *units, size_t count);

#endif
