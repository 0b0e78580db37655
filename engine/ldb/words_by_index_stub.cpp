// Words rebuilt from their numbers in the database, until next-word prediction is built:
// no word is rebuilt or added.
#include "aw/aw_internal.h"

// TODO(kv4): sort the ids, walk the streams once and add (or copy out) each word.
void _LX5AWLdbGetWordsByIndex(LX5AWHandle *handle, u32 ldbNumber, u32 *ids, u32 count,
                              u8 *orders, SelLstWord *entries) {
  (void)handle;
  (void)ldbNumber;
  (void)ids;
  (void)count;
  (void)orders;
  (void)entries;
}
