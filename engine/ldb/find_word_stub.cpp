// Word lookup by spelling in a language database, until the word search is built.
// It finds no word.
#include "aw/aw_internal.h"

// TODO(kv4): look the word up in the database's word streams through the find-word cache.
LX5STATUS _LX5AWLdbFindWord(LX5AWHandle *handle, u32 ldbNumber, u8 mode, const u16 *units,
                            u16 length, u32 *wordNumber, u8 *exact, u8 *lowerCase) {
  (void)handle;
  (void)ldbNumber;
  (void)mode;
  (void)units;
  (void)length;
  (void)wordNumber;
  (void)exact;
  (void)lowerCase;
  return LX5_ERR_NO_MORE_ENTRIES;
}
