// Matcher preparation for one trace run: the path's points and exit records handed over,
// the IP lists, the last end IP with its box, the run's step curve and the IP table's pass.
#include "trace/kq_path.h"
#include "trace/kq_searchdb.h"

namespace {

// Divides the path's speed class into a factor: a class of 250 gives a speedScale of 2.5.
const f32 kSpeedClassUnit = 100.0f;
const i32 kRowDistanceStart = 4;  // key heights

bool isEnd(const KQIPData *ip) {
  return ip->m_IPType == KQIPPenUp || ip->m_IPType == KQIPPenUpMerged;
}

void append(KQCSearchDB *s, KQIPData **list, i16 *count, i16 capacity, KQIPData *ip) {
  KQPtrArray_Append(s->searchContext, list, count, capacity, ip);
}

// The box of the run's last end IP; a run without one measures against no box at all, not
// against the previous run's.
void takeLastIPBox(KQCSearchDB *s, const KQIPData *ip) {
  // Sets every last-IP field on both paths, so nothing from an earlier run survives. The row
  // distance starts at four key heights, which is also its upper limit.
  const TraceContext *c = s->searchContext;
  s->lastIPRowDistance = (i16)(kRowDistanceStart * c->metrics.keyHeight);
  if (ip == nullptr) {
    s->lastIPBoxWidth = 0;
    s->lastIPBoxHeight = 0;
    // An area of 1, not 0, matches the smallest area that the normal path below can give.
    s->lastIPBoxArea = 1.0f;
    s->lastIPCentreY = 0;
    return;
  }
  s->lastIPBoxWidth = (i16)(ip->m_Box[1] - ip->m_Box[0]);
  s->lastIPBoxHeight = (i16)(ip->m_Box[3] - ip->m_Box[2]);
  // Only the area uses sides of at least 1; the stored width and height keep their real values. A
  // box 0 wide and 12 high gets an area of 12.
  const i16 w = s->lastIPBoxWidth > 1 ? s->lastIPBoxWidth : (i16)1;
  const i16 h = s->lastIPBoxHeight > 1 ? s->lastIPBoxHeight : (i16)1;
  s->lastIPBoxArea = (f32)w * (f32)h;
  s->lastIPCentreY = (i16)(((i32)ip->m_Box[2] + ip->m_Box[3]) / 2);
  const i32 rows = _KQCKeyboard_GetRowCount(c->pKeyboard);
  const i32 kept = (i32)(sizeof(s->rowCentreY) / sizeof(s->rowCentreY[0]));
  // Keeps the distance to the nearest row centre. With a key height of 40 it starts at 160; a
  // centre at 130 against rows at 60, 100 and 140 brings it to 70, 30 and then 10. Rows beyond the
  // size of rowCentreY are left out.
  for (i32 k = 0; k < rows && k < kept; ++k) {
    i32 d = s->lastIPCentreY - s->rowCentreY[k];
    if (d < 0) d = -d;
    if (d < s->lastIPRowDistance) s->lastIPRowDistance = (i16)d;
  }
}

// The IP lists as the matcher keeps them: every IP but the re-entries in path order, the
// exits after the first IP and every re-entry.
void collectLists(KQCSearchDB *s, KQIPData **table) {
  for (i16 i = 0; i < s->ipTableCount; ++i) {
    KQIPData *ip = table[i];
    if (ip->m_IPType != KQIPReentry) {
      append(s, s->pathIPs, &s->pathIPCount, KQMaxIPs, ip);
      if (KQIPData_IsHard(ip)) {
        ++s->hardIPCount;
        // Overwritten by each hard IP, so the last one in table order remains.
        s->lastHardIPCentre = ip->m_PathCentre;
      }
    }
    // An exit after the first IP goes into both lists, a re-entry only into this one.
    if ((ip->m_IPType == KQIPExit && i > 0) || ip->m_IPType == KQIPReentry) {
      append(s, s->exitIPs, &s->exitIPCount, KQMaxExitIPs, ip);
    }
  }
}

}  // namespace

// With collect set, the lists and exit records are rebuilt from the IP table. Without it, only the
// scales, step curve, match pass and buckets are renewed over the lists already held. A failed run
// returns before anything is changed.
void _KQCSearchDB_PrepareRun(KQCSearchDB *s, i16 bucket, u8 curvePass, u8 collect,
                             u8 resetDoubles) {
  TraceContext *c = s->searchContext;
  if (c->bRunFailed) return;
  KQCIPTable *table = c->pIPTableObj;

  if (collect) {
    KQCPath_HandToMatcher(c->pPath);
    // Must come before the appends below, which add to whatever the lists still hold.
    _KQCSearchDB_ClearIPLists(s);
    s->exitRecordCount = table->wExitCount < KQMaxExits ? table->wExitCount : (i16)KQMaxExits;
    for (i16 i = 0; i < s->exitRecordCount; ++i) {
      s->exitPathIndex[i] = table->wExitIndex[i];
      s->exitPointX[i] = table->wExitX[i];
      s->reentryPointX[i] = table->wReentryX[i];
      s->reentryPathIndex[i] = table->wReentryIndex[i];
    }
    s->capsGestureOn = table->bCapsGesture && c->pArena->pSymbInfo->capsGesture ? 1 : 0;
    s->straightExit = table->bStraightExit;

    KQIPData **ips = KQCIPTable_GetIPTable(table);
    s->ipTableCount = table->wIPCount;
    s->lastIP = nullptr;
    s->firstIP = s->ipTableCount > 0 ? ips[0] : nullptr;
    // The first IP enters the path list whatever its type, while the loop from 1 leaves re-entries
    // out. It is not considered as an end IP or for the exit list.
    if (s->firstIP != nullptr) append(s, s->pathIPs, &s->pathIPCount, KQMaxIPs, s->firstIP);
    for (i16 i = 1; i < s->ipTableCount; ++i) {
      KQIPData *ip = ips[i];
      if (ip->m_IPType != KQIPReentry) append(s, s->pathIPs, &s->pathIPCount, KQMaxIPs, ip);
      if (isEnd(ip)) s->lastIP = ip;
      if (ip->m_IPType == KQIPExit || ip->m_IPType == KQIPReentry) {
        append(s, s->exitIPs, &s->exitIPCount, KQMaxExitIPs, ip);
      }
    }
    takeLastIPBox(s, s->lastIP);
    s->firstIPFlag = s->firstIP != nullptr ? s->firstIP->m_LoopSeen : 0;

    KQIPData **doubles = KQCIPTable_GetDoubleTable(table);
    const i16 doubleCount =
        table->wDoubleCount < KQMaxDoubles ? table->wDoubleCount : (i16)KQMaxDoubles;
    for (i16 i = 0; i < doubleCount; ++i) {
      KQIPData *d = doubles[i];
      if (d->m_IPType != KQIPDoubleLetter) continue;
      // Group ids are the table position plus 1, because 0 means no group. Double letters at
      // positions 0 and 2 get ids 1 and 3, even if another type lies between them.
      d->m_GroupId = (i16)(i + 1);
      append(s, s->doubleLetterIPs, &s->doubleLetterIPCount, KQMaxDoubles, d);
    }
    s->walkForward = 1;
  }

  s->speedScale = (f32)c->pPath->dwSpeedClass / kSpeedClassUnit;
  // Shorter lists give a larger scale: 1 IP gives 1.5 and 4 IPs give 1.2. The added 1 keeps the
  // divisor above zero for an empty list.
  s->ipCountScale = 1.0f / (f32)(s->pathIPCount + 1) + 1.0f;
  const f32 scale = s->curveScale * s->speedScale * s->ipCountScale;
  _KQCSearchDB_BuildStepCurve(s, curvePass, s->longCurveForWord, scale);
  KQCIPTable_PrepareMatch(table, curvePass);

  // A bucket outside 0 to 2 leaves slot 3 as it was. Slot 4 is slot 3 raised to at least 1.
  if (bucket >= 0 && bucket < 3) s->levelBucket[3] = s->levelBucket[bucket];
  s->levelBucket[4] = s->levelBucket[3] > 1 ? s->levelBucket[3] : (i16)1;
  // Comes last, since the double count is read above and the table is still handed to the match
  // preparation.
  if (resetDoubles) table->wDoubleCount = 0;
}

// Rebuilds the lists from the IP table alone, without the exit records, the end box or the step
// curve. Unlike _KQCSearchDB_PrepareRun it also counts the hard IPs.
void _KQCSearchDB_CollectIPs(KQCSearchDB *s, i32 position, u8 resetIPTable) {
  (void)position;  // the matcher keeps nothing of it
  TraceContext *c = s->searchContext;
  if (c->bRunFailed) return;
  KQCIPTable *table = c->pIPTableObj;
  s->ipTableCount = table->wIPCount;
  // The counts restart at zero because collectLists appends and increments.
  s->exitIPCount = 0;
  s->doubleLetterIPCount = 0;
  s->pathIPCount = 0;
  s->currentIP = nullptr;
  s->hardIPCount = 0;
  s->lastHardIPCentre = 0;
  collectLists(s, KQCIPTable_GetIPTable(table));
  // Emptied only after collecting. ipTableCount keeps the number of IPs that were read.
  if (resetIPTable) table->wIPCount = 0;
}
