// The user dictionary (RUDB) as the rest of the learning layer sees it, until it is built:
// no user dictionary is attached, so it holds no words and no exchange-stream records.
#include "userdata/rudb_calls.h"

// TODO(kv4): add a user word of 2..64 units to the RUDB, making room when it is low.
LX5STATUS _LX5AWRUDBAddUserWord(LX5AWHandle *handle, const u16 *units, u16 count, u16 frequency) {
  (void)handle;
  (void)units;
  (void)count;
  (void)frequency;
  return LX5_ERR_NO_UDB;
}

// TODO(kv4): remove the user word from the RUDB.
LX5STATUS _LX5AWRUDBDeleteUserWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  (void)handle;
  (void)units;
  (void)length;
  return LX5_ERR_NO_UDB;
}

// TODO(kv4): remove the reorder word of the primary or secondary language from the RUDB.
LX5STATUS _LX5AWRUDBDeleteReorderWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  (void)handle;
  (void)units;
  (void)length;
  return LX5_ERR_NO_UDB;
}

// TODO(kv4): the bytes of the RUDB's type-3 and type-4 records.
u32 _LX5AWRUDBTudbSize(LX5AWHandle *handle, u32 *count) {
  (void)handle;
  *count = 0;
  return 0;
}

// TODO(kv4): export the RUDB's user and reorder words from the state's position.
LX5STATUS _LX5AWRUDBTudbExport(LX5AWHandle *handle, u8 *stream, u32 capacity, u32 *written,
                               LX5AWTUDBIOCallback callback, LX5AWTUDBExportState *state,
                               u16 *records) {
  (void)handle;
  (void)stream;
  (void)capacity;
  (void)callback;
  (void)state;
  *written = 0;
  *records = 0;
  return LX5_OK;
}

// TODO(kv4): read a type-3 record body into the RUDB.
LX5STATUS _LX5AWRUDBTudbImportUserWord(LX5AWHandle *handle, const u8 *stream,
                                       LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                       u8 *imported) {
  (void)handle;
  (void)stream;
  (void)callback;
  (void)bodyOffset;
  (void)bodyLength;
  *imported = 0;
  return LX5_OK;
}

// TODO(kv4): read a type-4 record body into the RUDB.
LX5STATUS _LX5AWRUDBTudbImportReorderWord(LX5AWHandle *handle, const u8 *stream,
                                          LX5AWTUDBIOCallback callback, u32 bodyOffset,
                                          u16 bodyLength, u8 *imported) {
  (void)handle;
  (void)stream;
  (void)callback;
  (void)bodyOffset;
  (void)bodyLength;
  *imported = 0;
  return LX5_OK;
}

// TODO(kv4): read a type-1 record body into the RUDB.
LX5STATUS _LX5AWRUDBTudbImportWord(LX5AWHandle *handle, const u8 *stream,
                                   LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                   u8 *imported) {
  (void)handle;
  (void)stream;
  (void)callback;
  (void)bodyOffset;
  (void)bodyLength;
  *imported = 0;
  return LX5_OK;
}

// TODO(kv4): look the word up in the record area of its length.
u16 _LX5AWRUDBFindWord(LX5AWHandle *handle, const u16 *units, u16 count, u8 languageSlot,
                       u8 kind, u8 bump, u8 exactCase) {
  (void)handle;
  (void)units;
  (void)count;
  (void)languageSlot;
  (void)kind;
  (void)bump;
  (void)exactCase;
  return 0;
}

// TODO(kv4): store the word that the language database knows as a reorder word.
LX5STATUS _LX5AWRUDBAddReorderWord(LX5AWHandle *handle, SelLstWord *word, u16 frequency,
                                   u8 language, u8 exactCase, u8 fold) {
  (void)handle;
  (void)word;
  (void)frequency;
  (void)language;
  (void)exactCase;
  (void)fold;
  return LX5_OK;
}

// TODO(kv4): count the updates and age every frequency at 1,000.
void _LX5AWRUDBCountUpdate(LX5AWHandle *handle, u8 n) {
  (void)handle;
  (void)n;
}

// TODO(kv4): each pending user word shown and not chosen loses 1; at 64,000 it is removed.
void _LX5AWUDBSelLstSelWord(LX5AWHandle *handle, u8 chosenPosition) {
  (void)handle;
  (void)chosenPosition;
}
