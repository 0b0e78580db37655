// The phrase list: a bounded, score-ordered list of candidates of up to 500 items whose
// index maps list positions to item slots; adding with de-duplication, the stable sort.
#include <string.h>

#include "chinese/cp_internal.h"

namespace {

const u16 kNoScore = 0xFFFF;

// The lowest score from the stable count to the count, the first of equal ones in list
// order; over an empty stretch 65,535 in the last slot, which no new score can beat.
void ComputeMinimum(LX5CPPhraseList *list) {
  list->minScore = kNoScore;
  list->minSlot = (u16)(list->capacity - 1);
  for (u16 position = list->stableCount; position < list->count; ++position) {
    u16 slot = list->index[position];
    if (list->items[slot].score < list->minScore) {
      list->minScore = list->items[slot].score;
      list->minSlot = slot;
    }
  }
}

bool IsFull(const LX5CPPhraseList *list) { return list->count >= list->capacity; }

}  // namespace

void LX5_CP_SelListInit(LX5CPPhraseList *list, u16 capacity) {
  list->capacity = capacity < LX5CPListCapacity ? capacity : (u16)LX5CPListCapacity;
  LX5_CP_SelListClear(list);
}

void LX5_CP_SelListClear(LX5CPPhraseList *list) {
  list->count = 0;
  list->stableCount = 0;
  list->minScore = 0;
  list->minSlot = 0;
  for (u16 i = 0; i < LX5CPListCapacity; ++i) list->index[i] = i;
}

void _LX5_CP_ClearItem(LX5CPPhraseItem *item) {
  memset(item, 0, sizeof(*item));
  for (u32 i = 0; i < LX5CPMaxPhraseLength; ++i) item->ids[i] = LX5CPNoId;
}

bool LX5_CP_PhraseEqual(const u16 *a, u8 lengthA, const u16 *b, u8 lengthB) {
  if (lengthA != lengthB) return false;
  for (u8 i = 0; i < lengthA; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

LX5Bool LX5_CP_SelListAddItem(LX5CPPhraseList *list, const LX5CPPhraseItem *item) {
  if (list->capacity == 0) return 0;
  bool full = IsFull(list);
  if (full && item->score < list->minScore) return 0;

  for (u16 position = 0; position < list->count; ++position) {
    u16 slot = list->index[position];
    LX5CPPhraseItem &stored = list->items[slot];
    if (!LX5_CP_PhraseEqual(stored.chars, stored.length, item->chars, item->length)) continue;
    if (position < list->stableCount || stored.score >= item->score) return 0;
    // A shorter spelling is the less specific reading of the same phrase: keep the stored
    // one and take only the better score.
    if (item->spellingLength < stored.spellingLength) {
      stored.score = item->score;
    } else {
      stored = *item;
    }
    if (full && slot == list->minSlot) ComputeMinimum(list);
    return 1;
  }

  if (full) {
    if (list->minScore >= item->score) return 0;
    list->items[list->minSlot] = *item;
    ComputeMinimum(list);
    return 1;
  }
  // Unused index entries hold their own position, so slot count is free.
  list->items[list->index[list->count]] = *item;
  ++list->count;
  if (IsFull(list)) ComputeMinimum(list);
  return 1;
}

void LX5_CP_SelListSort(LX5CPPhraseList *list, u16 first, u16 count) {
  if (first >= list->count) return;
  u32 n = count;
  if (n > (u32)(list->count - first)) n = (u32)(list->count - first);
  if (n < 2) return;
  u16 *range = list->index + first;
  u16 scratch[LX5CPListCapacity];
  u16 *from = range;
  u16 *to = scratch;
  for (u32 width = 1; width < n; width *= 2) {
    for (u32 left = 0; left < n; left += 2 * width) {
      u32 middle = left + width < n ? left + width : n;
      u32 right = left + 2 * width < n ? left + 2 * width : n;
      u32 i = left;
      u32 j = middle;
      u32 k = left;
      // The left run wins ties, so equal scores keep their order.
      while (i < middle && j < right) {
        to[k++] = list->items[from[i]].score >= list->items[from[j]].score ? from[i++] : from[j++];
      }
      while (i < middle) to[k++] = from[i++];
      while (j < right) to[k++] = from[j++];
    }
    u16 *swap = from;
    from = to;
    to = swap;
  }
  if (from != range) {
    for (u32 i = 0; i < n; ++i) range[i] = from[i];
  }
}

void LX5_CP_SelListSetStableCount(LX5CPPhraseList *list, u16 count) {
  list->stableCount = count;
  // The minimum covers the unfrozen positions only, so a full list must not offer a frozen
  // item for replacement.
  if (IsFull(list)) ComputeMinimum(list);
}

u16 LX5_CP_SelListGetItemCount(const LX5CPPhraseList *list) { return list->count; }

bool LX5_CP_SelListGetItem(const LX5CPPhraseList *list, LX5CPPhraseItem *item, u16 position) {
  if (position >= list->count) return false;
  *item = list->items[list->index[position]];
  return true;
}

bool LX5_CP_SelListGetItemRef(const LX5CPPhraseList *list, const LX5CPPhraseItem **item,
                              u16 position) {
  if (position >= list->count) return false;
  *item = &list->items[list->index[position]];
  return true;
}
