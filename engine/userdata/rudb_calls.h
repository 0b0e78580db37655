// The user dictionary's calls that the rest of the engine makes: its words for the
// user-dictionary front, the ASDB and the text learning, its word source and list feedback
// for the list build and the selection, and its records of the exchange stream.
#ifndef KV4_RUDB_CALLS_H
#define KV4_RUDB_CALLS_H

#include "aw/lx5_aw.h"

// Adds a user word (a longer one cut to 64 units), making room when the free space is low:
// 9 null, 32 no user dictionary, 27 fewer than 2 units, 35 invalid units, 1 no room; 0 when
// stored or already there (then its frequency is bumped instead). Counts one update.
LX5STATUS _LX5AWRUDBAddUserWord(LX5AWHandle *handle, const u16 *units, u16 count, u16 frequency);
// Remove a user word (either case under the current languages) or a reorder word of the
// current languages spelled exactly so: 0 removed, 4 none, 9 null, 27 length 0 or above 64,
// 32 no user dictionary, 35 invalid units (user words). Each counts one update.
LX5STATUS _LX5AWRUDBDeleteUserWord(LX5AWHandle *handle, const u16 *units, u16 length);
LX5STATUS _LX5AWRUDBDeleteReorderWord(LX5AWHandle *handle, const u16 *units, u16 length);

// The length when the user dictionary holds the word (kind 0 any, 1 user word, 2 reorder
// word of the languages of the choice: 1 primary, 2 secondary, 3 both), else 0; also 0
// without a user dictionary, while it is switched off, or for a length outside 2..64. The
// bump raises the frequency of the word found.
u16 _LX5AWRUDBFindWord(LX5AWHandle *handle, const u16 *units, u16 length, u8 choice, u8 kind,
                       u8 bump, u8 exact);
// Stores a word the language database knows as a reorder word of a language (low byte),
// cut to 63 units and, unless exact, lower-cased when fold is set; the caller's record stays
// as it is. 0 stored or already there (or no user dictionary), 1 no room.
LX5STATUS _LX5AWRUDBAddReorderWord(LX5AWHandle *handle, const SelLstWord *word, u16 frequency,
                                   u8 language, u8 exact, u8 fold);
// Counts n updates (0 restarts the count); the 1,000th ages every frequency once.
void _LX5AWRUDBCountUpdate(LX5AWHandle *handle, u8 n);
// List feedback after the entry at list position selected was chosen: each pending user
// word offered whole and without edits in the list, and not chosen, fades by one.
void _LX5AWUDBSelLstSelWord(LX5AWHandle *handle, u8 selected);

// The exchange-stream records of the user dictionary (types 1, 3 and 4): their total size
// and count, the export phases 0 and 1, and the readers of one record body each (type 3,
// type 4, type 1), which set *imported when the word was stored or merged.
u32 _LX5AWRUDBTudbSize(LX5AWHandle *handle, u32 *count);
LX5STATUS _LX5AWRUDBTudbExport(LX5AWHandle *handle, u8 *stream, u32 capacity, u32 *written,
                               LX5AWTUDBIOCallback callback, LX5AWTUDBExportState *state,
                               u16 *records);
LX5STATUS _LX5AWRUDBTudbImportUserWord(LX5AWHandle *handle, const u8 *stream,
                                       LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                       u8 *imported);
LX5STATUS _LX5AWRUDBTudbImportReorderWord(LX5AWHandle *handle, const u8 *stream,
                                          LX5AWTUDBIOCallback callback, u32 bodyOffset,
                                          u16 bodyLength, u8 *imported);
LX5STATUS _LX5AWRUDBTudbImportWord(LX5AWHandle *handle, const u8 *stream,
                                   LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                   u8 *imported);

#endif
