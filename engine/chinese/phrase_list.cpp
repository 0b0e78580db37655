// The phrase list: a bounded, score-ordered list of candidates of up to 500 items whose
// index maps list positions to item slots.
#include "chinese/cp_internal.h"

void LX5_CP_SelListInit(LX5CPPhraseList *list, u16 capacity) {
  list->capacity = capacity < LX5CPListCapacity ? capacity : (u16)LX5CPListCapacity;
  LX5_CP_SelListClear(list);
}

void LX5_CP_SelListClear(LX5CPPhraseList *list) {
  list->count = 0;
  list->stableCount = 0;
  for (u16 i = 0; i < LX5CPListCapacity; ++i) list->index[i] = i;
}
