// The matcher's IP lists: clearing them for a run and finding the exit and re-entry IPs
// among them.
#include "trace/kq_searchdb.h"

void _KQCSearchDB_ClearIPLists(KQCSearchDB *searchDB) {
  searchDB->pathIPCount = 0;
  searchDB->doubleLetterIPCount = 0;
  searchDB->exitIPCount = 0;
}

// An exit is found by its own IP index; its re-entry by the exit it follows (m_ExitRef holds
// the exit's IP index).
KQIPData *_KQCSearchDB_FindExitIP(KQCSearchDB *searchDB, i16 key, i32 kind) {
  if (kind != KQIPExit && kind != KQIPReentry) return nullptr;
  const i16 count = searchDB->exitIPCount < KQMaxExitIPs ? searchDB->exitIPCount : (i16)KQMaxExitIPs;
  for (i16 i = 0; i < count; ++i) {
    KQIPData *ip = searchDB->exitIPs[i];
    if (ip == nullptr || ip->m_IPType != kind) continue;
    const i16 field = kind == KQIPExit ? ip->m_IPIndex : ip->m_ExitRef;
    if (field == key) return ip;
  }
  return nullptr;
}
