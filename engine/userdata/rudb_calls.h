// The user dictionary's calls that the rest of the learning layer makes: its words for the
// user-dictionary front and the ASDB, and its records of the exchange stream.
#ifndef KV4_RUDB_CALLS_H
#define KV4_RUDB_CALLS_H

#include "aw/lx5_aw.h"

// 9 null, 27 bad length, 32 no user dictionary, 35 invalid units, else the store's answer.
LX5STATUS _LX5AWRUDBAddUserWord(LX5AWHandle *handle, const u16 *units, u16 count, u16 frequency);
LX5STATUS _LX5AWRUDBDeleteUserWord(LX5AWHandle *handle, const u16 *units, u16 length);
LX5STATUS _LX5AWRUDBDeleteReorderWord(LX5AWHandle *handle, const u16 *units, u16 length);

// The text learning's calls: the word's length when held (kind 0 any, 1 user word, 2 reorder
// word; language slot 1 or 2), else 0; a reorder word (0 also when none is attached); the
// updates counted towards the next ageing.
u16 _LX5AWRUDBFindWord(LX5AWHandle *handle, const u16 *units, u16 count, u8 languageSlot,
                       u8 kind, u8 bump, u8 exactCase);
LX5STATUS _LX5AWRUDBAddReorderWord(LX5AWHandle *handle, SelLstWord *word, u16 frequency,
                                   u8 language, u8 exactCase, u8 fold);
void _LX5AWRUDBCountUpdate(LX5AWHandle *handle, u8 n);
// List feedback of a selection: pending user words shown and passed over lose ground.
void _LX5AWUDBSelLstSelWord(LX5AWHandle *handle, u8 chosenPosition);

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
