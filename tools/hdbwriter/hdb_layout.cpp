// Placing the hdb writer's blobs into one little-endian image and writing tag directories.
#include "hdb_layout.h"

#include <algorithm>
#include <limits>

namespace kv4hdb {

// Builds an image in two stages. Blobs are first filled on their own with the Put functions and
// AppendDirectory, which note as fixups the places where an image offset belongs; Layout::Link
// then gives each blob its position and writes the offsets over those places.
void PutU8(std::vector<uint8_t> *out, uint32_t value) { out->push_back((uint8_t)value); }

void PutU16(std::vector<uint8_t> *out, uint32_t value) {
  out->push_back((uint8_t)value);
  out->push_back((uint8_t)(value >> 8));
}

void PutU32(std::vector<uint8_t> *out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

void PadTo4(std::vector<uint8_t> *out) {
  while (out->size() % 4 != 0) out->push_back(0);
}

namespace {

// Overwrites four bytes that must already exist, unlike PutU32, which appends.
void SetU32(std::vector<uint8_t> *out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*out)[at + (size_t)i] = (uint8_t)(value >> (8 * i));
}

}  // namespace

// Writes the entries first (value, zero-ended name, padding) and the inline sections after them. A
// section's offset is unknown while the entries are written, so valueAt remembers where each value
// went.
void AppendDirectory(Blob *blob, const std::vector<DirectoryItem> &items) {
  std::vector<uint8_t> &out = blob->bytes;
  PutU32(&out, (uint32_t)items.size());
  std::vector<size_t> valueAt;
  for (const DirectoryItem &item : items) {
    valueAt.push_back(out.size());
    PutU32(&out, item.value);
    out.insert(out.end(), item.name.begin(), item.name.end());
    out.push_back(0);
    PadTo4(&out);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const DirectoryItem &item = items[i];
    if (item.kind == DirectoryItem::kInline) {
      PadTo4(&out);
      // The addend is the section's offset within this blob; Link adds the blob's own position. A
      // section at 40 in a blob placed at 100 gets 140.
      blob->fixups.push_back({valueAt[i], Fixup::kSelf, (uint32_t)out.size()});
      out.insert(out.end(), item.bytes.begin(), item.bytes.end());
    } else if (item.kind == DirectoryItem::kTarget) {
      blob->fixups.push_back({valueAt[i], item.target, item.addend});
    }
  }
  PadTo4(&out);
}

int Layout::Add(Blob blob) {
  blobs_.push_back(std::move(blob));
  return (int)blobs_.size() - 1;
}

std::string Layout::Link(const std::vector<int> &order, std::vector<uint8_t> *image) const {
  std::vector<uint64_t> at(blobs_.size(), 0);
  uint64_t size = 0;
  for (int id : order) {
    // Rounds up to the next multiple of 4: 5 becomes 8, and 8 stays.
    size = (size + 3) & ~(uint64_t)3;
    at[(size_t)id] = size;
    size += blobs_[(size_t)id].bytes.size();
  }
  // Sizes are summed in 64 bits, so that this test sees an excess that 32 bits would wrap away.
  if (size > std::numeric_limits<uint32_t>::max()) return "the image would exceed 4 GiB";
  image->assign((size_t)size, 0);
  // Patching needs a second pass, since a fixup may point to a blob placed later in the order.
  for (int id : order) {
    const Blob &blob = blobs_[(size_t)id];
    std::copy(blob.bytes.begin(), blob.bytes.end(), image->begin() + (ptrdiff_t)at[(size_t)id]);
    for (const Fixup &fixup : blob.fixups) {
      const uint64_t target = fixup.target == Fixup::kSelf ? at[(size_t)id] : at[(size_t)fixup.target];
      SetU32(image, (size_t)(at[(size_t)id] + fixup.at), (uint32_t)(target + fixup.addend));
    }
  }
  return "";
}

}  // namespace kv4hdb
