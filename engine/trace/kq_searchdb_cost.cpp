// The feature cost of the word match: what meeting one IP costs under each feature kind,
// with the IP's own cost taken and counted where the step takes the IP.
#include "trace/kq_searchdb.h"

namespace {

const f32 kSharedIPCost = 0.8f;
const f32 kDoubleMeasureShare = 0.5f;
const f32 kDoubleMeasureMin = 0.1f;
const f32 kWeightedKind6 = 0.7f;
const f32 kGroupedEndCost = 0.5f;
const f32 kAbsorbedCap = 0.7f;
// Caps the divisor in weightedShare, so the share never drops below 4 / 8 = 0.5 however long the
// path is.
const i16 kWeightedIPs = 8;

// The share of a weighted cost: 4 over the path's IPs, at most 8 of them; a path without
// IPs counts as one.
f32 weightedShare(const KQCSearchDB *searchDB) {
  // With 2 IPs the share is 2.0, with 4 it is 1.0, and with 8 or more it stays at 0.5, so a
  // weighted cost matters more on a short path.
  i16 n = searchDB->pathIPCount < kWeightedIPs ? searchDB->pathIPCount : kWeightedIPs;
  if (n < 1) n = 1;
  return 4.0f / (f32)n;
}

// The previous group was met on the segment into this PathDiv IP or at the IP before it.
bool previousGroupAtDivision(const KQCSearchDB *searchDB) {
  // matchStep counts from 1, so the current group sits at matchStep - 1 and the previous one at
  // matchStep - 2. The first step has no previous group.
  if (searchDB->matchStep <= 1) return false;
  const i16 g = (i16)(searchDB->matchStep - 2);
  if (g >= KQMaxWordGroups) return false;
  // Both conditions must hold: the previous group was placed on a segment, and its IP index is at
  // least ipIndex - 1. With ipIndex 5, index 4 qualifies and index 3 does not.
  return searchDB->groupOnSegment[g] && searchDB->groupIPIndex[g] >= searchDB->ipIndex - 1;
}

// A doubled key that absorbed a run of IPs: extras for where the run lies.
f32 absorbedRunCost(KQCSearchDB *searchDB, const KQIPData *ip, f32 r, u8 atLastIP) {
  const i16 count = searchDB->pathIPCount;
  const i16 at = searchDB->ipIndex;
  // When the path's IP at this index belongs to the same group, the cost returns as it came: no
  // extras, no cap, and the run is not added to absorbedIPTotal.
  if (ip->m_GroupId > 0 && at >= 0 && at <= count - 1 && at < KQMaxIPs &&
      searchDB->pathIPs[at] != nullptr && searchDB->pathIPs[at]->m_GroupId == ip->m_GroupId) {
    return r;
  }
  const i16 absorbed = searchDB->absorbedIPCount;
  if (atLastIP) {
    // A zero total means no earlier run was charged, so the first run pays extra, most of all on a
    // path of two IPs. For example, at index 1 of 2 with one IP absorbed, the extras are 0.05 +
    // 1.25 + 0.15 + 0.1 = 1.55 before the cap.
    if (searchDB->absorbedIPTotal == 0) {
      r += 0.05f;
      if (count == 2) r += 1.25f;
      if (count == 3) r += 0.05f;
    }
    if (at == absorbed) r += 0.15f;
    if (absorbed == 1) r += 0.1f;
  } else {
    if (searchDB->absorbedIPTotal == 0) {
      r += 0.05f;
      if (count == 2) r += 0.25f;
      if (count == 3) r += 0.05f;
    }
    if (at == count - 1) {
      r += 0.05f;
      const KQIPData *last = searchDB->lastIP;
      // The large extra needs a grouped IP whose group does not reach the closing pen-up.
      if (ip->m_GroupId > 0 && last != nullptr && last->m_GroupId != ip->m_GroupId &&
          last->m_IPType == KQIPPenUp) {
        r += 1.25f;
      }
    }
    if (at == absorbed) {
      r += 0.25f;
      const KQIPData *first = searchDB->firstIP;
      const KQIPData *second = count >= 2 ? searchDB->pathIPs[1] : nullptr;
      // The mirror case at the start: an ungrouped pen-down followed by a grouped second IP. The
      // count test above keeps pathIPs[1] from being read on a shorter path.
      if (first != nullptr && first->m_GroupId <= 0 && second != nullptr && second->m_GroupId > 0 &&
          first->m_IPType == KQIPPenDown) {
        r += 1.25f;
      }
    }
    if (absorbed == 1) {
      r += 0.1f;
    } else if (absorbed > 3) {
      r += 0.05f;
    }
  }
  // The extra 1 makes the total non-zero even when nothing was absorbed, so later calls skip the
  // first-run extras. The update must follow the tests above, which read the old total.
  searchDB->absorbedIPTotal = (i16)(searchDB->absorbedIPTotal + absorbed + 1);
  const f32 cap = searchDB->letterAllowanceBase * kAbsorbedCap;
  // The cap covers the base cost too, not just the extras, so a high base is also brought down to
  // 0.7 of the letter allowance.
  return r > cap ? cap : r;
}

// The IP's own cost, taken when the step takes the IP.
f32 ipCost(KQCSearchDB *searchDB, const KQIPData *ip, i16 kind, u8 takeIPCost, f32 r, u16 *counter,
           f32 *ipCostOut) {
  const i32 t = ip->m_IPType;
  // An IP that is not taken, or is of one of these types, leaves *ipCostOut at 0 and the counter
  // untouched. Kind 0 then costs nothing, while the other kinds keep their base.
  if (!takeIPCost || t == KQIPExit || t == KQIPReentry || t == KQIPRepeat || t == KQIPPathDiv) {
    return kind == 0 ? 0.0f : r;
  }
  switch (t) {
    case KQIPPenDown:
    case KQIPPenUp:
    case KQIPCorner:
    case KQIPSlowDown:
    case KQIPSoftCorner:
    case 5:
      *ipCostOut = ip->m_Weight2;
      break;
    case KQIPPenUpMerged:
      *ipCostOut = ip->m_GroupId == 0 ? ip->m_Weight2 : kGroupedEndCost;
      break;
    default:
      break;
  }
  // Merged pen-ups and slow-downs have a cost but do not move pathCentreOfLastIP or raise the
  // counter. The counter rises only for hard IPs, and must be a valid pointer whenever one can be
  // taken.
  if (t == KQIPPenDown || t == KQIPPenUp || t == KQIPCorner || t == KQIPSoftCorner) {
    searchDB->pathCentreOfLastIP = ip->m_PathCentre;
    if (KQIPData_IsHard(ip)) ++*counter;
  }
  // The result already contains *ipCostOut. The out value tells the caller which part came from
  // the IP, so adding it to the result would count it twice.
  return *ipCostOut + r;
}

}  // namespace

f32 _KQCSearchDB_FeatureCost(KQCSearchDB *searchDB, KQIPData *ip, i16 kind, u8 takeIPCost, f32 base,
                             u16 *counter, f32 *ipCostOut, u8 atLastIP) {
  *ipCostOut = 0.0f;
  if (ip == nullptr) return 0.0f;
  const i32 t = ip->m_IPType;
  // Kinds 2 and 7 keep their cost at exit and repeat IPs, which are free for the other kinds, and
  // they escape the PathDiv extra below.
  const bool onSegment = kind == 2 || kind == 7;
  if ((t == KQIPExit || t == KQIPRepeat) && !onSegment) return 0.0f;
  // Kind 0 and kinds above 9 drop the caller's base; kinds 1 to 9 start from it.
  f32 r = kind >= 1 && kind <= 9 ? base : 0.0f;

  if (t == KQIPPathDiv) {
    // A PathDiv IP is settled before the switch, so no kind-specific cost applies. Taking it costs
    // 1.0 unless the previous group already lies at the division.
    if (searchDB->stepTakesIP && !onSegment && !previousGroupAtDivision(searchDB)) return r + 1.0f;
    return r;
  }

  const bool merged = ip->m_MergeCount > 1;
  switch (kind) {
    case 1:
      if (t == KQIPDoubleLetter) return ipCost(searchDB, ip, kind, takeIPCost, r, counter, ipCostOut);
      // Half the double measure is added once it reaches 0.1: a measure of 0.4 adds 0.2, and 0.05
      // adds nothing.
      if (ip->m_GroupId > 0 && t != KQIPRepeat && ip->m_DoubleSeen &&
          ip->m_DoubleMeasure2 >= kDoubleMeasureMin) {
        r += ip->m_DoubleMeasure2 * kDoubleMeasureShare;
      }
      return r;
    case 5:
      return r + kSharedIPCost;
    case 6: {
      const f32 e = searchDB->pathIPCount == 2   ? searchDB->weightKind6TwoIPs
                    : searchDB->pathIPCount == 3 ? searchDB->weightKind6ThreeIPs
                                                 : 0.0f;
      if (searchDB->featureWeightsOn) {
        // The weight multiplies the base as well as the kind's cost. With base 0, an unmerged IP
        // costs 0.7 on a path of 4 IPs and 0.35 on one of 8; the two-IP and three-IP extras are 0
        // at those lengths.
        if (!merged) return (r + e + kWeightedKind6) * weightedShare(searchDB);
        return (r + searchDB->weightKind6Multi) * weightedShare(searchDB);
      }
      if (!merged) return r + e + searchDB->weightKind6;
      return r + searchDB->weightKind6Multi;
    }
    case 7:
      if (searchDB->featureWeightsOn) return (r + searchDB->weightKind7) * weightedShare(searchDB);
      return r + searchDB->weightKind7;
    case 8:
      return absorbedRunCost(searchDB, ip, r, atLastIP);
    case 0:
    case 2:
    case 3:
    case 4:
      return ipCost(searchDB, ip, kind, takeIPCost, r, counter, ipCostOut);
    default:
      return r;
  }
}
