// The trace word matcher object: its switches, IP lists, the view of the path's points,
// exit records, match level, curves, per-word tables and match state, and its set-up calls.
#ifndef KV4_KQ_SEARCHDB_H
#define KV4_KQ_SEARCHDB_H

#include "trace/kq_iptable.h"

struct KQPathPoint;

enum {
  KQFeatureSwitches = 28,
  KQMaxExitIPs = 9,
  KQMaxWordGroups = 64,
  KQShortCurveSize = 8,
  KQLongCurveSize = 15,
};

// One placement of a key group on the path: the current step's, the previous step's and
// the deferred one.
struct KQStepPlacement {
  KQPoint pos;
  i16 index;
  i16 first;
  i16 last;
  KQPoint firstPos;
  KQPoint altPos;
  i16 altIndex;  // 0 none
  i16 altFirst;
  i16 altLast;
  KQPoint altFirstPos;
  i16 kind;
  u32 cost;
  u32 cost2;
  f32 weight;
  u8 onSegment;
};

struct KQCSearchDB {
  u8 featureSwitch[KQFeatureSwitches];
  u8 firstIPFlag;
  i16 uioRowY;
  i16 uioMinX;
  i16 uioMaxX;
  u8 tuned;
  KQIPData *pathIPs[KQMaxIPs];
  KQIPData *doubleLetterIPs[KQMaxDoubles];
  KQIPData *exitIPs[KQMaxExitIPs];
  i16 ipTableCount;
  i16 pathIPCount;
  i16 doubleLetterIPCount;
  i16 exitIPCount;
  i16 activeLevelIndex;
  i16 lastIPBoxWidth;
  i16 lastIPBoxHeight;
  i16 lastIPCentreY;
  i16 lastIPRowDistance;
  KQPathPoint *points;  // the path's point records, handed over for the run
  i16 pointCount;
  i16 exitPathIndex[KQMaxExits];
  i16 exitPointX[KQMaxExits];
  i16 reentryPointX[KQMaxExits];
  i16 reentryPathIndex[KQMaxExits];
  i16 exitRecordCount;
  u8 capsGestureOn;
  u8 straightExit;
  i16 matchLevelCount;
  i32 matchLevels[3];
  u8 ipThresholdsSent;
  i16 rowCentreY[6];
  u8 walkForward;
  u8 keyPassCheckNext;
  u8 keyPassCheck;
  f32 ipCostLimit;
  f32 wordCostLimit;
  f32 wordCostLimitMilli;
  f32 speedScale;
  f32 ipCountScale;
  i32 matchLevel;
  f32 ipNearFactor;
  f32 ipFarFactor;
  const void *currentWordRecord;
  i32 ipCostLimitMode;
  u8 tuningPending;
  i32 activeLevel;
  f32 shortCurve[KQShortCurveSize];
  f32 decayA[KQShortCurveSize];
  f32 decayB[KQShortCurveSize];
  f32 decayC[KQShortCurveSize];
  f32 longCurve[KQLongCurveSize];
  f32 decayD[KQLongCurveSize];
  f32 decayE[KQLongCurveSize];
  f32 decayF[KQLongCurveSize];
  f32 decayMidA;
  f32 decayMidB;
  f32 decayMidC;
  f32 curveScale;
  u16 curveScaleMilli;
  i16 hardIPCount;
  u8 longCurveForWord;
  u8 letterKey[KQMaxWordGroups];
  u8 letterRepeat[KQMaxWordGroups];
  u8 letterPairMark[KQMaxWordGroups];
  u8 removedGroupPos[4];
  u8 removedGroupLetters[4];
  u8 removedGroupStep[4];
  i32 groupDistance[KQMaxWordGroups];
  u32 groupMatchCost[KQMaxWordGroups];
  f32 groupWeight[KQMaxWordGroups];
  f32 groupCost[KQMaxWordGroups];
  i16 groupSkippedHard[KQMaxWordGroups];
  u8 groupSkipped[KQMaxWordGroups];
  i16 groupIPIndex[KQMaxWordGroups];
  f32 groupPassFactor[KQMaxWordGroups];
  i16 groupKind[KQMaxWordGroups];
  KQPoint groupPoint[KQMaxWordGroups];
  u8 groupOnSegment[KQMaxWordGroups];
  i16 ipWindow[7];
  KQIPData *firstIP;
  KQIPData *lastIP;
  i16 featureKind;
  i16 pendingKind;
  // TODO(kv4): the word match's unnamed working values (wordMatch..., stepCopies,
  // letterMarkWork, wordMatchResults) are named when it is built.
  u8 multiplesMarked;  // the IP table has marked the repeated-key runs of this run
  i16 segmentMode;
  KQIPData *currentIP;
  KQIPData *stepIP;
  KQIPData *nextIP;
  KQIPData *nextStepIP;
  KQIPData *afterNextIP;
  KQIPData *afterNextStepIP;
  u8 wordMatchByte;
  u32 wordMatchValues[9];
  f32 wordCost;
  f32 turnExtraCost;
  i16 ipCostCounter;
  i16 ipIndex;
  i16 matchStep;
  i16 groupIndex;
  i16 maxMatchStep;
  i16 stepCopies[2];
  i16 wordKeyCount;
  i16 groupsLeft;
  i16 ipsLeft;
  i16 pendingDoubleStep;
  i16 pairRemovals;
  i16 vowelPairRemovals;
  i16 groupsRemoved;
  i16 lettersRemoved;
  i16 doubleLetterHits;
  i16 absorbedIPCount;
  i16 absorbedIPTotal;
  i16 levelBucket[5];
  i16 wordKeyBox[4];
  i16 wordKeyBoxWidth;
  i16 wordKeyBoxHeight;
  f32 lastIPBoxArea;
  f32 letterAllowance;
  f32 letterAllowanceBase;
  f32 letterAllowanceMid;
  f32 letterAllowanceBack;
  i16 letterMarkCount;
  i16 letterMarkWork;
  i16 markCursor;
  u8 featureWeightsOn;
  i16 letterMarks[16];
  u8 stepKey0;
  u8 stepKey1;
  u8 stepKey2;
  u8 stepKey3;
  u8 previousKey;
  f32 weightKind7;
  f32 weightKind6;
  f32 weightKind6TwoIPs;
  f32 weightKind6ThreeIPs;
  f32 weightKind6Multi;
  f32 allowancePerMark;
  KQStepPlacement step;
  KQStepPlacement prevStep;
  KQStepPlacement deferredStep;
  i16 pathCentreOfLastIP;
  i16 lastHardIPCentre;
  i16 groupPathIndex[KQMaxWordGroups];
  i16 stepRanges[4];  // TODO(kv4): the placements' range positions and indexes, when named
  f32 stepPassFactor;
  f32 altPassFactor;
  u16 stepTable[22];
  i16 stepKeyRowDist7;
  u16 stepKeyDist;
  u16 stepKeyRowDist;
  i16 stepSegIndex[11];
  u8 matchAlive;
  u8 currentIPHard;
  u8 keyDoubled[4];
  u8 lastKeyNearLastIP;
  u8 blendSegDist;
  u8 ipKindFlags[13];
  u8 stepTakesIP;
  u8 stepTakesGroup;
  u8 allGroupsMet;
  u8 matchAborted;
  u8 secondPassOn;
  u8 nextPairMarked;
  u8 currentPairMarked;
  i16 currentIPMerged;
  u32 wordMatchResults[4];
  TraceContext *searchContext;
};
static_assert(sizeof(void *) != 4 || sizeof(KQCSearchDB) == 4476,
              "on a 32-bit target the matcher object has its stated size");

void _KQCSearchDB_Init(KQCSearchDB *searchDB);
u8 _KQCSearchDB_PrepareTrace(KQCSearchDB *searchDB);

// The exit IP (kind 9) or re-entry IP (kind 10) of the matcher's exit list for a key field.
KQIPData *_KQCSearchDB_FindExitIP(KQCSearchDB *searchDB, i16 key, i32 kind);

// The matcher's view of the path's points.
KQPoint _KQCSearchDB_GetPointPos(KQCSearchDB *searchDB, i16 i);
i32 _KQCSearchDB_GetPointBend(KQCSearchDB *searchDB, i16 i);
u16 _KQCSearchDB_PathLengthCoarse(KQCSearchDB *searchDB, i16 a, i16 b);

#endif
