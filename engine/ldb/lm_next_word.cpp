// Next-word prediction: the successors of every context of the current model context, from
// the longest down, weighted by the back-offs of the longer ones; added to the list as
// words, or left as successor cursors for the key search.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_base.h"

namespace {


// Walks the current context from its longest usable length down to one word and collects the
// successors of each length, adding up the back-offs of the contexts already passed. Mode 0 ranks
// the successors in a local list, which is turned into words at the end. Mode 1 points one cursor
// per context length at them and records the outcome in a memo, so that a repeated call with the
// same context keys replays it without searching. The order tables' caches and the cursors are
// shared with other lookups, which is why a replay restores both.
f32 backOffTerm(LX5AWHandle *handle, const LMOrderTable &table, const LMBlock &block, u32 entry) {
  const u32 b = _LX5AWLdbLMValue(handle, block.dwBackOffOffset, block.dwEntryCount,
                                 handle->pState->ldb.lm.bBackOffWidth, entry);
  return ((f32)b - table.fBackOffOffset) / table.fBackOffStep;
}

// Whether the cursor memo holds what the prediction of the current context leaves.
bool cursorsHeld(const LX5AWHandle *handle, u32 usable) {
  const LX5AWEngineState *state = handle->pState;
  const LMCursorMemo &memo = state->ldb.lm.cursorMemo;
  const LdbLM &lm = state->ldb.lm;
  // Equal keys are not enough, as block pointers and places hold only for the same image and
  // layout. All stored keys are compared, so a change beyond the usable length merely costs a new
  // search.
  return memo.bKnown && memo.pImage == handle->pLdbData && memo.dwUsable == usable &&
         memo.bOrderCount == lm.bOrderCount && memo.bKeyWidth == lm.bKeyWidth &&
         memo.bExtraIdBits == lm.bExtraIdBits &&
         memcmp(memo.dwKeys, state->lmContext.dwKeys, sizeof(memo.dwKeys)) == 0;
}

// Sets the cursors and the order tables' caches as the prediction that made the memo did.
void replayCursors(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  LdbLM &lm = state->ldb.lm;
  const LMCursorMemo &memo = lm.cursorMemo;
  for (u32 t = 0; t < LMOrderTables; ++t) {
    const LMTableCacheState &kept = memo.tables[t];
    // A table the recorded run never searched kept its cache then, and keeps it now.
    if (!kept.bTouched) continue;
    LMOrderTable &table = lm.orders[t];
    table.dwCachedKey = kept.dwCachedKey;
    table.dwCachedEntry = kept.dwCachedEntry;
    table.iCachedKeyPosition = kept.iCachedKeyPosition;
    table.dwCachedBlock = kept.dwCachedBlock;
  }
  LMSuccessorCursors &cursors = state->ldb.successors;
  for (u32 c = 0; c < LdbSuccessorCursors; ++c) {
    const LMCursorSet &kept = memo.cursors[c];
    if (!kept.bSet) continue;
    // Cursor c serves context length c + 1, hence the 2: with an order count of 4, cursor 0
    // belongs to table 2.
    const LMBlock &block = lm.orders[lm.bOrderCount - 2 - c].blocks[kept.bBlock];
    LMSuccessorCursor &cursor = cursors.cursors[c];
    cursor.bValid = 1;
    cursor.fBackOff = kept.fBackOff;
    // The cursor starts again at the first successor, wherever earlier use left it; dwCurrentId
    // below is the id of that place.
    cursor.dwPosition = 0;
    cursor.dwCurrentId = kept.dwCurrentId;
    cursor.pBlock = &block;
    cursor.dwSuccessorCount = kept.dwEnd - kept.dwFirst;
    cursor.dwFirstIndex = kept.dwFirst;
    cursor.pLowIds = handle->pLdbData + block.dwSuccessorIdOffset + 2 * kept.dwFirst;
    for (u32 i = 0; i < 3; ++i) cursor.dwHighFrom[i] = kept.dwHighFrom[i];
    // The bounds are only widened here, so they also keep covering cursors set before.
    if (cursors.iHighest < (i32)c) cursors.iHighest = (i32)c;
    if (cursors.iLowest > (i32)c) cursors.iLowest = (i32)c;
    state->ldb.nextWordMarks.bStale = 1;
  }
}

}  // namespace

static_assert((u32)LdbSuccessorCursors == (u32)LMContextSlots,
              "the cursor memo keeps a cursor per context length");

void _LX5AWLdbLMTopListInsert(LX5AWHandle *handle, LMNextWordList *list, u32 wordId, u32 k,
                              f32 p32) {
  const u32 limit = handle->pState->bNextWordListSize;
  u32 count = list->dwCount;
  // A full list refuses what does not beat its last entry, ties included. A better word still
  // enters and may grow the list past the limit, up to LMNextWordCapacity, so the reader has to
  // cut it.
  if (count >= limit && count > 0 && list->fP32[count - 1] >= p32) return;
  u32 position = count;
  for (u32 i = 0; i < count; ++i) {
    // The first insertion wins: longer contexts come first.
    if (list->dwWordId[i] == wordId) return;
    // The strict comparison puts a word behind equals already listed. The scan goes on after the
    // place is known, because the same id may still follow.
    if (position == count && list->fP32[i] < p32) position = i;
  }
  if (position >= LMNextWordCapacity) return;
  // In a list at capacity the shift overwrites the last entry, which drops out.
  const u32 last = count < LMNextWordCapacity ? count : LMNextWordCapacity - 1;
  for (u32 i = last; i > position; --i) {
    list->dwWordId[i] = list->dwWordId[i - 1];
    list->fP32[i] = list->fP32[i - 1];
    list->bOrder[i] = list->bOrder[i - 1];
  }
  list->dwWordId[position] = wordId;
  list->fP32[position] = p32;
  // The order counts the predicted word together with its k context words.
  list->bOrder[position] = (u8)(k + 1);
  if (count < LMNextWordCapacity) list->dwCount = count + 1;
}

void _LX5AWLdbLMSetCursor(LX5AWHandle *handle, LMSuccessorCursor &cursor, const LMBlock &block,
                          u32 first, u32 end, f32 backOff) {
  cursor.bValid = 1;
  cursor.fBackOff = backOff;
  cursor.dwPosition = 0;
  // An empty range is a valid cursor that starts out with no successor, so no id is read past the
  // range.
  cursor.dwCurrentId = end > first ? _LX5AWLdbLMSuccessorId(handle, &block, first) : kLMNoSuccessor;
  cursor.pBlock = &block;
  cursor.dwSuccessorCount = end - first;
  cursor.dwFirstIndex = first;
  cursor.pLowIds = handle->pLdbData + block.dwSuccessorIdOffset + 2 * first;
  _LX5AWLdbLMHighIdPlaces(handle, block, first, end, cursor.dwHighFrom);
  // The places come back counted in the block, while the cursor counts from its own start: range
  // [40, 50) with places 43, 50, 50 keeps 3, 10, 10.
  for (u32 &place : cursor.dwHighFrom) place -= first;
}

bool _LX5AWLdbLMCollectSuccessors(LX5AWHandle *handle, u32 k, LMOrderTable &table, u32 entry,
                                  f32 backOff, u8 mode, LMNextWordList *list) {
  LX5AWEngineState *state = handle->pState;
  const LdbLM &lm = state->ldb.lm;
  const LMBlock &block = table.blocks[table.dwCachedBlock];
  u32 first = 0;
  u32 end = 0;
  // Offsets that make no range leave both the list and the cursor untouched.
  if (!_LX5AWLdbLMSuccessorRange(handle, block, entry, &first, &end)) return false;
  if (mode == 0) {
    for (u32 i = first; i < end; ++i) {
      const u32 id = _LX5AWLdbLMSuccessorId(handle, &block, i);
      const u32 q = _LX5AWLdbLMValue(handle, block.dwProbabilityOffset, block.dwSuccessorCount,
                                     lm.bProbWidth, i);
      const f32 logProb = ((f32)q - table.fProbOffset) / table.fProbStep + backOff;
      // The log probability is natural and becomes P32 here: about -0.693 gives one half, near
      // 2147483648.
      _LX5AWLdbLMTopListInsert(handle, list, id, k, _LX5_Pow(kLMLogBase, logProb) * kLMFullProbability);
    }
    return true;
  }
  if (k < 1 || k > LdbSuccessorCursors) return false;
  LMSuccessorCursors &cursors = state->ldb.successors;
  // There is one cursor per context length, so a context found again in a later block replaces the
  // cursor of the earlier one.
  _LX5AWLdbLMSetCursor(handle, cursors.cursors[k - 1], block, first, end, backOff);
  if (cursors.iHighest < (i32)(k - 1)) cursors.iHighest = (i32)(k - 1);
  if (cursors.iLowest > (i32)(k - 1)) cursors.iLowest = (i32)(k - 1);
  state->ldb.nextWordMarks.bStale = 1;
  return true;
}

void _LX5AWLdbPredictNextWords(LX5AWHandle *handle, u32 ldbNumber, u8 mode) {
  if (_LX5AWEnsureLanguage(handle, ldbNumber) != LX5_OK) return;
  LX5AWEngineState *state = handle->pState;
  LdbLM &lm = state->ldb.lm;
  if (!state->bContextBasedPrediction || !lm.bNgramModel ||
      handle->wLdbLoadedMarker != LX5InitMarker) {
    return;
  }
  LMNextWordList list;
  list.dwCount = 0;
  f32 backOff = 0.0f;
  (void)_LX5AWLdbSetLMContext(handle, ldbNumber, nullptr);

  // The context was rebuilt just before, so this length and the keys the memo is compared with
  // belong to the current context words.
  const u32 usable = _LX5AWLdbLMUsableContextLength(handle);
  // The searches of every key of a word leave the same cursors.
  if (mode == 1 && cursorsHeld(handle, usable)) {
    replayCursors(handle);
    return;
  }
  LMCursorMemo &memo = lm.cursorMemo;
  if (mode == 1) {
    // Clearing the memo also clears bKnown, which is set again only after the whole walk, so a
    // half-filled memo never matches.
    memo = {};
    memo.pImage = handle->pLdbData;
    memo.bOrderCount = lm.bOrderCount;
    memo.bKeyWidth = lm.bKeyWidth;
    memo.bExtraIdBits = lm.bExtraIdBits;
    memo.dwUsable = usable;
    memcpy(memo.dwKeys, state->lmContext.dwKeys, sizeof(memo.dwKeys));
  }
  const u8 keyWidth = lm.bKeyWidth;
  // The usable length is one more than the context words: 3 visits k = 2 and then k = 1, while 1
  // visits none and predicts nothing.
  for (u32 k = usable - 1; k >= 1 && k + 1 <= lm.bOrderCount; --k) {
    const u32 key = state->lmContext.dwKeys[k - 1];
    const u32 v = key & 0xFF;
    const u32 t = lm.bOrderCount - 1 - k;
    LMOrderTable &table = lm.orders[t];
    // A context may stand in more than one block: each adds its successors.
    for (u32 b = 0; b < table.bBlockCount; ++b) {
      const LMBlock &block = table.blocks[b];
      const u32 start = block.dwBucketStarts[v];
      const u32 end = v == LMBuckets - 1 ? block.dwEntryCount : block.dwBucketStarts[v + 1];
      if (end <= start) continue;
      // Marked before the search, since even a miss resets the table's cached position and a
      // replay has to repeat that.
      if (mode == 1) memo.tables[t].bTouched = 1;
      u32 index = 0;
      if (!_LX5AWLdbLMFindKey(handle, block.dwKeyOffset + keyWidth * start, key, end - start,
                              keyWidth, &index, &table.iCachedKeyPosition)) {
        continue;
      }
      table.dwCachedEntry = start + index;
      table.dwCachedKey = key;
      table.dwCachedBlock = b;
      // The cursor is copied as soon as it is set; if a later block sets it again, the copy is
      // replaced too, so the memo ends with the same cursor.
      if (_LX5AWLdbLMCollectSuccessors(handle, k, table, table.dwCachedEntry, backOff, mode,
                                       &list) &&
          mode == 1) {
        const LMSuccessorCursor &cursor = state->ldb.successors.cursors[k - 1];
        LMCursorSet &kept = memo.cursors[k - 1];
        kept.bSet = 1;
        kept.bBlock = (u8)b;
        kept.fBackOff = cursor.fBackOff;
        kept.dwFirst = cursor.dwFirstIndex;
        kept.dwEnd = cursor.dwFirstIndex + cursor.dwSuccessorCount;
        kept.dwCurrentId = cursor.dwCurrentId;
        for (u32 i = 0; i < 3; ++i) kept.dwHighFrom[i] = cursor.dwHighFrom[i];
      }
      // Added after the successors were collected, so a context never carries its own back-off.
      // With -0.4 at k = 3 and -0.2 at k = 2, the successors at k = 1 get -0.6. A context that was
      // not found adds nothing.
      backOff += backOffTerm(handle, table, block, table.dwCachedEntry);
    }
  }
  if (mode == 1) {
    // The caches are copied after the walk because a search in a later block may change them
    // again; a replay needs their final state.
    for (u32 t = 0; t < LMOrderTables; ++t) {
      LMTableCacheState &kept = memo.tables[t];
      if (!kept.bTouched) continue;
      const LMOrderTable &table = lm.orders[t];
      kept.dwCachedKey = table.dwCachedKey;
      kept.dwCachedEntry = table.dwCachedEntry;
      kept.iCachedKeyPosition = table.iCachedKeyPosition;
      kept.dwCachedBlock = table.dwCachedBlock;
    }
    memo.bKnown = 1;
  }
  u32 count = list.dwCount;
  // The list may hold more words than the configured size, and the surplus at its end is the least
  // probable. In mode 1 it is empty, so the count passed on is 0.
  if (count > state->bNextWordListSize) count = state->bNextWordListSize;
  _LX5AWLdbGetWordsByIndex(handle, state->dwLdbNumberLoading, list.dwWordId, count, list.bOrder,
                           nullptr);
}
