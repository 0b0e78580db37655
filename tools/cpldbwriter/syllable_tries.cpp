// Laying out syllable tries: a node per symbol with its children after it, single-branch
// endings folded into tails, sibling distances and tail strings in their 14-bit indexed
// tables, bpmf symbols in their storage code.
#include "syllable_tries.h"

#include <algorithm>
#include <set>

#include "chinese/methods/sbi_trie.h"
#include "image_bytes.h"

namespace kv4cpldb {
namespace {

using kv4tools::PutU16;
using kv4tools::PutU32;
using kv4tools::PutU8;

const uint32_t kIndexLimit = LX5SbiMaxIndex + 1;
const uint8_t kTailBit = 0x80;
const uint8_t kTailSiblingBit = 0x40;
const uint8_t kLongNodeBit = 0x80;
const uint16_t kChildrenOnly = 3;
const uint32_t kFirstDistanceIndex = 4;

bool IsStart(uint8_t kind, uint8_t c) {
  if (kind == LX5SbiKindBpmf) return c >= 192 && c <= 228;
  if (kind == LX5SbiKindDoublePinyin) return c >= 48 && c <= 74;
  return c >= 'A' && c <= 'Z';
}

// Syllable starts first, then by value: the order the engine's spelling buffers keep.
struct SymbolOrder {
  uint8_t kind;
  bool operator()(uint8_t a, uint8_t b) const {
    bool startA = IsStart(kind, a), startB = IsStart(kind, b);
    return startA != startB ? startA : a < b;
  }
};

// Bpmf symbols are stored in 7 bits: letters from 33, syllable starts from 81.
bool StorageCode(uint8_t kind, uint8_t c, uint8_t *code) {
  if (kind == LX5SbiKindBpmf) {
    if (c >= 128 && c <= 164) return *code = (uint8_t)(c - 128 + LX5SbiBpmfLetterStorage), true;
    if (c >= 192 && c <= 228) return *code = (uint8_t)(c - 192 + LX5SbiBpmfStartStorage), true;
    return false;
  }
  *code = c;
  return c < 0x80;
}

struct Node {
  uint8_t symbol = 0;
  int score = -1;  // a phrase ends here
  int best = 0;    // the best score in the subtree
  std::vector<std::pair<uint8_t, size_t>> children;
  // Layout.
  bool tail = false;
  std::vector<uint8_t> tailText;  // storage codes
  uint32_t size = 0;              // the node with its subtree
};

class Layout {
 public:
  explicit Layout(uint8_t kind) : kind_(kind), nodes_(1) {}

  std::string Build(const TrieSpellings &spellings, std::vector<uint8_t> *section) {
    size_t longest = 0;
    for (const auto &entry : spellings) {
      if (entry.first.empty()) return "an empty spelling has no place in a syllable trie";
      if (entry.second > 0x0FFF) return "a syllable-trie score holds 12 bits";
      longest = std::max(longest, entry.first.size());
      size_t at = 0;
      for (uint8_t c : entry.first) {
        uint8_t code = 0;
        if (!StorageCode(kind_, c, &code)) {
          return "the symbol " + std::to_string(c) + " has no storage code in its syllable trie";
        }
        at = Child(at, c);
      }
      nodes_[at].score = std::max(nodes_[at].score, (int)entry.second);
    }
    if (longest > 255) return "a spelling of more than 255 symbols";
    Measure(0, true);
    LayOutTails();
    if (tailOffsets_.size() > kIndexLimit) {
      return "the syllable trie needs more tails than its 14-bit indexes hold";
    }

    std::vector<uint8_t> trie;
    // The root: a branch whose children start at offset 4, without sibling.
    bool any = !nodes_[0].children.empty();
    uint16_t rootIndex = any ? kChildrenOnly : 0;
    trie.push_back(0);
    trie.push_back((uint8_t)(rootIndex >> 7));
    trie.push_back((uint8_t)((rootIndex & 0x7F) << 1));
    trie.push_back((uint8_t)(nodes_[0].best >> 4));
    for (size_t i = 0; i < nodes_[0].children.size(); ++i) {
      Emit(nodes_[0].children[i].second, i + 1 < nodes_[0].children.size(), 0, &trie);
    }
    if (distances_.size() > kIndexLimit - kFirstDistanceIndex) {
      return "the syllable trie needs more sibling distances than its 14-bit indexes hold";
    }
    if (trie.size() > LX5SbiMaxTrieBytes) return "the syllable trie is larger than 16 MiB";

    PutU16(LX5SbiVersion, section);
    PutU8(kind_, section);
    PutU8((uint8_t)longest, section);
    PutU32(0, section);
    PutU32((uint32_t)trie.size(), section);
    PutU32((uint32_t)tailTable_.size(), section);
    PutU32(0, section);
    section->insert(section->end(), trie.begin(), trie.end());
    section->insert(section->end(), tailTable_.begin(), tailTable_.end());
    // Entries 1 and 2: a childless node of 4 or 6 bytes followed directly by its sibling.
    std::vector<uint32_t> table = {0, LX5SbiShortNode, LX5SbiLongNode, 0};
    table.resize(kFirstDistanceIndex + distances_.size());
    for (const auto &entry : distances_) table[entry.second] = entry.first;
    PutU32((uint32_t)table.size(), section);
    for (uint32_t distance : table) PutU32(distance, section);
    PutU32((uint32_t)tailOffsets_.size(), section);
    for (uint32_t offset : tailOffsets_) PutU32(offset, section);
    return "";
  }

 private:
  size_t Child(size_t parent, uint8_t symbol) {
    for (const auto &child : nodes_[parent].children) {
      if (child.first == symbol) return child.second;
    }
    size_t index = nodes_.size();
    nodes_.emplace_back();
    nodes_[index].symbol = symbol;
    auto &children = nodes_[parent].children;
    SymbolOrder order{kind_};
    auto at = std::lower_bound(
        children.begin(), children.end(), symbol,
        [&](const std::pair<uint8_t, size_t> &c, uint8_t s) { return order(c.first, s); });
    children.insert(at, {symbol, index});
    return index;
  }

  // The symbols of a single-branch ending from the node down, when it is one: no phrase
  // ends before its last node.
  std::vector<uint8_t> Ending(size_t at) const {
    std::vector<uint8_t> symbols;
    while (true) {
      const Node &node = nodes_[at];
      symbols.push_back(node.symbol);
      if (node.children.empty()) return symbols;
      if (node.score >= 0 || node.children.size() != 1) return {};
      at = node.children[0].second;
    }
  }

  // Decides the tails and the sizes, bottom up.
  void Measure(size_t at, bool root) {
    Node &node = nodes_[at];
    node.best = std::max(node.score, 0);
    uint32_t below = 0;
    for (const auto &child : node.children) {
      Measure(child.second, false);
      node.best = std::max(node.best, nodes_[child.second].best);
      below += nodes_[child.second].size;
    }
    std::vector<uint8_t> ending = root ? std::vector<uint8_t>() : Ending(at);
    if (ending.size() >= LX5SbiMinTail && ending.size() <= LX5SbiMaxTail) {
      node.tail = true;
      for (uint8_t c : ending) {
        uint8_t code = 0;
        StorageCode(kind_, c, &code);
        node.tailText.push_back(code);
      }
      node.size = LX5SbiShortNode;
      return;
    }
    node.size = (node.score >= 0 ? LX5SbiLongNode : LX5SbiShortNode) + below;
  }

  uint32_t DistanceIndex(uint32_t distance) {
    auto found = distances_.find(distance);
    if (found != distances_.end()) return found->second;
    uint32_t index = kFirstDistanceIndex + (uint32_t)distances_.size();
    distances_[distance] = index;
    return index;
  }

  // The tails that are laid out: those not inside another tail.
  void CollectTails(size_t at, std::set<std::vector<uint8_t>> *texts) const {
    for (const auto &child : nodes_[at].children) {
      const Node &node = nodes_[child.second];
      if (node.tail) {
        texts->insert(node.tailText);
      } else {
        CollectTails(child.second, texts);
      }
    }
  }

  // Tail strings in sorted order; one that begins a later one shares its bytes (all strings
  // between a text and an extension of it extend it too, so the next one is enough).
  void LayOutTails() {
    std::set<std::vector<uint8_t>> unique;
    CollectTails(0, &unique);
    std::vector<std::vector<uint8_t>> sorted(unique.begin(), unique.end());
    std::vector<size_t> owner(sorted.size());
    for (size_t i = sorted.size(); i-- > 0;) {
      bool begins = i + 1 < sorted.size() && sorted[i + 1].size() > sorted[i].size() &&
                    std::equal(sorted[i].begin(), sorted[i].end(), sorted[i + 1].begin());
      owner[i] = begins ? owner[i + 1] : i;
    }
    std::map<size_t, uint32_t> entryOf;  // owner -> tail offset table entry
    for (size_t i = 0; i < sorted.size(); ++i) {
      if (owner[i] != i) continue;
      entryOf[i] = (uint32_t)tailOffsets_.size();
      tailOffsets_.push_back((uint32_t)tailTable_.size());
      tailTable_.insert(tailTable_.end(), sorted[i].begin(), sorted[i].end());
    }
    for (size_t i = 0; i < sorted.size(); ++i) tailEntry_[sorted[i]] = entryOf[owner[i]];
  }

  void Emit(size_t at, bool siblingFollows, uint8_t parentSymbol, std::vector<uint8_t> *trie) {
    const Node &node = nodes_[at];
    if (node.tail) {
      uint32_t index = tailEntry_.at(node.tailText) & LX5SbiMaxIndex;
      trie->push_back((uint8_t)(kTailBit | (siblingFollows ? kTailSiblingBit : 0) | index >> 8));
      trie->push_back((uint8_t)index);
      // A tail ends the one phrase of its subtree.
      trie->push_back((uint8_t)((node.tailText.size() - LX5SbiMinTail) << 4 | node.best >> 8));
      trie->push_back((uint8_t)node.best);
      return;
    }
    bool complete = node.score >= 0;
    uint32_t structure;
    if (node.children.empty()) {
      structure = siblingFollows ? (complete ? 2 : 1) : 0;
    } else {
      structure = siblingFollows ? DistanceIndex(node.size) : kChildrenOnly;
    }
    structure &= LX5SbiMaxIndex;
    bool retroflexH = kind_ == LX5SbiKindPinyin && node.symbol == 'h' &&
                      (parentSymbol == 'C' || parentSymbol == 'S' || parentSymbol == 'Z');
    bool initialOnly = IsStart(kind_, node.symbol) || retroflexH;
    uint8_t code = 0;
    StorageCode(kind_, node.symbol, &code);
    trie->push_back(code);
    trie->push_back((uint8_t)((complete ? kLongNodeBit : 0) | structure >> 7));
    trie->push_back((uint8_t)((structure & 0x7F) << 1 | (initialOnly ? 1 : 0)));
    trie->push_back((uint8_t)(node.best >> 4));
    if (complete) {
      trie->push_back((uint8_t)(node.score >> 8));
      trie->push_back((uint8_t)node.score);
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
      Emit(node.children[i].second, i + 1 < node.children.size(), node.symbol, trie);
    }
  }

  uint8_t kind_;
  std::vector<Node> nodes_;
  std::map<uint32_t, uint32_t> distances_;  // sibling distance -> table index
  std::vector<uint32_t> tailOffsets_;
  std::map<std::vector<uint8_t>, uint32_t> tailEntry_;  // text -> tail offset table entry
  std::vector<uint8_t> tailTable_;
};

}  // namespace

std::string WriteSyllableTries(const std::vector<TrieSection> &sections,
                               std::vector<uint8_t> *block) {
  std::vector<std::vector<uint8_t>> laid(sections.size());
  for (size_t i = 0; i < sections.size(); ++i) {
    std::string error = Layout(sections[i].kind).Build(sections[i].spellings, &laid[i]);
    if (!error.empty()) return error;
  }
  block->clear();
  PutU8((uint8_t)sections.size(), block);
  uint32_t offset = (uint32_t)(1 + LX5SbiDirectoryEntryBytes * sections.size());
  for (size_t i = 0; i < sections.size(); ++i) {
    PutU8(sections[i].kind, block);
    PutU32(offset, block);
    offset += (uint32_t)laid[i].size();
  }
  for (const std::vector<uint8_t> &section : laid) {
    block->insert(block->end(), section.begin(), section.end());
  }
  return "";
}

}  // namespace kv4cpldb
