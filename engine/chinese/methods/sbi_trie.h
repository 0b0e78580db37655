// Reading the syllable trie of a slot's loaded section: the section layout, node decoding
// with its sibling and child links, tail texts and the child search by first symbol.
#ifndef KV4_SBI_TRIE_H
#define KV4_SBI_TRIE_H

#include "chinese/cp_record.h"

// The section layout.
enum {
  LX5SbiVersion = 4,
  LX5SbiDirectoryEntryBytes = 5,
  LX5SbiSectionHeaderBytes = 20,
  LX5SbiKindPinyin = 0,
  LX5SbiKindBpmf = 1,
  LX5SbiKindDoublePinyin = 2,
  LX5SbiFirstNode = 4,  // the root's first child: every walk starts there
  LX5SbiShortNode = 4,
  LX5SbiLongNode = 6,
  LX5SbiMinTail = 2,
  LX5SbiMaxTail = 17,
  LX5SbiMaxIndex = 0x3FFF,        // structure and tail indexes are 14 bits
  LX5SbiMaxTrieBytes = 0xFFFFFF,  // the child search reports offsets in 24 bits
  LX5SbiBpmfRemapRows = 38,
  LX5SbiBpmfLetterStorage = 33,  // storage codes of bpmf letters inside a syllable
  LX5SbiBpmfStartStorage = 81,   // and of bpmf syllable starts
};

// One decoded node. Offsets are from the trie start; 0 stands for "none" since the root,
// at offset 0, is never a child or a sibling.
struct LX5CSNode {
  u32 offset;
  u8 bytes[LX5SbiLongNode];  // b4 and b5 are 0 for a node read as 4 bytes
  u8 size;                   // 4 or 6
  bool tail;
  u8 symbol;       // a branch node's remapped symbol; a tail's first (remapped) symbol
  bool complete;   // a 6-byte branch node: a phrase ends here
  bool children;   // the first child follows the node directly
  u16 structure;   // a branch node's structure index
  u16 score;       // tail score, phrase score, or the subtree bound of a 4-byte node
  u32 sibling;     // 0: the last sibling
  u32 tailOffset;  // into the tail table
  u8 tailLength;
};

// The sizes of the section's trie and tail table (the second and third header values).
inline u32 _LX5_CS_TrieSize(const LX5CPLdbSlot *slot) { return slot->sbiHeader[1]; }
inline u32 _LX5_CS_TailTableSize(const LX5CPLdbSlot *slot) { return slot->sbiHeader[2]; }

// Decodes the node at that offset of the slot's trie; false when no node fits there or its
// links point outside the section's tables (a damaged trie ends the walk there).
bool _LX5_CS_ReadNode(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u32 offset,
                      LX5CSNode *node);
// The first child's offset (0 when none).
inline u32 _LX5_CS_ChildOffset(const LX5CSNode &node) {
  return node.children ? node.offset + node.size : 0;
}
// The child distance of the child search: the node's own size when it has children.
inline u32 _LX5_CS_ChildDistance(const LX5CSNode &node) { return node.children ? node.size : 0; }

// b2 bit 0 of a branch node: the path up to it ends in a bare initial.
inline bool _LX5_CS_NodeIsInitialOnly(const u8 *bytes) { return (bytes[2] & 1) != 0; }
// The tail offset table entry of a tail node; false when its index is beyond the table.
bool _LX5_CS_TailOffset(const LX5CPLdbSlot *slot, const u8 *bytes, u32 *offset);
// Copies count symbols of the tail table from the offset, remapped in a bpmf section; false
// when they run past the tail table.
bool _LX5_CS_ReadTail(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u32 offset,
                      u8 count, u8 *out);

// Among the first sibling at that offset and its siblings, the first whose first symbol is
// the symbol: its child distance x 2^24 + its offset; 0 when none.
u32 _LX5_CS_FindChild(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u32 offset,
                      u8 symbol);

#endif
