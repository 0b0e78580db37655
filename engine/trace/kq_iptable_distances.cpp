// The IP distances: each IP's distance and cost to every key, the search of the path segment
// from the previous IP for its point nearest each key, and the update after each insertion.
#include "core/lx5_base.h"
#include "trace/kq_path.h"
#include "trace/kq_searchdb.h"

namespace {

const f32 kStraightCurvature = 1.33f;  // a segment below this bend ratio counts as straight
const i32 kClusterCapacity = 4;
const i32 kClusterGap = 2;   // near points more than this many indexes apart start a new cluster
const i32 kTurnReach = 3;    // points either side searched for the strongest bend
const f32 kCircleQ = 0.4f;   // above: the segment circles the key
const f32 kPi = 3.141592f;

// A run of near path points without a large index gap; CalcSegmentKey gathers these runs to tell
// whether the path circles a key.
struct Cluster {
  i32 count;
  // Holds the middle of the run, not its start: for points 10 to 14 the last update gives 14 - 5 /
  // 2 = 12.
  i32 first;
  i32 sum;  // squared distances in whole units
};

// These kinds need no successor, so UpdateIP costs them even while they are last in the table.
bool isEnd(const KQIPData *ip) {
  return ip->m_IPType == KQIPPenUp || ip->m_IPType == KQIPPenUpMerged || ip->m_IPType == KQIPTap;
}

KQPoint keyCentre(const KQCIPTable *table, u8 key) {
  KQPoint centre{0, 0};
  _KQCKeyboard_GetKeyCentre(table->pContext->pKeyboard, key, &centre);
  return centre;
}

// Capped at KQMaxKeys because the result bounds loops over the per-key arrays of the IP record.
u8 keyCount(const KQCIPTable *table) {
  const u8 n = _KQCKeyboard_GetKeyCount(table->pContext->pKeyboard);
  return n < KQMaxKeys ? n : (u8)KQMaxKeys;
}

// The IP's point as a key sees it: below the keys, keys of the bottom band see the point
// where the path left the keyboard.
const KQPoint &pointFor(const KQCIPTable *table, const KQIPData *ip, const KQPoint &centre) {
  if (ip->m_BelowKeys && centre.y >= table->pContext->metrics.lowerBandY) return ip->m_LowPoint;
  return ip->m_Point;
}

i32 squaredDistance(const KQPoint &a, const KQPoint &b) {
  const i32 dx = (i32)a.x - b.x;
  const i32 dy = (i32)a.y - b.y;
  return dx * dx + dy * dy;
}

// The segment values of a key that the path does not pass.
void storeNone(KQIPData *ip, u8 k) {
  // -1 and -2 mean "searched, nothing found". A new record holds distance 0 and index -1 instead,
  // so readers can tell the two states apart.
  ip->m_SegDist[k] = -1;
  ip->m_SegCost[k] = -1;
  ip->m_SegIndex[k] = -2;
  ip->m_SegTurnIndex[k] = -2;
  ip->m_SegFactor[k] = 0;
}

}  // namespace

// Match level reads the points held by the search database, other levels the live path; count,
// position and bend must come from the same source for an index to fit.
i16 KQCIPTable_PointCount(KQCIPTable *table, i16 level) {
  if (level == KQLevelMatch) return table->pContext->pSearchDB->pointCount;
  return KQCPath_GetPointCount(table->pContext->pPath);
}

KQPoint KQCIPTable_PointPos(KQCIPTable *table, i16 i, i16 level, i16 reason) {
  (void)reason;
  KQCPath *path = table->pContext->pPath;
  if (level == KQLevelMatch || i > KQCPath_GetPointCount(path)) {
    return _KQCSearchDB_GetPointPos(table->pContext->pSearchDB, i);
  }
  return KQCPath_GetPointPos(path, i);
}

i32 KQCIPTable_PointBend(KQCIPTable *table, i16 i, i16 level) {
  KQCPath *path = table->pContext->pPath;
  if (level == KQLevelMatch || i > KQCPath_GetPointCount(path)) {
    return _KQCSearchDB_GetPointBend(table->pContext->pSearchDB, i);
  }
  return KQCPath_GetPointBend(path, i);
}

// Runs once per IP, guarded by KQDistKeys. Equal points measure 1, so a 0 in m_KeyDist means not
// measured. m_KeyDistAdj starts as a copy, which CalcKeyCost may lower while m_KeyDist stays.
void KQCIPTable_CalcKeyDistances(KQCIPTable *table, KQIPData *ip) {
  if (ip == nullptr || (ip->m_DistFlags & KQDistKeys)) return;
  const u8 keys = keyCount(table);
  for (u8 k = 0; k < keys; ++k) {
    const KQPoint centre = keyCentre(table, k);
    const i16 d = (i16)_KQPoint_distance8(&centre, &pointFor(table, ip, centre));
    ip->m_KeyDist[k] = d;
    ip->m_KeyDistAdj[k] = d;
  }
  ip->m_DistFlags |= KQDistKeys;
}

// Values of the stretch between two IPs are stored on the later one. Key distances of both come
// first because CalcSegmentKey places each key by them.
void KQCIPTable_CalcSegments(KQCIPTable *table, KQIPData *previous, KQIPData *ip, i16 level) {
  if (previous == nullptr || ip == nullptr) return;
  const u8 flag = level == KQLevelInsertion ? KQDistSegments : KQDistMatchSegments;
  if (ip->m_DistFlags & flag) return;
  KQCIPTable_CalcKeyDistances(table, previous);
  KQCIPTable_CalcKeyDistances(table, ip);
  const u8 keys = keyCount(table);
  for (u8 k = 0; k < keys; ++k) KQCIPTable_CalcSegmentKey(table, previous, ip, k, level);
  // A match-level pass also sets the insertion flag, so a later insertion-level call leaves its
  // values alone. An insertion pass leaves the match flag clear, and the match pass then runs
  // again with its own thresholds.
  ip->m_DistFlags |= level == KQLevelInsertion ? (u8)KQDistSegments
                                               : (u8)(KQDistSegments | KQDistMatchSegments);
}

// Finds the path point between a and b nearest to key k and stores its distance, index and cost on
// b. A straight stretch is walked from an estimated index, others are searched in full. It can
// also change a: its m_PathEnd and a missing key distance.
void KQCIPTable_CalcSegmentKey(KQCIPTable *table, KQIPData *a, KQIPData *b, u8 k, i16 level) {
  const KQKeyMetrics &metrics = table->pContext->metrics;
  const i32 segmentLimit = KQCIPTable_Threshold(table, KQRowSegmentLimit, level);

  const bool big = a->m_MergeCount > 1 || b->m_MergeCount > 1;
  i32 f = a->m_KeyDist[k];
  i32 g = b->m_KeyDist[k];
  // The detour over the key is hardly longer than the stretch itself: with f 40, g 50, path length
  // 80 and allowance 20, 90 < 100 holds.
  const bool straight = f != 0 && g != 0 &&
                        f + g < b->m_PathLength + KQCIPTable_Threshold(table, KQRowStraightAllowance, level);
  // A stored -1 becomes 65,535 here, so a key found to have no segment counts as far, not near.
  const u16 h = (u16)b->m_SegDist[k];
  const i16 u = b->m_SegCost[k];
  if (h != 0 && straight && b->m_Curvature < kStraightCurvature && !big) {
    // What a straight segment already knows is kept unless a near key lost its cost.
    const bool near = h < segmentLimit;
    if ((near && u != -1) || (!near && u == -1)) return;
    if (!near) {
      b->m_SegCost[k] = -1;
      return;
    }
  }

  // Index ranges: the search may reach past a division point, a match may not.
  i32 searchStart = a->m_PathEnd + 1, matchStart = a->m_PathEnd + 1;
  bool hasLowerDivision = false, hasUpperDivision = false;
  i32 lowerDivision = 0, upperDivision = 0;
  if (a->m_IPType == KQIPReentry) {
    // A reentry's own point belongs to the stretch that follows it.
    searchStart = matchStart = a->m_PathEnd;
  } else if (a->m_IPType == KQIPPathDiv) {
    // With m_PathEnd 20 the search starts at 16 but a match at 21. A key nearest to points 16 to
    // 20 is then refused below instead of being given point 21.
    searchStart = a->m_PathEnd - 4 > 1 ? a->m_PathEnd - 4 : 1;
    matchStart = a->m_PathEnd + 1;
    hasLowerDivision = true;
    lowerDivision = matchStart;
  }
  // m_PathEnd is reset too, because the index estimate and the bend step further down still read
  // it.
  if (searchStart < 1 || matchStart < 1) {
    searchStart = matchStart = 1;
    a->m_PathEnd = 0;
  }
  i32 searchEnd = b->m_PathStart - 1, matchEnd = b->m_PathStart - 1;
  if (b->m_IPType == KQIPExit) {
    searchEnd = matchEnd = b->m_PathStart;
  } else if (b->m_IPType == KQIPPathDiv) {
    const i32 lastPoint = KQCIPTable_PointCount(table, level) - 1;
    searchEnd = b->m_PathStart + 4 < lastPoint ? b->m_PathStart + 4 : lastPoint;
    matchEnd = b->m_PathStart;
    hasUpperDivision = true;
    upperDivision = matchEnd;
  }
  // Start indexes are at least 1, so an end of 0 leaves the full search nothing to visit.
  if (searchEnd < 0 || matchEnd < 0) searchEnd = matchEnd = 0;

  // Stored before the search so that each early return below leaves the key marked as not passed.
  storeNone(b, k);
  if (b->m_IPType == KQIPReentry) return;

  const KQPoint centre = keyCentre(table, k);
  // For an IP below the keys, m_KeyDist may refer to m_LowPoint. The stretch needs the distance to
  // m_Point, so that is measured afresh and not written back.
  if (f == 0 || a->m_BelowKeys) {
    f = _KQPoint_distance8(&centre, &a->m_Point);
    if (!a->m_BelowKeys) a->m_KeyDist[k] = (i16)f;
  }
  if (g == 0 || b->m_BelowKeys) {
    g = _KQPoint_distance8(&centre, &b->m_Point);
    if (!b->m_BelowKeys) b->m_KeyDist[k] = (i16)g;
  }

  bool found = false;
  i32 closest = 0;
  KQPoint closestPoint{0, 0};
  u16 distance = 0;
  if (b->m_Curvature > kStraightCurvature || big || !straight) {
    // Full search, with the near points gathered into clusters to see the path circle a key.
    const i32 limit = segmentLimit * segmentLimit / 64;
    // The limit turns eighths into squared whole units: 160 eighths are 20 units, and 160 * 160 /
    // 64 = 400.
    i32 best = limit + 1;
    Cluster clusters[kClusterCapacity] = {};
    i32 used = 0, current = -1, bestCluster = -1, previousNear = -1;
    for (i32 j = searchStart; j <= searchEnd; ++j) {
      const KQPoint p = KQCIPTable_PointPos(table, (i16)j, level, 0);
      const i32 d2 = squaredDistance(p, centre);
      if (d2 >= limit) continue;
      if (previousNear < 0 || previousNear < j - kClusterGap) {
        if (used == kClusterCapacity) {
          // Keep the cluster of the best point as the first, the new one is the second.
          if (bestCluster > 0) clusters[0] = clusters[bestCluster];
          for (i32 c = 1; c < kClusterCapacity; ++c) clusters[c] = Cluster{};
          if (bestCluster >= 0) bestCluster = 0;
          used = 1;
        }
        current = used++;
      }
      Cluster &cluster = clusters[current];
      ++cluster.count;
      cluster.first = j - cluster.count / 2;
      cluster.sum += d2;
      if (d2 < best) {
        best = d2;
        closest = j;
        closestPoint = p;
        bestCluster = current;
        found = true;
      }
      previousNear = j;
    }
    if (found) {
      distance = _KQPoint_distance8(&centre, &closestPoint);
      const Cluster &cluster = clusters[bestCluster];
      // Used as a number of path points: a closest point within that many indexes of a division
      // keeps its plain distance, without the circling test.
      const i32 apart = metrics.keyHeight / 5;
      const i32 fromLower = closest - lowerDivision < 0 ? lowerDivision - closest : closest - lowerDivision;
      const i32 fromUpper = upperDivision - closest < 0 ? closest - upperDivision : upperDivision - closest;
      if (cluster.count > 0 && (!hasLowerDivision || fromLower > apart) &&
          (!hasUpperDivision || fromUpper > apart)) {
        // r is the root mean square distance of the run, and q sets its length against the
        // circumference at that radius. Nine points at r 10 give 40 / 62.8 = 0.64, so e is 2.75
        // and a distance of 80 falls to 45. As q exceeds 0.4, q * e stays above 1 and the distance
        // cannot grow. closestPoint keeps the nearest point although the index moves to the
        // middle.
        const f32 r = (f32)_LX5_SqrtD((f64)((f32)cluster.sum / (f32)cluster.count));
        const f32 q = (f32)(cluster.count - 1) * 5.0f / (2.0f * r * kPi);
        if (q > kCircleQ) {
          const f32 e = q > 0.75f ? 3.0f : (q > 0.55f ? 2.75f : 2.5f);
          closest = cluster.first;
          distance = (u16)_KQ_TruncToS16((f32)distance / (q * e));
        }
      }
    }
  } else {
    // Straight: start where the key's distances to both ends put it, then walk downhill.
    const i32 s = b->m_PathStart - a->m_PathEnd;
    if (f + g <= 0) return;  // no distances to place the key by
    // Splits the stretch in the ratio f to g, rounded: m_PathEnd 10, m_PathStart 30, f 40 and g
    // 120 give 10 + (800 + 80) / 160 = 15.
    closest = a->m_PathEnd + (s * f + (f + g) / 2) / (f + g);
    closestPoint = KQCIPTable_PointPos(table, (i16)closest, level, 0);
    distance = _KQPoint_distance8(&centre, &closestPoint);
    found = true;
    const i32 start = closest;
    while (closest + 1 <= searchEnd) {
      const KQPoint next = KQCIPTable_PointPos(table, (i16)(closest + 1), level, 0);
      const u16 d = _KQPoint_distance8(&centre, &next);
      // Equal distances keep the walk going, so a plateau does not stop it.
      if (d > distance) break;
      ++closest;
      closestPoint = next;
      distance = d;
    }
    // Backward only if the forward walk did not move; otherwise the points behind are already
    // known to be farther or equal.
    if (closest == start && searchStart < closest) {
      while (closest - 1 >= matchStart) {
        const KQPoint previous = KQCIPTable_PointPos(table, (i16)(closest - 1), level, 0);
        const u16 d = _KQPoint_distance8(&centre, &previous);
        if (d > distance) break;
        --closest;
        closestPoint = previous;
        distance = d;
      }
    }
  }

  // The nearest point may lie in the extra points beyond a division; the key then stays marked as
  // not passed on this stretch.
  if (!found || distance >= segmentLimit || closest < matchStart || closest > matchEnd) return;

  // The strongest bend at or around the closest point, inside the match range.
  i32 turn = closest;
  i32 turnBend = KQCIPTable_PointBend(table, (i16)closest, level);
  // The two points at either end of the match range are left out of the comparison. With
  // matchStart 11, matchEnd 40 and closest 14, points 13 to 17 are compared.
  if (closest >= matchStart + 2 && closest <= matchEnd - 2) {
    const i32 lo = closest - kTurnReach > matchStart + 2 ? closest - kTurnReach : matchStart + 2;
    const i32 hi = closest + kTurnReach < matchEnd - 2 ? closest + kTurnReach : matchEnd - 2;
    for (i32 j = lo; j <= hi; ++j) {
      const i32 bend = KQCIPTable_PointBend(table, (i16)j, level);
      if (bend > turnBend) {
        turn = j;
        turnBend = bend;
      }
    }
  }
  // The bend is taken one point inside the stretch when it would fall on an IP's own point, which
  // can happen after a reentry or before an exit or division.
  if (turn == a->m_PathEnd) {
    ++turn;
    turnBend = KQCIPTable_PointBend(table, (i16)turn, level);
  } else if (turn == b->m_PathStart) {
    --turn;
    turnBend = KQCIPTable_PointBend(table, (i16)turn, level);
  }
  // A sharper bend makes the key dearer: bend 75 at scale 1 gives 0.5 + 2.5 = 3, and from bend 225
  // on the cap of 4 holds.
  f32 factor = (f32)turnBend / 225.0f * b->m_SegmentScale * 1.5f + 2.5f;
  if (factor > 4.0f) factor = 4.0f;
  const u16 rowDistance = _KQPoint_rowDistance8(&metrics, &centre, &closestPoint);
  const i32 twice = 2 * (i32)distance;
  // The smaller value counts, so a distance reduced by circling also lowers the cost: distance 45
  // and row distance 110 give 90.
  const i32 base = rowDistance < twice ? rowDistance : twice;
  i16 cost = _KQ_TruncToS16((f32)base * factor);
  if (cost < 1) cost = 1;
  if (distance == 0) distance = 1;  // 0 would read as not searched

  b->m_SegDist[k] = (i16)distance;
  b->m_SegCost[k] = cost;
  b->m_SegIndex[k] = (i16)closest;
  b->m_SegTurnIndex[k] = (i16)turn;
  b->m_SegFactor[k] = factor;
}

// Costs key k on b, with a before it and e after it; either may be null. A refused key gets
// m_KeyCost -1 while the unweighted distance is returned, so the return value alone does not show
// a refusal.
u16 KQCIPTable_CalcKeyCost(KQCIPTable *table, KQIPData *b, KQIPData *a, KQIPData *e, u8 k,
                           i16 level) {
  if (b == nullptr) return 0xFFFF;
  KQCIPTable_CalcKeyDistances(table, b);
  // Both neighbouring stretches must be done first, because the easing below reads the segment
  // distances on b and on e.
  if (a != nullptr) KQCIPTable_CalcSegments(table, a, b, level);
  if (e != nullptr) KQCIPTable_CalcSegments(table, b, e, level);
  if (b->m_IPType == KQIPExit || b->m_IPType == KQIPReentry) {
    b->m_KeyCost[k] = 0;
    return 0;
  }
  const KQKeyMetrics &metrics = table->pContext->metrics;
  const KQPoint centre = keyCentre(table, k);
  i32 result = _KQPoint_rowDistance8(&metrics, &centre, &pointFor(table, b, centre));
  i32 dist = b->m_KeyDist[k];

  if (b->m_FeatureBits & 0x10) {
    // An end IP's key distance is eased when the segment passed the key more closely.
    i32 seg = b->m_SegDist[k];
    const bool none = seg == 0;
    // Takes the smaller of the two stretches, skipping 0 as not searched. A -1 on either side wins
    // as the smaller value and rules out easing.
    if (e != nullptr && e->m_SegDist[k] != 0 && (none || e->m_SegDist[k] < seg)) seg = e->m_SegDist[k];
    if (seg != 0 && seg != -1 && seg < KQCIPTable_Threshold(table, KQRowSmoothSegmentLimit, level) &&
        seg < result && b->m_SegIndex[k] < b->m_PathCentre &&
        dist <= KQCIPTable_Threshold(table, KQRowSmoothKeyLimit, level)) {
      // A quarter of the way towards the segment distance: seg 40 and result 100 give 340 / 4 =
      // 85.
      const i32 eased = (seg + 3 * result) / 4;
      if (eased < result) result = eased;
      if (seg < dist) {
        dist = (seg + 3 * dist) / 4;
        b->m_KeyDistAdj[k] = (i16)dist;
      }
    }
  }

  // The IP kind is itself the threshold row, so KQIPType values and the order of the threshold
  // rows must stay in step. The eased distance is what gets compared.
  if (KQCIPTable_Threshold(table, b->m_IPType, level) < dist || b->m_IPType == KQIPPathDiv) {
    b->m_KeyCost[k] = -1;
    return (u16)result;
  }
  i16 cost = _KQ_TruncToS16((f32)result * b->m_Weight);
  // 0 is kept for new records, exits and reentries.
  if (cost < 1) cost = 1;
  b->m_KeyCost[k] = cost;
  return (u16)cost;
}

void KQCIPTable_UpdateIP(KQCIPTable *table, i16 position) {
  if (position < 0 || position >= table->wIPCount) return;
  KQIPData *q = table->pIPTable[position];
  KQCIPTable_CalcKeyDistances(table, q);
  // The newest IP of a path in progress waits for its successor.
  if (position == table->wIPCount - 1 && !isEnd(q)) return;
  KQIPData *next = position + 1 < table->wIPCount ? table->pIPTable[position + 1] : nullptr;
  KQCIPTable_CalcKeyDistances(table, next);
  KQIPData *previous = position > 0 ? table->pIPTable[position - 1] : nullptr;
  // Read before KQDistCosts is set at the end; reading it later would skip the costs of a new IP.
  const bool recompute = !(q->m_DistFlags & KQDistCosts);
  const u8 keys = keyCount(table);
  if (previous != nullptr) {
    KQCIPTable_CalcSegments(table, previous, q, KQLevelInsertion);
  } else {
    // The first IP has no stretch before it, so its segment values are marked as none and as done.
    for (u8 k = 0; k < keys; ++k) storeNone(q, k);
    q->m_DistFlags |= KQDistSegments;
  }
  if (q->m_IPType != KQIPPathDiv) {
    for (u8 k = 0; k < keys; ++k) {
      if (q->m_KeyDist[k] == 0 || recompute) {
        KQCIPTable_CalcKeyCost(table, q, previous, next, k, KQLevelInsertion);
      }
    }
  }
  q->m_DistFlags |= KQDistCosts;
  if (isEnd(q)) KQCIPTable_DropDoubleDivisions(table, 1);
}

// Safe to repeat: costed IPs are skipped, and a last IP still waiting for its successor has no
// KQDistCosts bit and is tried again next time.
void KQCIPTable_UpdateAll(KQCIPTable *table) {
  for (i16 i = 0; i < table->wIPCount; ++i) {
    if (!(table->pIPTable[i]->m_DistFlags & KQDistCosts)) KQCIPTable_UpdateIP(table, i);
  }
}
