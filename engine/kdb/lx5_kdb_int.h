// Engine-internal keyboard operations: state checks, the page cache and page selection,
// page finalisation, the character set of the key-adding calls and the layout hash.
#ifndef KV4_LX5_KDB_INT_H
#define KV4_LX5_KDB_INT_H

#include "kdb/lx5_kdb.h"

enum {
  LX5KDBNoKeyId = 0xFFFF,
  LX5KDBKindLetter = 1,
  LX5KDBKindPunct = 2,
  LX5KDBKindDigit = 3,
  LX5KDBKindString = 4,
  LX5KDBKindFunction = 5,
  LX5KDBKindSymbol = 6,
  LX5KDBOutside = 0xF000,  // a screen coordinate left of or above the keyboard
};

// 9 null, 2 no marker, 65 inside a load callback, 41 no valid page (when required), then the
// buffer's check; reloads the pages when the buffer's fixed locale changed.
LX5STATUS _LX5KDB_CheckInfo(LX5KDBInfo *kdb, u8 pageRequired);
// 9 null, 2 no marker, 66 outside a load callback.
LX5STATUS _LX5KDB_CheckLoading(LX5KDBInfo *kdb);

// Forgets every cached page; with reselect the stored keyboards are selected again.
LX5STATUS _LX5KDB_DropPages(LX5KDBInfo *kdb, u8 reselect);
LX5STATUS _LX5KDB_LoadPage(LX5KDBInfo *kdb, u32 kdbNumber, u16 page, u16 *keyCount);
LX5STATUS _LX5KDB_SelectPage(LX5KDBInfo *kdb, u32 kdbNumber, u16 page, u16 *keyCount);
LX5STATUS _LX5KDB_ValidatePages(LX5KDBInfo *kdb);
void _LX5KDB_PublishPage(LX5KDBInfo *kdb);
void _LX5KDB_CopyPage(LX5KDBPage *destination, const LX5KDBPage *source);
u32 _LX5KDB_LayoutHash(const LX5KDBInfo *kdb);
LX5STATUS _LX5KDB_FormatVersion(LX5KDBInfo *kdb, u16 *text, u16 *length);

// True when the number names a secondary keyboard (non-zero, low byte neither 0 nor 255).
bool _LX5KDB_HasSecondary(const LX5KDBInfo *kdb);

// Notices to the host (nothing without a request callback).
void _LX5KDB_RequestPage(LX5KDBInfo *kdb, u32 kdbNumber, u16 page);
void _LX5KDB_RequestGeometry(LX5KDBInfo *kdb);
LX5STATUS _LX5KDB_RequestTimeout(LX5KDBInfo *kdb, u16 multitapKey);

// 1 when the buffer's shift flag is set, else 2 when its caps-lock flag is, else 0: the
// shift selector and the shift state of a symbol built now.
inline u32 _LX5KDB_ShiftOfFlags(u32 flags) {
  return (flags & LX5SymbFlagShift) ? 1 : (flags & LX5SymbFlagCapsLock) ? 2 : 0;
}
// Shift selector from the buffer's flags, taken before a symbol is built.
void _LX5KDB_SetShiftSelector(LX5KDBInfo *kdb);

// Derives the page geometry from the key boxes once a load finished; 56 without keys.
LX5STATUS _LX5KDB_FinalizePage(LX5KDBInfo *kdb);
// Appends to the last key's list the lower-case forms of attached characters it lacks, for
// one list or two; 59 (key left as it was) when more than 100 forms come from one list or
// the pool lacks room for them and for the reserve units the caller appends afterwards.
LX5STATUS _LX5KDB_MergeLowerForms(LX5KDBInfo *kdb, u32 count, const u16 *characters,
                                  u32 secondCount, const u16 *secondCharacters, u32 reserve);
// A character a key may carry: non-zero, and a control, the space or no function-key symbol.
bool _LX5KDB_IsValidKeyChar(u16 character);

// The open-addressed character set of the key-adding calls.
void _LX5KDB_CharSetClear(LX5KDBInfo *kdb);
bool _LX5KDB_CharSetContains(const LX5KDBInfo *kdb, u16 character);
// Inserts a character not in the set; false when the set has no free slot.
bool _LX5KDB_CharSetInsert(LX5KDBInfo *kdb, u16 character);
// Sets the set back to the last key's characters (what it holds after every successful
// key-adding call), after a refused call left other characters in it.
void _LX5KDB_CharSetOfLastKey(LX5KDBInfo *kdb);

// Coordinate conversions on one axis (offset o, screen extent s, layout extent l).
u32 _LX5KDB_ScreenToLayout(u32 v, u32 o, u32 s, u32 l);
u32 _LX5KDB_LayoutToScreen(u32 v, u32 o, u32 s, u32 l);
f32 _LX5KDB_ScreenToLayoutF(f32 v, f32 o, u32 s, u32 l);
f32 _LX5KDB_LayoutToScreenF(f32 v, f32 o, u32 s, u32 l);
// The same on the current page's axes.
u32 _LX5KDB_ScreenToLayoutX(const LX5KDBInfo *kdb, u32 x);
u32 _LX5KDB_ScreenToLayoutY(const LX5KDBInfo *kdb, u32 y);
u32 _LX5KDB_LayoutToScreenX(const LX5KDBInfo *kdb, u32 x);
u32 _LX5KDB_LayoutToScreenY(const LX5KDBInfo *kdb, u32 y);

// The keyboard's screen size, the layout size where none was set.
void _LX5KDB_EffectiveSize(const LX5KDBInfo *kdb, u16 *width, u16 *height);

// Key lookups on the current page: 0 found, 1 none.
u8 _LX5KDB_FindKeyByChar(const LX5KDBInfo *kdb, u16 character, u8 *regional, u16 *keyId,
                         u16 box[4], u8 mainCharOnly);
u8 _LX5KDB_KeyCharAtPoint(const LX5KDBInfo *kdb, const u32 point[2], u16 *character);

// Inclusive boxes: a point inside, two boxes with a common point, their common area.
inline bool _LX5KDB_BoxHolds(const LX5KDBBox &box, u32 x, u32 y) {
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}
inline bool _LX5KDB_BoxesMeet(const LX5KDBBox &a, const LX5KDBBox &b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
u32 _LX5KDB_SharedArea(const LX5KDBBox &a, const LX5KDBBox &b);

#endif
