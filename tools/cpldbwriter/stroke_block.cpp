// Writing the stroke tree (five levels of nodes, then packed further strokes) and the
// component section of the stroke block.
#include "stroke_block.h"

#include "image_bytes.h"

namespace kv4cpldb {
namespace {

using kv4tools::PutU16;
using kv4tools::PutU8;
using kv4tools::SetU16;

// Serialises stroke sequences as a depth-first tree of six-byte nodes, and component lists as an
// offset table followed by data blocks. AppendStrokeTree checks its input, then TreeWriter
// recurses over contiguous ranges of the sorted sequences, reserving each node's size field and
// patching it once the subtree is written. Failures come back as text; a failed tree can leave
// partial bytes in the output, while the component section is appended only when complete.
const size_t kTreeLevels = 5;
const size_t kNodeBytes = 6;
const uint8_t kLongCharacters = 0x80;
const size_t kMaxFurtherStrokes = 255;
const size_t kMaxListed = 255;

class TreeWriter {
 public:
  TreeWriter(const std::vector<std::string> &sequences, std::vector<uint8_t> *out)
      : sequences_(sequences), out_(out) {}

  // The node of the sequences [from, to), which share their first `level` strokes.
  std::string Node(size_t level, size_t from, size_t to) {
    size_t at = out_->size();
    // A sequence sorts before its extensions, so those that end at this node stand at the front of
    // the range.
    size_t ending = from;
    while (ending < to && sequences_[ending].size() == level) ++ending;
    if (ending - from > 0xFF) {
      return std::to_string(ending - from) + " characters share the strokes " + sequences_[from] +
             ", more than 255";
    }
    if (to - ending > 0xFFFF) return "more than 65535 characters below one stroke node";
    uint8_t flags = 0;
    std::vector<std::pair<size_t, size_t>> children;
    if (level < kTreeLevels) {
      for (size_t first = ending; first < to;) {
        char stroke = sequences_[first][level];
        size_t last = first;
        while (last < to && sequences_[last][level] == stroke) ++last;
        // Stroke 1 sets bit 0 and stroke 5 bit 4, so children 1 and 3 give 0x05 and the bits stay
        // clear of kLongCharacters.
        flags = (uint8_t)(flags | 1u << (stroke - '1'));
        children.push_back({first, last});
        first = last;
      }
    } else if (ending < to) {
      flags = kLongCharacters;
    }
    PutU8(flags, out_);
    PutU16(0, out_);
    PutU8((uint8_t)(ending - from), out_);
    PutU16((uint16_t)(to - ending), out_);
    for (const auto &child : children) {
      std::string error = Node(level + 1, child.first, child.second);
      if (!error.empty()) return error;
    }
    if (level == kTreeLevels) {
      std::string error = LongCharacters(ending, to);
      if (!error.empty()) return error;
    }
    size_t size = out_->size() - at;
    // The root's size is never read: nothing follows it.
    if (size > 0xFFFF && level != 0) return "a stroke subtree is larger than 65535 bytes";
    // The size counts the node's own six bytes, so a node with nothing below it stores 6.
    SetU16(out_, at + 1, (uint16_t)(size > 0xFFFF ? 0xFFFF : size));
    return "";
  }

 private:
  // The count of further strokes per character, then each character's strokes packed.
  std::string LongCharacters(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      size_t further = sequences_[i].size() - kTreeLevels;
      if (further > kMaxFurtherStrokes) return "a character has more than 260 strokes";
      PutU8((uint8_t)further, out_);
    }
    for (size_t i = from; i < to; ++i) {
      // Each character starts on a fresh byte: further strokes 3 and 5 are 011 and 101, padded to
      // the single byte 0x74.
      std::vector<uint8_t> packed((3 * (sequences_[i].size() - kTreeLevels) + 7) / 8, 0);
      for (size_t k = kTreeLevels; k < sequences_[i].size(); ++k) {
        size_t bit = 3 * (k - kTreeLevels);
        uint32_t value = (uint32_t)(sequences_[i][k] - '0');
        // Three bits, most significant first, possibly across a byte boundary.
        for (size_t b = 0; b < 3; ++b) {
          if ((value >> (2 - b)) & 1) packed[(bit + b) / 8] |= (uint8_t)(0x80 >> ((bit + b) % 8));
        }
      }
      out_->insert(out_->end(), packed.begin(), packed.end());
    }
    return "";
  }

  const std::vector<std::string> &sequences_;
  std::vector<uint8_t> *out_;
};

void PutIds(const std::vector<uint16_t> &ids, std::vector<uint8_t> *out) {
  for (uint16_t id : ids) PutU16(id, out);
}

}  // namespace

std::string AppendStrokeTree(const std::vector<std::string> &sequences, std::vector<uint8_t> *out) {
  for (size_t i = 0; i < sequences.size(); ++i) {
    // Node shifts by the digit and the packing gives it three bits, so anything but 1 to 5 must be
    // stopped here.
    if (sequences[i].empty() || sequences[i].find_first_not_of("12345") != std::string::npos) {
      return "stroke sequences are digits 1 to 5";
    }
    // Node groups equal strokes only when they are adjacent. Equal sequences pass, since several
    // characters may share one.
    if (i > 0 && sequences[i] < sequences[i - 1]) return "stroke sequences must be sorted";
  }
  return TreeWriter(sequences, out).Node(0, 0, sequences.size());
}

std::string AppendComponentSection(uint16_t first, uint16_t last,
                                   const std::map<uint16_t, ComponentData> &data,
                                   std::vector<uint8_t> *out) {
  // One offset per code point plus a closing one: 10 to 12 takes four entries, and the first block
  // starts at 4 + 8 = 12.
  size_t entries = first > last ? 1 : (size_t)last - first + 2;
  std::vector<uint8_t> section;
  PutU16(first, &section);
  PutU16(last, &section);
  section.resize(4 + 2 * entries, 0);
  std::vector<uint8_t> blocks;
  for (size_t k = 0; k + 1 < entries; ++k) {
    // Set before the lookup, so a code point without data gets the same offset as its successor,
    // an empty block. A value too big for 16 bits is caught by the final size check, as the blocks
    // only grow.
    SetU16(&section, 4 + 2 * k, (uint16_t)(4 + 2 * entries + blocks.size()));
    auto it = data.find((uint16_t)(first + k));
    if (it == data.end()) continue;
    const ComponentData &component = it->second;
    if (component.ownForms.size() > kMaxListed || component.subComponents.size() > kMaxListed) {
      return "a component lists more than 255 own forms or sub-components";
    }
    PutU8((uint8_t)component.ownForms.size(), &blocks);
    PutIds(component.ownForms, &blocks);
    PutU8((uint8_t)component.subComponents.size(), &blocks);
    PutIds(component.subComponents, &blocks);
    // Runs of two or more consecutive SIDs, the rest one by one.
    std::vector<uint16_t> singles;
    std::vector<std::pair<uint16_t, uint16_t>> runs;  // length, first
    const std::vector<uint16_t> &sids = component.containing;
    for (size_t i = 0; i < sids.size();) {
      // Testing at the start of each run is enough, because members inside one rise by exactly 1.
      // Duplicates fail too.
      if (i > 0 && sids[i] <= sids[i - 1]) return "the characters of a component must ascend";
      size_t j = i + 1;
      while (j < sids.size() && sids[j] == sids[j - 1] + 1 && j - i < 0xFFFF) ++j;
      // 4, 7, 8, 9, 12 gives the singles 4 and 12 and a run of length 3 from 7.
      if (j - i >= 2) {
        runs.push_back({(uint16_t)(j - i), sids[i]});
      } else {
        singles.push_back(sids[i]);
      }
      i = j;
    }
    if (singles.size() > 0xFFFF) return "a component is contained in too many characters";
    PutU16((uint16_t)singles.size(), &blocks);
    PutIds(singles, &blocks);
    // No run count is written; the block ends where the next table entry points, so the runs must
    // stay last.
    for (const auto &run : runs) {
      PutU16(run.first, &blocks);
      PutU16(run.second, &blocks);
    }
  }
  SetU16(&section, 4 + 2 * (entries - 1), (uint16_t)(4 + 2 * entries + blocks.size()));
  if (section.size() + blocks.size() > 0xFFFF)
    return "the component section is larger than 65535 bytes";
  out->insert(out->end(), section.begin(), section.end());
  out->insert(out->end(), blocks.begin(), blocks.end());
  return "";
}

}  // namespace kv4cpldb
