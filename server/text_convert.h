// Conversion of the client's UTF-8 texts into the UTF-16 units the engines work in.
// Characters beyond the Basic Multilingual Plane become surrogate pairs.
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

#endif
