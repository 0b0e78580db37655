// The IP table at match level: the runs of IPs on one key (repeated letters) and the key
// and segment distances brought to the thresholds of the path's speed.
#include "trace/kq_path.h"
#include "trace/kq_searchdb.h"

namespace {

// Row tolerance, in trace units, that both row tests of a run pass to KQCIPTable_SameRow.
const i16 kRunRowTolerance = 10;
const i32 kRunReach = 30;        // a run member lies this close to the run's centre
// How far the point of the next group may lie from the run's centre for the run to carry on into
// that group.
const u16 kRunGroupDistance = 11;
// The speed class at which the match level reaches the insertion level.
const u32 kTopSpeedClass = 175;

i32 absolute(i32 v) { return v < 0 ? -v : v; }

}  // namespace

// Counts the IPs after i that stay on its key and stops at the first that does not, at an exit, or
// at an IP with an exit reference. Paths of two IPs or fewer and an index out of range give 0. For
// a run 3, 4, 5, the call on 3 stores forward count 2 on IP 3 and backward counts 1 and 2 on IPs 4
// and 5.
i16 KQCIPTable_MarkMultiple(KQCIPTable *table, i16 i) {
  KQCSearchDB *sdb = table->pContext->pSearchDB;
  const KQKeyMetrics &metrics = table->pContext->metrics;
  if (sdb->pathIPCount <= 2 || i < 0 || i >= sdb->pathIPCount) return 0;
  KQIPData *first = sdb->pathIPs[i];
  i16 group = first->m_GroupId;
  KQPoint reference = first->m_Point;
  i16 runY = first->m_Point.y;
  i16 lastEnd = first->m_PathEnd;
  const KQIPData *member = first;
  // A path that stays on one key makes every IP a repetition of the first.
  const bool all = i == 0 && 2 * metrics.keyWidth >= sdb->lastIPBoxWidth &&
                   metrics.keyHeight * 5 / 3 >= sdb->lastIPBoxHeight &&
                   metrics.keyHeight / 3 >= sdb->lastIPRowDistance;
  KQPoint centre{0, 0};
  i16 j = 0;
  for (i16 idx = (i16)(i + 1); idx < sdb->pathIPCount; ++idx) {
    KQIPData *n = sdb->pathIPs[idx];
    if (n->m_ExitRef >= 0 || n->m_IPType == KQIPExit) break;
    // The centre is fixed at the first follower and does not move with the run, so a slow drift
    // still ends it. With x at 100 and 120 the centre is 110, and a later IP at 141 fails the
    // reach test.
    if (idx == i + 1) {
      if (group > 0 && n->m_GroupId == group) {
        centre = n->m_GroupPoint;
      } else {
        centre = KQPoint{(i16)((reference.x + n->m_Point.x) / 2), (i16)((reference.y + n->m_Point.y) / 2)};
      }
    }
    bool joins = all;
    if (!all) {
      // A match also moves runY to the mean of the two heights, so the row test follows the latest
      // members.
      if (KQCIPTable_SameRow(table, &runY, n->m_Point.y, kRunRowTolerance, 1)) {
        joins = true;
        const i32 distance = _KQPoint_distance(&member->m_Point, &n->m_Point);
        const i32 length = _KQCSearchDB_PathLengthCoarse(sdb, lastEnd, n->m_PathStart);
        // A short hop joins without a look at the path. A longer one must be nearly straight: with
        // a key width of 30, a distance of 24 allows a path below 36, and a distance of 48 one
        // below 51.
        if (distance >= 2 * metrics.keyWidth / 3 || length >= 3 * metrics.keyWidth / 2) {
          joins = length < (distance < metrics.keyWidth ? distance + (distance >> 1)
                                                        : distance + (distance >> 4));
        }
        if (absolute(n->m_Point.x - centre.x) > kRunReach ||
            absolute(n->m_Point.y - centre.y) > kRunReach) {
          joins = false;
        }
      }
      // The groups can take back an IP that the row, path or reach test turned down.
      if (!joins) {
        if (group > 0 && n->m_GroupId == group) {
          joins = true;
        } else if (n->m_GroupId == group + 1) {
          // The row test takes a pointer, so it gets a copy. Group advances by one on success,
          // which lets a run pass through several consecutive groups near the same centre.
          i16 centreY = centre.y;
          if (KQCIPTable_SameRow(table, &centreY, n->m_GroupPoint.y, kRunRowTolerance, 0) &&
              _KQPoint_distance(&centre, &n->m_GroupPoint) <= kRunGroupDistance) {
            joins = true;
            ++group;
          }
        }
      }
    }
    if (!joins) break;
    // Clearing the flags along with the type makes KQCIPTable_PrepareMatch recompute this IP,
    // whose threshold row is chosen by its type.
    if (n->m_IPType == KQIPPathDiv) {
      n->m_IPType = KQIPRepeat;
      n->m_DistFlags = 0;
    }
    reference = n->m_Point;
    ++j;
    first->m_ForwardMultipleCount = j;
    // Runs are marked from the lowest index up, so a member keeps its place in the earliest run
    // that reached it.
    if (n->m_BackwardMultipleCount == 0) n->m_BackwardMultipleCount = j;
    member = n;
    lastEnd = n->m_PathEnd;
  }
  // This holds just for a run from IP 0 that covers the whole path, with at least six IPs.
  if (j >= sdb->pathIPCount - 1 && j > 4 && first->m_IPType == KQIPPenDown) sdb->firstIPFlag = 1;
  return j;
}

// Works in a fixed order: thresholds for the path's speed, then runs, then distances and costs,
// since each step reads what the one before it wrote. The switch at pass turns the threshold step
// on; the one at pass + 2 turns the rest off.
void KQCIPTable_PrepareMatch(KQCIPTable *table, i16 pass) {
  KQCSearchDB *sdb = table->pContext->pSearchDB;
  const KQKeyMetrics &metrics = table->pContext->metrics;
  if (pass < 0 || pass + 2 >= KQFeatureSwitches) return;

  if (sdb->featureSwitch[pass]) {
    const u32 speed = table->pContext->pPath->dwSpeedClass;
    for (i32 r = 0; r < KQThresholdRows; ++r) {
      u16 *level = table->wThreshold[r];
      // The subtraction is unsigned, so the insertion level must not lie below the low level. Low
      // 40, insertion 75 and speed 100 give 40 + 100 * 35 / 175 = 60.
      const u32 range = (u32)level[KQLevelInsertion] - (u32)level[KQLevelLow];
      level[KQLevelMatch] = (u16)(level[KQLevelLow] + speed * range / kTopSpeedClass);
    }
  }
  if (sdb->featureSwitch[pass + 2]) return;

  const u8 walkForward = sdb->walkForward;
  sdb->walkForward = 1;
  if (!sdb->multiplesMarked) {
    for (i16 i = 0; i < sdb->pathIPCount; ++i) KQCIPTable_MarkMultiple(table, i);
    sdb->multiplesMarked = 1;
  }

  const u8 keys = _KQCKeyboard_GetKeyCount(table->pContext->pKeyboard);
  const i32 segmentLimit = KQCIPTable_Threshold(table, KQRowSegmentLimit, KQLevelMatch);
  auto prepare = [&](KQIPData *b, KQIPData *a, KQIPData *next) {
    if (b->m_IPType == KQIPReentry) return;
    // Read once before the loop, so the choice is the same for every key of this IP.
    const bool recompute = !(b->m_DistFlags & KQDistCosts);
    for (u8 k = 0; k < keys && k < KQMaxKeys; ++k) {
      bool done = false;
      if (b->m_KeyDist[k] == 0 || recompute) {
        KQCIPTable_CalcKeyCost(table, b, a, next, k, KQLevelMatch);
        done = true;
      }
      if (a != nullptr) {
        // A distance of 0 means not computed yet. A stored one is only held against the limit
        // again, which may have moved since: beyond it the cost becomes -1, and back within it a
        // cost of -1 is computed anew.
        if (b->m_SegDist[k] == 0 || recompute) {
          KQCIPTable_CalcSegmentKey(table, a, b, k, KQLevelMatch);
        } else if (segmentLimit < b->m_SegDist[k]) {
          b->m_SegCost[k] = -1;
        } else if (b->m_SegCost[k] == -1) {
          KQCIPTable_CalcSegmentKey(table, a, b, k, KQLevelMatch);
        }
      }
      if (b->m_IPType != KQIPExit && !done) {
        if (b->m_FeatureBits & 0x10) {
          KQCIPTable_CalcKeyCost(table, b, a, next, k, KQLevelMatch);
        } else if (KQCIPTable_Threshold(table, b->m_IPType, KQLevelMatch) < b->m_KeyDist[k]) {
          b->m_KeyCost[k] = -1;
        } else if (b->m_KeyCost[k] == -1) {
          KQCIPTable_CalcKeyCost(table, b, a, next, k, KQLevelMatch);
        }
      }
    }
  };
  for (i16 i = 0; i < sdb->pathIPCount; ++i) {
    KQIPData *a = i > 0 ? sdb->pathIPs[i - 1] : nullptr;
    if (a != nullptr && a->m_IPType == KQIPExit) {
      // After an exit the segment starts where the path came back.
      a = _KQCSearchDB_FindExitIP(sdb, a->m_IPIndex, KQIPReentry);
      // The lambda passes over re-entry IPs, so their key distances are filled here before the
      // next segment uses them.
      KQCIPTable_CalcKeyDistances(table, a);
    }
    KQIPData *next = i + 1 < sdb->pathIPCount ? sdb->pathIPs[i + 1] : nullptr;
    prepare(sdb->pathIPs[i], a, next);
  }
  // These IPs have no neighbours on the path; the null start skips the segment part.
  for (i16 i = 0; i < sdb->doubleLetterIPCount; ++i) prepare(sdb->doubleLetterIPs[i], nullptr, nullptr);

  if (sdb->pathIPCount > 1) {
    // The first IP's key distance is eased by a second segment that passes the key closer.
    KQIPData *p0 = sdb->pathIPs[0];
    const KQIPData *p1 = sdb->pathIPs[1];
    const i32 v = 8 * metrics.halfKeyWidth;
    const i32 secondLimit = KQCIPTable_Threshold(table, KQRowSecondSegmentLimit, KQLevelMatch);
    const i32 firstLimit = KQCIPTable_Threshold(table, KQRowFirstKeyLimit, KQLevelMatch);
    const i32 keyLimit = KQCIPTable_Threshold(table, KQIPPenDown, KQLevelMatch);
    for (u8 k = 0; k < keys && k < KQMaxKeys; ++k) {
      i32 d = p0->m_KeyDist[k];
      const i32 s = p1->m_SegDist[k];
      KQPoint centre{0, 0};
      _KQCKeyboard_GetKeyCentre(table->pContext->pKeyboard, k, &centre);
      i32 r = _KQPoint_rowDistance8(&metrics, &centre, &p0->m_Point);
      // With v 80, s 40, d 100 and r 90, d becomes (40 + 200) / 3 = 80 and r falls to 80, because
      // the eased 73 is below v. Past firstLimit both stay as they are and only the cost is
      // rewritten.
      if (v < d && s != 0 && s < secondLimit && s < d) {
        if (d <= firstLimit) {
          const i32 eased = (s + 2 * r) / 3;
          const i32 floor = v > eased ? v : eased;
          if (floor < r) r = floor;
          d = (s + 2 * d) / 3;
          p0->m_KeyDistAdj[k] = (i16)d;
        }
        p0->m_KeyCost[k] = keyLimit < d ? (i16)-1 : _KQ_TruncToS16((f32)r * p0->m_Weight);
      }
    }
  }
  // Puts back the direction saved before the walk was forced forward; a new return in between
  // would have to do the same.
  sdb->walkForward = walkForward;
}
