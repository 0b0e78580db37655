// The successor chunks of the n-gram tables: taking a free chunk, freeing a chain, and
// walking a context's successors along its chain.
#include "userdata/dlm_store.h"

// An empty entry has DlmFree in its first unit and 0 in its second. The chunk's next link is not
// touched, so a chain can be cleared from some entry onwards and stay linked.
void _LX5AWDLMClearSuccessorEntries(u8 *image, u32 chunkAt, u32 firstEntry) {
  for (u32 e = firstEntry; e < DlmChunkEntries; ++e) {
    _LX5AWDLMPut16(image, chunkAt + DlmChunkEntryBytes * e, DlmFree);
    _LX5AWDLMPut16(image, chunkAt + DlmChunkEntryBytes * e + 2, 0);
  }
}

// Hands out the lowest free chunk, cleared and counted, or DlmNone if there is none. The caller
// still has to link it into a chain.
u16 _LX5AWDLMAllocChunk(LX5AWHandle *handle, u32 table) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1) return DlmNone;
  u16 used = _LX5AWDLMChunksUsed(image, table);
  if (used >= DlmChunkCapacity) return DlmNone;
  for (u32 chunk = 0; chunk < DlmChunkCapacity; ++chunk) {
    u32 at = _LX5AWDLMChunkAt(table, chunk);
    if (_LX5AWDLMGet16(image, at + DlmChunkNext) != DlmFree) continue;
    _LX5AWDLMClearSuccessorEntries(image, at, 0);
    // This one value takes the chunk out of the free ones and makes it the end of a chain.
    _LX5AWDLMPut16(image, at + DlmChunkNext, DlmNone);
    _LX5AWDLMPut16(image, _LX5AWDLMTableAt(table) + DlmTableChunksUsed, (u16)(used + 1));
    return (u16)chunk;
  }
  return DlmNone;
}

// Takes the image offset of the 16-bit link that leads to the chain, not a chunk number, so that
// the link itself can be set to DlmNone at the end.
void _LX5AWDLMFreeChunkChain(LX5AWHandle *handle, u32 table, u32 linkOffset) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1 || linkOffset > LX5AWDLMImageSize - 2) return;
  u32 usedAt = _LX5AWDLMTableAt(table) + DlmTableChunksUsed;
  u16 chunk = _LX5AWDLMGet16(image, linkOffset);
  // A chunk already free ends the walk, so that a damaged, circular chain ends too.
  while (chunk < DlmChunkCapacity) {
    u32 at = _LX5AWDLMChunkAt(table, chunk);
    // Read before the chunk is marked free, since the mark overwrites the way to the rest of the
    // chain.
    u16 next = _LX5AWDLMGet16(image, at + DlmChunkNext);
    if (next == DlmFree) break;
    _LX5AWDLMClearSuccessorEntries(image, at, 0);
    _LX5AWDLMPut16(image, at + DlmChunkNext, DlmFree);
    u16 used = _LX5AWDLMGet16(image, usedAt);
    // A counter already at 0 stays there instead of wrapping to 65535.
    if (used > 0) _LX5AWDLMPut16(image, usedAt, (u16)(used - 1));
    chunk = next;
  }
  _LX5AWDLMPut16(image, linkOffset, DlmNone);
}

// The count is held to DlmMaxSuccessors, which bounds the walk even when the stored byte is
// larger.
void _LX5AWDLMStartSuccessors(const u8 *image, u32 table, u32 contextIndex,
                              DlmSuccessorCursor *cursor) {
  u32 at = _LX5AWDLMContextAt(table, contextIndex);
  u8 count = _LX5AWDLMGet8(image, at + DlmContextCount);
  cursor->table = table;
  cursor->chunk = _LX5AWDLMGet16(image, at + DlmContextLink);
  cursor->index = 0;
  cursor->count = count < DlmMaxSuccessors ? (u32)count : (u32)DlmMaxSuccessors;
}

// Returns the image offset of the next entry, or 0 at the end. If a chunk held 4 entries, indexes
// 0 to 3 would stay in the first chunk and index 4 would follow its link to entry 0 of the next.
u32 _LX5AWDLMNextSuccessor(const u8 *image, DlmSuccessorCursor *cursor) {
  if (cursor->index >= cursor->count) return 0;
  u32 entry = cursor->index % DlmChunkEntries;
  if (entry == 0 && cursor->index > 0) {
    // The current chunk number is in range here, because the call before this one returned an
    // entry from it.
    cursor->chunk = _LX5AWDLMGet16(image, _LX5AWDLMChunkAt(cursor->table, cursor->chunk) +
                                              DlmChunkNext);
  }
  // A chain that breaks off ends the walk for good: with the index at the count, later calls
  // return 0 too.
  if (cursor->chunk >= DlmChunkCapacity) {
    cursor->index = cursor->count;
    return 0;
  }
  ++cursor->index;
  return _LX5AWDLMChunkAt(cursor->table, cursor->chunk) + DlmChunkEntryBytes * entry;
}

// The caller's array needs room for DlmMaxSuccessors offsets. The result can be below the
// context's stored count if the chain breaks off.
u32 _LX5AWDLMSuccessorPlaces(const u8 *image, u32 table, u32 contextIndex, u32 *places) {
  DlmSuccessorCursor cursor;
  _LX5AWDLMStartSuccessors(image, table, contextIndex, &cursor);
  u32 n = 0;
  for (u32 entry = _LX5AWDLMNextSuccessor(image, &cursor); entry != 0;
       entry = _LX5AWDLMNextSuccessor(image, &cursor)) {
    places[n++] = entry;
  }
  return n;
}

bool _LX5AWDLMIsLiveSlot(const u8 *image, u16 slot) {
  return slot < DlmWordCapacity && _LX5AWDLMGet16(image, _LX5AWDLMSlotMapAt(slot)) < DlmWordCapacity;
}
