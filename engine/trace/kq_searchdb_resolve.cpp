// Key-group resolution of the word match: two neighbouring groups booked as a swapped pair,
// a booked pair dissolved, a group removed, and the walk rolled back to its last valid group.
#include "trace/kq_searchdb.h"

namespace {

// Repairs a word match whose newest group does not fit: two neighbouring groups are swapped, a
// booked swap is dissolved and one of its groups removed, or a group is removed outright.
// _KQCSearchDB_ResolveGroup picks the repair and changes the letter arrays first;
// _KQCSearchDB_Rollback then rebuilds costs, previous placement and IP window from them. Removals
// and booked swaps share one budget, levelBucket[4]. The helpers pass positions through matchStep,
// removeAt and pairWith, so their order of calls matters. A nonzero result means the walk was set
// back and goes on from the new matchStep.
enum : i16 {
  kNotResolved = 0,
  kResolvedWithPrevious = 2,
  kResolvedWithNext = 3,
  kResolvedByRemoval = 4,
};

// The word fails (once, whichever test failed it first).
i16 giveUp(KQCSearchDB *s) {
  if (!s->matchAborted) _KQCSearchDB_AbandonWord(s);
  return kNotResolved;
}

// The range test lets callers ask about position a - 1 or a + 1 without checking first; a position
// outside the word arrays counts as no vowel.
bool vowel(KQCSearchDB *s, i16 position) {
  return position >= 0 && position < KQMaxWordGroups &&
         _KQCSearchDB_isVowelKey(s, s->letterKey[position]);
}

bool isPointIndex(const KQCSearchDB *s, i16 i) { return i >= 0 && i < s->pointCount; }

// The pair booked at position a is dissolved; a pair of two vowels gives its vowel count
// back. Answers false when there is no pair to dissolve (the word then fails).
bool dissolvePair(KQCSearchDB *s, i16 a, bool withNext, bool withPrevious) {
  if (a < 0 || a >= KQMaxWordGroups || s->pairRemovals < 1 || s->letterPairMark[a] == 0) {
    _KQCSearchDB_AbandonWord(s);
    return false;
  }
  --s->pairRemovals;
  // The vowel test below reads letterKey, not the mark, so clearing the mark first is harmless.
  // The keys stay in their swapped order; dissolving undoes the booking alone.
  s->letterPairMark[a] = 0;
  if (s->vowelPairRemovals > 0 && vowel(s, a) &&
      ((withNext && vowel(s, (i16)(a + 1))) || (withPrevious && vowel(s, (i16)(a - 1))))) {
    --s->vowelPairRemovals;
  }
  return true;
}

// Exchanges groups p - 1 and p. The repeat count travels with its key, so a doubled letter stays
// doubled after the swap; pair marks are not moved, because they belong to positions. A p with no
// left neighbour changes nothing.
void swapGroups(KQCSearchDB *s, i16 p) {
  if (p < 1 || p >= KQMaxWordGroups) return;
  const u8 key = s->letterKey[p - 1], repeat = s->letterRepeat[p - 1];
  s->letterKey[p - 1] = s->letterKey[p];
  s->letterRepeat[p - 1] = s->letterRepeat[p];
  s->letterKey[p] = key;
  s->letterRepeat[p] = repeat;
}

struct VowelPair {
  u8 withPrevious = 0;
  u8 withNext = 0;
};

// Where the key being placed (group m - 1) met the path between the two groups before the
// previous one: a near IP or a segment point inside their placements, with its cost.
i16 earlierPlacement(KQCSearchDB *s, const i16 *keyPathIndex, i16 lastPointIndex, i16 m, u16 *best,
                     u16 *nearHit) {
  const u8 k = s->letterKey[m - 1];
  // These bounds are the placements of groups m - 3 and m - 2. With lo = 10 and hi = 40, an IP
  // centred at 25 that has a cost for the key is accepted, while one centred at 45 is rejected.
  const i16 lo = keyPathIndex[m - 3], hi = keyPathIndex[m - 2];
  i16 i = s->groupIPIndex[m - 3], j = (i16)(i + 1);
  i16 foundAt = 0;
  while (foundAt == 0 && hi >= 0 && i < s->pathIPCount) {
    const KQIPData *ip = s->pathIPs[i];
    const i16 centre = ip->m_PathCentre;
    *nearHit = _KQCSearchDB_IPKeyCost(s, ip, k);
    if (*nearHit != 0) {
      if (centre < lo || centre > hi) {
        *nearHit = 0;
      } else {
        foundAt = centre;
        *best = *nearHit;
      }
    }
    // The segment of the following IP is tried after the near test fails, so a near hit at this IP
    // wins even if the segment would cost less. A segment hit leaves nearHit at 0, which the
    // caller uses to tell the two apart.
    if (foundAt == 0 && j < s->pathIPCount) {
      const KQIPData *next = s->pathIPs[j];
      const u16 segCost = _KQCSearchDB_IPSegCost(s, next, k, lastPointIndex);
      if (segCost != 0) {
        const i16 index = _KQCSearchDB_IPSegPoints(s, next, k, nullptr, nullptr, nullptr);
        if (index >= lo && index <= hi) {
          foundAt = index;
          *best = segCost;
        }
      }
    }
    ++i;
    ++j;
    // The break comes after the segment test, so the segment following the first IP beyond hi
    // still gets its chance before the walk stops.
    if (hi < centre) break;
  }
  return foundAt;
}

// Whether the key belongs with the next group rather than before the previous one: the
// cost of the current placement against the best earlier one (all as 16-bit values).
bool pairsBetterWithNext(KQCSearchDB *s, u16 best, bool nearOnly) {
  const KQStepTable &t = s->stepTable;
  const KQStepSegIndex &x = s->stepSegIndex;
  u16 mark = 0;
  bool strong = false, tight = false;
  if (s->featureKind == KQKindSharedResolution && t.nearCost[1] != 0) {
    if (t.nearCostNext[0] != 0 || t.segCostNext[0] != 0) {
      mark = t.nearCost[1];
      strong = true;
      tight = t.nearCostNext[0] != 0 && t.nearCostNext[2] == 0;
    }
  } else if (s->featureKind == KQKindSegmentResolution && t.segCost[1] != 0) {
    if ((t.segCost[0] != 0 && x.segIndex[1] >= x.segIndex[0]) || t.nearCost[0] != 0) {
      mark = t.segCost[1];
      strong = true;
    } else if (t.nearCostNext[0] != 0 || t.segCostNext[0] != 0) {
      mark = t.segCost[1];
    }
  }
  if (mark == 0) return false;
  // The tests run from loosest to strictest, and tight implies strong, so tight must come first.
  // With best = 100, a tight mark passes below 300 and a strong one below 100.
  if (!nearOnly && tight) return mark < (u16)(best * 3);
  if (!nearOnly && strong) return mark < best;
  bool better = (u16)(2 * mark) < best;
  // A weak mark must win by a margin. With best = 100 and nearOnly false, 60 passes since 180 <
  // 200, but 70 fails since 210 is not below 200. With nearOnly set, a weak mark needs three times
  // itself below best, and a strong one twice itself.
  if (mark < best) {
    if (nearOnly && !strong) {
      better = (u16)(3 * mark) < best;
    } else if (!nearOnly) {
      better = (u16)(3 * mark) < (u16)(2 * best);
    }
  } else if (nearOnly) {
    better = false;
  }
  return better;
}

// The vowel-pair rule at group m - 1: the pairing found by the vowel check is weighed, and
// the chosen swap booked. Answers false when a forward pair would overlap another pair.
bool applyVowelPair(KQCSearchDB *s, const i16 *keyPathIndex, i16 lastPointIndex, i16 m,
                    VowelPair *pair, bool nextPaired, u8 *retry, i16 *result) {
  s->removeAt = s->pairWith = (i16)(m - 1);
  i16 foundAt = 0;
  u16 nearHit = 0, best = 0;
  if (pair->withPrevious && m > 2 && s->groupIPIndex[m - 3] >= 0) {
    foundAt = earlierPlacement(s, keyPathIndex, lastPointIndex, m, &best, &nearHit);
  }
  // Without an earlier place for the key, a swap with the previous group has nothing to gain, so
  // that side is dropped and the forward side, if offered, stands alone.
  if (foundAt == 0) pair->withPrevious = 0;
  if (pair->withPrevious && pair->withNext) {
    i16 earlier = -1;
    // Looks for a group already placed at the very path index the key wants. If there is one, the
    // key must beat its match cost: best = 80 against a groupMatchCost of 120 keeps the backward
    // swap, 130 drops it.
    for (i16 g = 0; g < m - 1; ++g) {
      if (keyPathIndex[g] == foundAt) {
        earlier = g;
        break;
      }
    }
    if (earlier >= 0) pair->withPrevious = best < s->groupMatchCost[earlier];
    if (pair->withPrevious) {
      // nearOnly marks a near hit at a place that no group holds yet, which makes the comparison
      // with the forward swap stricter.
      const bool nearOnly = earlier < 0 && nearHit != 0;
      pair->withNext = pairsBetterWithNext(s, best, nearOnly);
      if (pair->withNext) pair->withPrevious = 0;
    }
  }
  if (pair->withPrevious) {
    *retry = 1;
    // The vowel count is taken before the caller swaps the keys; both positions of the pair are
    // tested, so the order does not change the answer. matchStep drops to m - 1 because the caller
    // swaps groups matchStep - 1 and matchStep, here m - 2 and m - 1.
    ++s->pairRemovals;
    if (vowel(s, (i16)(m - 1)) && vowel(s, (i16)(m - 2))) ++s->vowelPairRemovals;
    *result = kResolvedWithPrevious;
    s->letterPairMark[m - 1] = KQPairSwappedWithPrevious;
    s->matchStep = (i16)(m - 1);
  } else if (pair->withNext) {
    // A group may belong to one pair at a time. The check stands before the counters and marks are
    // touched, so a refusal leaves the bookings as they were.
    if (nextPaired) return false;
    *retry = 1;
    ++s->pairRemovals;
    if (vowel(s, (i16)(m - 1)) && vowel(s, m)) ++s->vowelPairRemovals;
    *result = kResolvedWithNext;
    s->letterPairMark[m] = KQPairSwappedWithNext;
  }
  // True does not mean that a swap was booked: if both sides were dropped, retry stays 0 and the
  // caller goes on to try a removal.
  return true;
}

}  // namespace

// Searches for a booked pair around matchStep, from the groups behind it forward, and the first
// hit wins. pairWith receives the marked position and removeAt its partner, which is what
// dissolvePair and _KQCSearchDB_RemoveGroup expect. For matchStep = 5 and a swapped-with-previous
// mark at 3, pairWith becomes 3 and removeAt 2.
u8 _KQCSearchDB_FindPair(KQCSearchDB *s, u8 *withNext, u8 *withPrevious, i16 groupLimit) {
  *withNext = 0;
  *withPrevious = 0;
  if (s->pairRemovals == 0) return 0;
  const i16 n = s->matchStep;
  const u8 *marks = s->letterPairMark;
  // Takes i32 and answers 0 outside the array, so the positions near the start and end of the word
  // can be probed directly.
  auto mark = [marks](i32 i) { return i >= 0 && i < KQMaxWordGroups ? marks[i] : (u8)0; };
  auto pair = [s](i32 a, i32 b, u8 *side) {
    s->pairWith = (i16)a;
    s->removeAt = (i16)b;
    *side = 1;
  };
  if (n - 3 >= 0 && mark(n - 3) == KQPairSwappedWithNext) {
    pair(n - 3, n - 2, withNext);
  } else if (n - 2 >= 0 && mark(n - 2) == KQPairSwappedWithNext) {
    pair(n - 2, n - 1, withNext);
  } else if (n != 3 && n - 3 >= 0 && mark(n - 2) == KQPairSwappedWithPrevious) {
    pair(n - 2, n - 3, withPrevious);
  } else if (n - 3 >= 0 && mark(n - 1) == KQPairSwappedWithPrevious) {
    pair(n - 1, n - 2, withPrevious);
  } else if (n - 1 >= 0 && mark(n - 1) == KQPairSwappedWithNext) {
    pair(n - 1, n, withNext);
  } else if (n < groupLimit && mark(n) == KQPairSwappedWithPrevious) {
    pair(n, n - 1, withPrevious);
  } else if (n + 1 < groupLimit && mark(n) == KQPairSwappedWithNext) {
    pair(n, n + 1, withNext);
  }
  return *withNext || *withPrevious;
}

// Cuts one group out of the word and returns its letter count, at least 1 on success, so the
// callers read anything below 1 as a refusal. Pair marks and IP indices are not shifted here;
// _KQCSearchDB_Rollback does that from removeAt, so a removal must be followed by it.
i16 _KQCSearchDB_RemoveGroup(KQCSearchDB *s, i16 position, i16 partner) {
  const i16 r = s->groupsRemoved;
  // Removals must go forward through the word, neither position nor partner falling behind the
  // last record, and at most four are recorded.
  const bool allowed =
      r < s->levelBucket[4] && r < 4 &&
      (r == 0 || (position >= s->removedGroupPos[r - 1] && partner >= s->removedGroupStep[r - 1]));
  if (!allowed) return giveUp(s);
  const i16 p = position > 0 ? position : (i16)0;
  if (p >= KQMaxWordGroups - 1) return giveUp(s);
  s->removedGroupPos[r] = (u8)position;
  s->removedGroupLetters[r] = (u8)(s->letterRepeat[position] + 1);
  // Adding r turns a position in the shortened word back into one that counts the groups removed
  // before it: partner 4 after one earlier removal is stored as 5.
  s->removedGroupStep[r] = (u8)(partner + r);
  s->pendingDoubleStep = partner;

  const i16 letters = (i16)(s->letterRepeat[p] + 1);
  ++s->groupsRemoved;
  s->lettersRemoved = (i16)(s->lettersRemoved + letters);
  // Must run before wordKeyCount drops. The entry just past the last group is copied down too, as
  // far as the array allows.
  for (i16 i = p; i < s->wordKeyCount && i + 1 < KQMaxWordGroups; ++i) {
    s->letterKey[i] = s->letterKey[i + 1];
    s->letterRepeat[i] = s->letterRepeat[i + 1];
  }
  --s->groupTarget;
  // The bound shrinks when one of the two positions lies before it; a removal wholly behind it
  // leaves it alone.
  if (s->removeAt < s->groupTargetBound || s->pairWith < s->groupTargetBound) --s->groupTargetBound;
  --s->wordKeyCount;
  if (s->removeAt < 2) {
    s->matchStep = 0;
    s->groupIndex = 0;
  } else {
    // The walk goes back to the group before the removed one, which is then placed again with its
    // new neighbour. For removeAt = 4, matchStep becomes 3 and groupIndex 2.
    s->matchStep = (i16)(s->removeAt - 1);
    s->groupIndex = (i16)(s->removeAt - 2);
  }
  s->allGroupsMet = 0;
  return letters;
}

void _KQCSearchDB_SetIPWindow(KQCSearchDB *s) {
  const i16 i = s->ipIndex;
  s->currentIP = i >= 0 && i < s->pathIPCount ? s->pathIPs[i] : nullptr;
  // No segment leads to the first IP, so stepIP is null there and the segment costs read through
  // it come out as 0.
  s->stepIP = i <= 0 ? nullptr : s->currentIP;
  if (i + 1 >= s->pathIPCount) {
    s->nextStepIP = nullptr;
    s->afterNextStepIP = nullptr;
    return;
  }
  s->nextStepIP = s->pathIPs[i + 1];
  s->afterNextStepIP = i + 2 < s->pathIPCount ? s->pathIPs[i + 2] : nullptr;
}

void _KQCSearchDB_Rollback(KQCSearchDB *s, i16 removed, i16 *keyPathIndex, f32 *wordCost,
                           u16 *ipCostCounter) {
  // Both path indices of the last kept group must point into the path, since the previous
  // placement is rebuilt from them below. If no group qualifies, matchStep reaches 0 and the word
  // starts over.
  while (s->matchStep > 0 && !(isPointIndex(s, keyPathIndex[s->matchStep - 1]) &&
                               isPointIndex(s, s->groupPathIndex[s->matchStep - 1]))) {
    --s->matchStep;
  }
  if (removed > 0) {
    // Brings these two arrays in line with the letter arrays, which _KQCSearchDB_RemoveGroup has
    // already shifted. wordKeyCount is already the smaller count, so i + 1 still reaches the old
    // last group. After a swap removed is 0 and the new mark stays in place.
    for (i16 i = s->removeAt; i >= 0 && i < s->wordKeyCount && i + 1 < KQMaxWordGroups; ++i) {
      s->letterPairMark[i] = s->letterPairMark[i + 1];
      s->groupIPIndex[i] = s->groupIPIndex[i + 1];
    }
  }
  _KQCSearchDB_SetLetterMarks(s, s->letterRepeat, s->wordKeyCount);
  _KQCSearchDB_SeekLetterMark(s, s->matchStep);

  const i16 n = s->matchStep;
  KQStepPlacement &prev = s->prevStep;
  if (n < 1) {
    // The key count is one past the last key and stands for no key, as in _KQCSearchDB_SetupStep.
    s->previousKey = _KQCSearchDB_KeyCount(s);
  } else {
    s->previousKey = s->letterKey[n - 1];
    prev.index = keyPathIndex[n - 1];
    prev.last = s->groupPathIndex[n - 1];
    prev.pos = _KQCSearchDB_GetPointPos(s, prev.index);
    prev.firstPos = _KQCSearchDB_GetPointPos(s, prev.last);
    prev.altIndex = 0;
    prev.altLast = 0;
    prev.altPos = prev.firstPos;
    prev.altFirstPos = prev.firstPos;
  }

  *wordCost = 0.0f;
  *ipCostCounter = 0;
  // Both totals are built again from the kept groups instead of subtracting the dropped ones. The
  // cost is converted after each addition, so adding everything first and converting once could
  // give another value.
  for (i16 j = 0; j < n; ++j) {
    *wordCost = (f32)_KQ_TruncToS16((f64)(*wordCost + s->groupCost[j]));
    *ipCostCounter = (u16)(*ipCostCounter + s->groupSkippedHard[j]);
  }
  // Clears what the dropped groups left behind; -1 marks a group as not placed at an IP, which
  // both the search below and applyVowelPair test for.
  for (i16 i = n; i < s->wordKeyCount; ++i) {
    s->groupCost[i] = 0.0f;
    s->groupSkippedHard[i] = 0;
    s->groupSkipped[i] = 0;
    s->groupIPIndex[i] = -1;
  }

  i16 ip = 0;
  if (n > 0) {
    ip = 1;
    // Resumes at the IP after the last one held by a kept group. With n = 3 and groupIPIndex {0,
    // 2, -1}, group 2 is passed over, group 1 gives 2 and the walk resumes at IP 3. Group 0 is not
    // consulted, as the start value 1 covers it.
    for (i16 j = (i16)(n - 1); j >= 1; --j) {
      if (s->groupIPIndex[j] >= 0) {
        ip = (i16)(s->groupIPIndex[j] + 1);
        break;
      }
    }
    if (ip > s->pathIPCount - 1) ip = (i16)(s->pathIPCount - 1);
  }
  s->ipIndex = ip;
  _KQCSearchDB_SetIPWindow(s);
  s->stepTakesIP = 0;
}

// Expects to run after _KQCSearchDB_SetupStep, when matchStep is one past the group being placed.
// Zero can come with the word abandoned or with it left as it was, so a caller cannot take zero
// alone as failure of the word.
i16 _KQCSearchDB_ResolveGroup(KQCSearchDB *s, i16 *keyPathIndex, i16 lastPointIndex, f32 *wordCost,
                              u16 *ipCostCounter) {
  const KQStepTable &t = s->stepTable;
  const i16 m = s->matchStep;
  u8 withNext = 0, withPrevious = 0, canRemove = 0, retry = 0, found = 0;
  i16 removed = 0, result = kNotResolved;
  bool rolled = false;

  // One more repair must fit the budget: with levelBucket[4] = 2 and one group removed, 1 >= 2 is
  // false and a second repair may start.
  if (s->groupsRemoved + s->pairRemovals >= s->levelBucket[4]) return giveUp(s);
  s->removeAt = (i16)(m - 1);
  s->pairWith = -1;

  bool nextPaired = false;
  if (s->segmentMode < 1) {
    s->featureKind = KQKindRemoval;
  } else {
    found = _KQCSearchDB_FindPair(s, &withNext, &withPrevious, s->groupTarget);
    if (found) {
      s->featureKind = KQKindPairResolution;
    } else if (s->featureKind == KQKindPairResolution) {
      return kNotResolved;
    }
    const u8 *marks = s->letterPairMark;
    // Notes whether a pair already reaches into the next groups, so that applyVowelPair can refuse
    // a forward swap that would overlap it.
    nextPaired = (m + 1 < s->groupTarget && marks[m + 1] == KQPairSwappedWithPrevious) ||
                 (m < s->groupTarget && marks[m] != 0);
    if (!found &&
        (s->featureKind == KQKindSharedResolution || s->featureKind == KQKindSegmentResolution)) {
      // An end IP close ahead that the next keys need: the group goes instead.
      const i16 gl = s->groupsLeft;
      const bool atEnd =
          s->currentIsEnd && ((gl == 2 && t.nearCost[1] != 0) || (gl == 3 && t.nearCost[2] != 0));
      const bool beforeEnd = s->nextIsEnd && gl == 3 && t.nearCost[1] != 0 &&
                             t.segCostNext[1] == 0 && t.segCostNext[0] == 0 &&
                             t.nearCostNext[2] != 0;
      if (gl > 1 && (atEnd || beforeEnd)) s->featureKind = KQKindRemoval;
    }
    if (found) {
      canRemove = s->removeAt >= 1;
      // The pair is given up before one of its groups is removed. pairRemovals falls by one and
      // groupsRemoved later rises by one, so the shared budget sees no net change.
      if (canRemove && s->pairWith >= 0 && !dissolvePair(s, s->pairWith, withNext, withPrevious)) {
        return kNotResolved;
      }
    }
  }

  if (s->featureKind == KQKindRemoval) {
    s->pairWith = s->removeAt = (i16)(s->matchStep - 1);
    canRemove = s->removeAt > 0;
  }

  if (s->segmentMode > 0 && s->featureKind != KQKindPairResolution && removed == 0 &&
      s->matchStep > 1) {
    const i16 n = s->matchStep;
    VowelPair pair;
    if (!found && s->groupsRemoved + s->pairRemovals < s->levelBucket[4] &&
        _KQCSearchDB_VowelPairCheck(s, (i16)(n - 1), s->wordKeyCount, &pair.withPrevious,
                                    &pair.withNext, &canRemove)) {
      if (!applyVowelPair(s, keyPathIndex, lastPointIndex, n, &pair, nextPaired, &retry, &result)) {
        return kNotResolved;
      }
    } else if (canRemove) {
      s->pairWith = s->removeAt = (i16)(s->matchStep - 1);
      canRemove = s->removeAt >= 1;
      if (!canRemove) return kNotResolved;
      s->featureKind = KQKindRemoval;
    }
    if (retry) {
      // The swap must precede the step back, because it works on matchStep as applyVowelPair left
      // it. For m = 6, a backward swap exchanges groups 4 and 5 and resumes at 3; a forward one
      // exchanges 5 and 6 and resumes at 4, in both cases one group before the pair.
      swapGroups(s, s->matchStep);
      s->featureKind = KQKindAfterSwap;
      s->allGroupsMet = 0;
      if (s->matchStep < 3) {
        s->groupIndex = s->matchStep = 0;
      } else {
        s->matchStep = (i16)(s->matchStep - 2);
        s->groupIndex = (i16)(s->matchStep - 1);
      }
      rolled = true;
    } else {
      if (found && !dissolvePair(s, s->pairWith, withNext, withPrevious)) return kNotResolved;
      canRemove = canRemove && s->removeAt > 0;
      if (canRemove) {
        removed = _KQCSearchDB_RemoveGroup(s, s->removeAt, s->pairWith);
        if (removed < 1) {
          canRemove = 0;
        } else {
          s->featureKind = KQKindRemoval;
          result = kResolvedByRemoval;
        }
      }
      if (!canRemove) return giveUp(s);
    }
  }

  // Covers the removals the block above did not handle, such as a group of a dissolved pair. The
  // removed == 0 test keeps one call from taking out two groups.
  if ((s->featureKind == KQKindRemoval || s->featureKind == KQKindPairResolution) && canRemove &&
      removed == 0) {
    removed = _KQCSearchDB_RemoveGroup(s, s->removeAt, s->pairWith);
    if (removed < 1) return kNotResolved;
    result = kResolvedByRemoval;
  }

  if (s->levelBucket[4] < s->groupsRemoved + s->pairRemovals) return giveUp(s);
  // Nothing was changed in the letter arrays on this way out, so the rollback is left out too.
  if (result == kNotResolved || (removed == 0 && !rolled)) return kNotResolved;
  _KQCSearchDB_Rollback(s, removed, keyPathIndex, wordCost, ipCostCounter);
  s->pendingKind = 0;  // the placement holds no kind over
  return result;
}

// Gives a signed letter count for a group in a swapped pair: minus the letters of the group before
// it for the second half, plus its own letters for the first half, and 0 outside a pair. If the
// group before is doubled (repeat 1), the second half gets -2. The backward test comes first and
// wins if both match.
i16 _KQCSearchDB_PairOffset(const KQCSearchDB *searchDB, i16 position, i16 count) {
  const i16 p = position;
  if (searchDB->pairRemovals == 0 || p < 0 || p >= KQMaxWordGroups) return 0;
  const u8 *marks = searchDB->letterPairMark;
  if (p > 0 && (marks[p - 1] == KQPairSwappedWithNext || marks[p] == KQPairSwappedWithPrevious)) {
    return (i16) - (searchDB->letterRepeat[p - 1] + 1);
  }
  if (p < count - 1 && p + 1 < KQMaxWordGroups &&
      (marks[p] == KQPairSwappedWithNext || marks[p + 1] == KQPairSwappedWithPrevious)) {
    return (i16)(searchDB->letterRepeat[p] + 1);
  }
  return 0;
}
