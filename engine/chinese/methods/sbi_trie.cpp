// Reading the syllable trie in place: nodes of 4 or 6 bytes, their sibling distances from
// the subtree size table, tails from the tail offset and tail tables, the child search.
#include "chinese/methods/sbi_trie.h"

#include "chinese/cp_ldb.h"

namespace {

const u8 kTailBit = 0x80;
const u8 kTailSiblingBit = 0x40;
const u8 kLongNodeBit = 0x80;
const u16 kNoSiblingLeaf = 0;  // no children, no sibling
const u16 kChildrenOnly = 3;   // children, no sibling

}  // namespace

bool _LX5_CS_TailOffset(const LX5CPLdbSlot *slot, const u8 *bytes, u32 *offset) {
  u32 index = (u32)(bytes[0] & 0x3F) << 8 | bytes[1];
  if (index >= slot->sbiTailOffsetCount) return false;
  *offset = LX5_CP_LdbReadDWord(slot, slot->sbiTailOffsetTable + 4 * index);
  return true;
}

bool _LX5_CS_ReadTail(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u32 offset,
                      u8 count, u8 *out) {
  u32 size = _LX5_CS_TailTableSize(slot);
  // No stored tail is longer, and the callers' buffers hold no more.
  if (count > LX5SbiMaxTail) return false;
  if (offset > size || count > size - offset) return false;
  const u8 *bytes = nullptr;
  (void)LX5_CP_LdbReadMultiBytes(slot, slot->sbiTailTable + offset, count, &bytes);
  bool bpmf = slot->sbiKind == LX5SbiKindBpmf;
  for (u8 i = 0; i < count; ++i) out[i] = bpmf ? record->cs.symbolRemap[bytes[i]] : bytes[i];
  return true;
}

bool _LX5_CS_ReadNode(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u32 offset,
                      LX5CSNode *node) {
  u32 trieSize = _LX5_CS_TrieSize(slot);
  if (offset > trieSize || trieSize - offset < LX5SbiShortNode) return false;
  bool roomForLong = trieSize - offset >= LX5SbiLongNode;
  const u8 *bytes = nullptr;
  (void)LX5_CP_LdbReadMultiBytes(slot, slot->sbiTrie + offset,
                                 roomForLong ? LX5SbiLongNode : LX5SbiShortNode, &bytes);
  // Every member is set here: nodes are read at every step of a walk.
  node->offset = offset;
  for (u8 i = 0; i < LX5SbiShortNode; ++i) node->bytes[i] = bytes[i];
  node->bytes[4] = roomForLong ? bytes[4] : 0;
  node->bytes[5] = roomForLong ? bytes[5] : 0;
  node->tail = false;
  node->complete = false;
  node->children = false;
  node->structure = 0;
  node->sibling = 0;
  node->tailOffset = 0;
  node->tailLength = 0;
  const u8 *b = node->bytes;

  if (b[0] & kTailBit) {
    node->tail = true;
    node->size = LX5SbiShortNode;
    node->tailLength = (u8)((b[2] >> 4) + LX5SbiMinTail);
    node->score = (u16)((b[2] & 0x0F) << 8 | b[3]);
    if (b[0] & kTailSiblingBit) node->sibling = offset + LX5SbiShortNode;
    if (!_LX5_CS_TailOffset(slot, b, &node->tailOffset)) return false;
    u32 tails = _LX5_CS_TailTableSize(slot);
    if (node->tailOffset > tails || node->tailLength > tails - node->tailOffset) return false;
    return _LX5_CS_ReadTail(record, slot, node->tailOffset, 1, &node->symbol);
  }

  node->symbol = record->cs.symbolRemap[b[0] & 0x7F];
  node->complete = (b[1] & kLongNodeBit) != 0;
  // A 6-byte node never lies within 6 bytes of the trie end.
  if (node->complete && !roomForLong) return false;
  node->size = node->complete ? LX5SbiLongNode : LX5SbiShortNode;
  node->score = node->complete ? (u16)((b[4] & 0x0F) << 8 | b[5]) : (u16)(b[3] * 16 + 15);
  u16 x = (u16)((b[1] & 0x7F) << 7 | b[2] >> 1);
  node->structure = x;
  node->children = x >= kChildrenOnly;
  if (x == kNoSiblingLeaf || x == kChildrenOnly) return true;
  if (x >= slot->sbiSubtreeCount) return false;
  u32 distance = LX5_CP_LdbReadDWord(slot, slot->sbiSubtreeTable + 4 * x);
  // A sibling lies past the node and its subtree, so every walk moves forward.
  if (distance < node->size || distance > trieSize - offset) return false;
  node->sibling = offset + distance;
  return true;
}

u32 _LX5_CS_FindChild(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u32 offset,
                      u8 symbol) {
  LX5CSNode node;
  while (offset != 0 && _LX5_CS_ReadNode(record, slot, offset, &node)) {
    if (node.symbol == symbol) return _LX5_CS_ChildDistance(node) << 24 | node.offset;
    offset = node.sibling;
  }
  return 0;
}
