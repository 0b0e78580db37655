// The matcher's match level: its three level steps and what derives from them (step
// curves, buckets, letter allowances, segment mode, IP cost limit, the IP table's factors).
#include "trace/kq_searchdb.h"

namespace {

const i32 kLevelSteps = 3;
const i32 kFullLevel = 1000;
const u16 kLevelPoints[7] = {0, 100, 200, 400, 750, 900, 1000};
const f32 kLevelLimits[7] = {2e8f, 1.5e8f, 1e8f, 9e7f, 8e7f, 6.5e7f, 5e7f};
const f32 kCostLimitScale = 0.03f;
const f32 kMinCurveScale = 7.0f;
const f32 kMaxCurveScale = 15.0f;

// The weight of the short curve's entry i in the growth of its steps.
f32 shortCurveWeight(i32 i) {
  switch (i) {
    case 3:
      return 2.0f;
    case 2:
      return 3.0f;
    case 1:
      return 6.0f;
    default:
      return 1.0f;
  }
}

// The product is cut down to a whole number: 500 gives 1.5 and so bucket 1, and 750 gives bucket
// 2. Bucket 3 is reached only from 1000.
i16 bucketOf(i32 level) {
  if (level <= 0) return 0;
  if (level > 999) return 3;
  return (i16)(i32)((f32)level / 1000.0f * 3.0f);
}

// The limit falls as the level rises, in straight lines between the table's points. Level 500 lies
// between 400 and 750, so k ends at 4 and the result is 9e7 - 1e7 * 100 / 350, about 8.71e7. Both
// tables must keep the same length and the points must ascend.
f32 costLimitOf(i32 q) {
  if (q <= 0) return kLevelLimits[0];
  if (q > 999) return kLevelLimits[6];
  i32 k = 0;
  while (k < 6 && q > (i32)kLevelPoints[k]) ++k;
  if (k < 1) k = 1;
  const f32 span = (f32)((i32)kLevelPoints[k] - (i32)kLevelPoints[k - 1]);
  return kLevelLimits[k - 1] +
         (kLevelLimits[k] - kLevelLimits[k - 1]) * (f32)(q - (i32)kLevelPoints[k - 1]) / span;
}

}  // namespace

void _KQCSearchDB_BuildStepCurve(KQCSearchDB *searchDB, u8 slot, u8 longCurve, f32 scale) {
  (void)slot;  // the long flag alone says which curve is written
  // A scale that is no number (from a degenerate path) is taken as the smallest one.
  if (scale > kMaxCurveScale) scale = kMaxCurveScale;
  // The comparison is negated because a value that is no number fails every comparison; written as
  // scale < kMinCurveScale it would slip through.
  if (!(scale >= kMinCurveScale)) scale = kMinCurveScale;
  if (!longCurve) {
    const f32 step = scale * 0.6666667f / 7.0f;
    const f32 inc = scale / 36.0f;
    f32 *curve = searchDB->shortCurve;
    curve[KQShortCurveSize - 1] = 1.0f;
    // With d at 0, the entry before the last is exactly 2. From there down the increments
    // themselves grow, by inc times the entry's weight.
    f32 e = 2.0f, d = 0.0f, sum = 0.0f;
    for (i32 i = KQShortCurveSize - 2; i >= 0; --i) {
      e = e + d;
      curve[i] = e;
      sum = sum + inc * shortCurveWeight(i);
      d = step + sum;
    }
    return;
  }
  const f32 step = scale * 0.6666667f / 14.0f;
  const f32 inc = scale / 45.0f;
  f32 *curve = searchDB->longCurve;
  // Filled from the end, so entry 0 is the largest. With scale 11, step is about 0.524 and inc
  // about 0.244, and the last entries read backwards are 1, 1.524, 2.292 and 3.305.
  f32 e = 1.0f, d = step, sum = inc;
  for (i32 i = KQLongCurveSize - 1; i >= 0; --i) {
    curve[i] = e;
    e = e + d;
    d = step + sum;
    sum = sum + inc;
  }
}

// The middle step lies halfway to 1000 up to level 600 and moves towards 1000 as the level nears
// 800. Level 500 gives 500, 750, 1000 and level 700 gives 700, 925, 1000. With a count of 2 the
// middle step is the active one; from level 1000 the count is 1 and the level itself is active.
void _KQCSearchDB_SetMatchLevel(KQCSearchDB *searchDB, i32 level) {
  const i32 half = (kFullLevel - level) / 2;
  searchDB->matchLevelCount = 2;
  searchDB->ipThresholdsSent = 0;
  searchDB->matchLevel = level;
  searchDB->matchLevels[0] = level;
  searchDB->matchLevels[2] = kFullLevel;
  if (level <= 600) {
    searchDB->matchLevels[1] = level + half;
  } else if (level <= 800) {
    searchDB->matchLevels[1] = level + half + (i32)((f32)half * (f32)(level - 600) / 200.0f);
  } else {
    searchDB->matchLevels[1] = kFullLevel;
    if (level >= kFullLevel) searchDB->matchLevelCount = 1;
  }
  searchDB->activeLevel = searchDB->matchLevels[searchDB->matchLevelCount - 1];
  _KQCSearchDB_ApplyMatchLevel(searchDB);
}

// Everything here is computed afresh from the stored levels and curveScale, not from earlier
// results, so repeated calls give the same values. The levels and curveScale must therefore be set
// beforehand.
void _KQCSearchDB_ApplyMatchLevel(KQCSearchDB *searchDB) {
  i16 count = searchDB->matchLevelCount;
  if (count < 1) count = 1;
  if (count > kLevelSteps) count = kLevelSteps;
  searchDB->activeLevel = searchDB->matchLevels[count - 1];

  _KQCSearchDB_BuildStepCurve(searchDB, 0, 0, searchDB->curveScale);
  _KQCSearchDB_BuildStepCurve(searchDB, 1, 1, searchDB->curveScale);

  // Only the first three buckets are filled here; the two after them belong to the word being
  // matched and are set when it starts.
  for (i32 i = 0; i < kLevelSteps; ++i) searchDB->levelBucket[i] = bucketOf(searchDB->matchLevels[i]);

  // The fixed values at both ends equal the formulas at g = 0 and g = 1, so there is no jump.
  // Active level 750 gives 5.25, 3.5625 and 3.5.
  const i32 a = searchDB->activeLevel;
  f32 g;
  if (a <= 0) {
    searchDB->letterAllowanceBase = 1.5f;
    searchDB->letterAllowanceMid = 2.25f;
    searchDB->letterAllowanceBack = 2.0f;
    g = 0.0f;
  } else if (a > 999) {
    searchDB->letterAllowanceBase = 6.5f;
    searchDB->letterAllowanceMid = 4.0f;
    searchDB->letterAllowanceBack = 4.0f;
    g = 1.0f;
  } else {
    g = (f32)a / 1000.0f;
    searchDB->letterAllowanceBase = 1.5f + 5.0f * g;
    searchDB->letterAllowanceMid = 2.25f + 1.75f * g;
    searchDB->letterAllowanceBack = 2.0f + 2.0f * g;
  }

  if (searchDB->longCurveForWord) {
    searchDB->segmentMode = a <= 499 ? 0 : a > 1999 ? 2 : 1;
  } else {
    searchDB->segmentMode = a <= 299 ? 0 : a > 949 ? 2 : 1;
  }

  // The cost limit comes from the first level step, while the allowances and factors follow the
  // active one. Modes 0 and 1 scale it down: at level 500, about 8.71e7 becomes about 2.61e6.
  searchDB->ipCostLimit = costLimitOf(searchDB->matchLevels[0]);
  if (searchDB->ipCostLimitMode == 0 || searchDB->ipCostLimitMode == 1) {
    searchDB->ipCostLimit = searchDB->ipCostLimit * kCostLimitScale;
  }

  searchDB->ipNearFactor = 0.67f + (0.9f - 0.67f) * g;
  searchDB->ipFarFactor = 0.65f + (1.0f - 0.65f) * g;

  const TraceContext *context = searchDB->searchContext;
  // Without a context or table the flag stays 0, which tells the tuning to apply the level again.
  if (context != nullptr && context->pIPTableObj != nullptr) {
    KQCIPTable_SetThresholds(context->pIPTableObj, searchDB->ipNearFactor, searchDB->ipFarFactor);
    searchDB->ipThresholdsSent = 1;
  } else {
    searchDB->ipThresholdsSent = 0;
  }
}
