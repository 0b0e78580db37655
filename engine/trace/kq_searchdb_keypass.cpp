// The key pass of the word match: whether the path may go straight from one key to the
// next between two placements, the turn against the keys' direction and the detour factor.
#include "trace/kq_searchdb.h"

namespace {

const f32 kMaxFactor = 3.75f;
const f32 kMaxTurnExtra = 2.25f;
const f32 kMaxExitDeviation = 1.67f;
const f32 kNearDetourCap = 1.2f;
const f32 kCurvedPairLimit = 1.05f;
const i32 kCurvedPairSlack = 25;

i32 absolute(i32 v) { return v < 0 ? -v : v; }

// The direction error between the vector from a to b and the keys' direction.
i32 turnError(const KQPoint &a, const KQPoint &b, const KQVector &keys) {
  const KQVector path = _KQVector_MakeFromPoints(&a, &b);
  return _KQPoint_distanceS16(&path, &keys);
}

// Point i lies on the u-i-o stretch of the keyboard's top row, with the path two points
// before and after it at least 2 units higher (a stroke that rose to it and left upward).
bool onUioStretch(KQCSearchDB *s, const KQPoint &p, i16 i) {
  // The cheap bounds are tested first, so the two points around i are fetched only for a point
  // already on the stretch.
  if (p.y > s->uioRowY || p.x < s->uioMinX || p.x > s->uioMaxX) return false;
  const KQPoint before = _KQCSearchDB_GetPointPos(s, (i16)(i - 2));
  const KQPoint after = _KQCSearchDB_GetPointPos(s, (i16)(i + 2));
  return before.y <= p.y - 2 && after.y <= p.y - 2;
}

}  // namespace

// The answer says only whether the direction error is within its limit; the cost and the factor
// are written in either case. Both start at 1, so a caller can read them after an early return.
u8 _KQCSearchDB_KeyPassCost(KQCSearchDB *s, u8 keyA, u8 keyB, u8 keyC, const KQKeyPass *pass) {
  *pass->costOut = 1.0f;
  *pass->factorOut = 1.0f;
  f32 w = 0.125f;
  bool near = false;
  const TraceContext *context = s->searchContext;
  const KQKeyMetrics &metrics = context->metrics;

  KQVector keys;
  _KQCKeyboard_GetKeyPair(context->pKeyboard, keyA, keyB, &keys);
  i32 d = turnError(pass->pointA, pass->pointB, keys);
  if (!pass->pairMarked && s->keyPassCheck) {
    const i16 neighbours[3] = {pass->neighbourA, pass->neighbourB, pass->neighbourC};
    // An index of 0 means no neighbour. The smallest error over the pairs tried counts: each
    // neighbour to pointB, then the first neighbour to each of the other two. This forgives a
    // placement that lies a little off the point where the path really turns.
    for (i16 n : neighbours) {
      if (n == 0) continue;
      const i32 e = turnError(_KQCSearchDB_GetPointPos(s, n), pass->pointB, keys);
      if (e < d) d = e;
    }
    if (pass->neighbourA != 0) {
      const KQPoint from = _KQCSearchDB_GetPointPos(s, pass->neighbourA);
      for (i32 j = 1; j < 3; ++j) {
        const i16 n = neighbours[j];
        if (n == 0) continue;
        const i32 e = turnError(from, _KQCSearchDB_GetPointPos(s, n), keys);
        if (e < d) d = e;
      }
    }
  }

  const i32 pairDistance = keys.length;
  f32 limit, divisor;
  // Close keys leave little room for a clean direction, so they get the widest limit, and distant
  // keys the narrowest. With keyHeight 36 and keyWidth 20 the bounds are 40 and 120; a distance of
  // 80 gives w = 0.5625, limit 112.5 and divisor about 21.9. Just above the lower bound the limit
  // is about 165, a step down from 180.
  if (pairDistance <= metrics.keyHeight + 4) {
    near = true;
    limit = 180.0f;
    divisor = 27.0f;
  } else if (pairDistance >= 6 * metrics.keyWidth) {
    limit = 60.0f;
    divisor = 18.0f;
    w = 1.0f;
  } else {
    // Between the two bounds the span below is positive.
    w = 0.125f + 0.875f * (f32)(pairDistance - metrics.keyHeight - 4) /
                     (f32)(6 * metrics.keyWidth - metrics.keyHeight - 4);
    limit = 180.0f - 120.0f * w;
    divisor = 27.0f - 9.0f * w;
  }
  // Limit and divisor shrink together, so the cost reached at the limit stays the same: 180 / 27
  // and 117 / 17.55 both give about 2.67 below.
  if ((pass->pairMarked && !_KQCSearchDB_isVowelKey(s, keyB)) ||
      (!_KQCSearchDB_isVowelKey(s, keyA) && !_KQCSearchDB_isVowelKey(s, keyC))) {
    limit *= 0.65f;
    divisor *= 0.65f;
  }
  // The verdict is kept before the cost is worked out; nothing after this line changes it. An
  // error of 0 gives cost 1.
  const bool within = (f32)d <= limit;
  *pass->costOut = ((f32)d / divisor + 4.0f) / 4.0f;

  u16 path, chord;
  i16 exitX = 0;
  i16 reentryIndex = 0;
  // A result of 0 means that the path did not leave between the two indices. Otherwise path and
  // chord are measured from the re-entry, at y 0, to pointB, so the stretch outside does not count
  // as a detour.
  const i16 reentryX = _KQCSearchDB_FindExit(s, pass->indexA, pass->indexB, &exitX, &reentryIndex);
  if (reentryX != 0) {
    path = _KQCSearchDB_PathLengthFine(s, reentryIndex, pass->indexB);
    const KQPoint reentry{reentryX, 0};
    chord = _KQPoint_distance8(&pass->pointB, &reentry);
    // Leaving and coming back far from the two points raises the cost once the summed horizontal
    // gaps pass two key widths. With keyWidth 20, a sum of 60 multiplies it by 1.5, and 80 would
    // give 2 but is held at 1.67.
    const i32 deviation = absolute(pass->pointA.x - exitX) + absolute(pass->pointB.x - reentryX);
    if (deviation > 2 * metrics.keyWidth) {
      f32 ratio = (f32)deviation / (f32)(2 * metrics.keyWidth);
      if (ratio > kMaxExitDeviation) ratio = kMaxExitDeviation;
      *pass->costOut *= ratio;
    }
  } else {
    path = _KQCSearchDB_PathLengthFine(s, pass->indexA, pass->indexB);
    chord = _KQPoint_distance8(&pass->pointA, &pass->pointB);
    const i16 c = s->pathCentreOfLastIP;
    // A path centre strictly between the two placements makes the step free. The zero survives the
    // multiplications further down, whatever the factor is.
    if (c != 0 && c > pass->indexA && c < pass->indexB) {
      *pass->costOut = 0.0f;
      // Setting pendingDoubleStep to -1 lets one pending double count as a hit only once, even if
      // this pair is tested again.
      if (s->pendingDoubleStep > 0 && s->matchStep == s->pendingDoubleStep + 1) {
        ++s->doubleLetterHits;
        s->pendingDoubleStep = -1;
      }
    }
  }

  if (!pass->useRatio || path <= chord) return within;
  // chord is at least 1: equal points are 1 eighth apart.
  f32 f = (f32)path / (f32)chord;
  // Between close keys a small wobble is a large share of the chord, so a ratio from 1.2 up to 2.5
  // counts as 1.2. From 2.5 on, 1 is taken off: 3.0 becomes 2.0.
  if (near && f > kNearDetourCap) f = f < 2.5f ? kNearDetourCap : f - 1.0f;
  if (s->uioRowY > 0 &&
      (onUioStretch(s, pass->pointA, pass->indexA) || onUioStretch(s, pass->pointB, pass->indexB))) {
    // At most half of the detour remains on this stretch: with w = 0.3 a ratio of 2.0 becomes 1.3.
    f = (w < 0.5f ? w : 0.5f) * (f - 1.0f) + 1.0f;
  }
  // The factor grows faster than the ratio, with w bounding the growth. For distant keys a ratio
  // of 2.0 gives g = 1.25 and a factor of 2.5; for close keys g stops at 1.125.
  f32 g = (f - 1.0f) * 0.25f + 1.0f;
  if (g > w + 1.0f) g = w + 1.0f;
  *pass->factorOut = f * g;
  const KQIPData *stepIP = s->stepIP;
  // With two keys and two hard IPs there is little else to tell words apart, so a bent path
  // between keys that are not close costs more. A curvature of 1.1 multiplies the cost by 1.32.
  if (!near && stepIP != nullptr && s->walkForward && s->hardIPCount == 2 && s->groupsLeft == 1 &&
      s->wordKeyCount == 2) {
    if ((i32)path - (i32)chord >= kCurvedPairSlack || stepIP->m_Curvature >= kCurvedPairLimit) {
      *pass->costOut *= stepIP->m_Curvature * 1.2f;
    }
  }
  // The factor is capped before it enters the cost, so the cost and factorOut agree. The earlier
  // return leaves the cost without any detour share.
  if (*pass->factorOut > kMaxFactor) *pass->factorOut = kMaxFactor;
  *pass->costOut = *pass->factorOut * *pass->costOut;
  return within;
}

// The order tests come first and can refuse the pass without any geometry; only then are points
// chosen and priced. turnExtraCost is cleared on entry, so an early answer leaves no extra from an
// earlier test.
u8 _KQCSearchDB_TestKeyPass(KQCSearchDB *s, u8 keyA, u8 keyB, u8 keyC, const KQKeyPassTest *test) {
  *test->costOut = 1.0f;
  s->turnExtraCost = 0.0f;
  const u8 noKey = _KQCSearchDB_KeyCount(s);
  if (keyA == noKey || keyB == noKey) return 1;

  const bool samePairs = test->orderA == test->orderB && test->indexA == test->indexB;
  // A step back in both order and index fails, and so does a step back in one while the other
  // stands still. Order 5 to 3 with index 10 to 12 goes on to the next tests; with index 10 to 10
  // it is refused.
  if (test->orderB < test->orderA && test->indexB < test->indexA) return 0;
  if (test->orderA == test->orderB || test->indexA == test->indexB) {
    if (test->orderB < test->orderA || test->indexB < test->indexA) return 0;
    if (test->placedOnSegment && samePairs) return 0;
  }
  const bool samePoints = _KQPoint_Equal(&test->pointA, &test->pointB);
  if ((!s->secondPassOn && !test->pairMarked) || (samePoints && samePairs)) return 1;

  KQPoint a = test->pointA;
  KQPoint b = test->pointB;
  // Equal points have no direction to compare with the keys, so other points stand in: those at
  // the two order positions when the indices agree, else the fallbacks.
  if (samePoints) {
    if (test->indexA == test->indexB) {
      a = _KQCSearchDB_GetPointPos(s, test->orderA);
      b = _KQCSearchDB_GetPointPos(s, test->orderB);
    } else {
      a = test->fallbackA;
      b = test->fallbackB;
    }
  }

  f32 factor = 1.0f;
  KQKeyPass pass{};
  pass.pairMarked = test->pairMarked;
  pass.unused = test->second;
  pass.pointA = a;
  pass.pointB = b;
  pass.indexA = test->indexA;
  pass.indexB = test->indexB;
  pass.costOut = test->costOut;
  pass.factorOut = &factor;
  pass.neighbourA = test->neighbour[0];
  pass.neighbourB = test->neighbour[1];
  pass.neighbourC = test->neighbour[2];
  pass.useRatio = test->useRatio;
  if (!_KQCSearchDB_KeyPassCost(s, keyA, keyB, keyC, &pass)) return 0;
  if (test->useRatio && factor > 2.0f) {
    // A factor of 2.0 or less adds nothing; 2.2 adds 0.66 and 3.0 adds 0.775. The word match
    // passes the result to the step's cost, apart from costOut.
    f32 extra = factor > 2.5f ? (factor - 2.5f) * 0.35f + 0.6f : factor * 0.3f;
    if (extra > kMaxTurnExtra) extra = kMaxTurnExtra;
    s->turnExtraCost = extra;
  }
  return 1;
}
