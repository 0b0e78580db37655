// The matcher's IP lists: clearing them for a run and finding the exit and re-entry IPs
// among them.
#include "trace/kq_searchdb.h"

// TODO(kv4): walk exitIPs for the first entry of the kind with the key field given.
KQIPData *_KQCSearchDB_FindExitIP(KQCSearchDB *searchDB, i16 key, i32 kind) {
  (void)searchDB;
  (void)key;
  (void)kind;
  return nullptr;
}
