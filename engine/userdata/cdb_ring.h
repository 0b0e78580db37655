// Engine-internal side of the context database: the layout of the host's buffer and the ring
// operations through which every change of it passes.
#ifndef KV4_CDB_RING_H
#define KV4_CDB_RING_H

#include "aw/lx5_aw.h"

// The buffer: u16 fields in the machine's byte order, then the ring of UTF-16 units.
enum {
  CdbOffSize = 0,
  CdbOffCounter = 2,
  CdbOffWriteIndex = 4,
  CdbOffRing = 12,
  CdbMinSize = 1600,
};

constexpr u16 CdbBlank = 0x0020;

// Header fields and ring units as stored.
u16 _LX5AWCDBGet16(const u8 *cdb, u32 offset);
u32 _LX5AWCDBRingLength(const u8 *cdb);
u32 _LX5AWCDBWriteIndex(const u8 *cdb);
u16 _LX5AWCDBUnitAt(const u8 *cdb, u32 index);

// Every change of the buffer: n bytes through the host's write callback when there is one,
// else copied from the last byte down. A callback's failure is answered.
LX5STATUS _LX5AWCDBWrite(LX5AWHandle *handle, u8 *destination, const u8 *source, u32 n);
LX5STATUS _LX5AWCDBPut16(LX5AWHandle *handle, u32 offset, u16 value);

// The update counter: n > 0 adds n, n = 0 sets it to 0.
LX5STATUS _LX5AWCDBCountUpdate(LX5AWHandle *handle, u8 n);
// Every ring unit a blank; count units from start on (circularly) blanks.
LX5STATUS _LX5AWCDBClearRing(LX5AWHandle *handle);
LX5STATUS _LX5AWCDBBlankRange(LX5AWHandle *handle, u32 start, u32 count);
// Appends n units at the write index, blanking the tail of an old word cut into.
LX5STATUS _LX5AWCDBAppend(LX5AWHandle *handle, const u16 *units, u32 n);
// The ring ends with the text (a ring unit may also stand in its other case).
bool _LX5AWCDBTailEquals(LX5AWHandle *handle, const u16 *text, u32 n);
// Blanks that end the ring, counted up to n.
u32 _LX5AWCDBCountTrailingBlanks(LX5AWHandle *handle, u32 n);
LX5STATUS _LX5AWCDBEnsureBlanks(LX5AWHandle *handle, u32 n);
// Two blanks at the ring's end: nothing read across them continues.
LX5STATUS _LX5AWCDBAddBreak(LX5AWHandle *handle);
// The context words as text (a blank, each word from the farthest followed by a blank) and
// whether the ring already ends with it; the writer appends them after a break otherwise.
u32 _LX5AWCDBContextText(const LX5AWEngineState *state, u16 *text);
bool _LX5AWCDBHoldsContext(LX5AWHandle *handle, const u16 *text, u32 n);
LX5STATUS _LX5AWCDBWriteContext(LX5AWHandle *handle);
// The newest word of a ring that ends with one blank, at most 64 units; 0 when there is
// none (a longer run counts as none).
u16 _LX5AWCDBGetLastWord(LX5AWHandle *handle, u16 *units);
// The languages whose case maps the ring comparisons use; their count (1 or 2).
u32 _LX5AWCDBCaseLanguages(const LX5AWEngineState *state, LX5LanguageId *languages);

#endif
