// The step view of the word match: the next group entered with the keys of the three
// groups after it, and what the IP table says of each key at the current and next two IPs.
#include "trace/kq_searchdb.h"

namespace {

// Builds the table of costs that the step decisions read, for the group being entered and the
// three after it, at the current IP and the two that follow. _KQCSearchDB_SetupStep advances
// matchStep, then fills near costs, segment costs and path indices, using 0 for a key or IP that
// does not exist. It relies on the IP window being set beforehand, with currentIP not null.
// _KQCSearchDB_IPSegCostAt and _KQCSearchDB_PairContext supply the segment entries and the swap
// flags.
bool isEnd(const KQIPData *ip) {
  return ip->m_IPType == KQIPPenUp || ip->m_IPType == KQIPPenUpMerged;
}

// The kind flags of an IP of the view; a missing IP counts as PathDiv, Repeat and skippable.
void kindFlags(const KQIPData *ip, u8 *pathDiv, u8 *repeat, u8 *skippable) {
  *pathDiv = ip == nullptr || ip->m_IPType == KQIPPathDiv;
  *repeat = ip == nullptr || ip->m_IPType == KQIPRepeat;
  *skippable = *pathDiv || *repeat;
}

// A Repeat IP gives near costs only to doubled keys.
u16 nearCostAt(KQCSearchDB *s, const KQIPData *ip, u8 repeat, u8 key, u8 doubled) {
  if (repeat && !doubled) return 0;
  return _KQCSearchDB_IPKeyCost(s, ip, key);
}

}  // namespace

u16 _KQCSearchDB_IPSegCostAt(KQCSearchDB *s, const KQIPData *ip, u8 key, i16 limit,
                             i16 *segIndexOut) {
  *segIndexOut = 0;
  // The key count itself is used for an absent key, so this test turns positions past the end of
  // the word into cost 0 and index 0.
  if (ip == nullptr || key >= _KQCSearchDB_KeyCount(s)) return 0;
  const u16 cost = _KQCSearchDB_IPSegCost(s, ip, key, limit);
  if (cost == 0 || key >= KQMaxKeys) return cost;
  // Stored indices are adjusted so that 0 is not mistaken for a real place: -2 gives 0, 0 gives 1,
  // and 17 stays 17.
  const i16 index = ip->m_SegIndex[key];
  *segIndexOut = index == -2 ? (i16)0 : index == 0 ? (i16)1 : index;
  return cost;
}

// Here m is the group being entered, before matchStep advances. With a swapped-with-previous mark
// at 4, entering group 3 sets next, entering 4 sets both flags, and entering 5 sets current.
void _KQCSearchDB_PairContext(const KQCSearchDB *s, i16 m, i16 count, u8 *next, u8 *current) {
  const u8 *marks = s->letterPairMark;
  *next = (m + 1 < count && marks[m + 1] == KQPairSwappedWithPrevious) ||
          (m > 0 && (marks[m - 1] == KQPairSwappedWithNext || marks[m] != 0));
  *current = m >= 1 && ((m < count && marks[m] == KQPairSwappedWithPrevious) || marks[m - 1] != 0 ||
                        (m > 1 && marks[m - 2] == KQPairSwappedWithNext));
}

void _KQCSearchDB_SetupStep(KQCSearchDB *s, i16 lastPointIndex) {
  const u8 noKey = _KQCSearchDB_KeyCount(s);
  // Kept in a local because matchStep changes halfway through; the lookups below count from the
  // entered group, not from the advanced step.
  const i16 m = s->matchStep;
  const i16 n = s->wordKeyCount;
  KQStepTable &t = s->stepTable;
  KQStepSegIndex &x = s->stepSegIndex;
  const KQIPData *current = s->currentIP;
  s->currentIPHard = KQIPData_IsHard(current);
  // A merge count below 2 is stored as 0, so the field also works as a yes or no flag when key 1
  // is costed further down.
  s->currentIPMerged = current->m_MergeCount >= 2 ? current->m_MergeCount : 0;
  s->stepTakesIP = 0;
  s->stepTakesGroup = 1;
  // Takes over the request that _KQCSearchDB_DecideNextKeyOnSegment left during the previous step,
  // then clears it so that it lasts one step.
  s->keyPassCheck = s->keyPassCheckNext;
  s->keyPassCheckNext = 0;
  // _KQCSearchDB_Rollback later reads this to find the IP from which to resume.
  s->groupIPIndex[m] = s->ipIndex;

  s->stepKey0 = s->letterKey[m];
  s->keyDoubled[0] = s->letterRepeat[m] != 0;
  if (s->keyDoubled[0]) ++s->markCursor;
  KQPoint centre;
  _KQCKeyboard_GetKeyCentre(s->searchContext->pKeyboard, s->stepKey0, &centre);
  // The box holds lowest x, highest x, lowest y and highest y in that order, and grows to take in
  // the key centre of each group entered.
  if (centre.x < s->wordKeyBox[0]) s->wordKeyBox[0] = centre.x;
  if (centre.x > s->wordKeyBox[1]) s->wordKeyBox[1] = centre.x;
  if (centre.y < s->wordKeyBox[2]) s->wordKeyBox[2] = centre.y;
  if (centre.y > s->wordKeyBox[3]) s->wordKeyBox[3] = centre.y;

  _KQCSearchDB_PairContext(s, m, n, &s->nextPairMarked, &s->currentPairMarked);

  s->groupIndex = m;
  // From here on matchStep counts the groups entered, so the current group is matchStep - 1, which
  // is how the resolution code addresses it.
  s->matchStep = (i16)(m + 1);
  s->stepGroupAhead[0] = (i16)(m + 1);
  s->stepGroupAhead[1] = (i16)(m + 2);
  // Positions past the word get the no-key value instead of whatever the letter array holds there.
  const bool has1 = m + 1 < n, has2 = m + 2 < n, has3 = has2 && m + 3 < n;
  s->stepKey1 = has1 ? s->letterKey[m + 1] : noKey;
  s->keyDoubled[1] = has1 && s->letterRepeat[m + 1] != 0;
  s->stepKey2 = has2 ? s->letterKey[m + 2] : noKey;
  s->keyDoubled[2] = has2 && s->letterRepeat[m + 2] != 0;

  kindFlags(current, &s->currentIsPathDiv, &s->currentIsRepeat, &s->currentIsSkippable);
  const u8 repeat = s->currentIsRepeat;

  t.segCost[0] =
      _KQCSearchDB_IPSegCostAt(s, s->stepIP, s->stepKey0, lastPointIndex, &x.segIndex[0]);
  // A PathDiv IP gives no near cost to the key being placed, while the later keys are still
  // measured at it.
  t.nearCost[0] =
      s->currentIsPathDiv ? 0 : nearCostAt(s, current, repeat, s->stepKey0, s->keyDoubled[0]);
  t.segCostNext[0] =
      _KQCSearchDB_IPSegCostAt(s, s->nextStepIP, s->stepKey0, lastPointIndex, &x.segIndexNext[0]);

  s->currentIsEnd = isEnd(current);
  s->endReached = s->currentIsEnd;
  s->allGroupsMet = s->matchStep == s->groupTarget;
  // Includes the current group: with n = 5 and m = 2, matchStep is now 3 and 3 groups are left,
  // namely 2, 3 and 4.
  s->groupsLeft = (i16)(n - s->matchStep + 1);

  // The next key counts at the first IP only when the first key repeats or the IP merged.
  t.segCost[1] =
      _KQCSearchDB_IPSegCostAt(s, s->stepIP, s->stepKey1, lastPointIndex, &x.segIndex[1]);
  t.nearCost[1] = s->ipIndex > 0 || s->keyDoubled[0] || s->currentIPMerged
                      ? nearCostAt(s, current, repeat, s->stepKey1, s->keyDoubled[1])
                      : 0;
  t.segCostNext[1] =
      _KQCSearchDB_IPSegCostAt(s, s->nextStepIP, s->stepKey1, lastPointIndex, &x.segIndexNext[1]);

  t.segCost[2] =
      _KQCSearchDB_IPSegCostAt(s, s->stepIP, s->stepKey2, lastPointIndex, &x.segIndex[2]);
  // Key 2 gets no near cost at the first IP, whatever the doubling or merging, unlike key 1 above.
  t.nearCost[2] =
      s->ipIndex >= 1 ? nearCostAt(s, current, repeat, s->stepKey2, s->keyDoubled[2]) : 0;
  t.segCostNext[2] =
      _KQCSearchDB_IPSegCostAt(s, s->nextStepIP, s->stepKey2, lastPointIndex, &x.segIndexNext[2]);

  s->stepKey3 = has3 ? s->letterKey[m + 3] : noKey;
  if (has3) {
    s->keyDoubled[3] = s->letterRepeat[m + 3] != 0;
    t.nearCost[3] = nearCostAt(s, current, repeat, s->stepKey3, s->keyDoubled[3]);
    t.segCost[3] =
        _KQCSearchDB_IPSegCostAt(s, s->stepIP, s->stepKey3, lastPointIndex, &x.segIndex[3]);
    t.segCostNext[3] =
        _KQCSearchDB_IPSegCostAt(s, s->nextStepIP, s->stepKey3, lastPointIndex, &x.segIndexNext[3]);
  } else {
    // The table is reused from step to step, so the entries of an absent fourth key must be
    // cleared or the last step's costs would be read as current.
    s->keyDoubled[3] = 0;
    t.nearCost[3] = t.segCost[3] = t.segCostNext[3] = 0;
    x.segIndex[3] = x.segIndexNext[3] = 0;
  }
  const u8 keys[4] = {s->stepKey0, s->stepKey1, s->stepKey2, s->stepKey3};

  if (s->ipIndex + 1 < s->pathIPCount) {
    const KQIPData *next = s->pathIPs[s->ipIndex + 1];
    s->nextIP = s->pathIPs[s->ipIndex + 1];
    kindFlags(next, &s->nextIsPathDiv, &s->nextIsRepeat, &s->nextIsSkippable);
    for (i32 j = 0; j < 4; ++j)
      t.nearCostNext[j] = nearCostAt(s, next, s->nextIsRepeat, keys[j], s->keyDoubled[j]);
    s->nextIsEnd = isEnd(next);
    // A merged pen-up counts as the end being reached one IP early, while a plain pen-up ahead
    // sets nextIsEnd alone.
    if (next->m_IPType == KQIPPenUpMerged) s->endReached = 1;
  } else {
    s->nextIP = nullptr;
    // No cost is possible without an IP, yet the kind flags below come out set, so the decision
    // tests must look at the costs as well as at the skippable flag.
    for (u16 &c : t.nearCostNext) c = 0;
    s->nextIsEnd = 0;
    kindFlags(nullptr, &s->nextIsPathDiv, &s->nextIsRepeat, &s->nextIsSkippable);
  }

  // Key 3 is not measured this far ahead; the table has three entries for the second IP ahead.
  for (i32 j = 0; j < 3; ++j) {
    t.segCostAfter[j] = _KQCSearchDB_IPSegCostAt(s, s->afterNextStepIP, keys[j], lastPointIndex,
                                                 &x.segIndexAfter[j]);
  }
  if (s->ipIndex + 2 < s->pathIPCount) {
    const KQIPData *after = s->pathIPs[s->ipIndex + 2];
    s->afterNextIP = s->pathIPs[s->ipIndex + 2];
    kindFlags(after, &s->afterNextIsPathDiv, &s->afterNextIsRepeat, &s->afterNextIsSkippable);
    for (i32 j = 0; j < 3; ++j)
      t.nearCostAfter[j] = nearCostAt(s, after, s->afterNextIsRepeat, keys[j], s->keyDoubled[j]);
    s->afterNextIsEnd = isEnd(after);
  } else {
    s->afterNextIP = nullptr;
    for (u16 &c : t.nearCostAfter) c = 0;
    s->afterNextIsEnd = 0;
    kindFlags(nullptr, &s->afterNextIsPathDiv, &s->afterNextIsRepeat, &s->afterNextIsSkippable);
  }
}
