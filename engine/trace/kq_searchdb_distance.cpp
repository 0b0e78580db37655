// The distance of a word the walk matched: the key passes between its groups, their bend
// factors, and the combination of key distances, match costs, repairs and the end IP's box.
#include "trace/kq_wordkeys.h"

namespace {

const f32 kPassFactorCap = 5.0f;
const f32 kMissingPassFactor = 1.75f;
const f32 kHardPathFactor = 1.75f;
const f32 kHardPathSpread = 2.25f;
const f32 kCostShareCap = 1.5f;
const f32 kRemovalCostScale = 6.25f;
const f32 kMeanFloor = 7.5f;
const f32 kDistanceOffset = 40.0f;
const f32 kExtraIPCost = 0.4f;
const f32 kSmallBoxCost = 0.4f;
const f32 kSmallBoxRatio = 1.75f;
const f32 kStraightDetour = 1.03f;
const f32 kBendCap = 7.0f;
const i32 kRemovalCountUnit = 5;

f32 atLeast(f32 value, f32 floor) { return value > floor ? value : floor; }

bool isPointIndex(const KQCSearchDB *s, i16 i) { return i >= 0 && i < s->pointCount; }

// The second pass: every key pass between consecutive groups, which writes the groups'
// pass factors; a pass out of limits fails the word.
void testKeyPasses(KQCSearchDB *s, const KQWordKeys *w) {
  // Runs before the statistics because it fills groupPassFactor. The shared matchStep is the loop
  // counter, so it changes here, and it still advances once after a failed pass.
  s->keyPassCheckNext = 0;
  s->keyPassCheck = 0;
  const u8 noKey = _KQCSearchDB_KeyCount(s);
  for (s->matchStep = 1; s->matchStep < s->groupTarget && s->matchAlive; ++s->matchStep) {
    const i16 m = s->matchStep;
    const bool last = m + 1 >= s->groupTarget;
    // The last pair has no following key: the key count stands for "no key" and the neighbour
    // index is 0.
    const u8 third = last ? noKey : s->letterKey[m + 1];
    _KQCSearchDB_PairContext(s, m, s->groupTarget, &s->nextPairMarked, &s->currentPairMarked);
    const i16 at = s->groupIPIndex[m];
    s->stepIP = at >= 0 && at < s->pathIPCount ? s->pathIPs[at] : nullptr;

    KQKeyPassTest test{};
    test.placedOnSegment = s->groupOnSegment[m];
    test.pairMarked = s->nextPairMarked || s->currentPairMarked;
    test.pointA = test.fallbackA = s->groupPoint[m - 1];
    test.pointB = test.fallbackB = s->groupPoint[m];
    test.orderA = test.indexA = w->keyPathIndex[m - 1];
    test.orderB = test.indexB = w->keyPathIndex[m];
    // The factor is written straight into the group's slot. Slot 0 is not written by this loop,
    // since a pass needs a group before it.
    test.costOut = &s->groupPassFactor[m];
    test.neighbour[0] = last ? (i16)0 : w->keyPathIndex[m + 1];
    test.useRatio =
        s->groupKind[m - 1] != KQKindDoubleGesture && s->groupKind[m] != KQKindDoubleGesture;
    s->matchAlive = _KQCSearchDB_TestKeyPass(s, s->letterKey[m - 1], s->letterKey[m], third, &test);
  }
}

// The mean pass factor F and the pass spread G over the groups met with a cost.
void passStatistics(KQCSearchDB *s, const KQWordKeys *w) {
  f32 sum = 0.0f;
  i32 n = 0;
  const i16 target = s->groupTarget;
  for (i16 m = 1; m < target && s->matchAlive; ++m) {
    // Groups without a match cost or a positive factor stay out of the mean; groupSums later lends
    // them the mean if they have a match cost.
    if (s->groupMatchCost[m] == 0 || !(s->groupPassFactor[m] > 0.0f)) continue;
    if (s->groupOnSegment[m] && m < target - 1) {
      // The bend is measured to the next group with a match cost, or else to the one after it, if
      // there is one. With 5 groups and m = 2, t is 3 or 4; with m = 3 and no cost at group 4, no
      // bend is applied.
      const i16 t = s->groupMatchCost[m + 1] != 0 ? (i16)(m + 1)
                    : m < target - 2              ? (i16)(m + 2)
                                                  : (i16)-1;
      if (t >= 0)
        s->groupPassFactor[m] =
            _KQCSearchDB_BendFactor(s, w->keyPathIndex, m, t, s->groupPassFactor[m]);
    }
    // The cap comes after the bend, which can multiply the excess over 1 by up to 7. It is stored
    // back so that groupSums uses the capped value.
    if (s->groupPassFactor[m] > kPassFactorCap) s->groupPassFactor[m] = kPassFactorCap;
    sum += s->groupPassFactor[m];
    ++n;
  }
  s->passFactorCount = (u8)n;
  // Without usable factors the path's hard IPs decide: two or more give raised defaults, fewer
  // give neutral ones.
  if (n == 0 || sum < 1.0f) {
    const bool hard = s->hardIPCount >= 2;
    s->meanPassFactor = hard ? kHardPathFactor : 1.0f;
    s->passSpread = hard ? kHardPathSpread : 1.0f;
    return;
  }
  s->meanPassFactor = sum / (f32)n;
  const i32 h = s->wordKeyCount - 1;
  // Passes without a factor count as 1.75 in the spread but not in the mean. With 5 keys, h is 4;
  // two factors summing to 3.0 give a mean of 1.5 and a spread of (3.0 + 2 * 1.75) / 4 = 1.625.
  s->passSpread = n < h ? (sum + (f32)(h - n) * kMissingPassFactor) / (f32)h : s->meanPassFactor;
}

// The sums over the groups: skip cost U, key distances D, weights V, match costs M and the
// cost-weighted costs Q.
void groupSums(KQCSearchDB *s) {
  // Needs passStatistics to have run, as its mean stands in for groups without a factor of their
  // own.
  const f32 f = s->meanPassFactor;
  s->skipCost = s->tailCost;
  s->distanceSum = 0;
  s->weightSum = 0.0f;
  s->matchCostSum = 0.0f;
  s->costWeightedSum = 0.0f;
  for (i16 g = 0; g < s->groupTarget && s->matchAlive; ++g) {
    if (s->groupSkipped[g]) s->skipCost += s->groupCost[g];
    s->distanceSum += s->groupDistance[g];
    s->weightSum += s->groupWeight[g];
    if (s->groupMatchCost[g] == 0) continue;
    const f32 h =
        (f32)s->groupMatchCost[g] * (s->groupPassFactor[g] > 0.0f ? s->groupPassFactor[g] : f);
    s->matchCostSum += h;
    if (s->groupCost[g] > 0.0f) {
      // A group's cost counts up to 1.5. A match cost of 100 with factor 1.2 gives h = 120, and a
      // group cost of 2 then adds 1.5 * 120 = 180.
      s->costWeightedSum += (s->groupCost[g] < kCostShareCap ? s->groupCost[g] : kCostShareCap) * h;
    }
  }
}

// The word cost scaled by how the box of the word's keys compares with the end IP's box.
void compareSizes(KQCSearchDB *s) {
  const i16 *box = s->wordKeyBox;
  // The box limits are inclusive, hence the + 1. A box of one unit each way returns below without
  // touching the cost.
  s->wordKeyBoxWidth = (i16)(box[1] - box[0] + 1);
  s->wordKeyBoxHeight = (i16)(box[3] - box[2] + 1);
  const i32 x = s->wordKeyBoxWidth, y = s->wordKeyBoxHeight;
  if (x <= 1 && y <= 1) return;
  const i32 keyHeight = s->searchContext->metrics.keyHeight;
  i32 rise = box[2] - s->lastIPCentreY;
  if (rise < 0) rise = -rise;
  f32 ratio;
  // Only widths are compared when the keys lie in one row and the end IP's box is flat and close
  // to it; otherwise the areas are compared.
  if (y != 1 || keyHeight < s->lastIPBoxHeight || keyHeight / 3 < s->lastIPRowDistance ||
      keyHeight / 3 < rise) {
    ratio = (f32)x * (f32)y / s->lastIPBoxArea;
  } else {
    ratio = (f32)x / (f32)(s->lastIPBoxWidth > 1 ? s->lastIPBoxWidth : 1);
  }
  // A word box smaller than the end IP's box changes nothing, so this function never lowers a
  // positive cost.
  if (ratio < 1.0f) return;
  // A zero cost cannot be scaled, so it gets a cost of its own once the ratio passes 1.75: a ratio
  // of 2 gives 0.8.
  if (s->wordCost != 0.0f) {
    s->wordCost *= ratio;
  } else if (ratio > kSmallBoxRatio) {
    s->wordCost = ratio * kSmallBoxCost;
  }
}

}  // namespace

// Raises f when the path from group m - 1 to t runs nearly straight although the key centres bend
// at m. Both bends are measured as length over chord, where 1 is straight.
f32 _KQCSearchDB_BendFactor(KQCSearchDB *s, const i16 *keyPathIndex, i16 m, i16 t, f32 f) {
  const i16 a = keyPathIndex[m - 1];
  const i16 b = keyPathIndex[t];
  // Without a usable stretch of path the full bend is assumed: f = 1.5 becomes 4.5, and f of 1 or
  // less becomes 7.
  if (!isPointIndex(s, a) || !isPointIndex(s, b) || b < a)
    return f > 1.0f ? (f - 1.0f) * kBendCap + 1.0f : kBendCap;
  const u32 length = _KQCSearchDB_PathLength(s, a, b);
  const u32 chord =
      _KQPoint_distance2048Of(_KQCSearchDB_GetPointPos(s, a), _KQCSearchDB_GetPointPos(s, b));
  if (chord == 0) return f;
  const f32 e = (f32)length / (f32)chord;
  if (!(e <= kStraightDetour)) return f;
  const KQCKeyboard *keyboard = s->searchContext->pKeyboard;
  KQPoint p0, p1, p2;
  _KQCKeyboard_GetKeyCentre(keyboard, s->letterKey[m - 1], &p0);
  _KQCKeyboard_GetKeyCentre(keyboard, s->letterKey[m], &p1);
  _KQCKeyboard_GetKeyCentre(keyboard, s->letterKey[t], &p2);
  const u32 d01 = _KQPoint_distance2048Of(p0, p1);
  const u32 d12 = _KQPoint_distance2048Of(p1, p2);
  const u32 d02 = _KQPoint_distance2048Of(p0, p2);
  if (d02 == 0) return f;
  const f32 g = (f32)(d01 + d12) / (f32)d02;
  if (!(g > e)) return f;
  // The excess detours are compared. With g = 1.10 and e = 1.02, r is 0.10 / 0.02 = 5, and f = 1.2
  // becomes 2.0. An e of exactly 1 would divide by zero, so the plain quotient is used there.
  f32 r = g > 1.0f && e > 1.0f ? (g - 1.0f) / (e - 1.0f) : g / e;
  if (r > kBendCap) r = kBendCap;
  return f > 1.0f ? (f - 1.0f) * r + 1.0f : f;
}

// Answers 1 with matchDistance written, or -1 after the word was abandoned, in which case
// matchDistance is left as it was. The order matters: passes give factors, factors give the mean,
// and the sums use both.
i32 _KQCSearchDB_FinishWord(KQCSearchDB *s, KQWordKeys *w) {
  testKeyPasses(s, w);
  if (!s->matchAlive) {
    _KQCSearchDB_AbandonWord(s);
    return -1;
  }
  passStatistics(s, w);
  groupSums(s);
  s->wordCost += s->resolutionPenalty;

  // Removed letters, extra hard IPs taken and swaps count as distance and as cost.
  const i32 half = s->searchContext->metrics.halfKeyWidth;
  const i32 hits = s->doubleLetterHits;
  // Each double-letter hit is taken out of both the extra IPs and the removed letters, then
  // charged once as a letter. A counter of 3 with 2 letters removed and 1 hit gives e = 2 and l =
  // 1, plus the hit.
  i32 e = s->ipCostCounter - hits;
  if (e < 0) e = 0;
  i32 l = s->lettersRemoved - hits;
  if (l < 0) l = 0;
  const i32 p = s->pairRemovals - s->vowelPairRemovals;
  // Whole-number arithmetic: a half key width of 10 gives 380 for an extra IP, 440 for a letter
  // and 213 for a swap.
  const i32 extraIP = half * 76 / 2, letter = half * 44, swap = half * 64 / 3;
  s->removalDistance = e * extraIP + l * letter + p * swap + hits * letter;
  s->costWeightedSum +=
      (f32)(e * extraIP) * kRemovalCostScale + (f32)(l * letter) * kRemovalCostScale +
      (f32)(hits * letter) * kRemovalCostScale + (f32)(p * swap) * kRemovalCostScale;
  s->removalCount = (f32)((e + l + hits + p) * kRemovalCountUnit);

  w->capitalised = 0;
  // Starts at 0 because the gesture code returns early on many paths without writing, and adds to
  // the value on others.
  f32 capitals = 0.0f;
  _KQCSearchDB_ApplyShiftGestures(s, w, &capitals);
  s->wordCost += capitals;

  if (w->keyCount <= 4) {
    // Short words are measured more strictly.
    const i32 v = s->vowelPairRemovals;
    // Vowel pair swaps were left out of p above, so they are charged only here, in words of up to
    // four keys.
    if (v != 0) {
      s->removalDistance += v * (half * 32 / 3);
      s->costWeightedSum += (f32)(v * (half * 64 / 3)) * kRemovalCostScale;
      s->removalCount += (f32)(v * kRemovalCountUnit);
    }
    // Four keys raise the removal sums by half, fewer keys by three quarters: a removal distance
    // of 400 becomes 600 or 700. The skip cost enters the word cost only in this branch.
    const f32 k = w->keyCount > 3 ? 0.5f : 0.75f;
    s->wordCost += s->skipCost * 0.5f;
    s->wordCost += s->resolutionPenalty * 0.5f;
    s->removalDistance += (i32)((f32)s->removalDistance * k);
    s->costWeightedSum += s->costWeightedSum * k;
    s->removalCount += s->removalCount * k;
  }
  // Must stay ahead of the means below, which divide by the key count.
  if (s->wordKeyCount < 1) {
    _KQCSearchDB_AbandonWord(s);
    return -1;
  }

  const f32 meanKeyDistance = atLeast((f32)s->distanceSum / (f32)s->wordKeyCount, kMeanFloor);
  const f32 meanDistance = atLeast(
      (f32)(s->distanceSum + s->removalDistance) / (f32)(s->wordKeyCount + s->groupsRemoved),
      kMeanFloor);
  // No weight gives the floor, never a division by zero.
  s->meanMatchCost =
      s->weightSum != 0.0f ? atLeast(s->matchCostSum / s->weightSum, kMeanFloor) : kMeanFloor;

  // Four keys without marks allow 4 * 5 / 4 + 1 = 6 IPs, so a path with 8 adds 2 * 0.4 = 0.8.
  const i32 expectedIPs = (i32)w->keyCount * 5 / 4 + s->letterMarkCount * 3 + 1;
  if (expectedIPs < s->pathIPCount)
    s->wordCost += (f32)(s->pathIPCount - expectedIPs) * kExtraIPCost;
  // Called after the last addition to wordCost, so the size ratio scales the whole cost.
  compareSizes(s);

  const f32 spread = s->weightSum + s->removalCount;
  f32 quality = s->meanMatchCost;
  if (s->costWeightedSum != 0.0f) {
    quality = spread != 0.0f ? (s->matchCostSum + s->costWeightedSum) / spread : kMeanFloor;
  }
  s->matchQuality = atLeast(quality, kMeanFloor);

  const f32 o = s->passSpread * s->matchQuality;
  f32 core = (meanDistance + kDistanceOffset) * o * (s->wordCost + 1.0f);
  if (s->lastStepPathIndex > 0 && s->lastStepPathIndex < s->lastHardIPCentre) {
    // The word ended well before the path's last hard IP.
    const f32 r = (f32)s->lastHardIPCentre / (f32)s->lastStepPathIndex;
    // The ratio is cubed: ending at index 80 with the last hard IP at 100 multiplies the distance
    // by about 1.95.
    core *= r * r * r;
  }
  const f32 lengthFactor =
      s->meanMatchCost * (s->meanPassFactor * (meanKeyDistance + kDistanceOffset)) * 0.03f * 0.01f;
  // The word cost factor is already in core, so it acts squared: a cost of 0.5 multiplies the
  // distance by 2.25.
  w->matchDistance = core * lengthFactor * (s->wordCost + 1.0f);
  return 1;
}
