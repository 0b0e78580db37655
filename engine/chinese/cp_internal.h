// Engine-internal calls of the Chinese engine shared between its files: record checks,
// byte routines, build-cache and selection clears, phrase list set-up, slots and id tables.
#ifndef KV4_CP_INTERNAL_H
#define KV4_CP_INTERNAL_H

#include "chinese/lx5_cp.h"

enum { LX5CPNoIndex = 255, LX5CPNoId = 0xFFFF, LX5CPPriorityCached = 3 };

// 2 for a null record or one without the system marker; the full check adds the LDB marker.
LX5STATUS _LX5_CP_CheckRecord(const LX5CPEngineRecord *record);
LX5STATUS _LX5_CP_CheckRecordFull(const LX5CPEngineRecord *record);

// The phonetic modes (pinyin, bpmf, double pinyin); false for a null record.
bool _LX5_CP_IsPhoneticMode(const LX5CPEngineRecord *record);

// Byte routines: big-endian stores returning the buffer, an overlap-safe copy, an
// unsigned comparison answering 1, -1 or 0, and the test that no id is 0xFFFF.
u8 *LX5_CP_WriteU16(u8 *buffer, u16 value);
u8 *LX5_CP_WriteU32(u8 *buffer, u32 value);
void LX5_CP_ByteMove(void *destination, const void *source, u32 length);
i32 LX5_CP_MemCmp(const void *a, const void *b, u32 length);
LX5Bool _LX5_CP_AllIdsValid(const u16 *ids, u32 count);
// More than one input symbol, and one of them came from a trace.
bool LX5_CP_InputContainsTrace(const LX5CPEngineRecord *record);

// Drops everything built for the current input.
void LX5_CP_ClearBuildCache(LX5CPEngineRecord *record);
void LX5_CP_SelectionHistInit(LX5CPSelectionHistory *history);

// Phrase list set-up: capacity (at most 500) and an empty list.
void LX5_CP_SelListInit(LX5CPPhraseList *list, u16 capacity);
void LX5_CP_SelListClear(LX5CPPhraseList *list);

// Empties the context buffer and clears its host-set flag.
void LX5_CP_ClrContextBuf(LX5CPEngineRecord *record);

// The slot at position i of the slot order (0 = the main database).
inline LX5CPLdbSlot *_LX5_CP_Slot(LX5CPEngineRecord *record, u8 position) {
  return &record->slots[record->slotOrder[position]];
}
inline const LX5CPLdbSlot *_LX5_CP_Slot(const LX5CPEngineRecord *record, u8 position) {
  return &record->slots[record->slotOrder[position]];
}

// Category databases: close slots 1-8, find the position holding a category id (255 none),
// clear one slot.
void LX5_CP_FreeCategoryDBs(LX5CPEngineRecord *record);
u8 _LX5_CP_FindCatSlot(const LX5CPEngineRecord *record, u16 categoryId);
void _LX5_CP_ClearSlot(LX5CPLdbSlot *slot);

// The frequency byte of an id (0 for an id beyond the table).
u8 LX5_CP_FreqLookup(const LX5CPLdbSlot *slot, u16 id);
// The absolute range of the phrase list of a Chinese PID; false for any other id.
bool _LX5_CP_GetPhraseListRange(const LX5CPLdbSlot *slot, u16 pid, u32 *start, u32 *end);

// Phrase stores and trace input.
LX5STATUS LX5_CP_CheckUdbCompat(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor);
void LX5_CP_Trace_Clear(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_Trace_LdbSync(LX5CPEngineRecord *record, u32 mode);

#endif
