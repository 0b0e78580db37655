// The user dictionary's store (RUDB), until it is built: it answers as a store that is not
// attached, holding no word and taking none.
#include "userdata/ud_internal.h"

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

// TODO(kv4): store the user word, making room when the free space is low.
LX5STATUS _LX5AWRUDBAddUserWord(LX5AWHandle *handle, const u16 *units, u16 count,
                                u16 frequency) {
  (void)handle;
  (void)units;
  (void)count;
  (void)frequency;
  return LX5_ERR_NO_UDB;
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
