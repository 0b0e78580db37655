// The ranking comparator of list entries: the steps common to every list mode, then the
// order of list modes 1 to 4 and of an empty input.
#include "aw/sellst_rank_order.h"

int _LX5AWSelLstCompareWords(LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b,
                             u32 mode) {
  // The insertion asks for the ranking tree's order most: that copy has its mode fixed.
  if (mode == LX5AWCompareTree) return compareWords(state, a, b, LX5AWCompareTree);
  return compareWords(state, a, b, mode);
}

// The ranking tree's order for callers outside the tree operations (which inline it).
int _LX5AWSelLstCompareRank(LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b) {
  return compareRankOrder(state, a, b);
}

// So too the final sort's order over pool slots.
int _LX5AWSelLstCompareByIndex(LX5AWEngineState *state, u32 slotA, u32 slotB) {
  return compareSlotOrder(state, slotA, slotB);
}
