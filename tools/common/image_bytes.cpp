// Appending and placing big-endian values in an image under construction; the byte order
// comes from the engine's writers, so writer and reader cannot disagree.
#include "image_bytes.h"

#include "core/lx5_byte_io.h"

namespace kv4tools {

void PutU8(uint8_t value, std::vector<uint8_t> *out) { out->push_back(value); }

void PutU16(uint16_t value, std::vector<uint8_t> *out) {
  out->resize(out->size() + 2);
  SetU16(out, out->size() - 2, value);
}

void PutU24(uint32_t value, std::vector<uint8_t> *out) {
  out->resize(out->size() + 3);
  SetU24(out, out->size() - 3, value);
}

void PutU32(uint32_t value, std::vector<uint8_t> *out) {
  out->resize(out->size() + 4);
  SetU32(out, out->size() - 4, value);
}

void SetU16(std::vector<uint8_t> *out, size_t position, uint16_t value) {
  _LX5_WriteU16(out->data(), (u32)position, value);
}

void SetU24(std::vector<uint8_t> *out, size_t position, uint32_t value) {
  _LX5_WriteU24(out->data(), (u32)position, value);
}

void SetU32(std::vector<uint8_t> *out, size_t position, uint32_t value) {
  _LX5_WriteU32(out->data(), (u32)position, value);
}

std::string Hex4(char16_t unit) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (int shift = 12; shift >= 0; shift -= 4) s += kDigits[(unit >> shift) & 0xF];
  return s;
}

}  // namespace kv4tools
