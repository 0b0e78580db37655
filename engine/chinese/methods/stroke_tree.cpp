// The stroke tree of a slot: reading nodes, walking one level with the slot's walk cache,
// the key state of a character, its SID range, the strokes of a SID and the test of a SID
// against typed keys.
#include <string.h>

#include "chinese/cp_ldb.h"
#include "chinese/methods/stroke_internal.h"

namespace {

const u8 kChildBits = 0x1F;
const u8 kLongBit = 0x80;
// A node header is one flag byte, the size word, the ending byte and the below word.
const u32 kNodeBytes = 6;
const u8 kStrokeBits = 3;
const u8 kMaxStrokes = 255;

// The SID count of a node: its own characters and those below it.
u16 SidCount(const LX5CPStrokeNode &node) { return (u16)(node.ending + node.below); }

}  // namespace

u8 _LX5_CP_StrokeTreeByte(const LX5CPLdbSlot *slot, u32 at) {
  return at < slot->size ? LX5_CP_LdbReadByte(slot, at) : 0;
}

bool _LX5_CP_StrokeReadNode(const LX5CPLdbSlot *slot, u32 at, LX5CPStrokeNode *node) {
  // The first test keeps the unsigned subtraction in the second from wrapping when the position is
  // past the image.
  if (at > slot->size || slot->size - at < kNodeBytes) return false;
  u8 flags = LX5_CP_LdbReadByte(slot, at);
  node->childMask = flags & kChildBits;
  node->longCharacters = (flags & kLongBit) != 0;
  node->size = LX5_CP_LdbReadWord(slot, at + 1);
  node->ending = LX5_CP_LdbReadByte(slot, at + 3);
  node->below = LX5_CP_LdbReadWord(slot, at + 4);
  return true;
}

void _LX5_CP_StrokeWalkRoot(LX5CPLdbSlot *slot) {
  // The root's offset is stored relative to the stroke block, not to the image.
  slot->strokeNodePos[0] = slot->strokeBlock + LX5_CP_LdbReadWord(slot, slot->strokeBlock + 4);
  slot->strokeNodeFirstSid[0] = 0;
  slot->strokeNodeSidCount[0] = slot->strokeSidCount;
}

// SIDs follow the tree in preorder: first the characters ending at a node, then those of its
// children by rising stroke. If the node starts at SID 100 with 3 ending there and child 1 holds
// 10 characters, child 2 starts at 113.
LX5STATUS _LX5_CP_StrokeWalkLevel(LX5CPLdbSlot *slot, u8 level, u8 stroke, u8 *chosen) {
  // The result goes to level + 1, so level 4 is the last one that may be walked from.
  if (level >= LX5CPStrokeTreeLevels) return LX5_ERR_INPUT_INVALID;
  LX5CPStrokeNode node;
  u32 at = slot->strokeNodePos[level];
  if (!_LX5_CP_StrokeReadNode(slot, at, &node) || node.childMask == 0) {
    return LX5_ERR_INPUT_INVALID;
  }
  if (stroke == LX5CPStrokeWildcard) {
    // The search ends because childMask is known to be non-zero here.
    stroke = 1;
    while ((node.childMask & (1u << (stroke - 1))) == 0) ++stroke;
  }
  if (stroke < 1 || stroke > 5 || (node.childMask & (1u << (stroke - 1))) == 0) {
    return LX5_ERR_INPUT_INVALID;
  }
  if (chosen != nullptr) *chosen = stroke;
  // The first child follows the header directly; each later one is reached by adding the sizes of
  // the siblings before it, where a size spans the sibling's whole subtree.
  u32 child = at + kNodeBytes;
  u32 first = (u32)slot->strokeNodeFirstSid[level] + node.ending;
  for (u8 k = 1; k < stroke; ++k) {
    if ((node.childMask & (1u << (k - 1))) == 0) continue;
    LX5CPStrokeNode earlier;
    // A size below the header length cannot belong to a valid node, and 0 would leave the position
    // where it is.
    if (!_LX5_CP_StrokeReadNode(slot, child, &earlier) || earlier.size < kNodeBytes) {
      return LX5_ERR_INPUT_INVALID;
    }
    child += earlier.size;
    first += SidCount(earlier);
  }
  LX5CPStrokeNode reached;
  if (!_LX5_CP_StrokeReadNode(slot, child, &reached)) return LX5_ERR_INPUT_INVALID;
  // The cache changes only once the child has been read. Levels deeper than level + 1 keep entries
  // of an earlier path until they are walked again.
  slot->strokeNodePos[level + 1] = child;
  slot->strokeNodeFirstSid[level + 1] = (u16)first;
  slot->strokeNodeSidCount[level + 1] = SidCount(reached);
  return LX5_OK;
}

LX5CPIdRange _LX5_CP_StrokeNodeRange(const LX5CPLdbSlot *slot, u8 level) {
  LX5CPStrokeNode node;
  u16 first = slot->strokeNodeFirstSid[level];
  // SIDs from start up to partialStart end at the node, the rest up to end have more strokes. For
  // an unreadable node nothing counts as ending there.
  u8 ending = _LX5_CP_StrokeReadNode(slot, slot->strokeNodePos[level], &node) ? node.ending : 0;
  return {first, (u16)(first + ending), (u16)(first + slot->strokeNodeSidCount[level])};
}

bool LX5_CP_StrokeSetupKeys(LX5CPEngineRecord *record, const u8 *keys, u8 count) {
  LX5CPStrokeKeyState &state = record->strokeKeys;
  memset(state.mask, 0, sizeof(state.mask));
  memset(state.value, 0, sizeof(state.value));
  memset(state.levelPath, 0, sizeof(state.levelPath));
  if (count > LX5CPStrokeMaxCharKeys) return false;
  state.noWildcard = 1;
  for (u8 i = 0; i < count; ++i) {
    u8 key = keys[i];
    if (key == LX5CPStrokeWildcard) state.noWildcard = 0;
    if (i < LX5CPStrokeTreeLevels) {
      state.levelPath[i] = key;
      continue;
    }
    // The zero mask field left here lets any stroke pass in the comparison.
    if (key == LX5CPStrokeWildcard) continue;
    // A stroke sets 7 in its 3-bit field of the mask and its code in the value, most
    // significant bit first, the field possibly crossing a byte.
    u32 bit = kStrokeBits * (u32)(i - LX5CPStrokeTreeLevels);
    // Example: the eighth key has i = 7 and bit = 6, so its field takes the last two bits of byte
    // 0 and the first of byte 1. The masks are 0x03 and 0x80; stroke 5 (binary 101) sets values
    // 0x02 and 0x80.
    for (u8 b = 0; b < kStrokeBits; ++b) {
      u32 at = bit + b;
      u8 flag = (u8)(0x80 >> (at % 8));
      state.mask[at / 8] |= flag;
      if ((key >> (kStrokeBits - 1 - b)) & 1) state.value[at / 8] |= flag;
    }
  }
  return true;
}

bool _LX5_CP_StrokeCharRange(LX5CPEngineRecord *record, LX5CPLdbSlot *slot, const u8 *keys,
                             u8 count, LX5CPIdRange *range) {
  if (!LX5_CP_StrokeSetupKeys(record, keys, count)) return false;
  _LX5_CP_StrokeWalkRoot(slot);
  u8 depth = count < LX5CPStrokeTreeLevels ? count : (u8)LX5CPStrokeTreeLevels;
  u8 level = 0;
  // The walk stops before a wildcard among the first five keys. For 1 6 3 the result is the whole
  // range below stroke 1, which bounds the matches without testing the later keys.
  while (level < depth && keys[level] != LX5CPStrokeWildcard) {
    if (_LX5_CP_StrokeWalkLevel(slot, level, keys[level], nullptr) != LX5_OK) return false;
    ++level;
  }
  *range = _LX5_CP_StrokeNodeRange(slot, level);
  if (level < depth || count <= LX5CPStrokeTreeLevels) return range->end > range->start;
  // More than five keys: the first run of long characters that fits them.
  bool found = false;
  // The result is one contiguous range and the scan cannot be stopped from here, so closed turns
  // the remaining visits into no-ops. Matches 40, 41 and 43 give the range 40 to 42, end excluded.
  bool closed = false;
  u16 full = 0;
  _LX5_CP_StrokeScanLong(record, slot, count, [&](u16 sid, bool exact) {
    if (closed) return;
    if (found && sid != range->end) {
      closed = true;
      return;
    }
    if (!found) {
      range->start = sid;
      range->end = sid;
      found = true;
    }
    range->end = (u16)(sid + 1);
    if (exact) ++full;
  });
  // This split relies on the exact matches coming before the longer ones within the run.
  range->partialStart = (u16)(range->start + full);
  return found;
}

u8 LX5_CP_StrokeLookup(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 sid,
                       u8 *strokes, u8 max) {
  (void)record;
  if (slot->strokeBlock == 0 || sid >= slot->strokeSidCount || max == 0) return 0;
  // A walk of its own, leaving the slot's cache to the searches.
  LX5CPLdbSlot walk;
  // These four fields are what the walk helpers get to work with; a helper that needs another slot
  // field needs it copied here too.
  walk.base = slot->base;
  walk.size = slot->size;
  walk.strokeBlock = slot->strokeBlock;
  walk.strokeSidCount = slot->strokeSidCount;
  _LX5_CP_StrokeWalkRoot(&walk);
  u8 written = 0;
  for (u8 level = 0; level < LX5CPStrokeTreeLevels && written < max; ++level) {
    LX5CPIdRange here = _LX5_CP_StrokeNodeRange(&walk, level);
    if (sid < here.partialStart) return written;  // it ends at this node
    u8 stroke = 1;
    // Each existing child is walked to in turn until its range holds the SID. A trial overwrites
    // the entry at level + 1, so after the break that entry is the child the next round starts
    // from.
    for (; stroke <= 5; ++stroke) {
      LX5CPStrokeNode node;
      if (!_LX5_CP_StrokeReadNode(&walk, walk.strokeNodePos[level], &node) ||
          (node.childMask & (1u << (stroke - 1))) == 0) {
        continue;
      }
      if (_LX5_CP_StrokeWalkLevel(&walk, level, stroke, nullptr) != LX5_OK) return written;
      LX5CPIdRange child = _LX5_CP_StrokeNodeRange(&walk, (u8)(level + 1));
      if (sid >= child.start && sid < child.end) break;
    }
    if (stroke > 5) return written;
    strokes[written++] = stroke;
  }
  LX5CPIdRange fifth = _LX5_CP_StrokeNodeRange(&walk, LX5CPStrokeTreeLevels);
  LX5CPStrokeNode node;
  if (written < max && sid >= fifth.partialStart &&
      _LX5_CP_StrokeReadNode(&walk, walk.strokeNodePos[LX5CPStrokeTreeLevels], &node) &&
      node.longCharacters) {
    // Behind the fifth node's header lie one count byte per long character and then their packed
    // strokes in the same order.
    u32 counts = walk.strokeNodePos[LX5CPStrokeTreeLevels] + 6;
    u32 data = counts + node.below;
    u16 index = (u16)(sid - fifth.partialStart);
    for (u16 i = 0; i < index && i < node.below; ++i) {
      // Each character's strokes start on a fresh byte: 3 further strokes take 9 bits and so 2
      // bytes.
      data += (3u * _LX5_CP_StrokeTreeByte(&walk, counts + i) + 7) / 8;
    }
    u32 further = _LX5_CP_StrokeTreeByte(&walk, counts + index);
    for (u32 k = 0; k < further && written < max; ++k) {
      u8 stroke = 0;
      // Bits are read most significant first, the same layout LX5_CP_StrokeSetupKeys builds, so
      // both must change together.
      for (u8 b = 0; b < kStrokeBits; ++b) {
        u32 at = kStrokeBits * k + b;
        u8 bit = (u8)((_LX5_CP_StrokeTreeByte(&walk, data + at / 8) >> (7 - at % 8)) & 1);
        stroke = (u8)(stroke << 1 | bit);
      }
      strokes[written++] = stroke;
    }
  }
  return written;
}

u8 _LX5_CP_StrokeMatchSid(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 sid,
                          const u8 *keys, u8 count) {
  // Without keys any SID counts as longer, and no lookup is made.
  if (count == 0) return 2;
  u8 strokes[kMaxStrokes];
  u8 length = LX5_CP_StrokeLookup(record, slot, sid, strokes, kMaxStrokes);
  // An unknown SID has length 0 and is rejected here too, which also keeps the loop within the
  // strokes written.
  if (length < count) return 0;
  for (u8 i = 0; i < count; ++i) {
    if (keys[i] != LX5CPStrokeWildcard && keys[i] != strokes[i]) return 0;
  }
  return length == count ? 1 : 2;
}
