// The matcher's readers of an IP's per-key arrays: near cost, adjusted key distance and the
// segment cost, distance, points and factor; each with its neutral value for no IP or key.
#include "trace/kq_searchdb.h"

namespace {

const u16 kUnreachable = 0xFFFF;
const f32 kNoSegmentFactor = 0.01f;

// The matcher writes "no key" as the key count itself, so the first bound turns that value away
// too; the second keeps the index inside the IP's arrays. The null test has to come first because
// the callers read the IP right after.
bool readable(const KQCSearchDB *searchDB, const KQIPData *ip, u8 key) {
  return ip != nullptr && key < _KQCSearchDB_KeyCount(searchDB) && key < KQMaxKeys;
}

}  // namespace

// Zero stands for "not near": it comes back for no IP, for a key out of range and for a stored
// 0xFFFF, so a caller needs one test against 0.
u16 _KQCSearchDB_IPKeyCost(KQCSearchDB *searchDB, const KQIPData *ip, u8 key) {
  if (!readable(searchDB, ip, key)) return 0;
  const u16 cost = (u16)ip->m_KeyCost[key];
  return cost == kUnreachable ? 0 : cost;
}

u16 _KQCSearchDB_IPKeyDistAdj(KQCSearchDB *searchDB, const KQIPData *ip, u8 key) {
  return readable(searchDB, ip, key) ? (u16)ip->m_KeyDistAdj[key] : kUnreachable;
}

u16 _KQCSearchDB_IPSegDist(KQCSearchDB *searchDB, const KQIPData *ip, u8 key) {
  return readable(searchDB, ip, key) ? (u16)ip->m_SegDist[key] : kUnreachable;
}

// A limit of 0 means no limit. Otherwise the cost counts only if the segment's path index is at or
// before the limit: with limit 40, index 40 gives its cost and index 41 gives 0.
u16 _KQCSearchDB_IPSegCost(KQCSearchDB *searchDB, const KQIPData *ip, u8 key, i16 limit) {
  if (!readable(searchDB, ip, key)) return 0;
  const u16 cost = (u16)ip->m_SegCost[key];
  if (cost == kUnreachable) return 0;
  if (limit != 0 && ip->m_SegIndex[key] > limit) return 0;
  return cost;
}

// Each output pointer may be null. An index of -2 means no point, both in the IP's arrays and as
// the answer, and its position is then given as (0, 0).
i16 _KQCSearchDB_IPSegPoints(KQCSearchDB *searchDB, const KQIPData *ip, u8 key, KQPoint *segPoint,
                             KQPoint *turnPoint, i16 *turnIndex) {
  const KQPoint zero{0, 0};
  if (!readable(searchDB, ip, key)) {
    if (segPoint != nullptr) *segPoint = zero;
    if (turnPoint != nullptr) *turnPoint = zero;
    if (turnIndex != nullptr) *turnIndex = 0;
    return -2;
  }
  const i16 turn = ip->m_SegTurnIndex[key];
  const i16 index = ip->m_SegIndex[key];
  if (turnIndex != nullptr) *turnIndex = turn;
  if (turnPoint != nullptr) *turnPoint = turn != -2 ? _KQCSearchDB_GetPointPos(searchDB, turn) : zero;
  if (segPoint != nullptr) *segPoint = index != -2 ? _KQCSearchDB_GetPointPos(searchDB, index) : zero;
  return index;
}

f32 _KQCSearchDB_IPSegFactor(KQCSearchDB *searchDB, const KQIPData *ip, u8 key) {
  return readable(searchDB, ip, key) ? ip->m_SegFactor[key] : kNoSegmentFactor;
}
