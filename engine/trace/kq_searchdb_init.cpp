// The matcher object's initialisation after carving, its one-time tuning (decay tables,
// curves, level, row centres) and the preparation before each use.
#include <string.h>

#include "trace/kq_searchdb.h"

namespace {

// The switches that the word match reads; all others stay 0.
const u8 kSwitchesOn[] = {0, 5, 14, 15, 16, 17, 19, 21, 22, 27};

const i32 kInitialMatchLevel = 333;
const f32 kInitialNearFactor = 0.65f;
const f32 kInitialFarFactor = 0.8f;
const f32 kInitialCostLimit = 16250.0f;
const i32 kTunedMatchLevel = 500;
const u16 kCurveScaleMilli = 11000;
const i16 kTunedLevelIndex = 2;

// Fills a decay table from its last entry down: v starts at 1 - d; each entry takes v, then
// v falls by s, s grows by d and d by a.
void fillDecay(f32 *table, i32 entries, f32 d, f32 s, f32 a) {
  f32 v = 1.0f - d;
  for (i32 i = entries - 1; i >= 0; --i) {
    table[i] = v;
    v = v - s;
    s = s + d;
    d = d + a;
  }
}

}  // namespace

void _KQCSearchDB_Init(KQCSearchDB *searchDB) {
  // Carved memory holds whatever the pool held before: all but the back pointer is cleared.
  TraceContext *context = searchDB->searchContext;
  memset(searchDB, 0, sizeof(*searchDB));
  searchDB->searchContext = context;
  for (u8 i : kSwitchesOn) searchDB->featureSwitch[i] = 1;
  searchDB->matchLevel = kInitialMatchLevel;
  searchDB->ipNearFactor = kInitialNearFactor;
  searchDB->ipFarFactor = kInitialFarFactor;
  searchDB->ipCostLimit = kInitialCostLimit;
  searchDB->wordCostLimit = kInitialCostLimit;
  searchDB->tuningPending = 1;
  searchDB->tuned = 0;
  _KQCSearchDB_ClearIPLists(searchDB);
}

u8 _KQCSearchDB_PrepareTrace(KQCSearchDB *searchDB) {
  searchDB->longCurveForWord = 0;
  if (searchDB->tuningPending) {
    searchDB->tuningPending = 0;
    if (!searchDB->tuned) {
      _KQCSearchDB_BuildTuning(searchDB);
      return 1;
    }
  }
  // The keyboard set-up that runs before every preparation puts the IP table back on its
  // initial threshold factors; the tuned level applies again, so that a run scores the same
  // however many preparations came before it.
  if (searchDB->tuned) _KQCSearchDB_ApplyMatchLevel(searchDB);
  return 1;
}

void _KQCSearchDB_BuildTuning(KQCSearchDB *searchDB) {
  searchDB->matchLevel = kTunedMatchLevel;
  searchDB->ipCostLimitMode = 0;
  searchDB->curveScaleMilli = kCurveScaleMilli;
  searchDB->curveScale = (f32)searchDB->curveScaleMilli / 1000.0f;

  fillDecay(searchDB->decayA, KQShortCurveSize, 0.02f, 0.03f, 0.0025f);
  fillDecay(searchDB->decayB, KQShortCurveSize, 0.015f, 0.02f, 0.002f);
  fillDecay(searchDB->decayC, KQShortCurveSize, 0.025f, 0.04f, 0.002f);
  fillDecay(searchDB->decayD, KQLongCurveSize, 0.00125f, 0.015f, 0.00125f);
  fillDecay(searchDB->decayE, KQLongCurveSize, 0.0005f, 0.01f, 0.00075f);
  fillDecay(searchDB->decayF, KQLongCurveSize, 0.00135f, 0.02f, 0.00135f);
  searchDB->decayMidA = (searchDB->decayA[KQShortCurveSize - 1] + 1.0f) / 2.0f;
  searchDB->decayMidB = (searchDB->decayB[KQShortCurveSize - 1] + 1.0f) / 2.0f;
  searchDB->decayMidC = (searchDB->decayC[KQShortCurveSize - 1] + 1.0f) / 2.0f;

  _KQCSearchDB_BuildStepCurve(searchDB, 0, 0, searchDB->curveScale);
  _KQCSearchDB_BuildStepCurve(searchDB, 1, 1, searchDB->curveScale);
  _KQCSearchDB_SetMatchLevel(searchDB, searchDB->matchLevel);

  const KQCKeyboard *keyboard = searchDB->searchContext->pKeyboard;
  const u8 rows = _KQCKeyboard_GetRowCount(keyboard);
  for (u8 k = 0; k < rows && k < sizeof(searchDB->rowCentreY) / sizeof(searchDB->rowCentreY[0]); ++k) {
    const i32 top = _KQCKeyboard_GetRowY(keyboard, k);
    const i32 next = _KQCKeyboard_GetRowY(keyboard, (u8)(k + 1));
    searchDB->rowCentreY[k] = (i16)((top + next) / 2);
  }

  searchDB->activeLevelIndex = kTunedLevelIndex;
  if (!searchDB->ipThresholdsSent) _KQCSearchDB_ApplyMatchLevel(searchDB);
  searchDB->tuned = 1;
}
