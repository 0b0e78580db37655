// The word match's walk: a word's key groups stepped along the path's IPs, each step decided,
// booked and priced, repairs through the resolution, and the IPs left after the last group.
#include <string.h>

#include "trace/kq_wordkeys.h"

namespace {

const f32 kSharedSecondFactor = 1.75f;
const f32 kDoubleGestureWeight = 7.0f;
const f32 kSwapPenalty = 1.25f;
const f32 kVowelSwapPenalty = 0.5f;
const f32 kRemovalPenalty = 1.5f;
const f32 kDoubleRemovalPenalty = 1.25f;
const i16 kEndIPsForMergedEnd = 3;

// A word is abandoned once, whichever test failed it first.
i32 fail(KQCSearchDB *s) {
  if (!s->matchAborted) _KQCSearchDB_AbandonWord(s);
  return -1;
}

// Null past either end lets the walk look ahead near the last IP without its own bounds test.
KQIPData *pathIPAt(const KQCSearchDB *s, i32 i) {
  return i >= 0 && i < s->pathIPCount ? s->pathIPs[i] : nullptr;
}

void setWalkIPs(KQCSearchDB *s) {
  s->nextStepIP = pathIPAt(s, s->ipIndex + 1);
  s->afterNextStepIP = pathIPAt(s, s->ipIndex + 2);
}

// Everything of the previous word is cleared, so that a word's distance never depends on
// the word matched before it.
void startWord(KQCSearchDB *s, KQWordKeys *w) {
  s->pairWith = 0;
  s->removeAt = 0;
  s->currentWordRecord = w;

  // The word works on its own copy, so a short word's reduction does not reach the next word. With
  // bucket 3 the bound is 3 * 5 / 2 = 7 in whole numbers: a word of 7 units or fewer drops to
  // bucket 2, and the next slot gets 3. Bucket 1 is not lowered.
  s->levelBucket[3] = s->levelBucket[s->activeLevelIndex];
  if ((i32)w->unitCount <= s->levelBucket[3] * 5 / 2 && s->levelBucket[3] > 1) --s->levelBucket[3];
  s->levelBucket[4] = (i16)(s->levelBucket[3] + 1);

  s->groupTarget = s->wordKeyCount = (i16)w->keyCount;
  s->groupIndex = s->ipIndex = s->matchStep = 0;
  s->matchAborted = 0;
  memset(s->groupDistance, 0, sizeof(s->groupDistance));
  memset(s->groupMatchCost, 0, sizeof(s->groupMatchCost));
  memset(s->groupWeight, 0, sizeof(s->groupWeight));
  memset(s->groupKind, 0, sizeof(s->groupKind));
  memset(s->groupPoint, 0, sizeof(s->groupPoint));
  memset(s->groupOnSegment, 0, sizeof(s->groupOnSegment));
  memset(s->groupPathIndex, 0, sizeof(s->groupPathIndex));
  // The keys are copied so that the walk can work on the letters without touching the word record.
  // An IP index of -1 means that the group has not been met at an IP.
  for (i16 g = 0; g < s->wordKeyCount; ++g) {
    s->letterKey[g] = w->keys[g];
    s->letterRepeat[g] = w->repeats[g];
    s->letterPairMark[g] = 0;
    s->groupSkippedHard[g] = 0;
    s->groupSkipped[g] = 0;
    s->groupCost[g] = 0.0f;
    s->groupPassFactor[g] = 0.0f;
    s->groupIPIndex[g] = -1;
  }
  memset(w->keyPathIndex, 0, sizeof(w->keyPathIndex));
  s->vowelPairRemovals = s->doubleLetterHits = s->groupsRemoved = s->lettersRemoved = 0;
  s->pairRemovals = 0;
  s->ipCostCounter = 0;
  s->wordCost = 0.0f;
  s->lastStepPathIndex = 0;
  s->step = KQStepPlacement{};
  s->prevStep = KQStepPlacement{};

  KQPoint centre;
  _KQCKeyboard_GetKeyCentre(s->searchContext->pKeyboard, s->letterKey[0], &centre);
  // The box starts as a single point at the first key's centre.
  s->wordKeyBox[0] = s->wordKeyBox[1] = centre.x;
  s->wordKeyBox[2] = s->wordKeyBox[3] = centre.y;

  // The end IP the last key is tested against: a merged pen-up of no double letter at the
  // end of a longer path stands for the IP before it.
  const KQIPData *end = s->pathIPs[s->pathIPCount - 1];
  if (end->m_IPType == KQIPPenUpMerged && end->m_GroupId == 0 &&
      s->pathIPCount > kEndIPsForMergedEnd) {
    end = s->pathIPs[s->pathIPCount - 2];
  }
  s->lastKeyNearLastIP = _KQCSearchDB_IPKeyCost(s, end, s->letterKey[s->wordKeyCount - 1]) != 0;

  s->groupTargetBound = (i16)(s->wordKeyCount + 1);
  s->pendingKind = 0;
  s->ipTarget = s->pathIPCount;
  s->lastPointIndex = (i16)(s->pointCount - 1);
  // This reads letterRepeat, so it must follow the loop that copies it. It also sets the allowance
  // against which the walk checks the word's cost.
  _KQCSearchDB_SetLetterMarks(s, s->letterRepeat, s->wordKeyCount);

  s->matchAlive = 1;
  s->keyPassCheckNext = 0;
  // The key count stands for no key, and a pass from no key is accepted at cost 1, so the first
  // key is not judged by direction.
  s->previousKey = _KQCSearchDB_KeyCount(s);
  s->pathCentreOfLastIP = 0;
  s->pendingDoubleStep = -1;
  s->absorbedIPTotal = 0;

  // stepIP stays null for the first step, since no IP has been passed yet; the walk sets it
  // together with currentIP when it moves on.
  s->currentIP = s->pathIPs[0];
  s->stepIP = nullptr;
  setWalkIPs(s);
}

void countSkip(KQCSearchDB *s, i16 g) {
  const KQIPData *ip = s->currentIP;
  // Hard IPs are counted, while the other flag only notes that something was skipped; path
  // divisions and repeats do not set it.
  if (KQIPData_IsHard(ip)) ++s->groupSkippedHard[g];
  if (ip->m_IPType != KQIPPathDiv && ip->m_IPType != KQIPRepeat) s->groupSkipped[g] = 1;
}

// The group met at the current IP.
void bookAtIP(KQCSearchDB *s, i16 g, u8 key, u16 nearCost) {
  const KQIPData *ip = s->currentIP;
  s->groupDistance[g] = _KQCSearchDB_IPKeyDistAdj(s, ip, key);
  s->groupMatchCost[g] = nearCost;
  s->groupPassFactor[g] = s->stepPassFactor;
  s->groupWeight[g] = ip->m_Weight;
  s->groupPoint[g] = ip->m_Point;
}

// The group met on the path into the IP given, at its committed path index.
void bookOnSegment(KQCSearchDB *s, i16 g, const KQIPData *into, u16 segCost, const KQWordKeys *w) {
  const u8 key = s->stepKey0;
  s->groupDistance[g] = _KQCSearchDB_IPSegDist(s, into, key);
  s->groupMatchCost[g] = segCost;
  s->groupPassFactor[g] = s->stepPassFactor;
  s->groupWeight[g] = _KQCSearchDB_IPSegFactor(s, into, key);
  // The position is read through keyPathIndex, so the step must have committed its path index
  // before it is booked.
  s->groupPoint[g] = _KQCSearchDB_GetPointPos(s, w->keyPathIndex[g]);
  s->groupOnSegment[g] = 1;
}

// Books the step of group g by its kind; answers 0 when the word fails.
bool bookStep(KQCSearchDB *s, i16 g, KQWordKeys *w) {
  const KQStepTable &t = s->stepTable;
  const u8 key0 = s->stepKey0;
  switch (s->featureKind) {
    case KQKindSkip:
      // The IP is used up but the group is not: the walk takes matchStep back and tries the same
      // group at the next IP.
      s->stepTakesIP = 1;
      countSkip(s, g);
      s->stepTakesGroup = 0;
      s->allGroupsMet = 0;
      return true;
    case KQKindAtIP:
      bookAtIP(s, g, key0, t.nearCost[0]);
      s->stepTakesIP = 1;
      return true;
    case KQKindBeforeIP:
      bookOnSegment(s, g, s->stepIP, t.segCost[0], w);
      // The current IP is not used up, so a later group can still meet it. The group is noted at
      // the IP before; at the first IP there is none and the index is left as it was.
      if (s->ipIndex > 0) s->groupIPIndex[g] = (i16)(s->ipIndex - 1);
      s->stepTakesIP = 0;
      return true;
    case KQKindBeforeNextIP:
      bookOnSegment(s, g, s->nextStepIP, t.segCostNext[0], w);
      // The key lies beyond the current IP, so that IP is passed over and counted as skipped,
      // although the group itself is met.
      s->stepTakesIP = 1;
      countSkip(s, g);
      return true;
    case KQKindShared: {
      bookAtIP(s, g, key0, t.nearCost[0]);
      const i16 h = (i16)(g + 1);
      // One IP serves two groups. The second is booked here in full because the walk makes no step
      // of its own for it, and it gets a fixed pass factor instead of a tested one.
      if (h < KQMaxWordGroups) {
        s->groupDistance[h] = _KQCSearchDB_IPKeyDistAdj(s, s->currentIP, s->stepKey1);
        s->groupMatchCost[h] = t.nearCost[1];
        s->groupPassFactor[h] = kSharedSecondFactor;
        s->groupWeight[h] = s->currentIP->m_Weight;
        s->groupPoint[h] = s->currentIP->m_Point;
        s->groupIPIndex[h] = s->ipIndex;
        s->groupKind[h] = KQKindShared;
        s->groupOnSegment[h] = 0;
      }
      s->groupIPIndex[g] = s->ipIndex;
      s->stepTakesIP = 1;
      // The second group counts as a step as well: matchStep going from 3 to 4 makes groupIndex 3.
      // The end test is repeated because this group may be the word's last.
      ++s->matchStep;
      s->groupIndex = (i16)(s->matchStep - 1);
      s->allGroupsMet = s->matchStep == s->groupTarget;
      return true;
    }
    case KQKindDoubledAtIP:
      bookAtIP(s, g, key0, t.nearCost[0]);
      s->stepTakesIP = 1;
      s->allGroupsMet = s->matchStep == s->groupTarget;
      // A doubled kind needs a letter mark already passed by the cursor; without one the word
      // fails.
      return s->markCursor >= 1;
    case KQKindDoubledBeforeIP:
      bookOnSegment(s, g, s->stepIP, t.segCost[0], w);
      s->groupIPIndex[g] = s->ipIndex > 0 ? (i16)(s->ipIndex - 1) : (i16)0;
      s->stepTakesIP = 0;
      s->allGroupsMet = s->matchStep == s->groupTarget;
      return s->markCursor >= 1;
    case KQKindDoubleGesture:
      // The absorbed IPs are jumped over here and the walk then adds its usual one: from index 4
      // with 2 absorbed, the next step starts at 7. currentIP is left alone, so the step is priced
      // at the IP where the gesture began.
      s->ipIndex = (i16)(s->ipIndex + s->absorbedIPCount);
      s->groupDistance[g] = s->stepKeyDist;
      s->groupMatchCost[g] = (u32)(u16)s->stepKeyRowDist7;
      s->groupPassFactor[g] = s->stepPassFactor;
      s->groupWeight[g] = kDoubleGestureWeight;
      s->groupPoint[g] = s->step.pos;
      s->stepTakesIP = 1;
      s->allGroupsMet = s->matchStep == s->groupTarget;
      return s->markCursor >= 1;
    case KQKindSharedResolution:
    case KQKindSegmentResolution:
    case KQKindRemoval:
    case KQKindPairResolution: {
      // The resolution gets the word's cost and counter by address, so it can charge its repair
      // directly. An answer of 0 turns the step into a skip, and the change of featureKind makes
      // the walk price it as one.
      const i16 r = _KQCSearchDB_ResolveGroup(s, w->keyPathIndex, s->lastPointIndex, &s->wordCost,
                                              reinterpret_cast<u16 *>(&s->ipCostCounter));
      if (r == 0) {
        s->stepTakesIP = 1;
        s->featureKind = KQKindSkip;
        if (!s->matchAborted) countSkip(s, g);
        s->stepTakesGroup = 0;
        s->allGroupsMet = 0;
      }
      return true;
    }
    default:
      return true;
  }
}

// The IPs after the last one the walk used are charged as skipped; the word fails when they
// take it to its allowance.
bool chargeTail(KQCSearchDB *s) {
  // The tail has its own sum and counter, which reach the word only if the whole tail fits. With
  // allowance 6.5, word cost 5.0 and two IPs at 0.8 each, the second brings 6.6 and the word
  // fails.
  f32 tail = 0.0f;
  u16 counter = 0;
  for (i16 k = s->ipIndex; k < s->pathIPCount; ++k) {
    f32 scratch = 0.0f;
    tail += _KQCSearchDB_FeatureCost(s, s->currentIP, 0, 1, 0.0f, &counter, &scratch, 0);
    if (s->wordCost + tail >= s->letterAllowance) return false;
    if (k + 1 < s->pathIPCount) s->currentIP = s->pathIPs[k + 1];
  }
  s->ipCostCounter = (i16)(s->ipCostCounter + counter);
  // The conversion comes after the allowance test, so the test sees the sum before it; tailCost
  // keeps the unconverted value.
  s->wordCost = (f32)_KQ_TruncToS16((f64)(s->wordCost + tail));
  s->tailCost = tail;
  return true;
}

}  // namespace

// Answers -1 for a word that fails. The key count must stay below KQMaxWordGroups, and at least
// one IP is needed because the start reads the first and the last of the list.
i32 _KQCSearchDB_MatchWord(KQCSearchDB *s, KQWordKeys *w) {
  if (w->keyCount < 1 || w->keyCount >= KQMaxWordGroups || s->pathIPCount < 1) return -1;
  startWord(s, w);

  // Each round sets up the step, decides its kind, books it, prices it and then moves on. The
  // order matters: booking sets the flags that pricing and moving read, and it may still change
  // the kind.
  while (s->matchStep < s->groupTarget && s->ipIndex < s->pathIPCount && !s->matchAborted) {
    _KQCSearchDB_SetupStep(s, s->lastPointIndex);
    const i16 g = s->groupIndex;
    s->ipsLeft = (i16)(s->ipTarget - s->ipIndex);
    // A step that tests no key pass would otherwise be charged the extra of the step before it.
    s->turnExtraCost = 0.0f;
    _KQCSearchDB_DecideStep(s, w->keyPathIndex, s->lastPointIndex);
    const i16 kind = s->featureKind;
    if (kind == KQKindDoubleGesture) {
      s->lastStepPathIndex = s->groupPathIndex[g];
    } else if (kind >= KQKindAtIP && kind <= 9) {
      s->lastStepPathIndex = s->step.index;
    }
    s->groupKind[g] = kind;
    // Cleared before the booking, which sets it again for a group met on the path between IPs.
    s->groupOnSegment[g] = 0;
    if (!bookStep(s, g, w)) {
      fail(s);
      break;
    }

    if (s->matchAlive) {
      u16 counter = (u16)s->ipCostCounter;
      f32 scratch = 0.0f;
      const f32 cost = _KQCSearchDB_FeatureCost(s, s->currentIP, s->featureKind, s->stepTakesIP,
                                                s->turnExtraCost, &counter, &scratch, 0);
      s->ipCostCounter = (i16)counter;
      // The cost is added, not assigned: a group that stays open through skipped IPs collects
      // their costs as well as its own.
      s->groupCost[g] += cost;
      s->wordCost += cost;
      if (s->wordCost >= s->letterAllowance) _KQCSearchDB_AbandonWord(s);
    }
    if (!s->stepTakesGroup) {
      --s->matchStep;
      // The mark goes back together with the step, so that a doubled key tried again finds its
      // mark.
      if (s->keyDoubled[0] && s->markCursor > 0) --s->markCursor;
    }
    if (s->matchAlive && s->stepTakesIP) {
      ++s->ipIndex;
      // After the last IP, currentIP stays on it while ipIndex equals the count, which ends the
      // loop and leaves no tail to charge.
      if (s->ipIndex < s->pathIPCount) {
        s->currentIP = s->stepIP = s->pathIPs[s->ipIndex];
        setWalkIPs(s);
      }
    }
  }

  if (!s->allGroupsMet || !s->matchAlive) return fail(s);
  if (!chargeTail(s)) return fail(s);
  // Hits and vowel pairs only lower the price of repairs actually made, so neither may exceed its
  // count; otherwise the differences below would be negative and reduce the penalty.
  if (s->doubleLetterHits > s->lettersRemoved) s->doubleLetterHits = s->lettersRemoved;
  if (s->vowelPairRemovals > s->pairRemovals) s->vowelPairRemovals = s->pairRemovals;
  // Two pair repairs, one of them between vowels, and one removed letter without a hit give 1.25 +
  // 0.5 + 1.5 = 3.25. At active level 750 the bound is 3.5625, so the word goes on; a second such
  // letter makes 4.75 and fails it. A penalty equal to the bound still passes.
  s->resolutionPenalty = (f32)(s->pairRemovals - s->vowelPairRemovals) * kSwapPenalty +
                         (f32)s->vowelPairRemovals * kVowelSwapPenalty +
                         (f32)(s->lettersRemoved - s->doubleLetterHits) * kRemovalPenalty +
                         (f32)s->doubleLetterHits * kDoubleRemovalPenalty;
  if (s->resolutionPenalty > s->letterAllowanceMid) return fail(s);
  return _KQCSearchDB_FinishWord(s, w);
}
