// The order index of the active list: written from the ranking tree, and the quicksort that
// puts it into its final order.
#include "aw/sellst_rank_order.h"
#include "aw/sellst_store.h"
#include "core/lx5_symbinfo.h"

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

// Whether the sort order of the active list is a strict total order of its entries: the
// ranking comparator then ranks by fields of each entry alone, one after the other, and the
// pool slot settles its ties. Three rules spoil that: a score that is not a number, the
// empty-word rule (two empty words each rank below the other) and the punctuation rule after
// a lone symbol (it looks at both entries).
bool sortIsTotalOrder(const LX5AWEngineState *state) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  if (info->symbCount == 1 && info->symbs[0].kind == LX5SymbKindSymbol) return false;
  const SelLstHeader *header = state->pActiveHeader;
  for (u32 p = 0; p < header->dwCount; ++p) {
    const SelLstWord &entry = header->pEntries[header->pOrder[p]];
    if (entry.info.wWordLen == 0 || entry.fScore != entry.fScore ||
        entry.fBaseScore != entry.fBaseScore || entry.fMatchExtra != entry.fMatchExtra) {
      return false;
    }
  }
  return true;
}

// Under a strict total order every sort gives the one order the quicksort gives. The order
// the ranking tree wrote is mostly in runs already (a tie of the comparator runs the other
// way there), so the runs are found, the falling ones turned, and merged pairwise.
void mergeRuns(LX5AWEngineState *state, u32 *order, u32 count) {
  u32 bounds[LX5AWPoolSize + 1];
  u32 runs = 0;
  for (u32 i = 0; i < count;) {
    u32 j = i + 1;
    if (j < count && compareSlotOrder(state, order[i], order[j]) < 0) {
      while (j + 1 < count && compareSlotOrder(state, order[j], order[j + 1]) < 0) ++j;
      ++j;
      for (u32 a = i, b = j - 1; a < b; ++a, --b) {
        const u32 held = order[a];
        order[a] = order[b];
        order[b] = held;
      }
    } else {
      while (j < count && compareSlotOrder(state, order[j - 1], order[j]) > 0) ++j;
    }
    bounds[runs++] = i;
    i = j;
  }
  bounds[runs] = count;
  u32 left[LX5AWPoolSize];
  while (runs > 1) {
    u32 merged = 0;
    for (u32 r = 0; r < runs; r += 2) {
      bounds[merged++] = bounds[r];
      if (r + 1 == runs) break;
      const u32 lo = bounds[r];
      const u32 mid = bounds[r + 1];
      const u32 hi = bounds[r + 2];
      for (u32 k = lo; k < mid; ++k) left[k - lo] = order[k];
      u32 a = 0;
      u32 b = mid;
      u32 out = lo;
      const u32 leftCount = mid - lo;
      while (a < leftCount && b < hi) {
        if (compareSlotOrder(state, order[b], left[a]) > 0) {
          order[out++] = order[b++];
        } else {
          order[out++] = left[a++];
        }
      }
      while (a < leftCount) order[out++] = left[a++];
    }
    bounds[merged] = count;
    runs = merged;
  }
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

void _LX5AWSelLstSortList(LX5AWEngineState *state) {
  const SelLstHeader *header = state->pActiveHeader;
  const u32 count = header->dwCount;
  if (count < 2) return;
  if (!sortIsTotalOrder(state) || count > LX5AWPoolSize) {
    _LX5AWSelLstQuickSort(state, 0, (i32)count - 1, _LX5AWSelLstCompareByIndex);
    return;
  }
  mergeRuns(state, header->pOrder, count);
}
