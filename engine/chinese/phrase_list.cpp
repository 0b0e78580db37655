// The phrase list: a bounded, score-ordered list of candidates of up to 500 items whose
// index maps list positions to item slots; adding with de-duplication, the stable sort.
// An index entry also carries a 7-bit digest of its item's phrase, so that looking for a
// phrase in the list reads the index and only the items whose digest agrees.
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chinese/cp_internal.h"

namespace {

const u16 kNoScore = 0xFFFF;
const u16 kSlotBits = 9;  // slots 0-499
const u16 kSlotMask = (1u << kSlotBits) - 1;

u16 Slot(const LX5CPPhraseList *list, u16 position) { return list->index[position] & kSlotMask; }

u16 Digest(const LX5CPPhraseItem *item) {
  u32 hash = item->length;
  for (u8 i = 0; i < item->length && i < LX5CPMaxPhraseLength; ++i) hash = hash * 31 + item->chars[i];
  hash ^= hash >> 7;
  hash ^= hash >> 14;
  return (u16)(hash & 0x7F);
}

u16 Entry(u16 slot, const LX5CPPhraseItem *item) { return (u16)(slot | Digest(item) << kSlotBits); }

// The list position of an item slot.
u16 PositionOf(const LX5CPPhraseList *list, u16 slot) {
  u16 position = 0;
  while (position < list->count && Slot(list, position) != slot) ++position;
  return position;
}

// The lowest score from the stable count to the count, the first of equal ones in list
// order; over an empty stretch 65,535 in the last slot, which no new score can beat. The
// items are read in slot order, which is their order in memory, and list order is looked
// at only when the lowest score is shared.
void ComputeMinimum(LX5CPPhraseList *list) {
  list->minScore = kNoScore;
  list->minSlot = (u16)(list->capacity - 1);
  u16 count = list->count;
  if (list->stableCount >= count) return;
  u8 frozen[(LX5CPListCapacity + 7) / 8] = {};
  for (u16 position = 0; position < list->stableCount; ++position) {
    u16 slot = Slot(list, position);
    frozen[slot >> 3] = (u8)(frozen[slot >> 3] | 1u << (slot & 7));
  }
  u16 lowest = kNoScore;
  u16 lowestSlot = 0;
  u16 shared = 0;
  for (u16 slot = 0; slot < count; ++slot) {
    if ((frozen[slot >> 3] >> (slot & 7)) & 1) continue;
    u16 score = list->items[slot].score;
    if (score < lowest) {
      lowest = score;
      lowestSlot = slot;
      shared = 1;
    } else if (score == lowest) {
      ++shared;
    }
  }
  if (shared > 1) {
    u16 position = list->stableCount;
    while (list->items[Slot(list, position)].score != lowest) ++position;
    lowestSlot = Slot(list, position);
  }
  list->minScore = lowest;
  list->minSlot = lowestSlot;
}

// The first list position whose digest agrees with the wanted one from the position on
// (the count when none); with SSE2 eight positions are compared at once.
u16 NextDigestMatch(const LX5CPPhraseList *list, u16 position, u16 digest) {
  u16 count = list->count;
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi16((short)(u16)~kSlotMask);
  const __m128i wanted = _mm_set1_epi16((short)digest);
  for (; position + 8 <= count; position = (u16)(position + 8)) {
    __m128i entries = _mm_loadu_si128((const __m128i *)(list->index + position));
    int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(entries, mask), wanted));
    if (hits != 0) return (u16)(position + __builtin_ctz((unsigned)hits) / 2);
  }
#endif
  while (position < count && (list->index[position] & ~kSlotMask) != digest) ++position;
  return position;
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

  u16 digest = Entry(0, item);
  for (u16 position = NextDigestMatch(list, 0, digest); position < list->count;
       position = NextDigestMatch(list, (u16)(position + 1), digest)) {
    u16 slot = Slot(list, position);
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
    list->index[PositionOf(list, list->minSlot)] = Entry(list->minSlot, item);
    ComputeMinimum(list);
    return 1;
  }
  // Unused index entries hold their own position, so slot count is free.
  u16 slot = Slot(list, list->count);
  list->items[slot] = *item;
  list->index[list->count] = Entry(slot, item);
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
        u16 left = list->items[from[i] & kSlotMask].score;
        u16 right = list->items[from[j] & kSlotMask].score;
        to[k++] = left >= right ? from[i++] : from[j++];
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
  *item = list->items[Slot(list, position)];
  return true;
}

bool LX5_CP_SelListGetItemRef(const LX5CPPhraseList *list, const LX5CPPhraseItem **item,
                              u16 position) {
  if (position >= list->count) return false;
  *item = &list->items[Slot(list, position)];
  return true;
}

LX5CPPhraseItem *_LX5_CP_SelListItemAt(LX5CPPhraseList *list, u16 position) {
  return position < list->count ? &list->items[Slot(list, position)] : nullptr;
}

void _LX5_CP_SelListReplaceItem(LX5CPPhraseList *list, u16 position, const LX5CPPhraseItem *item) {
  if (position >= list->count) return;
  u16 slot = Slot(list, position);
  list->items[slot] = *item;
  list->index[position] = Entry(slot, item);
  if (IsFull(list)) ComputeMinimum(list);
}
