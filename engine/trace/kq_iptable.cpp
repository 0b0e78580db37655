// The interesting-point table's life cycle and records: initialisation, the reset at every
// pen-down, the keyboard rows and thresholds, new records, fetching and deleting IPs.
#include <string.h>

#include "trace/kq_iptable.h"
#include "trace/kq_searchdb.h"

namespace {

const f32 kNearFactor = 0.65f;
const f32 kFarFactor = 0.8f;
const i16 kLastRowDepth = 24;  // the last row's lower edge lies this much below its next top
const i16 kDefaultTapReason = 18;

enum Factor { kNone, kNear, kFar };

// Multiples of the half key width at level 0 and at levels 1 and 2, with their factor.
struct ThresholdRow {
  Factor factor;
  i32 low;
  i32 high;
};

const ThresholdRow kRows[KQThresholdRows] = {
    {kNone, 0, 0},    // row 0 is never read
    {kNear, 32, 44},  // PenDown
    {kNear, 32, 48},  // PenUp
    {kNear, 32, 44},  // Corner
    {kNear, 22, 36},  // DoubleLetter
    {kNear, 28, 36},  // no kind
    {kNear, 28, 36},  // PenUpMerged
    {kNear, 20, 32},  // SlowDown
    {kNear, 26, 32},  // SoftCorner
    {kNone, 0, 0},    // Exit
    {kNone, 0, 0},    // Reentry
    {kNear, 26, 32},  // Repeat
    {kNone, 0, 0},    // PathDiv
    {kNear, 24, 48},  // Tap
    {kNear, 12, 32},  // kind 14
    {kFar, 24, 32},   // segment distance limit
    {kNear, 36, 48},  // key distance limit for segment smoothing
    {kFar, 12, 18},   // segment distance limit for segment smoothing
    {kNear, 20, 28},
    {kFar, 8, 14},
    {kNear, 24, 40},  // first-IP key limit at match level
    {kFar, 8, 12},    // second-IP segment limit at match level
    {kNear, 22, 40},  // straight-segment allowance
};

// H x m as a float times the factor, truncated toward zero, kept in 16 bits.
u16 scaled(i32 halfKeyWidth, i32 multiple, f32 factor) {
  const f32 value = (f32)(halfKeyWidth * multiple) * factor;
  return (u16)_KQ_TruncToS16(value);
}

}  // namespace

void KQCIPTable_Init(KQCIPTable *table) {
  // Carved memory holds whatever the pool held before: the records, the thresholds and the
  // flags the reset leaves alone start from zero.
  TraceContext *context = table->pContext;
  memset(table, 0, sizeof(*table));
  table->pContext = context;
  KQCIPTable_Reset(table);
}

void KQCIPTable_Reset(KQCIPTable *table) {
  table->wIPStoreCount = 0;
  table->wDoubleCount = 0;
  table->wIPCount = 0;
  table->wDivPointCount = 0;
  table->wActiveGroup = 0;
  table->wExitCount = 0;
  table->bCapsGesture = 0;
  table->pLastExit = nullptr;
  table->pPrevExit = nullptr;
  memset(&table->ipOverflow, 0, sizeof(table->ipOverflow));
}

void KQCIPTable_SetupKeyboard(KQCIPTable *table, f32 *nearFactor, f32 *farFactor) {
  const KQCKeyboard *keyboard = table->pContext->pKeyboard;
  const i32 rows = _KQCKeyboard_GetRowCount(keyboard);
  i32 stored = 0;
  for (i32 i = 0; i < rows && i < KQKeyboardRowEdges; ++i) {
    table->wRowBottom[i] = (i16)_KQCKeyboard_GetRowY(keyboard, (u8)(i + 1));
    stored = i + 1;
  }
  if (stored > 0) table->wRowBottom[stored - 1] = (i16)(table->wRowBottom[stored - 1] + kLastRowDepth);

  KQCSearchDB *searchDB = table->pContext->pSearchDB;
  if (searchDB != nullptr) {
    searchDB->ipNearFactor = kNearFactor;
    searchDB->ipFarFactor = kFarFactor;
  }
  KQCIPTable_SetThresholds(table, kNearFactor, kFarFactor);
  *nearFactor = kNearFactor;
  *farFactor = kFarFactor;
}

void KQCIPTable_SetThresholds(KQCIPTable *table, f32 nearFactor, f32 farFactor) {
  const i32 h = table->pContext->metrics.halfKeyWidth;
  for (i32 r = 1; r < KQThresholdRows; ++r) {
    const ThresholdRow &row = kRows[r];
    u16 low = 0, high = 0;
    if (row.factor != kNone) {
      const f32 factor = row.factor == kNear ? nearFactor : farFactor;
      low = scaled(h, row.low, factor);
      high = scaled(h, row.high, factor);
    }
    u16 *level = table->wThreshold[r];
    level[KQLevelLow] = low;
    level[KQLevelMatch] = high;
    level[KQLevelInsertion] = high;
    if (r >= KQRowSmoothKeyLimit && r <= KQRowSecondSegmentLimit && level[KQLevelInsertion] < low) {
      level[KQLevelInsertion] = low;
    }
  }
}

u16 KQCIPTable_Threshold(const KQCIPTable *table, i32 row, i16 level) {
  if (row < 0 || row >= KQThresholdRows || level < 0 || level >= KQThresholdLevels) return 0;
  return table->wThreshold[row][level];
}

KQIPData *KQCIPTable_NewIP(KQCIPTable *table, KQPoint point, i32 kind, i16 index, i32 time,
                           i16 first, i16 last, i16 reason) {
  KQIPData *ip;
  if (table->wIPStoreCount >= KQMaxIPs) {
    ip = &table->ipOverflow;
    table->pContext->bRunFailed = 1;
  } else {
    ip = &table->ipStore[table->wIPStoreCount++];
  }
  // m_LowPoint, m_LoopSeen and m_Box keep what the record held: the intake writes them.
  ip->m_Point = point;
  ip->m_GroupPoint = KQPoint{0, 0};
  ip->m_IPType = kind;
  ip->m_FeatureBits = 0;
  ip->m_DistFlags = 0;
  ip->m_MergeCount = 1;
  ip->m_IPIndex = index;
  ip->m_ForwardMultipleCount = 0;
  ip->m_BackwardMultipleCount = 0;
  ip->m_GroupId = 0;
  ip->m_Time = time;
  ip->m_PathLength = 0;
  ip->m_Chord = 0;
  ip->m_ExitRef = -1;
  ip->m_BelowKeys = 0;
  ip->m_DoubleSeen = 0;
  ip->m_Weight = 0;
  ip->m_Weight2 = 0;
  ip->m_Curvature = 1;
  ip->m_SegmentScale = 1;
  ip->m_DoubleMeasure1 = 1;
  ip->m_DoubleMeasure2 = 0;
  ip->m_PathStart = first;
  ip->m_PathEnd = last;
  ip->gestureIn = -1;
  ip->gestureOut = -1;
  ip->m_GroupCount = 0;
  ip->m_GroupFirst = -1;
  ip->m_GroupLast = -1;
  ip->m_PathCentre = (i16)((first + last) / 2);
  ip->m_Reason = reason;
  for (i32 k = 0; k < KQMaxKeys; ++k) {
    ip->m_KeyCost[k] = 0;
    ip->m_KeyDist[k] = 0;
    ip->m_KeyDistAdj[k] = 0;
    ip->m_SegCost[k] = 0;
    ip->m_SegDist[k] = 0;
    ip->m_SegIndex[k] = -1;
    ip->m_SegTurnIndex[k] = -1;
    ip->m_SegFactor[k] = 0;
  }
  return ip;
}

KQIPData *KQCIPTable_GetIP(KQCIPTable *table, i16 *index) {
  if (table->wIPCount == 0) {
    // The default Tap comes from the table's own records, which every reset gives back, so
    // asking an empty table again and again takes nothing from the trace pool.
    KQIPData *tap = KQCIPTable_NewIP(table, KQPoint{0, 0}, KQIPTap, 0, 0, 0, 0, kDefaultTapReason);
    *index = 0;
    if (tap == &table->ipOverflow) return tap;  // never put into the table
    KQPtrArray_Append(table->pContext, table->pIPTable, &table->wIPCount, KQMaxIPs, tap);
  }
  if (*index < 0) *index = 0;
  if (*index > table->wIPCount - 1) *index = (i16)(table->wIPCount - 1);
  return table->pIPTable[*index];
}

i16 KQCIPTable_GetIPTableSize(const KQCIPTable *table) { return table->wIPCount; }
KQIPData **KQCIPTable_GetIPTable(KQCIPTable *table) { return table->pIPTable; }
KQIPData **KQCIPTable_GetDoubleTable(KQCIPTable *table) { return table->pDoubleTable; }
i16 KQCIPTable_GetDoubleCount(const KQCIPTable *table) { return table->wDoubleCount; }
void KQCIPTable_SetPathLength(KQCIPTable *table, u16 length) { table->wPathLength = length; }
u16 KQCIPTable_GetPathLength(const KQCIPTable *table) { return table->wPathLength; }

u8 KQCIPTable_IPCalcNeeded(const KQIPData *ip, u8 mask) {
  return (u8)((ip->m_DistFlags & mask) != mask);
}

void KQCIPTable_DeleteIP(KQCIPTable *table, KQIPData *ip, u8 doIt, i16 reason) {
  (void)reason;
  if (!doIt || ip == nullptr) return;
  const i16 n = ip->m_IPIndex;
  const i16 count = table->wIPCount;
  if (n < 0 || n >= count) {
    table->pContext->bRunFailed = 1;  // not in the table: nothing to renumber
    return;
  }
  if (table->pIPTable[n] != ip) _KQAssert("ipData == pIPTable[delIndex]");
  KQIPData **ips = table->pIPTable;

  for (i16 i = 0; i < n; ++i) {
    if (i + ips[i]->m_ForwardMultipleCount >= n) --ips[i]->m_ForwardMultipleCount;
  }
  for (i16 i = (i16)(count - 1); i > n; --i) {
    if (i - ips[i]->m_BackwardMultipleCount <= n) --ips[i]->m_BackwardMultipleCount;
  }
  for (i16 i = (i16)(n + 1); i < count; ++i) --ips[i]->m_IPIndex;
  for (i16 i = 0; i < count; ++i) {
    if (ips[i]->m_ExitRef > n) --ips[i]->m_ExitRef;
  }

  for (i16 p = 0; p < table->wDoubleCount; ++p) {
    KQIPData *e = table->pDoubleTable[p];
    if (ip->m_GroupId == p + 1) {
      if (e->m_GroupCount > 0 && n >= e->m_GroupFirst && n <= e->m_GroupLast) {
        const bool spans = e->m_GroupLast > e->m_GroupFirst;
        if (n == e->m_GroupFirst) {
          if (spans && n + 1 < count) {
            e->gestureIn = ips[n + 1]->m_PathStart;
          } else {
            e->m_GroupCount = 1;
          }
        }
        if (n == e->m_GroupLast) {
          if (spans && n > 0) {
            e->gestureOut = ips[n - 1]->m_PathCentre;
          } else {
            e->m_GroupCount = 1;
          }
        }
        --e->m_GroupCount;
        --e->m_GroupLast;
        if (e->m_GroupCount == 0) {
          e->m_GroupFirst = -1;
          e->m_GroupLast = -1;
          e->gestureIn = -1;
          e->gestureOut = -1;
        }
      }
    } else {
      if (e->m_GroupFirst > n) --e->m_GroupFirst;
      if (e->m_GroupLast > n) --e->m_GroupLast;
    }
  }
  KQPtrArray_RemoveAt(table->pContext, table->pIPTable, n, &table->wIPCount);
}
