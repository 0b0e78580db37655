// Byte writers shared by the database writers: big-endian values appended to an image or
// stored at a position of it, over the engine's own big-endian writers.
#ifndef KV4_TOOLS_IMAGE_BYTES_H
#define KV4_TOOLS_IMAGE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv4tools {

void PutU8(uint8_t value, std::vector<uint8_t> *out);
void PutU16(uint16_t value, std::vector<uint8_t> *out);
void PutU24(uint32_t value, std::vector<uint8_t> *out);
void PutU32(uint32_t value, std::vector<uint8_t> *out);

void SetU16(std::vector<uint8_t> *out, size_t position, uint16_t value);
void SetU24(std::vector<uint8_t> *out, size_t position, uint32_t value);
void SetU32(std::vector<uint8_t> *out, size_t position, uint32_t value);

// The four upper-case hexadecimal digits of a UTF-16 unit, for messages ("4E2D").
std::string Hex4(char16_t unit);

}  // namespace kv4tools

#endif
