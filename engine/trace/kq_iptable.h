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

// A hard IP: feature bit 0 set and bit 3 clear; the matcher counts what it skips and takes.
inline bool KQIPData_IsHard(const KQIPData *ip) {
  return (ip->m_FeatureBits & 0x01) != 0 && (ip->m_FeatureBits & 0x08) == 0;
}

// The path range an IP stands for when a key is placed on it: the gesture range of its
// double-letter group, or, for an IP outside any group (gestureIn and gestureOut -1), its
// own path points.
inline i16 KQIPData_RangeFirst(const KQIPData *ip) { return ip->gestureIn >= 0 ? ip->gestureIn : ip->m_PathStart; }
inline i16 KQIPData_RangeLast(const KQIPData *ip) { return ip->gestureOut >= 0 ? ip->gestureOut : ip->m_PathEnd; }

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

// `m_DistFlags` bits.
enum : u8 {
  KQDistKeys = 1,         // key distances done
  KQDistSegments = 2,     // segments from the previous IP done at insertion level (or none)
  KQDistCosts = 4,        // costs complete
  KQDistMatchSegments = 8,  // segments done at match level
  KQDistInsertionDone = KQDistKeys | KQDistSegments | KQDistCosts,
};

// Levels of the threshold rows: 0 the low value, 1 the value in use, 2 the high value.
enum : i16 {
  KQLevelLow = 0,
  KQLevelMatch = 1,
  KQLevelInsertion = 2,
};

// Threshold rows after the 14 rows of the IP kinds.
enum {
  KQRowSegmentLimit = 15,
  KQRowSmoothKeyLimit = 16,
  KQRowSmoothSegmentLimit = 17,
  KQRowFirstKeyLimit = 20,
  KQRowSecondSegmentLimit = 21,
  KQRowStraightAllowance = 22,
};

// Life cycle, thresholds and the keyboard rows.
void KQCIPTable_Init(KQCIPTable *table);
void KQCIPTable_Reset(KQCIPTable *table);
void KQCIPTable_SetupKeyboard(KQCIPTable *table, f32 *nearFactor, f32 *farFactor);
void KQCIPTable_SetThresholds(KQCIPTable *table, f32 nearFactor, f32 farFactor);
u16 KQCIPTable_Threshold(const KQCIPTable *table, i32 row, i16 level);  // 0 for a row out of range

// Records and the table of the trace's IPs.
KQIPData *KQCIPTable_NewIP(KQCIPTable *table, KQPoint point, i32 kind, i16 index, i32 time,
                           i16 first, i16 last, i16 reason);
KQIPData *KQCIPTable_GetIP(KQCIPTable *table, i16 *index);
i16 KQCIPTable_GetIPTableSize(const KQCIPTable *table);
KQIPData **KQCIPTable_GetIPTable(KQCIPTable *table);
KQIPData **KQCIPTable_GetDoubleTable(KQCIPTable *table);
i16 KQCIPTable_GetDoubleCount(const KQCIPTable *table);
void KQCIPTable_SetPathLength(KQCIPTable *table, u16 length);
u16 KQCIPTable_GetPathLength(const KQCIPTable *table);
void KQCIPTable_DeleteIP(KQCIPTable *table, KQIPData *ip, u8 doIt, i16 reason);
u8 KQCIPTable_IPCalcNeeded(const KQIPData *ip, u8 mask);

// Double-letter groups.
KQIPData *KQCIPTable_GetDouble(KQCIPTable *table, i16 i);
void KQCIPTable_RemoveDouble(KQCIPTable *table, i16 i);
i16 KQCIPTable_PushDouble(KQCIPTable *table, KQIPData *record);
u8 KQCIPTable_CanJoinDouble(KQCIPTable *table, KQIPData *record, KQIPData *ip);
void KQCIPTable_AddToGroup(KQCIPTable *table, KQIPData *record, KQIPData *ip, i16 reason);
void KQIPData_CopyGroup(const KQIPData *record, KQIPData *ip);
u8 KQCIPTable_DropDoubleDivisions(KQCIPTable *table, u8 flag);

// Keyboard rows, exits and the caps gesture.
u8 KQCIPTable_SameRow(KQCIPTable *table, i16 *y1, i16 y2, i16 tolerance, u8 average);
i16 KQCIPTable_FindExit(const KQCIPTable *table, i16 first, i16 last, i16 *exitX);
void KQCIPTable_SetCapsGesture(KQCIPTable *table, u8 value);

// Pointer arrays (the IP table, the double table and the matcher's IP lists): each sets the
// context's bRunFailed instead of acting when its position or capacity does not allow it.
void KQPtrArray_Append(TraceContext *context, KQIPData **array, i16 *count, i16 capacity,
                       KQIPData *pointer);
void KQPtrArray_InsertAt(TraceContext *context, KQIPData **array, i16 position, i16 *count,
                         i16 capacity, KQIPData *pointer);
void KQPtrArray_RemoveAt(TraceContext *context, KQIPData **array, i16 position, i16 *count);
void KQCIPTable_AddDivPoint(KQCIPTable *table, KQPathPoint *point);

// Insertion and path division.
KQIPData *KQCIPTable_AddIP(KQCIPTable *table, KQPoint point, i32 kind, i16 index, i32 time,
                           i16 first, i16 last, i16 reason, u8 divide);
i16 KQCIPTable_InsertIP(KQCIPTable *table, KQIPData *ip);
void KQIPData_Soften(KQIPData *ip, f32 factor);

// Distances of the IPs to the keys and of the path segments between them.
i16 KQCIPTable_PointCount(KQCIPTable *table, i16 level);
KQPoint KQCIPTable_PointPos(KQCIPTable *table, i16 i, i16 level, i16 reason);
i32 KQCIPTable_PointBend(KQCIPTable *table, i16 i, i16 level);
void KQCIPTable_CalcKeyDistances(KQCIPTable *table, KQIPData *ip);
void KQCIPTable_CalcSegments(KQCIPTable *table, KQIPData *previous, KQIPData *ip, i16 level);
void KQCIPTable_CalcSegmentKey(KQCIPTable *table, KQIPData *previous, KQIPData *ip, u8 key,
                               i16 level);
u16 KQCIPTable_CalcKeyCost(KQCIPTable *table, KQIPData *ip, KQIPData *previous, KQIPData *next,
                           u8 key, i16 level);
void KQCIPTable_UpdateIP(KQCIPTable *table, i16 position);
void KQCIPTable_UpdateAll(KQCIPTable *table);

// Match level: repeated-key runs and the distances again with the thresholds of the path's
// speed.
i16 KQCIPTable_MarkMultiple(KQCIPTable *table, i16 i);
void KQCIPTable_PrepareMatch(KQCIPTable *table, i16 pass);

#endif
