// The step decision of the word match: the feature kind of the current group from the step
// view by ordered rules, the placement tried for it, and the commit of an accepted step.
#include "trace/kq_searchdb.h"

namespace {

struct Decision {
  KQCSearchDB *s;
  i16 *keyPathIndex;
  i16 lastPointIndex;
  const KQStepTable &t;
  const KQStepSegIndex &x;

  i16 &kind() { return s->featureKind; }
  bool place() {
    return _KQCSearchDB_PlaceStep(s, keyPathIndex, &s->stepPassFactor, &s->altPassFactor) != 0;
  }
  // The doubled key absorbs the IPs after the current one, or meets the key here.
  bool repeatRun() { return _KQCSearchDB_FindRepeatRun(s, lastPointIndex) != 0; }
  // With the feature weights on, a doubled key whose next IP repeats waits for it.
  bool doubledWaits() {
    return s->featureWeightsOn && t.nearCostNext[0] != 0 && s->nextIP != nullptr &&
           s->nextIP->m_BackwardMultipleCount != 0;
  }
  // A doubled key: the run of IPs it absorbs, or a wait for the next IP (the decision stops),
  // or else the kind given. Answers whether the decision stops.
  bool doubledKey(i16 otherwise) {
    if (repeatRun()) {
      kind() = KQKindDoubleGesture;
      return false;
    }
    if (doubledWaits()) {
      kind() = KQKindSkip;
      return true;
    }
    kind() = otherwise;
    return false;
  }
  // The key alone at the next IP, neither next key near either IP.
  bool nextOnly() {
    return t.nearCostNext[0] != 0 && t.nearCost[1] == 0 && t.nearCostNext[1] == 0 &&
           (t.segCostNext[1] == 0 || t.nearCostNext[2] == 0);
  }
  bool mergedIPRefusesPass();
  // Answers whether the decision stops (its kind final, no placement tried).
  bool nearCurrentKey();
  bool onIncomingSegment(bool *accepted);
  bool unplaced(bool *accepted);
};

// A merged current IP with the next key on the segment into the next IP: the pass from the
// IP to that segment point decides whether both keys share the IP.
bool Decision::mergedIPRefusesPass() {
  const KQIPData *current = s->currentIP;
  const i16 end = current->m_PathEnd;
  i16 start = 0;
  if (t.nearCostNext[2] != 0 && s->nextIP != nullptr) {
    start = s->nextIP->m_PathCentre;
  } else if (t.segCostNext[2] != 0) {
    start = _KQCSearchDB_IPSegPoints(s, s->nextStepIP, s->stepKey2, nullptr, nullptr, nullptr);
  }
  KQPoint seg{0, 0}, turn{0, 0};
  i16 turnIndex = 0;
  const i16 segIndex =
      _KQCSearchDB_IPSegPoints(s, s->nextStepIP, s->stepKey1, &seg, &turn, &turnIndex);
  if (_KQPoint_Equal(&seg, &current->m_Point) && turnIndex == end && segIndex == end) return true;
  f32 scratch = 1.0f;
  KQKeyPassTest test{};
  test.placedOnSegment = 1;
  test.pairMarked = s->nextPairMarked;
  test.pointA = test.fallbackA = current->m_Point;
  test.pointB = seg;
  test.fallbackB = turn;
  test.indexA = test.orderA = end;
  test.indexB = turnIndex;
  test.orderB = segIndex;
  test.costOut = &scratch;
  test.neighbour[0] = start;
  test.useRatio = 1;
  return _KQCSearchDB_TestKeyPass(s, s->stepKey0, s->stepKey1, s->stepKey2, &test) == 0;
}

bool Decision::nearCurrentKey() {
  kind() = KQKindAtIP;
  i16 k = 0;
  if (t.nearCost[1] != 0) {
    if (s->keyDoubled[0]) {
      const bool atIP = t.segCost[0] == 0 ||
                        (t.nearCostNext[1] != 0 && t.nearCost[1] >= t.nearCostNext[1]) ||
                        (t.segCostNext[1] != 0 && t.nearCost[1] >= t.segCostNext[1] &&
                         t.nearCost[1] >= t.nearCost[0]);
      if (doubledKey(atIP ? KQKindDoubledAtIP : KQKindDoubledBeforeIP)) return true;
    } else if (s->currentIPMerged != 0) {
      if (s->nextIP == nullptr) {
        kind() = t.segCost[0] != 0 ? KQKindBeforeIP : KQKindShared;
      } else if (!s->keyDoubled[1] &&
                 (t.nearCostNext[1] == 0 || t.nearCost[1] < t.nearCostNext[1])) {
        if (t.segCostNext[1] != 0 && t.nearCost[1] >= t.segCostNext[1]) {
          if (mergedIPRefusesPass()) kind() = KQKindShared;
        } else {
          kind() = KQKindShared;
        }
      }
    }
    if (kind() != KQKindAtIP) return false;
    if (t.segCost[0] != 0 && s->matchStep > 1 && _KQCSearchDB_DecideNextKeyOnSegment(s, &k)) {
      kind() = k;
      return k == KQKindRemoval || k == KQKindSkip;
    }
    if (s->currentIsEnd || (s->endReached && t.nearCostNext[1] == 0)) {
      kind() = KQKindRemoval;
      return true;
    }
    if (t.nearCost[1] < t.nearCost[0] && t.segCost[0] == 0 && t.nearCostNext[0] == 0 &&
        t.segCostNext[0] == 0 && t.segCost[1] == 0 && t.nearCostNext[1] == 0 &&
        t.segCostNext[1] == 0 && t.segCostAfter[1] == 0 && t.nearCostAfter[1] == 0) {
      kind() = KQKindRemoval;
      return true;
    }
    return false;
  }

  if (s->keyDoubled[0]) return doubledKey(KQKindDoubledAtIP);
  if (s->matchStep > 1 && t.segCost[0] != 0 && t.segCost[0] < t.nearCost[0] &&
      _KQCSearchDB_DecideNextKeyOnSegment(s, &k)) {
    kind() = k;
    return k == KQKindRemoval;
  }
  if (s->matchStep > 1 && t.segCost[1] != 0 && _KQCSearchDB_CanSkipCurrentIP(s)) {
    kind() = KQKindRemoval;
    return true;
  }
  const bool nextKeysRepeatLater =
      (t.nearCostNext[1] != 0 && t.nearCostAfter[1] != 0 && s->keyDoubled[1]) ||
      (t.nearCostNext[2] != 0 && t.nearCostAfter[2] != 0 && s->keyDoubled[2]);
  if (t.nearCostNext[0] != 0 && s->matchStep > 1 && s->groupsLeft < s->ipsLeft && !s->endReached &&
      (t.nearCostNext[0] < t.nearCost[0] || !s->currentIPHard) && !nextKeysRepeatLater) {
    // The key is nearer, or as near, at the next IP: this one is passed.
    if (t.nearCostNext[1] == 0 && t.segCostNext[1] == 0) {
      kind() = KQKindSkip;
      return true;
    }
    if (!s->currentIPHard &&
        ((t.nearCostAfter[1] != 0 &&
          (t.nearCostAfter[1] < t.nearCostNext[1] || t.nearCostAfter[2] == 0)) ||
         (t.segCostAfter[1] != 0 && (t.segCostAfter[2] != 0 || t.nearCostAfter[2] != 0)))) {
      kind() = KQKindSkip;
      return true;
    }
  }
  if (s->currentIsEnd && s->groupsLeft > 1) {
    if (t.segCost[0] == 0) {
      kind() = KQKindRemoval;
      return true;
    }
    kind() = KQKindBeforeIP;
  } else if (s->lastKeyNearLastIP && s->groupsLeft == 1 && !s->endReached && s->nextIP != nullptr) {
    // The last key waits for the last IP; at the last IP itself a skip could only fail the
    // word.
    kind() = KQKindSkip;
    return true;
  }
  return false;
}

// The current key on the segment into the current IP, when the placement so far failed.
bool Decision::onIncomingSegment(bool *accepted) {
  const bool doubled = s->keyDoubled[0] != 0;
  if (s->currentIsEnd && s->groupsLeft > 1) {
    if (kind() == KQKindBeforeIP) {
      kind() = KQKindRemoval;
      return true;
    }
    kind() = doubled ? KQKindDoubledBeforeIP : KQKindBeforeIP;
    *accepted = place();
    return false;
  }

  const bool skipRule =
      t.nearCostNext[0] != 0 && t.nearCostNext[1] == 0 && t.nearCostNext[2] == 0 &&
      (t.nearCostNext[3] == 0 || (t.segCost[2] == 0 && t.segCostNext[2] == 0)) &&
      (t.segCost[1] == 0 || x.segIndex[1] < x.segIndex[0]) &&
      (t.segCostNext[1] == 0 || !(s->currentIP->m_IPType == KQIPExit || s->currentIsSkippable)) &&
      (t.nearCost[2] == 0 || (t.segCostNext[1] != 0 && t.nearCostAfter[2] != 0)) &&
      (t.nearCost[1] == 0 ||
       (t.nearCostAfter[1] != 0 && t.nearCostAfter[1] * 3 < t.nearCost[1] * 5 &&
        t.nearCostAfter[2] == 0));
  if (skipRule) {
    kind() = KQKindSkip;
    return true;
  }

  i16 k = 0;
  if (t.nearCostNext[0] != 0 && t.nearCost[1] != 0 && _KQCSearchDB_SharedIPTest(s, &k)) {
    kind() = k;
    if (k != KQKindBeforeIP && k != KQKindDoubledBeforeIP) return true;
    *accepted = place();
    return false;
  }

  if (_KQCSearchDB_ExitTakesKeys(s)) {
    kind() = KQKindSkip;
    return true;
  }
  const bool nextKeyBefore = t.segCost[1] != 0 && x.segIndex[1] >= x.segIndex[0];
  const bool segmentRuleHolds =
      !(t.nearCost[1] != 0 || t.segCostNext[0] == 0 || t.segCostNext[0] >= t.segCost[0] ||
        (t.segCost[1] != 0 && x.segIndex[0] < x.segIndex[1] &&
         (t.segCostNext[1] == 0 || x.segIndexNext[1] < x.segIndexNext[0])));
  const bool nextOnlyHere =
      nextOnly() && (t.segCost[1] == 0 || t.nearCost[2] == 0 || x.segIndex[0] >= x.segIndex[1]);
  if (segmentRuleHolds) {
    // The key lies closer on the segment into the next IP.
    if (!(nextKeyBefore || (t.segCostNext[1] != 0 && x.segIndexNext[1] < x.segIndexNext[0]))) {
      kind() = KQKindBeforeNextIP;
      if (place()) {
        kind() = KQKindSkip;
        return true;
      }
      if (s->matchAborted) return true;
    }
    if (doubled) {
      if (nextOnlyHere) {
        kind() = KQKindSkip;
        return true;
      }
      kind() = KQKindDoubledBeforeIP;
    } else {
      kind() = KQKindBeforeIP;
    }
    if (kind() == KQKindBeforeIP && t.nearCostNext[0] != 0 &&
        !(nextKeyBefore || t.nearCost[1] != 0 || t.segCostNext[1] != 0 || t.nearCostNext[1] != 0)) {
      kind() = KQKindSkip;
      return true;
    }
  } else if (doubled) {
    if (nextOnlyHere && s->markCursor >= s->letterMarkCount) {
      kind() = KQKindSkip;
      return true;
    }
    kind() = KQKindDoubledBeforeIP;
  } else {
    if (s->matchStep > 1 && t.segCost[1] != 0 && x.segIndex[0] >= x.segIndex[1] &&
        _KQCSearchDB_CanSkipCurrentIP(s)) {
      kind() = KQKindRemoval;
      return true;
    }
    kind() = KQKindBeforeIP;
  }
  *accepted = place();
  return false;
}

// Nothing placed: a skip, a resolution or, after the shared-IP test, one more placement.
bool Decision::unplaced(bool *accepted) {
  kind() = KQKindSkip;
  s->pendingKind = 0;  // the placement holds no kind over
  if ((t.nearCost[0] != 0 || t.segCost[0] != 0) && (s->nextPairMarked || s->currentPairMarked)) {
    kind() = KQKindPairResolution;
    return true;
  }
  if (s->matchStep <= 1) return true;
  if (t.nearCost[1] != 0) {
    i16 k = KQKindSkip;
    if (s->keyDoubled[0] || s->keyDoubled[1] || !_KQCSearchDB_SharedIPTest(s, &k)) {
      if (t.segCostNext[2] != 0 || t.nearCostNext[2] != 0 ||
          (s->keyDoubled[1] && t.nearCostNext[1] != 0 &&
           (t.nearCostAfter[1] != 0 || t.segCostAfter[2] != 0 || t.nearCostAfter[2] != 0 ||
            s->afterNextIP == nullptr))) {
        kind() = KQKindRemoval;
      }
      return true;
    }
    kind() = k;
    if (k != KQKindBeforeIP && k != KQKindDoubledBeforeIP) return true;
    *accepted = place();
    if (!*accepted) {
      kind() = KQKindSkip;
      s->pendingKind = 0;
      return true;
    }
    return false;
  }
  if (t.segCostNext[0] != 0 && t.nearCostNext[1] != 0 &&
      (t.segCostAfter[2] != 0 || t.nearCostAfter[2] != 0 ||
       s->stepKey2 == _KQCSearchDB_KeyCount(s))) {
    return true;
  }
  if (t.nearCostNext[1] != 0 && !(t.segCostNext[0] != 0 && x.segIndexNext[0] < x.segIndexNext[1]) &&
      (t.nearCostNext[0] == 0 || s->nextIsEnd)) {
    return true;
  }
  if ((t.nearCostNext[0] != 0 && (t.segCostAfter[1] != 0 || t.nearCostAfter[1] != 0)) ||
      _KQCSearchDB_ExitTakesKeys(s) || _KQCSearchDB_CanPassSkippableIP(s)) {
    return true;
  }
  if (t.segCost[1] != 0) kind() = KQKindSegmentResolution;
  return true;
}

void commit(KQCSearchDB *s, i16 *keyPathIndex) {
  KQStepPlacement &step = s->step;
  if (step.index < 0) step.index = 0;
  if (step.index > s->pointCount - 1) step.index = (i16)(s->pointCount - 1);
  const i16 g = (i16)(s->matchStep - 1);
  keyPathIndex[g] = step.index;
  s->groupPathIndex[g] = step.last;
  s->previousKey = s->stepKey0;
  s->prevStep = step;
  if (s->featureKind == KQKindShared && !s->matchAborted &&
      s->stepKey1 != _KQCSearchDB_KeyCount(s) && s->matchStep < KQMaxWordGroups) {
    s->previousKey = s->stepKey1;
    keyPathIndex[s->matchStep] = step.index;
    s->groupPathIndex[s->matchStep] = step.last;
  }
}

}  // namespace

void _KQCSearchDB_DecideStep(KQCSearchDB *s, i16 *keyPathIndex, i16 lastPointIndex) {
  Decision d{s, keyPathIndex, lastPointIndex, s->stepTable, s->stepSegIndex};
  const KQStepTable &t = s->stepTable;
  s->featureKind = KQKindSkip;
  bool accepted = false;

  if (t.nearCost[0] != 0 && d.nearCurrentKey()) return;
  if (s->featureKind != KQKindSkip && s->featureKind != KQKindRemoval) accepted = d.place();
  if (s->matchAborted) return;
  if (!accepted && t.segCost[0] != 0 && d.onIncomingSegment(&accepted)) return;
  if (s->matchAborted) return;
  if (!accepted && d.unplaced(&accepted)) return;
  if (accepted && s->featureKind != KQKindSkip && s->featureKind != KQKindRemoval)
    commit(s, keyPathIndex);
}
