// Engine-internal stroke input: the stroke codes, the tree walk of a slot's stroke block
// with its per-level cache, the packed further strokes, the key state of one character, the
// character ranges and the stroke spelling.
#ifndef KV4_CP_STROKE_INTERNAL_H
#define KV4_CP_STROKE_INTERNAL_H

#include "chinese/cp_filter.h"
#include "chinese/cp_spelling.h"
#include "chinese/methods/cs_internal.h"

enum : u8 {
  LX5CPStrokeWildcard = 6,
  LX5CPStrokeDelimiter = 39,
  LX5CPStrokeMarker = 246,
  LX5CPStrokeTreeLevels = 5,
};

enum {
  LX5CPStrokeMaxKeys = 64,
  // The keys of one character the key state holds: five in the level path and the packed
  // mask and value of 19 bytes (50 strokes of 3 bits).
  LX5CPStrokeMaxCharKeys = 5 + (LX5CPStrokePackedBytes * 8) / 3,
  LX5CPStrokeMaxComponentStrokes = 55,
  LX5CPStrokeSpellHeader = 4,  // component stroke count, component code, its position
};

inline bool LX5_CP_IsStrokeKey(u16 c) { return c >= 1 && c <= LX5CPStrokeWildcard; }

// A node of the stroke tree; false when the node lies outside the image.
struct LX5CPStrokeNode {
  u8 childMask;
  bool longCharacters;  // a fifth-stroke node with characters of more strokes below it
  u16 size;
  u8 ending;
  u16 below;
};
bool _LX5_CP_StrokeReadNode(const LX5CPLdbSlot *slot, u32 at, LX5CPStrokeNode *node);
// A byte of the tree, 0 outside the image.
u8 _LX5_CP_StrokeTreeByte(const LX5CPLdbSlot *slot, u32 at);

// Resets the slot's walk cache to the root.
void _LX5_CP_StrokeWalkRoot(LX5CPLdbSlot *slot);
// From the cached node of level `level` to its child of the stroke (a wildcard takes the
// lowest child, written to chosen when given): 0, or 43 when there is no such child.
LX5STATUS _LX5_CP_StrokeWalkLevel(LX5CPLdbSlot *slot, u8 level, u8 stroke, u8 *chosen);
// The SID range of the cached node of a level: every character ending there matches fully.
LX5CPIdRange _LX5_CP_StrokeNodeRange(const LX5CPLdbSlot *slot, u8 level);

// The characters of more than five strokes below the cached fifth-stroke node whose further
// strokes fit the key state's mask and value for k typed keys: visit(sid, full).
template <typename Visit>
void _LX5_CP_StrokeScanLong(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u8 keys,
                            Visit visit);

// The key state of one character's keys (level path, mask, value, no-wildcard flag); false
// for more keys than the state holds.
bool LX5_CP_StrokeSetupKeys(LX5CPEngineRecord *record, const u8 *keys, u8 count);
// The range of one character's keys, the key state set up for them (algorithm of the walk,
// then the long characters' scan in range mode); false when no character matches.
bool _LX5_CP_StrokeCharRange(LX5CPEngineRecord *record, LX5CPLdbSlot *slot, const u8 *keys,
                             u8 count, LX5CPIdRange *range);

// The strokes of a SID (at most max of them); the number written.
u8 LX5_CP_StrokeLookup(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 sid,
                       u8 *strokes, u8 max);
// How a SID fits one character's keys (wildcards allowed): 0 no, 1 full, 2 longer.
u8 _LX5_CP_StrokeMatchSid(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 sid,
                          const u8 *keys, u8 count);

// Positions of a component's data block in the slot's component section; false when the code
// is no component of the slot or its block is empty.
bool LX5_CP_GetCompDataBlockOffset(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                                   u16 code, u32 *start, u32 *end);

// Characters of a key sequence: 1 + delimiters (0 without keys), the first delimiter's
// position (or the key count) and the position after the last delimiter.
u8 LX5_CP_StrokeCountChars(const u8 *keys, u8 count, u8 *firstDelimiter, u8 *afterLastDelimiter);
// The key sequence of the unselected input: a component's strokes (it restarts the keys;
// componentAt receives the symbols before it) and the keys after it. 0, 43 or 5.
LX5STATUS _LX5_CP_StrokeReadKeys(LX5CPEngineRecord *record, u8 *componentAt);

// One slot's candidates for the filter (trailing positions set): the first character's
// range at position 0, searched directly, through its wildcards or through the component.
// 1 when the first character matched something.
LX5Bool LX5_CP_StrokeFillSelList(LX5CPEngineRecord *record, LX5CPSyllableFilter *filter,
                                 LX5CPPhraseList *list);

// Fills the list from the current key sequence and, when it holds phrases, writes the stroke
// spelling; 0, or 43 when nothing matched.
LX5STATUS _LX5_CP_StrokeFillAll(LX5CPEngineRecord *record, u8 componentAt);

template <typename Visit>
void _LX5_CP_StrokeScanLong(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u8 keys,
                            Visit visit) {
  LX5CPStrokeNode node;
  u32 at = slot->strokeNodePos[LX5CPStrokeTreeLevels];
  if (keys <= LX5CPStrokeTreeLevels || !_LX5_CP_StrokeReadNode(slot, at, &node) ||
      !node.longCharacters) {
    return;
  }
  const LX5CPStrokeKeyState &state = record->strokeKeys;
  u32 compared = (3u * (keys - LX5CPStrokeTreeLevels) + 7) / 8;
  u32 counts = at + 6;
  u32 data = counts + node.below;
  u16 sid = (u16)(slot->strokeNodeFirstSid[LX5CPStrokeTreeLevels] + node.ending);
  for (u16 i = 0; i < node.below; ++i, ++sid) {
    u32 further = _LX5_CP_StrokeTreeByte(slot, counts + i);
    if (LX5CPStrokeTreeLevels + further >= keys) {
      bool match = true;
      for (u32 b = 0; b < compared && match; ++b) {
        match = (state.mask[b] & _LX5_CP_StrokeTreeByte(slot, data + b)) == state.value[b];
      }
      if (match) visit(sid, LX5CPStrokeTreeLevels + further == keys);
    }
    data += (3 * further + 7) / 8;
  }
}

#endif
