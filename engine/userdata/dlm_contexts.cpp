// The contexts of the n-gram tables: lookup through the per-table cache, its generation and
// the key filter, removal, and the check that drops successors whose words are gone.
#include <string.h>

#include "userdata/dlm_context_filter.h"
#include "userdata/dlm_store.h"

namespace {

// Looks up, removes and checks the contexts of the two n-gram tables inside the learned model's
// image. A lookup tries the table's one-entry cache first, then the key filter, then a scan, and
// stores its answer under the table's generation. Removal closes the gap in the context array and
// raises that generation, which makes cached indexes and the filter stale. The check gathers the
// successors whose words still live, then leaves the context alone, rewrites its chain or removes
// it.
struct Successor {
  u16 slot;
  u16 count;
};

u32 contextKey(const u8 *image, u32 table, u32 index) {
  return _LX5AWDLMGet32(image, _LX5AWDLMContextAt(table, index) + DlmContextKey);
}

// The stored count is capped at the capacity, so a damaged count cannot lead a scan past the end
// of the table.
u16 boundedContextCount(const u8 *image, u32 table) {
  u16 count = _LX5AWDLMContextCount(image, table);
  return count < DlmContextCapacity ? count : (u16)DlmContextCapacity;
}

// Writes the alive successors back from the start of the chain and frees what follows.
void rewriteChain(LX5AWHandle *handle, u8 *image, u32 table, u32 contextAt,
                  const Successor *alive, u32 aliveCount) {
  // The caller passes at least one survivor and no more than the chain walk delivered, so the
  // existing chunks are enough and no new one is needed.
  u32 chunk = _LX5AWDLMGet16(image, contextAt + DlmContextLink);
  for (u32 k = 0; k < aliveCount; ++k) {
    if (k > 0 && k % DlmChunkEntries == 0) {
      chunk = _LX5AWDLMGet16(image, _LX5AWDLMChunkAt(table, chunk) + DlmChunkNext);
    }
    u32 at = _LX5AWDLMChunkAt(table, chunk) + DlmChunkEntryBytes * (k % DlmChunkEntries);
    _LX5AWDLMPut16(image, at, alive[k].slot);
    _LX5AWDLMPut16(image, at + 2, alive[k].count);
  }
  // The chunk variable still names the chunk of the last survivor. A remainder of zero means that
  // chunk is full, so there are no entries to clear in it.
  u32 lastAt = _LX5AWDLMChunkAt(table, chunk);
  u32 usedInLast = aliveCount % DlmChunkEntries;
  if (usedInLast != 0) _LX5AWDLMClearSuccessorEntries(image, lastAt, usedInLast);
  _LX5AWDLMFreeChunkChain(handle, table, lastAt + DlmChunkNext);
  _LX5AWDLMPut8(image, contextAt + DlmContextCount, (u8)aliveCount);
}

}  // namespace

// One increment outdates both the lookup cache and the key filter, since each compares the
// generation it stored with this one.
void _LX5AWDLMRaiseGeneration(LX5AWHandle *handle, u32 table) {
  if (table > 1) return;
  ++handle->pState->dlm.contextCache[table].dwGeneration;
}

// Returns the context's index or DlmNone. The index holds only until the next removal, which
// shifts later contexts down.
u16 _LX5AWDLMFindContext(LX5AWHandle *handle, u32 table, u32 key) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1) return DlmNone;
  LX5AWDLMContextCache &cache = handle->pState->dlm.contextCache[table];
  u16 count = boundedContextCount(image, table);
  u16 cached = (u16)cache.dwIndex;
  if (cache.dwStamp == cache.dwGeneration && cache.dwKey == key &&
      (cached == DlmNone || cached < count)) {
    return cached;
  }
  // After a generation change the old index may still be right: removing context 7 leaves context
  // 3 in place, and one key comparison confirms it without a scan.
  if (cached < count && contextKey(image, table, cached) == key) {
    cache.dwKey = key;
    cache.dwStamp = cache.dwGeneration;
    return cached;
  }
  u16 found = DlmNone;
  for (u32 i = _LX5AWDLMContextFilterMayHold(handle, table, key) ? 0 : count; i < count; ++i) {
    if (contextKey(image, table, i) == key) {
      found = (u16)i;
      break;
    }
  }
  // A miss is cached too, so repeated lookups of an absent key end at the first test until the
  // generation moves.
  cache.dwIndex = found;
  cache.dwKey = key;
  cache.dwStamp = cache.dwGeneration;
  return found;
}

void _LX5AWDLMRemoveContext(LX5AWHandle *handle, u32 table, u16 index) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1) return;
  u16 count = boundedContextCount(image, table);
  if (index >= count) return;
  u32 at = _LX5AWDLMContextAt(table, index);
  // With a successor count of zero the link field holds a word slot, not a chunk, so there is no
  // chain to free.
  if (_LX5AWDLMGet8(image, at + DlmContextCount) != 0) {
    _LX5AWDLMFreeChunkChain(handle, table, at + DlmContextLink);
  }
  // Later contexts move down one place and keep their order. With 5 contexts and index 1, three
  // records move and record 4 is then blanked.
  memmove(image + at, image + at + DlmContextBytes,
          (size_t)(count - index - 1) * DlmContextBytes);
  u32 lastAt = _LX5AWDLMContextAt(table, count - 1u);
  _LX5AWDLMPut32(image, lastAt + DlmContextKey, 0);
  _LX5AWDLMPut16(image, lastAt + DlmContextLink, DlmFree);
  _LX5AWDLMPut8(image, lastAt + DlmContextCount, 0);
  _LX5AWDLMPut16(image, _LX5AWDLMTableAt(table) + DlmTableContextCount, (u16)(count - 1));
  _LX5AWDLMRaiseGeneration(handle, table);
}

// Returns 1 when the context was removed, which means another context may now stand at the same
// index.
u8 _LX5AWDLMCheckContext(LX5AWHandle *handle, u32 table, u16 index) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1 || index >= boundedContextCount(image, table)) return 0;
  u32 at = _LX5AWDLMContextAt(table, index);
  u8 storedCount = _LX5AWDLMGet8(image, at + DlmContextCount);

  if (storedCount == 0) {
    if (_LX5AWDLMIsLiveSlot(image, _LX5AWDLMGet16(image, at + DlmContextLink))) return 0;
    _LX5AWDLMPut16(image, at + DlmContextLink, DlmNone);
    _LX5AWDLMRemoveContext(handle, table, index);
    return 1;
  }

  // A damaged count above 120 or a chain that ends early counts as dead successors too.
  Successor alive[DlmMaxSuccessors];
  u32 aliveCount = 0;
  DlmSuccessorCursor cursor;
  _LX5AWDLMStartSuccessors(image, table, index, &cursor);
  u32 walked = 0;
  for (u32 entry = _LX5AWDLMNextSuccessor(image, &cursor); entry != 0;
       entry = _LX5AWDLMNextSuccessor(image, &cursor)) {
    ++walked;
    u16 slot = _LX5AWDLMGet16(image, entry);
    if (!_LX5AWDLMIsLiveSlot(image, slot)) continue;
    alive[aliveCount++] = {slot, _LX5AWDLMGet16(image, entry + 2)};
  }
  // Both numbers must match: the first shows that no successor died, the second that the chain is
  // as long as the count says.
  if (aliveCount == storedCount && walked == storedCount) return 0;

  if (aliveCount == 0) {
    // The chain is freed and the count zeroed before removal, because removal frees the chain of a
    // context whose count is not zero.
    _LX5AWDLMFreeChunkChain(handle, table, at + DlmContextLink);
    _LX5AWDLMPut8(image, at + DlmContextCount, 0);
    _LX5AWDLMRemoveContext(handle, table, index);
    return 1;
  }
  rewriteChain(handle, image, table, at, alive, aliveCount);
  return 0;
}

void _LX5AWDLMCheckAllContexts(LX5AWHandle *handle) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  for (u32 table = 0; table < 2; ++table) {
    u32 index = 0;
    while (index < boundedContextCount(image, table)) {
      // The index advances only when nothing was removed. After a removal the next context has
      // slid into this index and still has to be checked.
      if (!_LX5AWDLMCheckContext(handle, table, (u16)index)) ++index;
    }
  }
}
