// N-gram learning: a learned word entered as successor of its bigram and trigram contexts,
// with the count updates and the most-recently-used order of contexts and successors.
#include "userdata/dlm_events.h"
#include "userdata/dlm_learn.h"

namespace {

// A context holds at most this many successors of one kind (ordinary or category words).
const u32 kMaxSuccessorsOfAKind = 60;
// A single-successor context is moved no further forward than this, so that a new one is
// not the next to be evicted.
const u32 kLastSingleContextPlace = DlmContextCapacity - 1000;

// A slot that no longer leads to a record counts as an ordinary word.
bool isCategoryWord(const u8 *image, u16 slot) {
  u16 position = _LX5AWDLMSlotPosition(image, slot);
  return position != DlmNone &&
         _LX5AWDLMWordField16(image, position, DlmWordCategory) >= DlmFirstIntegratorCategory;
}

// A count of 0 does not mean an empty context: the link then holds the slot of its single
// successor. From 1 up, the link names the first chunk of a chain.
u8 contextCountByte(const u8 *image, u32 table, u32 index) {
  return _LX5AWDLMGet8(image, _LX5AWDLMContextAt(table, index) + DlmContextCount);
}

// The word behind an n-gram event: its hash, category and language.
void emitNgramEvent(LX5AWHandle *handle, const u8 *image, u32 table, u32 key, u16 slot,
                    i32 delta, u8 add) {
  u16 position = _LX5AWDLMSlotPosition(image, slot);
  if (position == DlmNone) return;
  u32 hash = _LX5AWDLMWordHashAt(image, position);
  u16 category = _LX5AWDLMWordField16(image, position, DlmWordCategory);
  u16 language = _LX5AWDLMWordField16(image, position, DlmWordLanguage);
  // Table 0 holds bigrams and table 1 trigrams, hence orders 2 and 3.
  u8 order = (u8)(table + 2);
  if (delta < 0) {
    _LX5AWDLMEmitLowerEvent(handle, order, key, hash, category, language, (u16)(0 - delta), 0);
  } else {
    _LX5AWDLMEmitCountEvent(handle, add, order, key, hash, category, language, (u16)delta, 0);
  }
}

// Moves context `from` to `to` (below it), shifting the contexts between up by one.
void moveContextForward(LX5AWHandle *handle, u8 *image, u32 table, u16 from, u16 to, u32 key) {
  u8 record[DlmContextBytes];
  u32 fromAt = _LX5AWDLMContextAt(table, from);
  for (u32 b = 0; b < DlmContextBytes; ++b) record[b] = image[fromAt + b];
  // Runs downwards so that each record is copied before it is overwritten. From 5 to 2, records 4,
  // 3 and 2 move to 5, 4 and 3, and the saved one lands at 2.
  for (u32 i = from; i > to; --i) {
    u32 at = _LX5AWDLMContextAt(table, i);
    u32 before = _LX5AWDLMContextAt(table, i - 1);
    for (u32 b = 0; b < DlmContextBytes; ++b) image[at + b] = image[before + b];
  }
  u32 toAt = _LX5AWDLMContextAt(table, to);
  for (u32 b = 0; b < DlmContextBytes; ++b) image[toAt + b] = record[b];
  // Indexes have shifted, so older cache entries must expire. The cache is then refilled with the
  // new generation; stamping it earlier would make it stale at once.
  _LX5AWDLMRaiseGeneration(handle, table);
  LX5AWDLMContextCache &cache = handle->pState->dlm.contextCache[table];
  cache.dwIndex = to;
  cache.dwKey = key;
  cache.dwStamp = cache.dwGeneration;
}

// Where a used context goes: chained ones to the front, single-successor ones to the start
// of their group (at most 19,000).
u16 forwardPlace(const u8 *image, u32 table, u16 index) {
  if (contextCountByte(image, table, index) != 0) return 0;
  u32 place = 0;
  while (place < index && contextCountByte(image, table, place) != 0) ++place;
  if (place > kLastSingleContextPlace) place = kLastSingleContextPlace;
  return (u16)place;
}

}  // namespace

// Rotates the slot and count pairs up to place k and leaves the chunk links alone: with k = 2, A B
// C becomes C A B. The successors thus stay in most-recently-used order.
void _LX5AWDLMMoveSuccessorFirst(LX5AWHandle *handle, u32 table, u16 context, u32 k) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1 || k == 0) return;
  u32 places[DlmMaxSuccessors];
  u32 count = _LX5AWDLMSuccessorPlaces(image, table, context, places);
  if (k >= count) return;
  u16 slot = _LX5AWDLMGet16(image, places[k]);
  u16 successorCount = _LX5AWDLMGet16(image, places[k] + 2);
  for (u32 i = k; i > 0; --i) {
    _LX5AWDLMPut16(image, places[i], _LX5AWDLMGet16(image, places[i - 1]));
    _LX5AWDLMPut16(image, places[i] + 2, _LX5AWDLMGet16(image, places[i - 1] + 2));
  }
  _LX5AWDLMPut16(image, places[0], slot);
  _LX5AWDLMPut16(image, places[0] + 2, successorCount);
}

// With add set, delta is added to an ordinary word's count; otherwise the count is only raised to
// at least delta. The result is nonzero only if the context check says so after a count fell to 0,
// and _LX5AWDLMUpdateNgram then stops using the index.
u8 _LX5AWDLMUpdateSuccessor(LX5AWHandle *handle, u32 table, u16 context, u16 slot, i32 delta,
                            u8 add) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1 || context >= _LX5AWDLMContextCount(image, table) ||
      context >= DlmContextCapacity) {
    return 0;
  }
  u32 at = _LX5AWDLMContextAt(table, context);
  u8 countByte = _LX5AWDLMGet8(image, at + DlmContextCount);

  if (countByte == 0) {
    u16 held = _LX5AWDLMGet16(image, at + DlmContextLink);
    // A successor held in place has an implied count of 1, so asking for presence or for a count
    // of at least 1 changes nothing.
    if (held == slot && (delta == 0 || (delta == 1 && !add))) return 0;
    // Another word, or a count to keep: the successor in place becomes a chain.
    u16 chunk = _LX5AWDLMAllocChunk(handle, table);
    // Nothing has been written yet, so without a free chunk the context keeps its single
    // successor.
    if (chunk == DlmNone) return 0;
    u32 chunkAt = _LX5AWDLMChunkAt(table, chunk);
    _LX5AWDLMPut16(image, chunkAt, held);
    _LX5AWDLMPut16(image, chunkAt + 2, 1);
    _LX5AWDLMPut8(image, at + DlmContextCount, 1);
    _LX5AWDLMPut16(image, at + DlmContextLink, chunk);
  }

  u32 places[DlmMaxSuccessors];
  u32 count = _LX5AWDLMSuccessorPlaces(image, table, context, places);
  bool categoryKind = isCategoryWord(image, slot);
  u32 sameKind = 0;
  u32 lastSameKind = 0;
  // A value equal to count means that the slot was not found.
  u32 found = count;
  for (u32 k = 0; k < count; ++k) {
    u16 other = _LX5AWDLMGet16(image, places[k]);
    if (other == slot && found == count) found = k;
    if (isCategoryWord(image, other) == categoryKind) {
      ++sameKind;
      lastSameKind = k;
    }
  }

  if (found < count) {
    if (delta == 0) return 0;
    u32 countAt = places[found] + 2;
    // Category words are never added up, even with add set: a delta of 5 turns 3 into 5 but leaves
    // 7 alone, and their order stays.
    if (add && !categoryKind) {
      u8 reachedZero = 0;
      _LX5AWDLMAddToCount(handle, countAt, delta, &reachedZero);
      if (reachedZero) {
        // The entry is freed before the context is checked, so that the check sees it as empty.
        _LX5AWDLMPut16(image, places[found], DlmFree);
        _LX5AWDLMPut16(image, countAt, 0);
        return _LX5AWDLMCheckContext(handle, table, context);
      }
      _LX5AWDLMMoveSuccessorFirst(handle, table, context, found);
    } else if (delta > 0 && _LX5AWDLMGet16(image, countAt) < (u32)delta) {
      _LX5AWDLMPut16(image, countAt, (u16)(delta < 0xFFFF ? delta : 0xFFFF));
    }
    return 0;
  }

  // A new successor, in the last chunk, a new chunk, or over the last entry it may take.
  if (delta < 0 || count == 0) return 0;
  u32 k;
  u32 place;
  // A full kind gives up its own least recently used entry, so neither ordinary nor category words
  // can crowd out the other kind at this limit.
  if (sameKind >= kMaxSuccessorsOfAKind) {
    k = lastSameKind;
    place = places[k];
  } else if (count % DlmChunkEntries != 0) {
    k = count;
    place = places[count - 1] + DlmChunkEntryBytes;
  } else if (count / DlmChunkEntries < DlmMaxChainChunks) {
    u16 chunk = _LX5AWDLMAllocChunk(handle, table);
    if (chunk == DlmNone) return 0;
    // The last chunk is full here, so stepping back from its last entry by one less than its
    // capacity gives its start, from which the link to the new chunk is written.
    u32 lastChunkAt = places[count - 1] - DlmChunkEntryBytes * (DlmChunkEntries - 1);
    _LX5AWDLMPut16(image, lastChunkAt + DlmChunkNext, chunk);
    k = count;
    place = _LX5AWDLMChunkAt(table, chunk);
  } else {
    // The chain is at its greatest length, so the last entry is overwritten whatever its kind.
    k = count - 1;
    place = places[k];
  }
  // Only an appended entry raises the count; a replacement keeps it.
  if (k == count) _LX5AWDLMPut8(image, at + DlmContextCount, (u8)(count + 1));
  _LX5AWDLMPut16(image, place, slot);
  _LX5AWDLMPut16(image, place + 2, delta == 0 ? 1 : (u16)(delta < 0xFFFF ? delta : 0xFFFF));
  _LX5AWDLMMoveSuccessorFirst(handle, table, context, k);
  return 0;
}

void _LX5AWDLMUpdateNgram(LX5AWHandle *handle, u32 table, u32 key, u16 slot, i32 delta,
                          u8 add) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1) return;
  if (delta != 0 && _LX5AWDLMEventsEnabled(handle)) {
    emitNgramEvent(handle, image, table, key, slot, delta, add);
  }

  // Whether the cache named this context before the lookup: it was the last one used.
  const LX5AWDLMContextCache &cache = handle->pState->dlm.contextCache[table];
  // Worked out before the lookup because cache is a reference to live state, which the lookup may
  // rewrite.
  bool lastUsed = cache.dwStamp == cache.dwGeneration && cache.dwKey == key;
  u16 cachedIndex = (u16)cache.dwIndex;

  u16 index = _LX5AWDLMFindContext(handle, table, key);
  bool created = false;
  if (index != DlmNone) {
    if (_LX5AWDLMUpdateSuccessor(handle, table, index, slot, delta, add)) return;
  } else {
    u16 contexts = _LX5AWDLMContextCount(image, table);
    if (delta < 0 || contexts >= DlmContextCapacity) return;
    index = contexts;
    u32 at = _LX5AWDLMContextAt(table, index);
    _LX5AWDLMPut32(image, at + DlmContextKey, key);
    _LX5AWDLMPut16(image, at + DlmContextLink, slot);
    _LX5AWDLMPut8(image, at + DlmContextCount, 0);
    // The count must rise before the call below, since _LX5AWDLMUpdateSuccessor refuses a context
    // at or beyond it.
    _LX5AWDLMPut16(image, _LX5AWDLMTableAt(table) + DlmTableContextCount, (u16)(contexts + 1));
    // The new context already implies a count of 1, so delta is passed as a minimum: 4 gives 4,
    // where adding would give 5.
    if (delta > 1) _LX5AWDLMUpdateSuccessor(handle, table, index, slot, delta, 0);
    _LX5AWDLMRaiseGeneration(handle, table);
    created = true;
  }

  if (index == 0 || (delta == 0 && !created)) return;
  // A context used twice running with two or more successors stays in place, which saves shifting
  // the records before it.
  if (lastUsed && cachedIndex == index && contextCountByte(image, table, index) >= 2) return;
  u16 place = forwardPlace(image, table, index);
  if (place < index) moveContextForward(handle, image, table, index, place, key);
}

// The key covers one token for table 0 and two for table 1, so the context must have been
// tokenized beforehand.
void _LX5AWDLMLearnNgram(LX5AWHandle *handle, u32 table, u16 slot, i32 delta, u8 add) {
  _LX5AWDLMUpdateNgram(handle, table, _LX5AWDLMContextKey(handle, table + 1), slot, delta, add);
}

void _LX5AWDLMLearnWordNgrams(LX5AWHandle *handle, u16 slot, u32 language, i32 delta,
                              u8 stopToken, const LX5AWContextWord *local, u32 localCount) {
  if (_LX5AWDLMImageBytes(handle) == nullptr) return;
  u32 tokens = _LX5AWDLMTokenizeContext(handle, language, stopToken, local, localCount);
  if (slot >= DlmWordCapacity) return;
  // A script mismatch blocks only raising; counts already learned can still be lowered.
  if (delta > 0 && _LX5AWDLMIsScriptMismatch(handle, slot)) return;
  // One context token allows the bigram only; the trigram needs two.
  for (u32 table = 0; table < 2 && table < tokens; ++table) {
    _LX5AWDLMLearnNgram(handle, table, slot, delta, 1);
  }
}

// Updates a single order, with the stop token always on and no script test. Order 3 goes to table
// 1 and needs two context tokens.
void _LX5AWDLMLearnNgramOfOrder(LX5AWHandle *handle, u32 order, u16 slot, u32 language,
                                i32 delta, u8 add, const LX5AWContextWord *local,
                                u32 localCount) {
  if (_LX5AWDLMImageBytes(handle) == nullptr || order < 2 || order > 3 || slot == DlmNone) return;
  u32 tokens = _LX5AWDLMTokenizeContext(handle, language, 1, local, localCount);
  if (tokens >= order - 1) _LX5AWDLMLearnNgram(handle, order - 2, slot, delta, add);
}
