// Engine-internal side of word reselection in the keyboard layer: a word already in the text
// gets its input back, replayed from the reselection history or typed key by key.
#ifndef KV4_LX5_KDB_RESELECT_INT_H
#define KV4_LX5_KDB_RESELECT_INT_H

#include "kdb/lx5_kdb.h"

constexpr u16 LX5KDBNoHistoryEntry = 0xFFFF;

// Rebuilds the input of the word (1..64 units) and marks it reselected: the newest history
// entry of the word is replayed, the one saved under contextHash preferred; without one, or
// when its replay fails, each character is typed on the current keyboard (an explicit symbol
// where no key gives it). *historyIndex (may be null) gets the replayed entry, or 0xFFFF.
// The keyboard check's status, 9 null word, 7 bad length, or the status of an explicit
// character nothing can give (the input is then empty).
LX5STATUS _LX5KDB_ReselectWord(LX5KDBInfo *kdb, const u16 *word, u16 length, u32 contextHash,
                               u16 *historyIndex);
// Replays the saved input of an entry into an emptied buffer with screen units set equal to
// layout units; 0 when every record was replayed, else 1 or the status of a keyboard switch.
LX5STATUS _LX5KDB_ReplayInput(LX5KDBInfo *kdb, const SelLstHistoryEntry *entry);
// The buffer's one-shot shift for a non-zero shift state, else no shift.
void _LX5KDB_ApplyShift(LX5KDBInfo *kdb, u32 shiftState);

#endif
