// Engine-internal steps of key and tap input: the tap point handed to the candidate
// computation, the ranked key candidates, and the symbol-building steps they share.
#ifndef KV4_LX5_KDB_INPUT_INT_H
#define KV4_LX5_KDB_INPUT_INT_H

#include "kdb/lx5_kdb.h"

enum {
  LX5KDBCandidateCapacity = 17,  // 16 candidates and the remainder entry
  LX5KDBKeyOutsideLayout = 0xFFFE,
  LX5KDBKeyAboveMargin = 0xFFFD,
};

// Symbol-building modes.
enum LX5KDBBuildMode : u8 {
  LX5KDBBuildAppend = 0,   // a new symbol after the last one
  LX5KDBBuildReplace = 1,  // the last symbol is built again
  LX5KDBBuildMerge = 2,    // the last symbol receives further alternatives
};

// A point in layout units as the candidate computation takes it.
struct LX5KDBTapPoint {
  u32 x;
  u32 y;
  u32 direction[4];  // x, y of a first and a second point; all 0: no direction
  u8 trace;
  u8 reserved;
  u16 assignedKeyId;  // 0xFFFF none
};
static_assert(sizeof(LX5KDBTapPoint) == 28, "the tap point record is byte-exact");

// One entry of the ranked key list for a point.
struct LX5KDBKeyCandidate {
  u8 weight;  // 1..255
  const LX5KDBKey *key;  // null only for the remainder entry
  u8 matchClass;  // 2 assigned key, 1 point in the hit box, 0 overlap only
  u8 kindDiffers;
  u8 functionKey;
  u8 reserved;
  f32 distance;
  u32 overlap;
  f32 probability;
  u32 historyCount;
  f32 historyScore;
  f32 hintScore;
  f32 orderScore;
  f32 weightScore;
};

// The buffer as it was right before a symbol was committed, so that a press whose second
// keyboard fails can be taken back whole.
struct LX5KDBCommitUndo {
  u8 taken;
  u8 symbCount;
  u32 flags;
  u32 shiftState;
};

struct LX5KDBKeyboardOrder {
  u32 first;
  u16 firstPage;
  u32 second;  // 0 none
  u16 secondPage;
};

inline bool _LX5KDB_HasDirection(const LX5KDBTapPoint &point) {
  return (point.direction[0] | point.direction[1] | point.direction[2] | point.direction[3]) != 0;
}

// A plain tap or key press at a layout point.
inline LX5KDBTapPoint _LX5KDB_TapAt(u32 x, u32 y) {
  LX5KDBTapPoint point = {};
  point.x = x;
  point.y = y;
  point.assignedKeyId = 0xFFFF;
  return point;
}

LX5STATUS _LX5KDB_FindKeyBySymbol(LX5KDBInfo *kdb, u16 character, u32 kdbNumber, u16 page,
                                  u16 *keyId, u8 mainCharOnly);
LX5KDBKeyboardOrder _LX5KDB_GetKeyboardOrder(const LX5KDBInfo *kdb);

// One keyboard's step of a press: by key id on the current page, or at a tap point.
LX5STATUS _LX5KDB_AddKeySymbol(LX5KDBInfo *kdb, u16 keyId, u8 lockIndex, u16 *functionKeyChar,
                               LX5KDBBuildMode mode, LX5KDBCommitUndo *undo = nullptr);
LX5STATUS _LX5KDB_AddTapSymbol(LX5KDBInfo *kdb, const LX5KDBTapPoint *point, u8 lockIndex,
                               u16 *functionKeyChar, LX5KDBBuildMode mode,
                               LX5KDBCommitUndo *undo = nullptr);
// A press on the keyboards in order: the first builds the symbol, the second merges into it.
LX5STATUS _LX5KDB_AmbigKeyPress(LX5KDBInfo *kdb, u16 keyId, u16 *functionKeyChar, u8 lockIndex,
                                LX5KDBBuildMode mode);
LX5STATUS _LX5KDB_AmbigTap(LX5KDBInfo *kdb, const LX5KDBTapPoint *point, u16 *functionKeyChar,
                           u8 lockIndex, LX5KDBBuildMode mode);
LX5STATUS _LX5KDB_ProcessTapPoint(LX5KDBInfo *kdb, LX5KDBTapPoint *point, u8 lockIndex,
                                  u16 *functionKeyChar);

// The steps after a press or tap built its symbols: the one-shot shift is used up, the
// version request is answered, the release-by-backspace mark cleared. A failing version
// text is returned, and ends the steps, when versionFailureEnds is set.
LX5STATUS _LX5KDB_FinishPress(LX5KDBInfo *kdb, u16 functionKeyChar, u8 versionFailureEnds);

// Symbol building shared by keys, taps, multitap and replay. BuildSymbol runs the steps
// that follow a key's or tap's own checks: shift selector, place, fill, commit.
LX5STATUS _LX5KDB_BuildSymbol(LX5KDBInfo *kdb, const LX5KDBTapPoint *point,
                              u16 *functionKeyChar, LX5KDBBuildMode mode, LX5KDBCommitUndo *undo);
LX5STATUS _LX5KDB_FillSymbol(LX5KDBInfo *kdb, LX5Symb *symbol, const LX5KDBTapPoint *point,
                             u16 *functionKeyChar, LX5KDBBuildMode mode, LX5LanguageId locale);
LX5STATUS _LX5KDB_AddKeyChars(LX5KDBInfo *kdb, const LX5KDBKey *key, LX5Symb *symbol,
                              u8 *altsAdded, LX5LanguageId locale);
void _LX5KDB_CommitSymbol(LX5KDBInfo *kdb);
void _LX5KDB_SetSymbolShift(LX5WordSymbInfo *buffer, LX5Symb *symbol);

// The candidate computation: at most capacity - 1 keys, best first (always 0).
LX5STATUS _LX5KDB_GetKeysAtPoint(LX5KDBInfo *kdb, const LX5KDBTapPoint *point,
                                 LX5KDBKeyCandidate *list, u32 capacity, u32 *count);
// 1 and the key id when a key lies at or near the layout point; else 0 with 0xFFFE
// (outside the layout), 0xFFFD (above the shift-gesture margin) or 0xFFFF (no key near).
u8 _LX5KDB_KeyAtPoint(LX5KDBInfo *kdb, f32 x, f32 y, u32 *keyId);
void _LX5KDB_GetKeyCentre(const LX5KDBInfo *kdb, u16 keyId, u32 *x, u32 *y);
// Distance in layout units from a point (low 16 bits of each coordinate) to the key's core
// rectangle, 0 inside it.
f32 _LX5KDB_CoreDistance(const LX5KDBKey &key, u32 x, u32 y);
// The current page's key with that id, null when none.
const LX5KDBKey *_LX5KDB_KeyById(const LX5KDBInfo *kdb, u16 keyId);
// The first key in page order whose box holds the layout point, null when none.
const LX5KDBKey *_LX5KDB_KeyWithBoxAt(const LX5KDBInfo *kdb, u32 x, u32 y);

// The multitap paths of key presses and taps: a new cycle adds a symbol, a further press of
// the cycle's key steps it (a one-character key's second press only ends the cycle).
LX5STATUS _LX5KDB_MultitapKeyPress(LX5KDBInfo *kdb, u16 keyId, u16 *functionKeyChar,
                                   u8 lockIndex, LX5KDBBuildMode mode);
// 1 when the point lies on no key's box.
LX5STATUS _LX5KDB_MultitapTap(LX5KDBInfo *kdb, const LX5KDBTapPoint *point,
                              u16 *functionKeyChar, u8 lockIndex, LX5KDBBuildMode mode);
// Builds (newCycle 1) or advances the cycle of the last symbol's key and rewrites that
// symbol to the cycle's current character; multitapKey is the key's identity.
void _LX5KDB_MultitapStep(LX5KDBInfo *kdb, u8 newCycle, u16 multitapKey);

#endif
