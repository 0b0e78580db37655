// The list-edit primitives of the list rules (move an entry up or down, remove one) with
// the bookkeeping of the default and exact-entry indexes, and the small shared entry tests.
#include "aw/aw_internal.h"
#include "aw/sellst_rules.h"

// Rearranges the active list by shifting slot numbers in the order array, so the entries
// themselves stay in place. Moving up takes the entry behind the range to its front: with to = 1
// and last = 3, the entry at 4 lands at 1 and the others slide to 2 to 4. Both moves correct the
// exact-entry index but not the default index; removal corrects both.
void _LX5AWSelLstMoveUp(LX5AWEngineState *state, u32 to, u32 last) {
  SelLstHeader *header = state->pActiveHeader;
  if (to > last || last + 1 >= header->dwCapacity) return;
  u32 *order = header->pOrder;
  const u32 moved = order[last + 1];
  for (u32 p = last + 1; p > to; --p) order[p] = order[p - 1];
  order[to] = moved;
  u32 &exact = state->dwExactEntryIndex;
  if (exact == last + 1) {
    exact = to;
  } else if (exact >= to && exact <= last) {
    ++exact;
  }
}

// Mirror of the move up: the entry just before the range goes to its end. With from = 2 and to =
// 4, the entry at 1 lands at 4 and the others slide to 1 to 3.
void _LX5AWSelLstMoveDown(LX5AWEngineState *state, u32 from, u32 to) {
  SelLstHeader *header = state->pActiveHeader;
  if (from == 0 || from > to || to >= header->dwCapacity) return;
  u32 *order = header->pOrder;
  const u32 moved = order[from - 1];
  for (u32 p = from - 1; p < to; ++p) order[p] = order[p + 1];
  order[to] = moved;
  u32 &exact = state->dwExactEntryIndex;
  if (exact == from - 1) {
    exact = to;
  } else if (exact >= from && exact <= to) {
    --exact;
  }
}

void _LX5AWSelLstRemoveAt(LX5AWEngineState *state, u32 position) {
  SelLstHeader *header = state->pActiveHeader;
  const u32 count = header->dwCount;
  if (position >= count) return;
  u32 *order = header->pOrder;
  const u32 slot = order[position];
  SelLstWord &entry = header->pEntries[slot];
  entry.bSourceCode = 0;
  entry.info.wWordLen = 0;
  entry.info.wCompletionLen = 0;
  entry.info.wSubstitutionLen = 0;
  entry.info.wUnits[0] = 0;
  for (u32 p = position; p + 1 < count; ++p) order[p] = order[p + 1];
  // The freed slot is kept just behind the counted entries, so its number is not lost from the
  // order array.
  order[count - 1] = slot;
  header->dwCount = count - 1;

  // A removed default word at position 0 or 1 hands its place to the entry that moves up.
  u32 &defaultIndex = state->dwDefaultIndex;
  if (defaultIndex == position && position > 1) {
    defaultIndex = 0;
  } else if (defaultIndex > position) {
    --defaultIndex;
  }
  u32 &exact = state->dwExactEntryIndex;
  if (exact == position) {
    // The capacity is a position that no entry can have, so it stands for no exact entry.
    exact = header->dwCapacity;
  } else if (exact > position) {
    --exact;
  }
}

bool _LX5AWWordEquals(const SelLstWord *word, const u16 *units, u16 length) {
  if (word->info.wWordLen != length || length > LX5AWWordCapacity) return false;
  for (u16 i = 0; i < length; ++i) {
    if (word->info.wUnits[i] != units[i]) return false;
  }
  return true;
}

bool _LX5AWIsSameWord(const SelLstWord *a, const SelLstWord *b) {
  return _LX5AWWordEquals(a, b->info.wUnits, b->info.wWordLen);
}

// Any slot other than 2, including 3, counts as primary.
u32 _LX5AWEntryLanguage(const LX5AWEngineState *state, const SelLstWord *entry) {
  return entry->bLanguageSlot == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb;
}
