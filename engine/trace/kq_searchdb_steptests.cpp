// The step decision tests over the step view: exits that take keys, skippable and
// skipped IPs, two keys at one IP, and whether the next key lies on the segment instead.
#include "trace/kq_searchdb.h"

namespace {

// Decides from the filled step table how the current IP and its neighbours are shared among the
// next keys. The tests compare rival placements by cost, treat a cost of 0 as no placement, and
// use path indices to keep the keys in order. They depend on _KQCSearchDB_SetupStep having run for
// this step. Two of them also report a kind number through their argument, and
// _KQCSearchDB_DecideNextKeyOnSegment can ask for a key pass check in the following step.
const f32 kSharedFarRatio = 0.8f;
const f32 kSharedKeepRatio = 0.6f;
// Compared for exact equality with an IP weight below; 0.75 has an exact binary form, so the
// comparison does not suffer from rounding.
const f32 kEndWeight = 0.75f;

// A distance over the threshold of its row at the level in use; none (-1) for a row
// without a threshold, which cannot be measured against.
f32 thresholdRatio(const KQCSearchDB *s, i16 distance, i32 row) {
  const u16 threshold = KQCIPTable_Threshold(s->searchContext->pIPTableObj, row, KQLevelMatch);
  if (threshold == 0) return -1.0f;
  return (f32)distance / (f32)threshold;
}

// The key pass from k0 to k1 between two path places, with nothing else considered.
bool plainPass(KQCSearchDB *s, KQPoint a, KQPoint b, i16 indexA, i16 indexB) {
  f32 cost = 1.0f, factor = 1.0f;
  KQKeyPass pass{};
  pass.pointA = a;
  pass.pointB = b;
  pass.indexA = indexA;
  pass.indexB = indexB;
  pass.costOut = &cost;
  pass.factorOut = &factor;
  return _KQCSearchDB_KeyPassCost(s, s->stepKey0, s->stepKey1, _KQCSearchDB_KeyCount(s), &pass) != 0;
}

KQPoint pos(KQCSearchDB *s, i16 i) { return _KQCSearchDB_GetPointPos(s, i); }

}  // namespace

// Answers 1 for an exit IP when key 0 has a place at the next IP or its segment and one of the
// patterns below shows how the keys go on from there.
u8 _KQCSearchDB_ExitTakesKeys(KQCSearchDB *s) {
  const KQStepTable &t = s->stepTable;
  const KQStepSegIndex &x = s->stepSegIndex;
  if (s->currentIP == nullptr || s->currentIP->m_IPType != KQIPExit) return 0;
  if (t.segCostNext[0] == 0 && t.nearCostNext[0] == 0) return 0;
  // If the next IP ends the stroke, key 1 may take it when it is the last key of the word;
  // otherwise the keys after it would have no IP left.
  if (t.segCostNext[0] != 0 && t.nearCostNext[1] != 0 && (!s->nextIsEnd || s->groupsLeft == 2)) return 1;
  // With both keys on the next segment they must lie in order, and without a straight exit key 0
  // must be clearly cheaper there: 60 against 100 passes as 180 < 200, 70 does not.
  if (t.segCostNext[0] != 0 && t.segCostNext[1] != 0 && x.segIndexNext[0] <= x.segIndexNext[1] &&
      (s->straightExit || 3 * t.segCostNext[0] < 2 * t.segCost[0])) {
    return 1;
  }
  // Key 1 has no place in order on the current segment and none at the next IP.
  if (!(t.segCost[1] != 0 && x.segIndex[0] <= x.segIndex[1]) && t.segCostNext[1] == 0 &&
      t.nearCostNext[1] == 0) {
    return 1;
  }
  if (t.nearCostNext[0] != 0 && (t.segCostAfter[1] != 0 || t.nearCostAfter[1] != 0)) return 1;
  return t.nearCostNext[0] != 0 && s->keyDoubled[0] && s->nextIP != nullptr &&
         s->nextIP->m_ForwardMultipleCount > 0;
}

u8 _KQCSearchDB_NextExitTakesKey1(KQCSearchDB *s) {
  const KQStepTable &t = s->stepTable;
  return s->nextIP != nullptr && s->nextIP->m_IPType == KQIPExit &&
         (t.segCostAfter[1] != 0 || t.nearCostAfter[1] != 0);
}

// Key 0 must have somewhere to go beyond this IP. Looking two IPs ahead is allowed when the one
// between can be passed as well.
u8 _KQCSearchDB_CanPassSkippableIP(KQCSearchDB *s) {
  const KQStepTable &t = s->stepTable;
  return s->currentIsSkippable &&
         (t.nearCostNext[0] != 0 || t.segCostNext[0] != 0 ||
          (s->nextIsSkippable && (t.nearCostAfter[0] != 0 || t.segCostAfter[0] != 0)));
}

u8 _KQCSearchDB_CanSkipCurrentIP(KQCSearchDB *s) {
  const KQStepTable &t = s->stepTable;
  const KQStepSegIndex &x = s->stepSegIndex;
  if (s->longCurveForWord) return 0;
  if (t.nearCost[0] != 0 || t.nearCost[1] != 0 || t.nearCostNext[1] != 0) return 0;
  // Keys 1 and 2 must follow the previous placement in path order, as with 10, 20 and 30. A key
  // that has no segment place carries index 0 and breaks the chain.
  if (!(s->prevStep.index < x.segIndex[1] && x.segIndex[1] < x.segIndex[2])) return 0;
  if (t.segCost[2] == 0) return 0;
  // The chain alone is not enough: the stroke must end here, or key 3 must fit on from it, later
  // on this segment, at this IP, or on the way to the next one.
  return s->currentIsEnd || (t.segCost[3] != 0 && x.segIndex[2] < x.segIndex[3]) || t.nearCost[3] != 0 ||
         (t.segCostNext[3] != 0 && (t.segCost[3] == 0 || t.segCostNext[3] < t.segCost[3])) ||
         (t.nearCostNext[3] != 0 && t.nearCostNext[2] == 0);
}

// Tests whether key 0 and key 1 can share the current IP. A 0 answer leaves the caller's feature
// kind in kind, and so does the first way of answering 1.
u8 _KQCSearchDB_SharedIPTest(KQCSearchDB *s, i16 *kind) {
  const KQStepTable &t = s->stepTable;
  const KQIPData *current = s->currentIP;
  *kind = s->featureKind;
  const bool doubledNear =
      (s->keyDoubled[0] || s->keyDoubled[1]) && current != nullptr && current->m_ForwardMultipleCount > 0;
  if (t.nearCost[1] == 0 || current == nullptr) return 0;
  // Key 1 would have a rival place two IPs ahead that costs less than five thirds of the present
  // one: with 60 here, 90 there qualifies (270 < 300) and 100 does not.
  if (t.segCost[0] == 0 && t.nearCostNext[0] != 0 && !doubledNear && t.nearCostAfter[1] != 0 &&
      3 * t.nearCostAfter[1] < 5 * t.nearCost[1]) {
    if (t.nearCostAfter[2] == 0 || (t.nearCostAfter[1] < t.nearCostAfter[2] && s->groupsLeft > 3)) return 1;
  }
  if (s->currentIsEnd) {
    *kind = t.segCost[0] == 0 ? 12 : s->keyDoubled[0] ? 7 : 2;
    return 1;
  }
  if (t.nearCostNext[0] == 0) return 0;
  const bool vowels = _KQCSearchDB_isVowelKey(s, s->stepKey0) && _KQCSearchDB_isVowelKey(s, s->stepKey1);
  // Two vowels may share an IP from a much lower activeLevel than other pairs, above 299 instead
  // of above 949.
  if (!(s->activeLevel > 949 || (vowels && s->activeLevel > 299))) return 0;
  if (s->nextIsEnd || doubledNear) return 0;
  if (!(s->groupsLeft > 2 && t.nearCostNext[2] == 0 && (t.nearCost[2] == 0 || t.segCost[1] == 0))) return 0;

  // The next key far from the current IP, and much nearer to a later one: no sharing.
  const u8 k1 = s->stepKey1;
  // Guards the distance arrays, which are indexed by key below.
  if (k1 >= KQMaxKeys) return 0;
  const f32 e = thresholdRatio(s, current->m_KeyDist[k1], current->m_IPType);
  if (e > kSharedFarRatio) {
    // Starts at a ceiling of 2. With no later candidate, sharing is refused once e exceeds about
    // 3.3, where 2 / e falls below the keep ratio.
    f32 f = 2.0f;
    auto lower = [&f](f32 ratio) {
      if (ratio >= 0.0f && ratio < f) f = ratio;
    };
    if (t.nearCostNext[1] != 0 && s->nextIP != nullptr) {
      lower(thresholdRatio(s, s->nextIP->m_KeyDist[k1], s->nextIP->m_IPType));
    }
    if (t.segCostNext[1] != 0 && s->nextStepIP != nullptr) {
      lower(thresholdRatio(s, s->nextStepIP->m_SegDist[k1], KQRowSegmentLimit));
    }
    if (t.nearCostAfter[1] != 0 && s->afterNextIP != nullptr) {
      lower(thresholdRatio(s, s->afterNextIP->m_KeyDist[k1], s->afterNextIP->m_IPType));
    }
    if (t.segCostAfter[1] != 0 && s->afterNextStepIP != nullptr) {
      lower(thresholdRatio(s, s->afterNextStepIP->m_SegDist[k1], KQRowSegmentLimit));
    }
    // The best later ratio is set against the present one: e = 0.9 and f = 0.5 give about 0.56 and
    // refuse the sharing, while f = 0.6 gives about 0.67 and keeps it.
    if (f / e < kSharedKeepRatio) return 0;
  }
  *kind = 10;
  return 1;
}

// Weighs two readings of the current IP: key 0 on the segment with key 1 at the IP, against key 0
// at the IP with key 1 placed later. In the cost comparisons, 1 favours the first reading.
u8 _KQCSearchDB_DecideNextKeyOnSegment(KQCSearchDB *s, i16 *kind) {
  const KQStepTable &t = s->stepTable;
  const KQStepSegIndex &x = s->stepSegIndex;
  KQIPData *current = s->currentIP;
  *kind = 2;
  if (current == nullptr) return 0;
  const u8 noKey = _KQCSearchDB_KeyCount(s);
  const u8 k0 = s->stepKey0, k1 = s->stepKey1;
  const i32 near0 = t.nearCost[0], near1 = t.nearCost[1], seg0 = t.segCost[0];

  // With no key to follow, the segment can win at a merged pen-up of that one weight, and then
  // only by being cheaper.
  if (k1 == noKey) {
    return current->m_IPType == KQIPPenUpMerged && current->m_Weight == kEndWeight && seg0 < near0;
  }
  const i16 m = current->m_ForwardMultipleCount;
  bool exitNext = false, first = false, result = false;

  if (near1 != 0) {
    exitNext = _KQCSearchDB_NextExitTakesKey1(s);
    if (t.nearCostNext[1] != 0 && s->keyDoubled[1] && m > 0) {
      // The next key's own doubled run starts here.
      if (current->m_GroupId > 0 && current->m_DoubleSeen) return 1;
      const i16 m2 = s->nextIP != nullptr ? s->nextIP->m_ForwardMultipleCount : 0;
      const bool over = m2 > 0 && _KQCSearchDB_IPSegDist(s, current, k0) >= _KQCSearchDB_IPKeyDistAdj(s, current, k0);
      // If the next IP starts a multiple run too, key 0 must be cheaper on the segment and key 1
      // cheaper than key 0 at this IP, or the doubled run is not placed here.
      if (m2 != 0 && (over || seg0 >= near0 || near1 >= near0)) return 0;
      if (_KQCSearchDB_MergeIPRun(s, k1, s->ipIndex, m, 0) == 0) return 0;
      return plainPass(s, pos(s, x.segIndex[0]), s->step.pos, x.segIndex[0], s->step.index);
    }

    // Key 0 is better off at the next IP, where key 1 is not near, and keys 1 and 2 both have a
    // place one IP further on. The current IP is then needed by neither, which kind 0 reports.
    const bool skipAll =
        t.nearCostNext[0] != 0 && t.nearCostNext[1] == 0 &&
        !(t.nearCostNext[2] != 0 || (t.nearCostNext[3] != 0 && t.segCostNext[2] != 0) ||
          t.nearCostNext[0] >= near0 || (t.segCostAfter[1] == 0 && t.nearCostAfter[1] == 0) ||
          (t.segCostAfter[2] == 0 && t.nearCostAfter[2] == 0));
    if (skipAll) {
      *kind = 0;
      return 1;
    }

    // Holds the cheapest later place for key 1. Since 0 means none, a segment cost is taken when
    // nothing is held yet as well as when it is lower.
    i32 best = 0;
    if (t.nearCostNext[1] != 0) best = t.nearCostNext[1];
    if (t.segCostNext[1] != 0 && (best == 0 || t.segCostNext[1] < best)) best = t.segCostNext[1];
    first = plainPass(s, pos(s, x.segIndex[0]), current->m_Point, x.segIndex[0], current->m_PathCentre);
    // Compares the full cost of both readings: with seg0 = 40, near1 = 30, near0 = 50 and best =
    // 35, 70 < 85 favours the segment. Without a later place the pass alone decides.
    result = first && !(best != 0 && seg0 + near1 >= near0 + best);
    // True when the next IP is not contested by key 1: either it is not near there, or key 2 or 3
    // is cheaper.
    const bool clear = t.nearCostNext[1] == 0 ||
                       (t.nearCostNext[2] != 0 && t.nearCostNext[2] < t.nearCostNext[1]) ||
                       (t.nearCostNext[3] != 0 && t.nearCostNext[3] < t.nearCostNext[1]);
    if (result && clear) return 1;
    if (best == 0 && (t.segCostAfter[1] == 0 || seg0 + near1 < near0 + t.segCostAfter[1])) return 1;
    const bool toEnd =
        t.segCostNext[1] == 0 || !clear ||
        (t.segCost[1] != 0 && t.nearCost[2] != 0 && x.segIndex[0] < x.segIndex[1] &&
         (near0 >= t.nearCost[2] || near1 >= t.nearCost[2]));
    // Entering this branch also sets keyPassCheckNext, which _KQCSearchDB_SetupStep hands to the
    // next step even if the answer here is 0.
    if (!toEnd) {
      // The next key on the next segment: it must be reachable from the current IP.
      s->keyPassCheckNext = 1;
      bool second = plainPass(s, current->m_Point, pos(s, x.segIndexNext[1]), current->m_PathCentre,
                              x.segIndexNext[1]);
      // An exit that can pass key 1 on opens two more places to try, the IP after it and then that
      // IP's segment.
      if (!second && exitNext) {
        if (t.nearCostAfter[1] != 0 && s->afterNextIP != nullptr) {
          second = plainPass(s, current->m_Point, s->afterNextIP->m_Point, current->m_PathCentre,
                             s->afterNextIP->m_PathCentre);
        }
        if (!second && t.segCostAfter[1] != 0) {
          second = plainPass(s, current->m_Point, pos(s, x.segIndexAfter[1]), current->m_PathCentre,
                             x.segIndexAfter[1]);
        }
      }
      // Both readings can be passed, so the costs settle it. Below, with one of them ruled out, a
      // hard IP is needed for the answer 1.
      if (second && first) {
        if (t.nearCostNext[1] == 0 ||
            (t.nearCostNext[2] != 0 && t.nearCostAfter[2] == 0 && t.segCostNext[2] == 0)) {
          return result;
        }
        return near1 < near0;
      }
      if (!s->currentIPHard) return 0;
      if (!first && (second || exitNext)) return 0;
      return 1;
    }
    // Two groups are left at the end of the stroke, so putting key 1 here is accepted if it has no
    // near place at the next IP or the total is lower.
    if (s->endReached && s->groupsLeft == 2 &&
        (t.nearCostNext[1] == 0 || seg0 + near1 < near0 + t.nearCostNext[1])) {
      return 1;
    }
  }

  if (t.segCost[1] != 0) {
    // Both keys fit on the segment in path order, which frees the IP for key 2 or a later key; the
    // inner tests ask whether such a key is there to use it.
    if (x.segIndex[0] < x.segIndex[1]) {
      if (t.nearCostNext[1] != 0 || (t.nearCostNext[2] != 0 && t.segCostNext[1] != 0)) {
        if (t.nearCost[2] != 0 && t.nearCostNext[2] != 0 && s->keyDoubled[2] && m > 0) {
          if (seg0 < near0) return 1;
        } else if (t.nearCost[3] != 0 && t.segCost[2] != 0 && x.segIndex[1] < x.segIndex[2]) {
          return 1;
        }
      } else if (t.nearCost[2] != 0 || (t.segCost[2] != 0 && x.segIndex[1] < x.segIndex[2])) {
        return 1;
      }
    } else if ((t.segCost[1] < seg0 && near1 == 0 && t.nearCostNext[1] == 0 && t.segCostNext[1] == 0 &&
                t.segCostAfter[1] == 0 && t.nearCostAfter[1] == 0) ||
               _KQCSearchDB_CanSkipCurrentIP(s)) {
      *kind = 12;
      return 1;
    }
  }

  if (s->currentIsEnd ||
      (s->nextIsEnd && near1 != 0 && t.segCostNext[1] == 0 && t.nearCostNext[2] != 0)) {
    return 1;
  }
  // A last case for a hard IP that suits key 2 far better than key 0: 20 against 50 passes as 40 <
  // 50. Key 1 must still have a later place, and key 2 must not be near the next IP.
  if (!s->currentIPHard || t.nearCost[2] == 0 || 2 * t.nearCost[2] >= near0 ||
      (t.nearCostNext[1] == 0 && t.segCostNext[1] == 0) || t.nearCostNext[2] != 0) {
    return 0;
  }
  // If keys 1 and 2 already lie in order on the next segment, key 2 has no need of the current IP.
  if (t.segCostNext[1] != 0 && t.segCostNext[2] != 0 && x.segIndexNext[2] > x.segIndexNext[1]) return 0;
  return !(t.nearCostNext[1] != 0 && (t.segCostAfter[2] != 0 || t.nearCostAfter[2] != 0));
}
