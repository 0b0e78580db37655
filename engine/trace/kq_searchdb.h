// The trace word matcher object: its switches, IP lists, the view of the path's points,
// exit records, match level, curves, per-word tables and match state, and its set-up calls.
#ifndef KV4_KQ_SEARCHDB_H
#define KV4_KQ_SEARCHDB_H

#include "trace/kq_iptable.h"

struct KQPathPoint;
struct KQWordKeys;

enum {
  KQFeatureSwitches = 28,
  KQMaxExitIPs = 9,
  KQMaxWordGroups = 64,
  KQShortCurveSize = 8,
  KQLongCurveSize = 15,
};

// The feature kind of a step of the word match: how the group being placed meets the path.
enum KQFeatureKind : i16 {
  KQKindSkip = 0,                // the current IP is skipped
  KQKindAtIP = 1,                // the group at the current IP
  KQKindBeforeIP = 2,            // on the path before the current IP
  KQKindBeforeNextIP = 3,        // on the path before the next IP
  KQKindShared = 5,              // the group and the next one at one IP
  KQKindDoubledAtIP = 6,         // a doubled key at the IP
  KQKindDoubledBeforeIP = 7,     // a doubled key on the path before it
  KQKindDoubleGesture = 8,       // a doubled key over a run of IPs or a double-letter gesture
  KQKindSharedResolution = 10,   // resolution: the next key shares the current IP
  KQKindSegmentResolution = 11,  // resolution: the next key lies on the segment into it
  KQKindRemoval = 12,            // resolution: the group is removed
  KQKindAfterSwap = 13,          // the step after a swap of two groups
  KQKindPairResolution = 14,     // resolution of a booked pair
};

// Pair marks of the key groups: a group swapped with the one before or after it.
enum : u8 {
  KQPairSwappedWithPrevious = 2,
  KQPairSwappedWithNext = 3,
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

// The step view's costs (0 = not reachable) of the keys of the group being placed and of
// the next three groups at the current IP, the next IP and the one after (keys 0..2 there).
struct KQStepTable {
  u16 nearCost[4];
  u16 segCost[4];
  u16 nearCostNext[4];
  u16 segCostNext[4];
  u16 nearCostAfter[3];
  u16 segCostAfter[3];
};
static_assert(sizeof(KQStepTable) == 44, "the step table is 22 costs");

// Path index of the segment point closest to each key on the three segments of the view.
struct KQStepSegIndex {
  i16 segIndex[4];
  i16 segIndexNext[4];
  i16 segIndexAfter[3];
};
static_assert(sizeof(KQStepSegIndex) == 22, "the step segment indexes are 11 values");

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
  KQWordKeys *currentWordRecord;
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
  // The bounds of the IPs and groups the word match may still use.
  i16 ipTarget;          // pathIPCount at the start of a word
  i16 groupTarget;       // key groups still to be met (the key count less removals)
  i16 groupTargetBound;  // groupTarget + 1 at the start, lowered with removals
  i16 ipWindowSpare;     // room of the stated layout
  i16 pairWith;          // partner position of a pair being resolved (-1 none)
  i16 removeAt;          // group position to remove, or the group of a pair being resolved
  i16 lastPointIndex;    // pointCount - 1
  KQIPData *firstIP;
  KQIPData *lastIP;
  i16 featureKind;
  i16 pendingKind;
  u8 multiplesMarked;  // the IP table has marked the repeated-key runs of this run
  i16 segmentMode;
  KQIPData *currentIP;
  KQIPData *stepIP;
  KQIPData *nextIP;
  KQIPData *nextStepIP;
  KQIPData *afterNextIP;
  KQIPData *afterNextStepIP;
  u8 passFactorCount;  // groups whose pass factor entered the mean of the last word
  // The sums of the last word's distance, kept for inspection: key distances D and removal
  // distance R (integers), weights V, match costs M, cost-weighted costs Q, removal count
  // Z, skip cost U, resolution penalty P and the cost of the IPs after the last group.
  i32 distanceSum;
  i32 removalDistance;
  f32 weightSum;
  f32 matchCostSum;
  f32 costWeightedSum;
  f32 removalCount;
  f32 skipCost;
  f32 resolutionPenalty;
  f32 tailCost;
  f32 wordCost;
  f32 turnExtraCost;
  i16 ipCostCounter;
  i16 ipIndex;
  i16 matchStep;
  i16 groupIndex;
  i16 maxMatchStep;
  i16 stepGroupAhead[2];  // positions m + 1 and m + 2 of the step being set up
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
  i16 lastStepPathIndex;  // path index of the last step that met a group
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
  i16 stepRangeSpare[4];  // the placements keep their ranges with them; room of the stated layout
  f32 stepPassFactor;
  f32 altPassFactor;
  KQStepTable stepTable;
  i16 stepKeyRowDist7;
  u16 stepKeyDist;
  u16 stepKeyRowDist;
  KQStepSegIndex stepSegIndex;
  u8 matchAlive;
  u8 currentIPHard;
  u8 keyDoubled[4];
  u8 lastKeyNearLastIP;
  u8 blendSegDist;
  u8 currentIsEnd;  // the IP is of kind 2 or 6
  u8 nextIsEnd;
  u8 afterNextIsEnd;
  u8 endReached;
  u8 currentIsPathDiv;
  u8 nextIsPathDiv;
  u8 afterNextIsPathDiv;
  u8 currentIsRepeat;
  u8 nextIsRepeat;
  u8 afterNextIsRepeat;
  u8 currentIsSkippable;  // PathDiv or Repeat
  u8 nextIsSkippable;
  u8 afterNextIsSkippable;
  u8 stepTakesIP;
  u8 stepTakesGroup;
  u8 allGroupsMet;
  u8 matchAborted;
  u8 secondPassOn;
  u8 nextPairMarked;
  u8 currentPairMarked;
  i16 currentIPMerged;
  // Results of the last word's distance: mean pass factor F, pass spread G, mean match
  // cost B and quality H.
  f32 meanPassFactor;
  f32 passSpread;
  f32 meanMatchCost;
  f32 matchQuality;
  TraceContext *searchContext;
};
static_assert(sizeof(void *) != 4 || sizeof(KQCSearchDB) == 4476,
              "on a 32-bit target the matcher object has its stated size");

// The keyboard's key count, which also stands for "no key"; read straight from the context
// the keyboard object answers for, since the word match asks for it at every IP read.
inline u8 _KQCSearchDB_KeyCount(const KQCSearchDB *searchDB) {
  return (u8)searchDB->searchContext->wKeyCount;
}

// Life cycle, the one-time tuning and the match level.
void _KQCSearchDB_Init(KQCSearchDB *searchDB);
u8 _KQCSearchDB_PrepareTrace(KQCSearchDB *searchDB);
void _KQCSearchDB_BuildTuning(KQCSearchDB *searchDB);
void _KQCSearchDB_BuildStepCurve(KQCSearchDB *searchDB, u8 slot, u8 longCurve, f32 scale);
void _KQCSearchDB_SetMatchLevel(KQCSearchDB *searchDB, i32 level);
void _KQCSearchDB_ApplyMatchLevel(KQCSearchDB *searchDB);

// The IP lists: emptied for a run; the exit IP (kind 9) with the IP index given, or the
// re-entry IP (kind 10) that follows the exit with that IP index.
void _KQCSearchDB_ClearIPLists(KQCSearchDB *searchDB);
KQIPData *_KQCSearchDB_FindExitIP(KQCSearchDB *searchDB, i16 key, i32 kind);

// The matcher's view of the path's points and exit records.
KQPathPoint *_KQCSearchDB_GetZ1FixedData(KQCSearchDB *searchDB, i16 i);
i16 _KQCSearchDB_GetPointCount(const KQCSearchDB *searchDB);
KQPoint _KQCSearchDB_GetPointPos(KQCSearchDB *searchDB, i16 i);
i32 _KQCSearchDB_GetPointBend(KQCSearchDB *searchDB, i16 i);
u32 _KQCSearchDB_PathLength(KQCSearchDB *searchDB, i16 a, i16 b);
u16 _KQCSearchDB_PathLengthCoarse(KQCSearchDB *searchDB, i16 a, i16 b);  // whole units
u16 _KQCSearchDB_PathLengthFine(KQCSearchDB *searchDB, i16 a, i16 b);    // eighths
// The first exit record whose exit lies in [from, to]: its re-entry x (0 when none), the
// exit x and the re-entry path index (left as it was when none).
i16 _KQCSearchDB_FindExit(KQCSearchDB *searchDB, i16 from, i16 to, i16 *exitX, i16 *reentryIndex);
u8 _KQCSearchDB_LearnSelection(KQCSearchDB *searchDB, LX5AWHandle *handle, u8 position, u8 flags);

// Readers of an IP's per-key arrays; a NULL IP or a key out of range gives the neutral value.
u16 _KQCSearchDB_IPKeyCost(KQCSearchDB *searchDB, const KQIPData *ip, u8 key);
u16 _KQCSearchDB_IPKeyDistAdj(KQCSearchDB *searchDB, const KQIPData *ip, u8 key);
u16 _KQCSearchDB_IPSegDist(KQCSearchDB *searchDB, const KQIPData *ip, u8 key);
u16 _KQCSearchDB_IPSegCost(KQCSearchDB *searchDB, const KQIPData *ip, u8 key, i16 limit);
i16 _KQCSearchDB_IPSegPoints(KQCSearchDB *searchDB, const KQIPData *ip, u8 key, KQPoint *segPoint,
                             KQPoint *turnPoint, i16 *turnIndex);
f32 _KQCSearchDB_IPSegFactor(KQCSearchDB *searchDB, const KQIPData *ip, u8 key);

// The cost of meeting an IP under a feature kind.
f32 _KQCSearchDB_FeatureCost(KQCSearchDB *searchDB, KQIPData *ip, i16 kind, u8 takeIPCost, f32 base,
                             u16 *counter, f32 *ipCostOut, u8 atLastIP);

// What the key-pass cost reads: the two placements, their path indexes and the alternative
// start points (path indexes, 0 for none).
struct KQKeyPass {
  u8 pairMarked;
  u8 unused;
  KQPoint pointA;
  KQPoint pointB;
  i16 indexA;
  i16 indexB;
  f32 *costOut;
  f32 *factorOut;
  i16 neighbourA;
  i16 neighbourB;
  i16 neighbourC;
  i16 unused2;
  u8 useRatio;
};

// What the key-pass test reads: the placements with their range ends (indexA, indexB) and
// path indexes (orderA, orderB), the range-start positions used when the two coincide.
struct KQKeyPassTest {
  u8 placedOnSegment;
  u8 pairMarked;
  u8 second;
  KQPoint fallbackA;
  KQPoint fallbackB;
  i16 indexA;
  i16 indexB;
  KQPoint pointA;
  KQPoint pointB;
  i16 orderA;
  i16 orderB;
  f32 *costOut;
  i16 neighbour[4];
  u8 useRatio;
};

// Whether the path may go from keyA to keyB between two placements (keyC follows keyB),
// with the pass factor in costOut; the cost itself answers whether the turn is in limits.
u8 _KQCSearchDB_TestKeyPass(KQCSearchDB *searchDB, u8 keyA, u8 keyB, u8 keyC,
                            const KQKeyPassTest *test);
u8 _KQCSearchDB_KeyPassCost(KQCSearchDB *searchDB, u8 keyA, u8 keyB, u8 keyC, const KQKeyPass *pass);

// Letter marks of the repeated-key groups and the word's allowance; adjacent vowel pairs.
void _KQCSearchDB_SetLetterMarks(KQCSearchDB *searchDB, const u8 *marks, i32 count);
void _KQCSearchDB_SeekLetterMark(KQCSearchDB *searchDB, i16 position);
u8 _KQCSearchDB_VowelPairCheck(KQCSearchDB *searchDB, i16 position, i16 length, u8 *withPrevious,
                               u8 *withNext, u8 *evaluated);

// Step decision tests over the step view.
i16 _KQCSearchDB_MergeIPRun(KQCSearchDB *searchDB, u8 key, i16 firstIP, i16 count, i16 minimum);
u8 _KQCSearchDB_FindRepeatRun(KQCSearchDB *searchDB, i16 segmentLimit);
u8 _KQCSearchDB_ExitTakesKeys(KQCSearchDB *searchDB);
u8 _KQCSearchDB_NextExitTakesKey1(KQCSearchDB *searchDB);
u8 _KQCSearchDB_CanPassSkippableIP(KQCSearchDB *searchDB);
u8 _KQCSearchDB_DecideNextKeyOnSegment(KQCSearchDB *searchDB, i16 *kind);
u8 _KQCSearchDB_CanSkipCurrentIP(KQCSearchDB *searchDB);
u8 _KQCSearchDB_SharedIPTest(KQCSearchDB *searchDB, i16 *kind);

// Placement of the current step on the path, checked against the previous group's.
u8 _KQCSearchDB_PlaceStep(KQCSearchDB *searchDB, i16 *wordGroupIndex, f32 *stepPassFactor,
                          f32 *altPassFactor);

// Shift and caps gestures on the word record; a failed word ends its match.
void _KQCSearchDB_ApplyShiftGestures(KQCSearchDB *searchDB, KQWordKeys *word, f32 *penalty);
void _KQCSearchDB_AbandonWord(KQCSearchDB *searchDB);

// The letter offset of the key group at position among count groups: a group swapped with
// a neighbour holds that neighbour's letters (0 while no pair was swapped).
i16 _KQCSearchDB_PairOffset(const KQCSearchDB *searchDB, i16 position, i16 count);

// Matcher preparation for a run: the path's points, the exit records, the IP lists, the
// last end IP's box, the run's curve and the IP table at match level; then the lists again
// as the matcher keeps them, with the IP table emptied for the next trace.
void _KQCSearchDB_PrepareRun(KQCSearchDB *searchDB, i16 bucket, u8 curvePass, u8 collect,
                             u8 resetDoubles);
void _KQCSearchDB_CollectIPs(KQCSearchDB *searchDB, i32 position, u8 resetIPTable);

// The word match: 1 with the word's distance to the trace in matchDistance, -1 when the
// word does not match.
i32 _KQCSearchDB_MatchWord(KQCSearchDB *searchDB, KQWordKeys *word);

// One step of the word match: the step view of the next group, and its feature kind with
// the commit of an accepted placement.
void _KQCSearchDB_SetupStep(KQCSearchDB *searchDB, i16 lastPointIndex);
// The pair context of group m among count groups: a swapped pair at or after it (next) and
// at or before it (current).
void _KQCSearchDB_PairContext(const KQCSearchDB *searchDB, i16 m, i16 count, u8 *next,
                              u8 *current);
void _KQCSearchDB_DecideStep(KQCSearchDB *searchDB, i16 *keyPathIndex, i16 lastPointIndex);
u16 _KQCSearchDB_IPSegCostAt(KQCSearchDB *searchDB, const KQIPData *ip, u8 key, i16 limit,
                             i16 *segIndexOut);

// The distance of a matched word: the key passes between its groups, their bend factors
// and the combination of costs, pass factors and sizes.
f32 _KQCSearchDB_BendFactor(KQCSearchDB *searchDB, const i16 *keyPathIndex, i16 m, i16 t, f32 factor);
i32 _KQCSearchDB_FinishWord(KQCSearchDB *searchDB, KQWordKeys *word);

// Key-group resolution: a booked pair near the step, a removal, the walk rolled back to the
// last valid group, and the IP window of ipIndex. The resolution answers 0 (a skip), 2 or 3
// (swapped with the previous or the next group) or 4 (a group removed).
i16 _KQCSearchDB_ResolveGroup(KQCSearchDB *searchDB, i16 *keyPathIndex, i16 lastPointIndex,
                              f32 *wordCost, u16 *ipCostCounter);
u8 _KQCSearchDB_FindPair(KQCSearchDB *searchDB, u8 *withNext, u8 *withPrevious, i16 groupLimit);
i16 _KQCSearchDB_RemoveGroup(KQCSearchDB *searchDB, i16 position, i16 partner);
void _KQCSearchDB_Rollback(KQCSearchDB *searchDB, i16 removed, i16 *keyPathIndex, f32 *wordCost,
                           u16 *ipCostCounter);
void _KQCSearchDB_SetIPWindow(KQCSearchDB *searchDB);

#endif
