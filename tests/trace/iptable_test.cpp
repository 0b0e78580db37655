// Tests of the interesting-point table: thresholds, row edges, the record store and its
// overflow, fetching, deleting, the row test, exit records and the double table.
#include <gtest/gtest.h>

#include "iptable_fixture.h"

namespace {

TEST_F(IPTableTest, ThresholdsFromTheHalfKeyWidth) {
  ctx()->metrics.halfKeyWidth = 10;
  KQCIPTable_SetThresholds(table(), 0.65f, 0.8f);
  const u16 *penDown = table()->wThreshold[1];
  EXPECT_EQ(penDown[0], 208);  // 320 x 0.65 in single precision
  EXPECT_EQ(penDown[1], 286);
  EXPECT_EQ(penDown[2], 286);
  const u16 *segment = table()->wThreshold[15];
  EXPECT_EQ(segment[0], 192);
  EXPECT_EQ(segment[1], 256);
  EXPECT_EQ(segment[2], 256);
  for (int row : {9, 10, 12}) {
    for (int level = 0; level < 3; ++level) EXPECT_EQ(table()->wThreshold[row][level], 0) << row;
  }
}

TEST_F(IPTableTest, KeyboardSetUpSetsRowEdgesAndFactors) {
  f32 nearFactor = 0, farFactor = 0;
  KQCIPTable_SetupKeyboard(table(), &nearFactor, &farFactor);
  // QWERTY: three rows; the last edge lies 24 below its row's end.
  EXPECT_EQ(table()->wRowBottom[0], 40);
  EXPECT_EQ(table()->wRowBottom[1], 80);
  EXPECT_EQ(table()->wRowBottom[2], 144);
  EXPECT_FLOAT_EQ(nearFactor, 0.65f);
  EXPECT_FLOAT_EQ(farFactor, 0.8f);
  EXPECT_FLOAT_EQ(sdb()->ipNearFactor, 0.65f);
  EXPECT_FLOAT_EQ(sdb()->ipFarFactor, 0.8f);
  EXPECT_EQ(table()->wThreshold[1][0], (u16)(f32)(12 * 32 * 0.65f));
}

using RowEdgeTest = TraceTest;

TEST_F(RowEdgeTest, FourRowsOfPitch40) {
  Bind(RowsPage(FourRows()));
  ASSERT_EQ(Prepare(), 1);
  const i16 edges[] = {40, 80, 120, 184};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx()->pIPTableObj->wRowBottom[i], edges[i]) << i;
}

TEST_F(IPTableTest, The97thRecordIsTheOverflow) {
  for (int i = 0; i < KQMaxIPs; ++i) {
    KQIPData *ip = KQCIPTable_NewIP(table(), {1, 2}, KQIPCorner, 0, 0, 3, 5, 10);
    ASSERT_EQ(ip, &table()->ipStore[i]);
  }
  EXPECT_EQ(ctx()->bRunFailed, 0);
  KQIPData *overflow = KQCIPTable_NewIP(table(), {1, 2}, KQIPCorner, 0, 0, 3, 5, 10);
  EXPECT_EQ(overflow, &table()->ipOverflow);
  EXPECT_EQ(overflow->m_PathCentre, 4);  // initialised like any record
  EXPECT_EQ(ctx()->bRunFailed, 1);
  EXPECT_EQ(table()->wIPStoreCount, KQMaxIPs);
  EXPECT_EQ(KQCIPTable_InsertIP(table(), overflow), -1);  // never inserted
  EXPECT_EQ(Count(), 0);

  KQCIPTable_Reset(table());
  EXPECT_EQ(KQCIPTable_NewIP(table(), {1, 2}, KQIPCorner, 0, 0, 3, 5, 10), &table()->ipStore[0]);
}

TEST_F(IPTableTest, NewRecordValues) {
  KQIPData *ip = KQCIPTable_NewIP(table(), {7, 9}, KQIPSlowDown, 4, 1234, 10, 15, 13);
  EXPECT_EQ(ip->m_IPType, KQIPSlowDown);
  EXPECT_EQ(ip->m_IPIndex, 4);
  EXPECT_EQ(ip->m_Time, 1234);
  EXPECT_EQ(ip->m_MergeCount, 1);
  EXPECT_EQ(ip->m_ExitRef, -1);
  EXPECT_EQ(ip->m_PathCentre, 12);
  EXPECT_EQ(ip->gestureIn, -1);
  EXPECT_EQ(ip->m_GroupFirst, -1);
  EXPECT_FLOAT_EQ(ip->m_Curvature, 1);
  EXPECT_FLOAT_EQ(ip->m_DoubleMeasure1, 1);
  EXPECT_EQ(ip->m_SegIndex[0], -1);
  EXPECT_EQ(ip->m_SegTurnIndex[KQMaxKeys - 1], -1);
  EXPECT_EQ(ip->m_KeyDist[5], 0);
}

// The default Tap of an empty table comes from the table's own records: however often it is
// asked for, the trace pool keeps its room.
TEST_F(IPTableTest, GetIPOnAnEmptyTableTakesNothingFromThePool) {
  const u8 *next = st()->pTracePoolNext;
  for (int trace = 0; trace < 10; ++trace) {
    KQCIPTable_Reset(table());
    i16 index = 5;
    KQIPData *tap = KQCIPTable_GetIP(table(), &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(tap->m_IPType, KQIPTap);
    EXPECT_EQ(tap->m_Reason, 18);
    EXPECT_EQ(tap->m_Point.x, 0);
    EXPECT_EQ(Count(), 1);
    i16 again = 0;
    EXPECT_EQ(KQCIPTable_GetIP(table(), &again), tap);  // the table holds it now
  }
  EXPECT_EQ(st()->pTracePoolNext, next);
  EXPECT_EQ(ctx()->bPoolExhausted, 0);
  EXPECT_EQ(Prepare(), 1);
}

TEST_F(IPTableTest, GetIPClampsTheIndex) {
  for (int i = 0; i < 5; ++i) {
    KQIPData *ip = KQCIPTable_NewIP(table(), {0, 0}, KQIPCorner, (i16)i, 0, 0, 0, 0);
    KQPtrArray_Append(ctx(), table()->pIPTable, &table()->wIPCount, KQMaxIPs, ip);
  }
  const struct {
    i16 asked;
    i16 got;
  } cases[] = {{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {9, 4}};
  for (const auto &c : cases) {
    i16 index = c.asked;
    EXPECT_EQ(KQCIPTable_GetIP(table(), &index), IP(c.got)) << c.asked;
    EXPECT_EQ(index, c.got) << c.asked;
  }
}

TEST_F(IPTableTest, DeletionRenumbers) {
  // Six IPs; IP 4 follows the exit at 3; a run of repeats covers 1 to 3 and the group of
  // the double-letter record spans 1 to 3.
  for (int i = 0; i < 6; ++i) {
    KQIPData *ip = KQCIPTable_NewIP(table(), {0, 0}, KQIPCorner, (i16)i, 0, (i16)(10 * i),
                                    (i16)(10 * i), 0);
    KQPtrArray_Append(ctx(), table()->pIPTable, &table()->wIPCount, KQMaxIPs, ip);
  }
  IP(4)->m_ExitRef = 3;
  IP(5)->m_ExitRef = 1;
  IP(1)->m_ForwardMultipleCount = 2;
  IP(3)->m_BackwardMultipleCount = 2;
  KQIPData *record = KQCIPTable_NewIP(table(), {0, 0}, KQIPDoubleLetter, 1, 0, 5, 35, 17);
  ASSERT_EQ(KQCIPTable_PushDouble(table(), record), 0);
  record->m_GroupFirst = 1;
  record->m_GroupLast = 3;
  record->m_GroupCount = 3;
  for (int i = 1; i <= 3; ++i) IP((i16)i)->m_GroupId = 1;
  KQIPData *deleted = IP(2);
  KQIPData *after = IP(3);

  KQCIPTable_DeleteIP(table(), deleted, 1, 0);
  ASSERT_EQ(Count(), 5);
  for (i16 i = 0; i < 5; ++i) EXPECT_EQ(IP(i)->m_IPIndex, i);
  EXPECT_EQ(IP(2), after);
  EXPECT_EQ(IP(3)->m_ExitRef, 2);  // was 3
  EXPECT_EQ(IP(4)->m_ExitRef, 1);  // below the deleted index: unchanged
  EXPECT_EQ(IP(1)->m_ForwardMultipleCount, 1);
  EXPECT_EQ(IP(2)->m_BackwardMultipleCount, 1);
  EXPECT_EQ(record->m_GroupCount, 2);
  EXPECT_EQ(record->m_GroupFirst, 1);
  EXPECT_EQ(record->m_GroupLast, 2);

  KQCIPTable_DeleteIP(table(), IP(1), 0, 0);  // not asked to: nothing happens
  EXPECT_EQ(Count(), 5);
}

TEST_F(IPTableTest, SameRow) {
  table()->wRowBottom[0] = 40;
  table()->wRowBottom[1] = 80;
  table()->wRowBottom[2] = 120;
  const struct {
    i16 y1, y2, tolerance;
    u8 same;
  } cases[] = {
      {38, 45, 0, 0}, {38, 45, 2, 1},  // y1 within 2 of its row's lower edge
      {45, 38, 2, 1},                  // y2 near its lower edge, y1 the row below
      {10, 30, 0, 1}, {10, 50, 0, 0}, {10, 100, 20, 0},  // two rows apart
      {130, 200, 0, 1},                // both below every edge: one row
      {41, 39, 0, 0}, {41, 39, 1, 1},  // y1 near the upper edge of its row
  };
  for (const auto &c : cases) {
    i16 y1 = c.y1;
    EXPECT_EQ(KQCIPTable_SameRow(table(), &y1, c.y2, c.tolerance, 0), c.same) << c.y1 << " " << c.y2;
    EXPECT_EQ(y1, c.y1);
  }
  i16 y1 = 10;
  EXPECT_EQ(KQCIPTable_SameRow(table(), &y1, 31, 0, 1), 1);
  EXPECT_EQ(y1, 20);  // averaged
  y1 = 10;
  EXPECT_EQ(KQCIPTable_SameRow(table(), &y1, 50, 0, 1), 0);
  EXPECT_EQ(y1, 10);
}

TEST_F(IPTableTest, ExitRecordsAndTheDoubleTable) {
  // Exit record 0 came back; record 1 did not (yet).
  table()->wExitCount = 2;
  table()->wExitIndex[0] = 20;
  table()->wExitX[0] = 50;
  table()->wReentryX[0] = 70;
  table()->wExitIndex[1] = 60;
  table()->wExitX[1] = 90;
  table()->wReentryX[1] = 0;
  i16 exitX = -1;
  EXPECT_EQ(KQCIPTable_FindExit(table(), 10, 30, &exitX), 70);
  EXPECT_EQ(exitX, 50);
  EXPECT_EQ(KQCIPTable_FindExit(table(), 21, 59, &exitX), 0);
  EXPECT_EQ(exitX, 0);

  auto record = [&](i16 first, i16 last) {
    return KQCIPTable_NewIP(table(), {0, 0}, KQIPDoubleLetter, 0, 0, first, last, 17);
  };
  EXPECT_EQ(KQCIPTable_PushDouble(table(), record(15, 25)), -1);  // over a known re-entry
  KQIPData *open = record(55, 65);                                // the exit has not come back
  EXPECT_EQ(KQCIPTable_PushDouble(table(), open), 0);
  EXPECT_EQ(open->m_GroupId, 1);
  EXPECT_EQ(open->m_IPIndex, 1);
  for (int i = 2; i <= KQMaxDoubles; ++i) {
    KQIPData *r = record((i16)(100 + i), (i16)(110 + i));
    ASSERT_EQ(KQCIPTable_PushDouble(table(), r), 0) << i;
    EXPECT_EQ(r->m_GroupId, i);
  }
  EXPECT_EQ(KQCIPTable_PushDouble(table(), record(200, 210)), -1);  // the 20th
  EXPECT_EQ(KQCIPTable_GetDoubleCount(table()), KQMaxDoubles);
  EXPECT_EQ(KQCIPTable_GetDouble(table(), KQMaxDoubles), nullptr);
  EXPECT_EQ(KQCIPTable_GetDouble(table(), 0), open);
  EXPECT_EQ(ctx()->bRunFailed, 0);
}

TEST_F(IPTableTest, PointerArraysStayWithinTheirCapacity) {
  KQIPData *slots[3] = {};
  KQIPData a{}, b{}, c{}, d{};
  i16 count = 0;
  KQPtrArray_Append(ctx(), slots, &count, 3, &a);
  KQPtrArray_InsertAt(ctx(), slots, 0, &count, 3, &b);
  KQPtrArray_InsertAt(ctx(), slots, 2, &count, 3, &c);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(slots[0], &b);
  EXPECT_EQ(slots[1], &a);
  EXPECT_EQ(slots[2], &c);
  EXPECT_EQ(ctx()->bRunFailed, 0);
  KQPtrArray_Append(ctx(), slots, &count, 3, &d);
  EXPECT_EQ(ctx()->bRunFailed, 1);
  ctx()->bRunFailed = 0;
  KQPtrArray_InsertAt(ctx(), slots, 1, &count, 3, &d);
  EXPECT_EQ(ctx()->bRunFailed, 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(slots[1], &a);
  ctx()->bRunFailed = 0;
  KQPtrArray_RemoveAt(ctx(), slots, 3, &count);
  EXPECT_EQ(ctx()->bRunFailed, 1);
  KQPtrArray_RemoveAt(ctx(), slots, 0, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(slots[0], &a);

  // The division scratch list takes 307 points.
  KQPathPoint point{};
  for (int i = 0; i < KQMaxDivPoints; ++i) KQCIPTable_AddDivPoint(table(), &point);
  ctx()->bRunFailed = 0;
  KQCIPTable_AddDivPoint(table(), &point);
  EXPECT_EQ(ctx()->bRunFailed, 1);
  EXPECT_EQ(table()->wDivPointCount, KQMaxDivPoints);
}

}  // namespace
