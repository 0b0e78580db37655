// Big-endian reads of a written image, for the tests of the database writer.
#ifndef KV4_TESTS_LDBWRITER_IMAGE_READS_H
#define KV4_TESTS_LDBWRITER_IMAGE_READS_H

#include <cstddef>
#include <vector>

#include "core/lx5_types.h"

inline u32 U16(const std::vector<u8> &b, size_t at) { return (u32)((b[at] << 8) | b[at + 1]); }
inline u32 U24(const std::vector<u8> &b, size_t at) {
  return (b[at] << 16) | (b[at + 1] << 8) | b[at + 2];
}

#endif
