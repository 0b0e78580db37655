// The stroke block's two generated parts: the stroke tree over the stroke sequences in SID
// order, and the component section with each component's data block.
#ifndef KV4_TOOLS_CP_STROKE_BLOCK_H
#define KV4_TOOLS_CP_STROKE_BLOCK_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kv4cpldb {

// Appends the tree of stroke sequences (digits 1-5, sorted so that a sequence comes before
// its extensions, SID i being sequence i): nodes for the first five strokes, and below each
// fifth-stroke node the further strokes of its characters packed 3 bits each. Returns "" or
// a message naming what the format cannot hold.
std::string AppendStrokeTree(const std::vector<std::string> &sequences, std::vector<uint8_t> *out);

// What a component's data block lists: the SIDs of its own character forms, the components
// offered with it, and the SIDs of the characters that contain it (ascending; consecutive
// SIDs are written as runs).
struct ComponentData {
  std::vector<uint16_t> ownForms;
  std::vector<uint16_t> subComponents;
  std::vector<uint16_t> containing;
};

// Appends the component section for the code points first..last (first > last: none); a
// component without data has an empty block, so the engine does not offer it.
std::string AppendComponentSection(uint16_t first, uint16_t last,
                                   const std::map<uint16_t, ComponentData> &data,
                                   std::vector<uint8_t> *out);

}  // namespace kv4cpldb

#endif
