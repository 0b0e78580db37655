// Test side of the exchange stream's framing: records of a type byte, a big-endian 16-bit
// body length and a body of tagged fields, put together byte by byte.
#ifndef KV4_TESTS_TUDB_BYTES_H
#define KV4_TESTS_TUDB_BYTES_H

#include <string.h>

#include <vector>

#include "core/lx5_types.h"

using Bytes = std::vector<u8>;

inline void Append16(Bytes &b, u16 v) {
  b.push_back((u8)(v >> 8));
  b.push_back((u8)v);
}
inline void AppendField(Bytes &b, u8 tag, const Bytes &value) {
  b.push_back(tag);
  Append16(b, (u16)value.size());
  b.insert(b.end(), value.begin(), value.end());
}
inline Bytes Value16(u16 v) { return Bytes{(u8)(v >> 8), (u8)v}; }
inline Bytes Ascii(const char *text) { return Bytes(text, text + strlen(text)); }
// A record of a type around a body.
inline Bytes Record(u8 type, const Bytes &body) {
  Bytes b{type};
  Append16(b, (u16)body.size());
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

#endif
