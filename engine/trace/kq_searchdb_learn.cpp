// The matcher's learning hook, which the selection of a word from a rescored list reaches:
// the matcher keeps nothing from a selection.
#include "trace/kq_searchdb.h"

u8 _KQCSearchDB_LearnSelection(KQCSearchDB *searchDB, LX5AWHandle *handle, u8 position, u8 flags) {
  (void)searchDB;
  (void)handle;
  (void)position;
  (void)flags;
  return 1;
}
