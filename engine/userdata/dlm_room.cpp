// Room making before the learned model learns: pruning of surplus negative entries, and the
// eviction of words, pool text, contexts and chunks from the ends of their tables.
#include "userdata/dlm_store.h"

namespace {

// Frees space in the model's fixed tables so that n more entries fit. _LX5AWDLMMakeRoom first
// prunes surplus negative entries, then tests words, pool units, contexts and chunks in that order
// and evicts only where room is short. Eviction works from the end of each table. Removing words
// can leave contexts that refer to them, so both word eviction and pruning finish by checking all
// contexts.
const u32 kLeastEviction = 10;
const u32 kUnitsPerWord = DlmMaxWordLength;
const u32 kLeastPoolEviction = 10;
const u32 kMostPoolEviction = 100;
const u16 kNegativeRecountAbove = 1400;
const u32 kNegativeEntriesKept = 1390;

u16 lastSlot(const u8 *image) {
  // The table must hold at least one word: with a count of 0 the subtraction would wrap.
  return _LX5AWDLMWordField16(image, _LX5AWDLMWordCount(image) - 1u, DlmWordSlot);
}

bool isPrunable(const u8 *image, u32 position, bool rareOnly) {
  u32 at = _LX5AWDLMWordAt(position);
  // Records in integrator categories are exempt, whatever their class.
  return (i8)_LX5AWDLMGet8(image, at + DlmWordClass) <= DlmClassNegative &&
         _LX5AWDLMGet16(image, at + DlmWordCategory) < DlmFirstIntegratorCategory &&
         (!rareOnly || _LX5AWDLMGet16(image, at + DlmWordFrequency) <= 1);
}

// Removes up to `count` prunable records, scanning from the last backwards; the rest.
u32 pruneFromEnd(LX5AWHandle *handle, u8 *image, u32 count, bool rareOnly) {
  for (u32 p = _LX5AWDLMWordCount(image); p > 0 && count > 0; --p) {
    if (p - 1 >= DlmWordCapacity || !isPrunable(image, p - 1, rareOnly)) continue;
    u16 before = _LX5AWDLMWordCount(image);
    _LX5AWDLMRemoveWord(handle, _LX5AWDLMWordField16(image, p - 1, DlmWordSlot));
    // Only a removal that really shortened the table counts. What is left over is returned, so
    // that a second pass with looser terms can take it.
    if (_LX5AWDLMWordCount(image) != before) --count;
  }
  return count;
}

}  // namespace

void _LX5AWDLMEvictWords(LX5AWHandle *handle, u32 count) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  for (u32 i = 0; i < count; ++i) {
    u16 before = _LX5AWDLMWordCount(image);
    if (before == 0 || before > DlmWordCapacity) break;
    _LX5AWDLMRemoveWord(handle, lastSlot(image));
    if (_LX5AWDLMWordCount(image) == before) break;
  }
  _LX5AWDLMCheckAllContexts(handle);
}

void _LX5AWDLMMakePoolRoom(LX5AWHandle *handle, u32 units) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  // The target is fixed before compaction, so units won back from holes count towards the request:
  // with 200 free and 640 asked for, 840 must be free at the end.
  u32 wanted = (u32)_LX5AWDLMFreeUnits(image) + units;
  for (;;) {
    // Compaction opens every round, so holes are used up before any word is given up, and the last
    // round's evictions show in the test below.
    _LX5AWDLMCompactPool(handle);
    if (_LX5AWDLMFreeUnits(image) >= wanted) return;
    u16 words = _LX5AWDLMWordCount(image);
    if (words > DlmWordCapacity) return;
    u32 sum = 0;
    u32 taken = 0;
    while (taken < words && sum < units) {
      sum += _LX5AWDLMWordLengthAt(image, words - 1u - taken);
      ++taken;
    }
    // The batch is held between 10 and 100 words but never exceeds the table: if three words would
    // cover the units, ten still go.
    if (taken < kLeastPoolEviction) taken = kLeastPoolEviction;
    if (taken > kMostPoolEviction) taken = kMostPoolEviction;
    if (taken > words) taken = words;
    _LX5AWDLMEvictWords(handle, taken);
    // A round that removed nothing would repeat for ever; an empty table also leaves here.
    if (_LX5AWDLMWordCount(image) == words) return;
  }
}

void _LX5AWDLMEvictContexts(LX5AWHandle *handle, u32 table, u32 count) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1) return;
  for (u32 i = 0; i < count; ++i) {
    u16 contexts = _LX5AWDLMContextCount(image, table);
    if (contexts == 0 || contexts > DlmContextCapacity) break;
    _LX5AWDLMRemoveContext(handle, table, (u16)(contexts - 1));
  }
}

void _LX5AWDLMEvictChunks(LX5AWHandle *handle, u32 table, u32 chunks) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1) return;
  u32 contexts = _LX5AWDLMContextCount(image, table);
  if (contexts > DlmContextCapacity) contexts = DlmContextCapacity;
  u32 freed = 0;
  // Context 0 is the most recently used one and is never taken.
  for (u32 i = contexts; i > 1 && freed < chunks; --i) {
    u32 index = i - 1;
    u32 successors = _LX5AWDLMGet8(image, _LX5AWDLMContextAt(table, index) + DlmContextCount);
    // A context with its single successor stored in place holds no chunk, so removing it would
    // gain nothing.
    if (successors == 0) continue;
    if (successors > DlmMaxSuccessors) successors = DlmMaxSuccessors;
    // Chunks are counted rounded up: one successor more than a chunk holds makes two.
    freed += (successors + DlmChunkEntries - 1) / DlmChunkEntries;
    _LX5AWDLMRemoveContext(handle, table, (u16)index);
  }
}

void _LX5AWDLMPruneNegativeEntries(LX5AWHandle *handle) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  LX5AWEngineState *state = handle->pState;
  // The counter in the state is only a trigger for the full walk below, which finds the real
  // number. It starts again from 0 even when that walk prunes nothing.
  if (state->wDlmNegativeCount <= kNegativeRecountAbove) return;
  state->wDlmNegativeCount = 0;
  u32 negatives = 0;
  u16 words = _LX5AWDLMWordCount(image);
  for (u32 p = 0; p < words && p < DlmWordCapacity; ++p) {
    if (isPrunable(image, p, false)) ++negatives;
  }
  if (negatives <= kNegativeRecountAbove) return;
  // With 1,450 prunable entries the surplus is 60. Those seen at most once go first, and others
  // only for what is still missing. Pruning down to 1,390 rather than 1,400 leaves some slack
  // before the next time.
  u32 surplus = negatives - kNegativeEntriesKept;
  surplus = pruneFromEnd(handle, image, surplus, true);
  pruneFromEnd(handle, image, surplus, false);
  _LX5AWDLMCheckAllContexts(handle);
}

void _LX5AWDLMMakeRoom(LX5AWHandle *handle, u32 n) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  _LX5AWDLMPruneNegativeEntries(handle);
  // Evicting at least 10 at a time spares the next calls the work: one new word in a full table
  // removes ten.
  u32 m = n > kLeastEviction ? n : kLeastEviction;
  if (_LX5AWDLMWordCount(image) + n > DlmWordCapacity) _LX5AWDLMEvictWords(handle, m);
  u32 freeUnits = _LX5AWDLMFreeUnits(image);
  // The test asks for n words of full length, the request for m of them. As m is at least n, the
  // subtraction cannot wrap.
  if (freeUnits < kUnitsPerWord * n) _LX5AWDLMMakePoolRoom(handle, kUnitsPerWord * m - freeUnits);
  for (u32 table = 0; table < 2; ++table) {
    if (_LX5AWDLMContextCount(image, table) + n > DlmContextCapacity) {
      _LX5AWDLMEvictContexts(handle, table, m);
    }
    if (_LX5AWDLMChunksUsed(image, table) + n > DlmChunkCapacity) {
      _LX5AWDLMEvictChunks(handle, table, m);
    }
  }
}
