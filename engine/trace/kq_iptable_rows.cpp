// The IP table's keyboard-row test, the lookup of the exit records and the caps-gesture
// flag that the loop detector raises.
#include "trace/kq_iptable.h"

namespace {

struct RowOf {
  i32 row;
  bool nearLower;
  bool nearUpper;
};

// The first row whose lower edge is not above y; past every edge, the row after the last.
RowOf rowOf(const KQCIPTable *table, i32 rows, i32 y, i32 tolerance) {
  for (i32 i = 0; i < rows; ++i) {
    const i32 bottom = table->wRowBottom[i];
    if (bottom >= y) {
      return RowOf{i, y >= bottom - tolerance, i > 0 && y <= table->wRowBottom[i - 1] + tolerance};
    }
  }
  return RowOf{rows, false, false};
}

}  // namespace

u8 KQCIPTable_SameRow(KQCIPTable *table, i16 *y1, i16 y2, i16 tolerance, u8 average) {
  i32 rows = _KQCKeyboard_GetRowCount(table->pContext->pKeyboard);
  if (rows > KQKeyboardRowEdges) rows = KQKeyboardRowEdges;
  const RowOf a = rowOf(table, rows, *y1, tolerance);
  const RowOf b = rowOf(table, rows, y2, tolerance);
  const bool same = a.row == b.row || (b.row == a.row + 1 && (a.nearLower || b.nearUpper)) ||
                    (a.row == b.row + 1 && (a.nearUpper || b.nearLower));
  if (!same) return 0;
  if (average) *y1 = (i16)(((i32)*y1 + y2) / 2);
  return 1;
}

i16 KQCIPTable_FindExit(const KQCIPTable *table, i16 first, i16 last, i16 *exitX) {
  const i32 count = table->wExitCount < (i32)KQMaxExits ? table->wExitCount : (i32)KQMaxExits;
  for (i32 r = 0; r < count; ++r) {
    if (table->wExitIndex[r] >= first && table->wExitIndex[r] <= last) {
      *exitX = table->wExitX[r];
      return table->wReentryX[r];
    }
  }
  *exitX = 0;
  return 0;
}

void KQCIPTable_SetCapsGesture(KQCIPTable *table, u8 value) {
  table->bCapsGesture = value;
  LX5AWEngineState *state = table->pContext->pArena;
  if (state != nullptr) state->bTraceShapeFlag = value;
}
