// The order index of the active list: written from the ranking tree, and the quicksort that
// puts it into its final order.
#include "aw/sellst_store.h"

namespace {

// Reverse in-order walk: the highest-ranked entry takes the first free position.
void writeDescending(LX5AWEngineState *state, const SelLstTreeNode *t, SelLstHeader *header,
                     u32 *position) {
  if (t == &state->sentinel) return;
  writeDescending(state, t->pRight, header, position);
  if (*position < header->dwCapacity) {
    header->pOrder[(*position)++] = (u32)(t->pEntry - header->pEntries);
  }
  writeDescending(state, t->pLeft, header, position);
}

void swapSlots(u32 *order, i32 i, i32 j) {
  u32 held = order[i];
  order[i] = order[j];
  order[j] = held;
}

}  // namespace

void _LX5AWSelLstWriteOrder(LX5AWEngineState *state) {
  SelLstHeader *header = state->pActiveHeader;
  u32 position = 0;
  writeDescending(state, header->pRankRoot, header, &position);
}

int _LX5AWSelLstCompareByIndex(LX5AWEngineState *state, u32 slotA, u32 slotB) {
  const SelLstWord *entries = state->pActiveHeader->pEntries;
  int r = _LX5AWSelLstCompareWords(state, &entries[slotA], &entries[slotB], LX5AWCompareSort);
  if (r != 0) return r;
  if (slotA == slotB) return 0;
  return slotA < slotB ? 1 : -1;
}

void _LX5AWSelLstQuickSort(LX5AWEngineState *state, i32 first, i32 last,
                           SelLstSlotCompare compare) {
  u32 *order = state->pActiveHeader->pOrder;
  // The pivot stays at mid during the partition and is put in its place once at the end.
  while (first < last) {
    i32 mid = (first + last) / 2;
    u32 pivot = order[mid];
    i32 i = first;
    i32 j = last;
    while (i <= j) {
      while (i == mid || (i <= j && compare(state, order[i], pivot) > 0)) ++i;
      while (j == mid || (i <= j && compare(state, order[j], pivot) < 0)) --j;
      if (i <= j) {
        swapSlots(order, i, j);
        ++i;
        --j;
      }
    }
    if (i < mid) {
      swapSlots(order, i, mid);
      ++i;
    } else if (j > mid) {
      swapSlots(order, j, mid);
      --j;
    }
    _LX5AWSelLstQuickSort(state, first, j, compare);
    first = i;
  }
}
