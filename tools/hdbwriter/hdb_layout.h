// The hdb writer's image layout: byte blobs placed one after another at 4-byte boundaries,
// offsets between them patched in at the end, and little-endian tag directories.
#ifndef KV4_TOOLS_HDB_LAYOUT_H
#define KV4_TOOLS_HDB_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv4hdb {

void PutU8(std::vector<uint8_t> *out, uint32_t value);
void PutU16(std::vector<uint8_t> *out, uint32_t value);
void PutU32(std::vector<uint8_t> *out, uint32_t value);
void PadTo4(std::vector<uint8_t> *out);

// A blob's u32 at `at` receives the image offset of blob `target` (kSelf: this blob) plus
// addend once the blobs are placed.
struct Fixup {
  static constexpr int kSelf = -1;
  size_t at;
  int target;
  uint32_t addend;
};

struct Blob {
  std::vector<uint8_t> bytes;
  std::vector<Fixup> fixups;
};

// One entry of a tag directory: a plain value, a section carried inside the directory's own
// blob (bytes), or an offset into another blob.
struct DirectoryItem {
  std::string name;
  enum Kind { kValue, kInline, kTarget } kind = kValue;
  uint32_t value = 0;
  std::vector<uint8_t> bytes;
  int target = 0;
  uint32_t addend = 0;
};

// Appends a tag directory of items to blob, followed by the inline sections.
void AppendDirectory(Blob *blob, const std::vector<DirectoryItem> &items);

class Layout {
 public:
  int Add(Blob blob);
  Blob &At(int id) { return blobs_[(size_t)id]; }
  size_t Count() const { return blobs_.size(); }
  // Places the blobs in the given order (every blob once) and patches the offsets.
  std::string Link(const std::vector<int> &order, std::vector<uint8_t> *image) const;

 private:
  std::vector<Blob> blobs_;
};

}  // namespace kv4hdb

#endif
