// The matcher object's initialisation after carving, its one-time tuning and the
// preparation before each use.
#include "trace/kq_searchdb.h"

// TODO(kv4): set the switches, the match level and the limits, and clear the IP lists.
void _KQCSearchDB_Init(KQCSearchDB *searchDB) { (void)searchDB; }

// TODO(kv4): clear the long-curve choice and run the one-time tuning when pending.
u8 _KQCSearchDB_PrepareTrace(KQCSearchDB *searchDB) {
  (void)searchDB;
  return 1;
}
