// Test side of the exchange stream: records of a type byte, a big-endian 16-bit body length
// and a body of tagged fields, put together byte by byte; one export call and one import.
#ifndef KV4_TESTS_TUDB_BYTES_H
#define KV4_TESTS_TUDB_BYTES_H

#include <gtest/gtest.h>
#include <string.h>

#include <utility>
#include <vector>

#include "core/lx5_types.h"
#include "userdata/lx5_userdata.h"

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

// One export call into a fresh buffer of the capacity; what it wrote goes to out.
inline LX5STATUS ExportInto(LX5AWHandle *handle, u32 capacity, LX5AWTUDBExportState *state,
                            Bytes *out, u16 *records) {
  Bytes buffer(capacity, 0xCC);
  u32 written = 0;
  LX5STATUS status =
      LX5AWTUDBExport(handle, buffer.data(), capacity, &written, nullptr, state, records);
  EXPECT_LE(written, capacity);
  out->assign(buffer.begin(), buffer.begin() + written);
  return status;
}

// Imports the stream; the records imported and skipped.
inline std::pair<u16, u16> ImportStream(LX5AWHandle *handle, const Bytes &stream,
                                        LX5STATUS expected = LX5_OK) {
  u16 imported = 7;
  u16 skipped = 7;
  EXPECT_EQ(
      LX5AWTUDBImport(handle, stream.data(), (u32)stream.size(), nullptr, &imported, &skipped),
      expected);
  return {imported, skipped};
}

#endif
