// Step placement of the word match: where on the path the current group's key is placed for
// its feature kind, with an alternative on a segment, and the key pass from the previous
// group tried over both steps' alternatives.
#include <utility>

#include "trace/kq_searchdb.h"

namespace {

// Multiplies the corner threshold in the swap test of _KQCSearchDB_PlaceStep. With a threshold of
// 64 the margin is 64 * 1.75 / 8 = 14, added to lengths from _KQCSearchDB_PathLengthCoarse.
const f32 kCornerReach = 1.75f;

// Exchanges only the geometry of the main and alternative placement. The kind, costs, weight and
// onSegment have no main twin in the record, so the caller must set them for whichever placement
// ends up as the alternative.
void swapPlacements(KQStepPlacement &p) {
  std::swap(p.pos, p.altPos);
  std::swap(p.index, p.altIndex);
  std::swap(p.first, p.altFirst);
  std::swap(p.last, p.altLast);
  std::swap(p.firstPos, p.altFirstPos);
}

// The key's segment point into ip as a placement (position, index, turn point and index).
i16 segmentPlacement(KQCSearchDB *s, const KQIPData *ip, u8 key, KQPoint *pos, KQPoint *turnPos,
                     i16 *first, i16 *last) {
  // A segment placement has no range of its own: first and last both take the turn index, which
  // reads 0 if the call leaves it unset.
  i16 turn = 0;
  const i16 index = _KQCSearchDB_IPSegPoints(s, ip, key, pos, turnPos, &turn);
  *first = turn;
  *last = turn;
  return index;
}

i16 segmentIndex(KQCSearchDB *s, const KQIPData *ip, u8 key) {
  return _KQCSearchDB_IPSegPoints(s, ip, key, nullptr, nullptr, nullptr);
}

// Returns 0 so that callers can leave with one statement. A plain return 0 in
// _KQCSearchDB_PlaceStep rejects the step without abandoning the word.
u8 abandon(KQCSearchDB *s) {
  _KQCSearchDB_AbandonWord(s);
  return 0;
}

}  // namespace

// Works in three stages: the feature kind selects a main placement and perhaps an alternative, the
// key pass is tried over both steps' placements, and the winning combination is written back to
// the step and, if needed, to the previous group. Returns 1 when the step is placed. Both factors
// are set to 1 before any exit.
u8 _KQCSearchDB_PlaceStep(KQCSearchDB *s, i16 *wordGroupIndex, f32 *stepPassFactor,
                          f32 *altPassFactor) {
  *stepPassFactor = 1.0f;
  *altPassFactor = 1.0f;
  KQStepPlacement &step = s->step;
  const KQStepPlacement &prev = s->prevStep;
  const KQStepTable &t = s->stepTable;
  const u8 k0 = s->stepKey0, k1 = s->stepKey1;
  const i16 n = s->matchStep;
  // True when the step has both a group before it and a key after it. For a word of five keys that
  // is steps 2 to 4.
  const bool follow = n >= 2 && n < s->wordKeyCount;
  step.onSegment = 0;
  step.kind = 0;
  bool onSeg = false, keepMain = false;
  i16 nb = 0, nb2 = 0, nb3 = 0;
  const i16 kind = s->featureKind;
  if (kind == 0) return 0;
  // An altIndex of 0 means that there is no alternative. The main fields are not cleared, because
  // for kind 8 they already hold the merged run.
  step.altFirst = 0;
  step.altIndex = 0;
  KQIPData *current = s->currentIP;
  if (current == nullptr) return abandon(s);

  switch (kind) {
    case 1:
    case 5:
    case 6: {
      step.pos = current->m_Point;
      step.index = current->m_PathCentre;
      step.first = KQIPData_RangeFirst(current);
      step.last = KQIPData_RangeLast(current);
      step.firstPos = _KQCSearchDB_GetPointPos(s, step.first);
      // Without a neighbour on both sides, or for kind 5, the IP itself is the only placement and
      // no alternative is looked for.
      if (!follow || kind == 5) break;
      const i16 segmentKind = kind == 6 ? 7 : 1;
      bool swap = false;
      if (t.segCost[0] != 0) {
        // The key may also lie on the segment into the IP.
        step.altIndex = segmentPlacement(s, s->stepIP, k0, &step.altPos, &step.altFirstPos,
                                         &step.altFirst, &step.altLast);
        step.kind = segmentKind;
        step.cost2 = _KQCSearchDB_IPSegDist(s, s->stepIP, k0);
        step.weight = _KQCSearchDB_IPSegFactor(s, s->stepIP, k0);
        step.cost = t.segCost[0];
        step.onSegment = 1;
        // The swap is considered only if one of the following keys also meets this IP or its
        // segment, since a cost of 0 means not met.
        if (t.segCost[1] != 0 || t.nearCost[1] != 0 || t.segCost[2] != 0 || t.nearCost[2] != 0) {
          // The segment wins when the path reaches it well before the IP.
          i16 exitX = 0;
          // _KQCSearchDB_FindExit leaves start untouched when no exit lies between the two
          // indices, so it must begin at the previous placement. With an exit in between, the
          // length is measured from the re-entry instead.
          i16 start = prev.index;
          _KQCSearchDB_FindExit(s, prev.index, step.index, &exitX, &start);
          const i32 c = (i32)((f32)KQCIPTable_Threshold(s->searchContext->pIPTableObj, KQIPCorner,
                                                        KQLevelMatch) *
                              kCornerReach / 8.0f);
          // The path length has no sign, so start must first be shown to precede both points. With
          // a margin of 14, lengths of 20 to the segment and 40 to the IP give 34 < 40 and swap.
          swap = start < step.altIndex && start < step.index &&
                 (i32)_KQCSearchDB_PathLengthCoarse(s, start, step.altIndex) + c <
                     (i32)_KQCSearchDB_PathLengthCoarse(s, start, step.index);
        }
      }
      if (swap) {
        // The cost fields describe the alternative, which is now the IP, so they are replaced
        // before the geometry is exchanged. The segment becomes the main placement, and
        // featureKind and onSeg follow it.
        step.kind = kind;
        step.cost2 = _KQCSearchDB_IPKeyDistAdj(s, current, k0);
        step.cost = t.nearCost[0];
        step.weight = current->m_Weight;
        step.onSegment = 0;
        s->featureKind = segmentKind == 7 ? 7 : 2;
        swapPlacements(step);
        onSeg = true;
        const i16 r = current->m_ForwardMultipleCount;
        // For a doubled next key, the neighbour is taken halfway between the two middle IPs of the
        // run. With ipIndex 4 and r = 3, mid is 5, so centres of 60 and 70 on IPs 5 and 6 give 65.
        const i16 mid = (i16)(s->ipIndex + r / 2);
        if (s->keyDoubled[1] && r > 0 && mid + 1 < s->pathIPCount) {
          nb = (i16)((s->pathIPs[mid]->m_PathCentre + s->pathIPs[mid + 1]->m_PathCentre) / 2);
        } else if (t.nearCost[1] != 0 &&
                   (t.nearCost[2] == 0 || t.segCost[1] == 0 || t.segCostNext[2] != 0 ||
                    t.nearCostNext[2] != 0 || t.nearCost[1] < t.segCost[1] || t.nearCost[1] < t.nearCost[2])) {
          // The next key is expected at this IP, unless it meets the segment at no higher cost
          // while k2 meets the IP at no higher cost and has no place at the next step.
          nb = current->m_PathCentre;
        } else if (t.segCost[1] != 0) {
          nb = segmentIndex(s, s->stepIP, k1);
        }
      } else if (t.nearCost[1] != 0) {
        nb2 = step.index;
      } else if (t.segCost[1] != 0) {
        nb2 = segmentIndex(s, s->stepIP, k1);
        // The next key must come after this one on the path. A point at 47 is dropped when the
        // alternative lies at 50.
        if (nb2 <= step.altIndex) nb2 = 0;
      }
      if (t.segCostNext[0] != 0 && !(t.segCost[0] != 0 && !s->keyPassCheck)) {
        nb3 = segmentIndex(s, s->nextStepIP, k0);
        if (t.segCost[0] == 0) {
          // The key on the segment into the next IP, kept as the alternative only.
          step.altIndex = segmentPlacement(s, s->nextStepIP, k0, &step.altPos, &step.altFirstPos,
                                           &step.altFirst, &step.altLast);
          step.kind = segmentKind;
          step.cost2 = _KQCSearchDB_IPSegDist(s, s->nextStepIP, k0);
          step.cost = t.segCostNext[0];
          step.weight = _KQCSearchDB_IPSegFactor(s, s->nextStepIP, k0);
          step.onSegment = 1;
          // This alternative serves only the pass test. If it passes, the exchange further down is
          // skipped and the IP stays the recorded placement.
          keepMain = true;
        }
      }
      break;
    }
    case 2:
    case 7:
    case 3: {
      const KQIPData *into = kind == 3 ? s->nextStepIP : s->stepIP;
      if (into == nullptr) return abandon(s);
      onSeg = true;
      step.index = segmentPlacement(s, into, k0, &step.pos, &step.firstPos, &step.first, &step.last);
      // An index of -2 rejects only this step. Other negative values run into the range check
      // below, which abandons the word.
      if (step.index == -2) return 0;
      if (kind != 3 && t.nearCost[1] != 0 &&
          !(t.nearCost[2] != 0 && t.segCost[1] != 0 && t.nearCostNext[2] == 0 &&
            t.nearCost[1] >= t.segCost[1] && t.nearCost[1] >= t.nearCost[2])) {
        nb = current->m_PathCentre;
      }
      break;
    }
    case 8:
      // The step record holds the merged run; its start is the alternative.
      if (t.segCost[0] == 0) {
        // The alternative is a single point, so its first, last and index coincide. A run over 30
        // to 50 has its main index at 40 and its alternative at 30.
        step.altFirst = step.first;
        step.altLast = step.first;
        step.altIndex = step.first;
        step.altFirstPos = step.firstPos;
        step.altPos = step.firstPos;
        step.kind = 6;
        step.cost2 = _KQCSearchDB_IPKeyDistAdj(s, current, k0);
        step.cost = t.nearCost[0];
        step.weight = current->m_Weight;
        step.onSegment = 0;
      }
      break;
    default:
      return abandon(s);
  }

  if (step.index < 0 || step.index >= s->pointCount) return abandon(s);

  // The key count stands for no key. Without a previous key there is no pass to test, and the main
  // placement is accepted as it is.
  if (s->previousKey < _KQCSearchDB_KeyCount(s)) {
    // The pass from the previous group: main placements first, then the alternatives.
    struct Try {
      bool allowed;
      bool prevAlt;
      bool curAlt;
      bool placedOnSegment;
      bool pairMarked;
      i16 first;
      i16 second;
      i16 third;
    };
    const bool curAltSet = step.altIndex != 0;
    const bool prevAltSet = prev.altIndex != 0;
    const i16 nbAlt = nb2 != 0 ? nb2 : nb;
    // The order is the preference, and the positions matter: the code after the loop reads 1 and 3
    // as the current alternative, 2 and 3 as the previous one. A marked next pair rules out the
    // current alternative, a marked current pair the previous one.
    const Try tries[4] = {
        {true, false, false, onSeg, s->currentPairMarked || s->nextPairMarked, nb, prev.altIndex, step.altIndex},
        {curAltSet && !s->nextPairMarked, false, true, step.onSegment != 0, s->currentPairMarked != 0, nbAlt,
         prev.altIndex, step.index},
        {prevAltSet && !s->currentPairMarked, true, false, onSeg, s->nextPairMarked != 0, nb, prev.index,
         step.altIndex},
        {curAltSet && prevAltSet && !s->currentPairMarked && !s->nextPairMarked, true, true,
         step.onSegment != 0, false, nbAlt, prev.index, step.index},
    };
    i32 passed = -1;
    for (i32 i = 0; i < 4 && passed < 0; ++i) {
      const Try &tr = tries[i];
      if (!tr.allowed) continue;
      KQKeyPassTest test{};
      test.placedOnSegment = tr.placedOnSegment;
      test.pairMarked = tr.pairMarked;
      test.pointA = tr.prevAlt ? prev.altPos : prev.pos;
      test.pointB = tr.curAlt ? step.altPos : step.pos;
      test.orderA = tr.prevAlt ? prev.altIndex : prev.index;
      test.orderB = tr.curAlt ? step.altIndex : step.index;
      // The tested stretch runs from the last index of the previous placement to the first index
      // of the current one, while the order fields carry their centres.
      test.indexA = tr.prevAlt ? prev.altLast : prev.last;
      test.indexB = tr.curAlt ? step.altFirst : step.first;
      test.fallbackA = tr.prevAlt ? prev.altFirstPos : prev.firstPos;
      test.fallbackB = tr.curAlt ? step.altFirstPos : step.firstPos;
      test.costOut = stepPassFactor;
      test.neighbour[0] = tr.first;
      test.neighbour[1] = tr.second;
      test.neighbour[2] = tr.third;
      test.neighbour[3] = nb3;
      test.useRatio = 1;
      if (_KQCSearchDB_TestKeyPass(s, s->previousKey, k0, k1, &test)) passed = i;
    }
    // No combination passed: the feature is withdrawn by setting its kind to 0, but the word goes
    // on.
    if (passed < 0) {
      s->featureKind = 0;
      return 0;
    }
    const bool currentTakesAlt = passed == 1 || passed == 3;
    const bool previousTakesAlt = passed == 2 || passed == 3;

    if (currentTakesAlt && !keepMain) {
      // The displaced main placement becomes the alternative, so its kind and onSegment move into
      // the step record and its costs are worked out again before the geometry is exchanged.
      const i16 k = s->featureKind;
      s->featureKind = step.kind;
      step.kind = k;
      const bool seg = onSeg;
      onSeg = step.onSegment != 0;
      step.onSegment = seg ? 1 : 0;
      if (step.onSegment) {
        step.cost = t.segCost[0];
        step.cost2 = _KQCSearchDB_IPSegDist(s, s->stepIP, k0);
        step.weight = _KQCSearchDB_IPSegFactor(s, s->stepIP, k0);
      } else {
        step.cost = t.nearCost[0];
        step.cost2 = _KQCSearchDB_IPKeyDistAdj(s, current, k0);
        step.weight = current->m_Weight;
      }
      swapPlacements(step);
    }

    if (previousTakesAlt) {
      // Steps count from 1 and groups from 0, so the previous group of step n is n - 2. Step 2
      // therefore changes group 0.
      const i16 g = (i16)(n - 2);
      if (g < 0 || g >= KQMaxWordGroups) return abandon(s);
      // Must be read before groupKind is overwritten on the next line.
      const bool wasNear = (s->groupKind[g] == 1 || s->groupKind[g] == 6) && prev.altIndex >= prev.index;
      s->groupKind[g] = prev.kind;
      wordGroupIndex[g] = prev.altIndex;
      s->groupPathIndex[g] = prev.altIndex;
      s->groupOnSegment[g] = prev.onSegment;
      // The group was met where its alternative lies; the key passes measure from there.
      s->groupPoint[g] = prev.altPos;
      s->groupMatchCost[g] = prev.cost;
      s->groupDistance[g] = (i32)prev.cost2;
      s->groupWeight[g] = prev.weight;
      s->groupPassFactor[g] = *stepPassFactor;
      const i16 skipped = s->groupIPIndex[g];
      if (wasNear && skipped >= 0 && skipped < s->pathIPCount) {
        // The previous key left its IP for the segment before it: that IP counts as skipped.
        KQIPData *ip = s->pathIPs[skipped];
        if (KQIPData_IsHard(ip)) ++s->groupSkippedHard[g];
        s->groupSkipped[g] = 1;
        u16 counter = (u16)s->ipCostCounter;
        f32 ipCost = 0.0f;
        // The step is lowered around the call so that the skipped IP is costed as part of the
        // previous step, then restored. The two must stay paired.
        --s->matchStep;
        const f32 cost = _KQCSearchDB_FeatureCost(s, ip, 0, 1, 0.0f, &counter, &ipCost, 0);
        ++s->matchStep;
        s->ipCostCounter = (i16)counter;
        // The same amount goes to the word and to its group, which keeps the two totals in step.
        s->wordCost += cost;
        s->groupCost[g] += cost;
        s->groupIndex = (i16)(s->matchStep - 1);
      }
    }
  }
  return 1;
}
