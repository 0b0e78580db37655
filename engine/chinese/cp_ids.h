// Engine-internal readers of a slot's per-id tables: frequency, tone, Unicode unit, the two
// id maps, the Unicode-to-PID search, phrase lists and the S/T pair lookup.
#ifndef KV4_CP_IDS_H
#define KV4_CP_IDS_H

#include "chinese/cp_internal.h"

enum {
  LX5CPMaxIdsPerUnit = 8,  // ids one UTF-16 unit can have in a database
  LX5CPMapPidToSid = 0,
  LX5CPMapSidToPid = 1,
};

// The result of a Unicode lookup: every id of the unit, in Unicode-index order.
struct LX5CPPidLookupCache {
  u16 unit;
  u16 ids[LX5CPMaxIdsPerUnit];
  u8 count;
};

// The frequency byte of an id (0 for an id beyond the table).
u8 LX5_CP_FreqLookup(const LX5CPLdbSlot *slot, u16 id);
// The tone byte of a Chinese PID (main tone in bits 5-7, accepted tones in bits 0-4); 0 for
// any other id.
u8 LX5_CP_LookupTone(const LX5CPLdbSlot *slot, u16 pid);
// The unit of an id; in stroke mode an id from the id-space end on is a component. 0 for an
// id the Unicode table does not hold.
u16 LX5_CP_LookupUnicode(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 id);
// The ids the PID-to-SID (map 0) or SID-to-PID (map 1) map gives for an id, at most
// maxCount of them; returns how many were written.
u8 LX5_CP_LookupID(const LX5CPLdbSlot *slot, u16 *out, u16 id, u8 maxCount, u8 map);
// The SID stands for a component: its first PID lies at or above the id-space end.
bool LX5_CP_Is_Comp_Sid(const LX5CPLdbSlot *slot, u16 sid);

// Every id of a unit (at most 8): components in stroke mode, else the Unicode index search.
bool LX5_CP_UnicodeToPID(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 unit,
                         LX5CPPidLookupCache *cache);
bool LX5_CP_FillUnicodePIDLookupCache(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                                      u16 unit, LX5CPPidLookupCache *cache);
// Writes the ids of character i at out[stride * i] on, ended by 0xFFFF when fewer than 8;
// false when a character has no id or its first id is a symbol or component.
bool LX5_CP_UniPhraseToAltPID(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                              const u16 *phrase, u8 length, u16 *out, u32 stride);

// The absolute range of the phrase list of a Chinese PID; false for any other id.
bool _LX5_CP_GetPhraseListRange(const LX5CPLdbSlot *slot, u16 pid, u32 *start, u32 *end);

// The target of a unit in one of the main database's S/T pair tables; the unit itself when
// the table does not hold it.
u16 _LX5_CP_STConvertUnit(const LX5CPEngineRecord *record, u32 pairTable, u16 pairCount, u16 unit);

#endif
