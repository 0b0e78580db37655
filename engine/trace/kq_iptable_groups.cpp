// The double-letter groups of the IP table: the DoubleLetter records, which IPs may join a
// record, adding them to its group, and the path divisions dropped at the end of a path.
#include "trace/kq_iptable.h"

namespace {

const i32 kJoinBefore = 2;  // a member may end this many points before the record's start
const i32 kJoinAfter = 3;   // and start this many after its end
// Compared with a strict greater-than, so an IP exactly 31 away still joins.
const u16 kJoinDistance = 31;

// Exits, re-entries, taps and already merged pen-ups fall outside; the insertion code puts a
// merged pen-up into its group itself.
bool mayJoin(i32 kind) {
  return kind == KQIPCorner || kind == KQIPSoftCorner || kind == KQIPRepeat ||
         kind == KQIPSlowDown || kind == KQIPPenDown || kind == KQIPPenUp || kind == KQIPPathDiv;
}

}  // namespace

KQIPData *KQCIPTable_GetDouble(KQCIPTable *table, i16 i) {
  if (i < 0 || i >= table->wDoubleCount) return nullptr;
  return table->pDoubleTable[i];
}

void KQCIPTable_RemoveDouble(KQCIPTable *table, i16 i) {
  KQPtrArray_RemoveAt(table->pContext, table->pDoubleTable, i, &table->wDoubleCount);
}

// Returns 0 once the record is stored and -1 when it is refused, in which case neither the table
// nor the record changes.
i16 KQCIPTable_PushDouble(KQCIPTable *table, KQIPData *record) {
  if (record == nullptr || record == &table->ipOverflow) return -1;
  if (table->wDoubleCount >= KQMaxDoubles) return -1;
  i16 exitX = 0;
  // A loop over a stretch that left the keyboard and came back is no double letter.
  if (KQCIPTable_FindExit(table, record->m_PathStart, record->m_PathEnd, &exitX) != 0) return -1;
  KQPtrArray_Append(table->pContext, table->pDoubleTable, &table->wDoubleCount, KQMaxDoubles,
                    record);
  // The append has already raised the count, so ids start at 1 and 0 stays free to mean "no
  // group".
  record->m_GroupId = table->wDoubleCount;
  record->m_IPIndex = table->wDoubleCount;
  return 0;
}

// Not a pure query: success stamps the IP with the negated group id, a claim that
// KQCIPTable_AddToGroup later turns into membership. A caller that only asks must set m_GroupId
// back to 0, or the next call refuses the IP.
u8 KQCIPTable_CanJoinDouble(KQCIPTable *table, KQIPData *record, KQIPData *ip) {
  (void)table;
  if (record == nullptr || ip == nullptr) return 0;
  if (record->m_GroupId <= 0 || ip->m_GroupId != 0 || !mayJoin(ip->m_IPType)) return 0;
  // For a record covering path points 40 to 50, an IP must end at 38 or later and start at 53 or
  // earlier.
  if (ip->m_PathEnd < record->m_PathStart - kJoinBefore) return 0;
  if (ip->m_PathStart > record->m_PathEnd + kJoinAfter) return 0;
  if (_KQPoint_distance(&record->m_Point, &ip->m_Point) > kJoinDistance) return 0;
  ip->m_GroupId = (i16)-record->m_GroupId;
  return 1;
}

// The member receives the record's path range as its gesture range, while the record's own
// gestureIn and gestureOut hold path centres of its members.
void KQIPData_CopyGroup(const KQIPData *record, KQIPData *ip) {
  ip->m_GroupId = record->m_GroupId;
  ip->m_GroupPoint = record->m_Point;
  ip->gestureIn = record->m_PathStart;
  ip->gestureOut = record->m_PathEnd;
  ip->m_DoubleMeasure1 = record->m_DoubleMeasure1;
  ip->m_DoubleMeasure2 = record->m_DoubleMeasure2;
  ip->m_DoubleSeen = record->m_DoubleSeen;
}

void KQCIPTable_AddToGroup(KQCIPTable *table, KQIPData *e, KQIPData *q, i16 reason) {
  (void)reason;
  if (e == nullptr || q == nullptr) return;
  // Only a claimed IP that is already in the table passes. The copy below makes its id positive,
  // so adding the same IP twice stops here.
  if (q->m_GroupId != -e->m_GroupId || q->m_IPIndex < 0 || q->m_IPIndex >= table->wIPCount) return;
  KQIPData **ips = table->pIPTable;
  const i16 count = table->wIPCount;
  KQIPData_CopyGroup(e, q);
  const i16 m = q->m_PathCentre;
  if (e->gestureIn >= 0 && e->m_GroupCount != 0) {
    if (m == e->gestureIn || m == e->gestureOut) return;
    if (m < e->gestureIn) {
      // The insertion doesn't shift this record's range for a joining IP, so it is done here: with
      // range 4 to 6 and a new IP at 4, the old members now end at 7.
      if (e->m_GroupFirst == q->m_IPIndex) ++e->m_GroupLast;
      e->gestureIn = m;
      e->m_GroupFirst = q->m_IPIndex;
      if (e->m_GroupLast >= 0 && e->m_GroupLast < count) e->gestureOut = ips[e->m_GroupLast]->m_PathCentre;
    } else if (m > e->gestureOut) {
      e->gestureOut = m;
      e->m_GroupLast = q->m_IPIndex;
    } else {
      ++e->m_GroupLast;
    }
    ++e->m_GroupCount;
  } else {
    e->gestureIn = m;
    e->gestureOut = m;
    e->m_GroupFirst = q->m_IPIndex;
    e->m_GroupLast = q->m_IPIndex;
    e->m_GroupCount = 1;
  }
  if (e->m_GroupLast > count - 1) {
    e->m_GroupLast = (i16)(count - 1);
    e->gestureOut = ips[e->m_GroupLast]->m_PathCentre;
  }

  i16 span = (i16)(e->m_GroupLast - e->m_GroupFirst + 1);
  // A range of 4 to 7 with a count of 3 has one gap, which the loop fills; it stops at an IP of
  // another group.
  if (span > e->m_GroupCount && e->m_GroupFirst >= 0) {
    // IPs inside the group's range that belong to no group are taken in.
    for (i16 i = e->m_GroupFirst; i <= e->m_GroupLast && i < count; ++i) {
      KQIPData *ip = ips[i];
      if (ip->m_GroupId != 0 && ip->m_GroupId != e->m_GroupId) break;
      if (ip->m_GroupId == 0) {
        KQIPData_CopyGroup(e, ip);
        ++e->m_GroupCount;
      }
    }
  }
  if (span != e->m_GroupCount) {
    if (span <= 0) {
      if (e->m_GroupFirst >= 0) {
        e->m_GroupLast = e->m_GroupFirst;
        span = 1;
        if (e->m_GroupFirst < count) e->gestureOut = ips[e->m_GroupFirst]->m_PathCentre;
      } else {
        span = 0;
      }
    }
    // Where the two still differ, the index range wins over the running count.
    e->m_GroupCount = span;
  }
}

u8 KQCIPTable_DropDoubleDivisions(KQCIPTable *table, u8 flag) {
  if (!flag || table->wIPCount == 0) return flag;
  if (table->pIPTable[0]->m_IPType == KQIPTap) return flag;
  for (i16 d = (i16)(table->wDoubleCount - 1); d >= 0; --d) {
    KQIPData *e = table->pDoubleTable[d];
    // Walking downwards keeps the indexes still to be visited valid when a deletion closes the gap
    // above them.
    for (i16 i = e->m_GroupLast; i >= e->m_GroupFirst && i >= 0; --i) {
      if (i >= table->wIPCount) continue;
      KQIPData *ip = table->pIPTable[i];
      if (ip->m_IPType == KQIPPathDiv) KQCIPTable_DeleteIP(table, ip, 1, 0);
    }
    // An emptied group keeps its count of 0.
    if (e->m_GroupFirst >= 0 && e->m_GroupCount != e->m_GroupLast - e->m_GroupFirst + 1) {
      e->m_GroupCount = (i16)(e->m_GroupLast - e->m_GroupFirst + 1);
    }
  }
  return flag;
}
