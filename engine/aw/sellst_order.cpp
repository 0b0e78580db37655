// The list rules right after the final sort: the punctuation re-sort, the exact-entry mark
// of an exact input placed last, the duplicates of a trace rescoring and the one-key order.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "aw/sellst_store.h"
#include "core/lx5_chars.h"

namespace {

const u32 kNoPosition = 0xFFFFFFFFu;

// A tie counts as not ahead, so equal entries keep their order.
bool ranksAhead(LX5AWEngineState *state, u32 p, u32 q) {
  return _LX5AWSelLstCompareWords(state, _LX5AWSelLstEntryAt(state, p),
                                  _LX5AWSelLstEntryAt(state, q), LX5AWCompareExactChoice) > 0;
}

// Predicting lists: punctuation after a word moves in front of the completions it beats.
void orderPunctAfterWords(LX5AWEngineState *state) {
  // f is the position of the first completing entry. A punctuation entry moved to f pushes that
  // completion down by one, so f follows it: a completion at 1 and punctuation at 3 give
  // punctuation at 1 and f at 2.
  u32 f = kNoPosition;
  for (u32 p = 0; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *entry = _LX5AWSelLstEntryAt(state, p);
    if (_LX5AWSourceIsPunctAfterWord(entry->bSourceCode) && f != kNoPosition && f < p &&
        ranksAhead(state, p, f)) {
      _LX5AWSelLstBringUp(state, p, f);
      ++f;
      continue;
    }
    if (f == kNoPosition && !_LX5AWSelLstEntryAt(state, p)->info.bNoCompletion) f = p;
  }
}

// Other lists: an insertion pass from the end, each entry moved at most once.
void reinsertFromEnd(LX5AWEngineState *state) {
  // Marks go by pool slot, not by position, because positions shift with each move.
  u8 seen[LX5AWPoolSize];
  memset(seen, 0, sizeof(seen));
  const SelLstHeader *header = state->pActiveHeader;
  // This would wrap on an empty list; the caller returns early below two entries.
  u32 p = header->dwCount - 1;
  while (p >= 1) {
    const u32 slot = header->pOrder[p];
    if (slot >= LX5AWPoolSize || seen[slot]) {
      --p;
      continue;
    }
    seen[slot] = 1;
    u32 q = 0;
    while (q < p && !ranksAhead(state, p, q)) ++q;
    // After a move p stays put so that the entry pushed into it gets its turn. The marks end the
    // loop, since an entry met again only steps p down.
    if (q < p) {
      _LX5AWSelLstBringUp(state, p, q);  // p now holds the entry pushed down
    } else {
      --p;
    }
  }
}

}  // namespace

void _LX5AWSelLstOrderPunct(LX5AWEngineState *state) {
  if (_LX5AWSelLstCount(state) < 2 || state->pSymbInfo->symbCount == 0) return;
  if (_LX5AWSelLstModeIs3or4(state)) {
    orderPunctAfterWords(state);
  } else {
    reinsertFromEnd(state);
  }
}

void _LX5AWSelLstMarkExact(LX5AWEngineState *state) {
  SelLstHeader *header = state->pActiveHeader;
  if (!state->bExactLast || header->dwCount == 0) return;
  if (header->pEntries[0].bSourceCode != LX5AWSrcExactAtSlot0) return;
  if (state->dwExactEntryIndex < header->dwCount) return;
  for (u32 p = 0; p < header->dwCount; ++p) {
    // pOrder maps positions to pool slots, so the position that holds slot 0 becomes the exact
    // index.
    if (header->pOrder[p] != 0) continue;
    header->pEntries[0].bSourceCode |= LX5AWSourceExactFlag;
    state->dwExactEntryIndex = p;
    return;
  }
}

void _LX5AWSelLstDropDuplicates(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  if (state->dwTraceReplacedWords == 0) return;
  SelLstHeader *header = state->pActiveHeader;
  for (u32 p = 0; p < header->dwCount; ++p) {
    SelLstWord *entry = _LX5AWSelLstEntryAt(state, p);
    entry->dwWordHash = _LX5AWHashWord(entry->info.wUnits, entry->info.wWordLen);
  }
  // Runs from the last position down to 1, so a removal shifts only positions already handled and
  // the earlier copy stays.
  for (u32 p = header->dwCount; p-- > 1;) {
    const u32 hash = _LX5AWSelLstEntryAt(state, p)->dwWordHash;
    for (u32 q = 0; q < p; ++q) {
      if (_LX5AWSelLstEntryAt(state, q)->dwWordHash != hash) continue;
      _LX5AWSelLstRemoveAt(state, p);
      break;
    }
  }
}

void _LX5AWSelLstOneKeyOrder(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const u32 count = _LX5AWSelLstCount(state);
  if (state->pSymbInfo->symbCount != 1 || count == 0) return;
  u32 j = 0;
  for (u32 p = count - 1; p >= 1; --p) {
    const SelLstWord *entry = _LX5AWSelLstEntryAt(state, p);
    if (entry->info.wWordLen == 1) {
      // The scan runs from the end, so the first one-unit word met is the last one in the list.
      if (j == 0) j = p;
      continue;
    }
    if (p < j && entry->info.wWordLen > 1 &&
        _LX5_GetSymbolClass(entry->info.wUnits[0]) != LX5_SYMB_LETTER) {
      _LX5AWSelLstMoveDown(state, p + 1, j);
      // j steps back with each move, so successive moves do not share one target.
      --j;
    }
  }
}
