// The interesting-point table of one trace: the IP record with its per-key distances and
// costs, the IP kinds, the table object and the calls the path and the preparation make.
#ifndef KV4_KQ_IPTABLE_H
#define KV4_KQ_IPTABLE_H

#include "trace/kq_context.h"

struct KQPathPoint;

enum {
  KQMaxIPs = 96,
  KQMaxDoubles = 19,
  KQMaxExits = 64,
  KQMaxDivPoints = 307,
  KQThresholdRows = 23,
  KQThresholdLevels = 3,
  KQKeyboardRowEdges = 7,
};

// `KQIPType`: what made an interesting point.
enum KQIPType : i32 {
  KQIPPenDown = 1,
  KQIPPenUp = 2,
  KQIPCorner = 3,
  KQIPDoubleLetter = 4,
  KQIPPenUpMerged = 6,
  KQIPSlowDown = 7,
  KQIPSoftCorner = 8,
  KQIPExit = 9,
  KQIPReentry = 10,
  KQIPRepeat = 11,
  KQIPPathDiv = 12,
  KQIPTap = 13,
};

// One interesting point: its header and eight arrays with one entry per trace key.
struct KQIPData {
  KQPoint m_Point;
  KQPoint m_LowPoint;
  KQPoint m_GroupPoint;
  i32 m_IPType;
  u8 m_FeatureBits;
  u8 m_DistFlags;
  u8 m_MergeCount;
  i16 m_IPIndex;
  i16 m_ForwardMultipleCount;
  i16 m_BackwardMultipleCount;
  i16 m_GroupId;
  i32 m_Time;
  i16 m_PathLength;
  i16 m_Chord;
  i16 m_ExitRef;
  u8 m_BelowKeys;
  u8 m_DoubleSeen;
  u8 m_LoopSeen;
  f32 m_Weight;
  f32 m_Weight2;
  f32 m_Curvature;
  f32 m_SegmentScale;
  f32 m_DoubleMeasure1;
  f32 m_DoubleMeasure2;
  i16 m_PathStart;
  i16 m_PathEnd;
  i16 gestureIn;
  i16 gestureOut;
  i16 m_GroupCount;
  i16 m_GroupFirst;
  i16 m_GroupLast;
  i16 m_PathCentre;
  i16 m_Box[4];
  i16 m_Reason;
  i16 m_KeyCost[KQMaxKeys];
  i16 m_KeyDist[KQMaxKeys];
  i16 m_KeyDistAdj[KQMaxKeys];
  i16 m_SegCost[KQMaxKeys];
  i16 m_SegDist[KQMaxKeys];
  i16 m_SegIndex[KQMaxKeys];
  i16 m_SegTurnIndex[KQMaxKeys];
  f32 m_SegFactor[KQMaxKeys];
};
static_assert(sizeof(KQIPData) == 1356, "an IP record is byte-exact");

struct KQCIPTable {
  u16 wThreshold[KQThresholdRows][KQThresholdLevels];
  KQIPData *pLastExit;
  KQIPData *pPrevExit;
  u16 wPathLength;
  i16 wExitX[KQMaxExits];
  i16 wReentryX[KQMaxExits];
  i16 wReentryIndex[KQMaxExits];
  i16 wExitIndex[KQMaxExits];
  i16 wExitCount;
  u8 bCapsGesture;
  u8 bStraightExit;
  i16 wActiveGroup;
  i16 wDoubleCount;
  i16 wIPCount;
  i16 wIPStoreCount;
  i16 wRowBottom[KQKeyboardRowEdges];
  KQIPData ipStore[KQMaxIPs];
  KQIPData ipOverflow;
  KQIPData *pIPTable[KQMaxIPs];
  KQIPData *pDoubleTable[KQMaxDoubles];
  KQPathPoint *pDivPoints[KQMaxDivPoints];
  u16 wDivPointCount;
  TraceContext *pContext;
};
static_assert(sizeof(void *) != 4 || sizeof(KQCIPTable) == 133916,
              "on a 32-bit target the IP table has its stated size");

void KQCIPTable_Init(KQCIPTable *table);
void KQCIPTable_Reset(KQCIPTable *table);
void KQCIPTable_SetupKeyboard(KQCIPTable *table, f32 *nearFactor, f32 *farFactor);

#endif
