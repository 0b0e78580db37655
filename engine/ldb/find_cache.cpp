// The caches of the word lookups: the find-word ring and the close-word table with its word
// ring; emptied when a database is bound or the current one is activated again.
#include <string.h>

#include "aw/aw_internal.h"

namespace {

// Remembers answers of word lookups in two structures inside the reader state. Find-word answers
// sit in a ring searched from the newest entry back, with the spelling compared in full.
// Close-word answers are split: a slot chosen by hash holds the key and the counts, while the
// words lie in a separate ring shared by the slots. Each ring word names its owning slot, which
// lets a lookup notice that later answers have overwritten part of its words. Clearing zeroes both
// and also drops the memos that depend on them.
bool sameSpelling(const LdbFindCacheEntry &entry, const u16 *spelling, u16 count) {
  return entry.wLength == count && memcmp(entry.wUnits, spelling, count * sizeof(u16)) == 0;
}

}  // namespace

void _LX5AWLdbClearFindCaches(LX5AWHandle *handle) {
  LdbReaderState &ldb = handle->pState->ldb;
  // Zeroing is enough to empty the ring: a cleared entry has length 0, and the find-word lookup
  // refuses a count of 0, so it cannot match.
  memset(&ldb.findCache, 0, sizeof(ldb.findCache));
  memset(&ldb.closeCache, 0, sizeof(ldb.closeCache));
  // The model's memos hold ids these lookups found.
  ldb.lm.contextMemo.bKnown = 0;
  ldb.lm.cursorMemo.bKnown = 0;
}

// Returns a pointer into the ring itself, or null on a miss. The entry can be overwritten by a
// later store or clear, so it should be used before either.
const LdbFindCacheEntry *_LX5AWLdbFindCacheLookup(const LX5AWEngineState *state, u32 ldbNumber,
                                                  u8 mode, const u16 *spelling, u16 count,
                                                  u32 hash) {
  const LdbFindCache &cache = state->ldb.findCache;
  if (count == 0 || count > LdbMaxLookupLength) return nullptr;
  const u32 newest = cache.dwNewest < LdbFindCacheEntries ? cache.dwNewest : 0;
  // Newest first: down from the newest entry, then down from the end of the ring; the hash
  // tells most entries apart at once.
  auto holds = [&](const LdbFindCacheEntry &entry) {
    return entry.dwHash == hash && entry.dwLdbNumber == ldbNumber && entry.bMode == mode &&
           sameSpelling(entry, spelling, count);
  };
  // The index is lowered after the test, so this visits newest down to 0 without an unsigned index
  // passing below zero. With newest at 2 the order is 2, 1, 0, then from the end of the ring down
  // to 3.
  for (u32 index = newest + 1; index-- > 0;) {
    if (holds(cache.entries[index])) return &cache.entries[index];
  }
  for (u32 index = LdbFindCacheEntries; index-- > newest + 1;) {
    if (holds(cache.entries[index])) return &cache.entries[index];
  }
  return nullptr;
}

void _LX5AWLdbFindCacheStore(LX5AWEngineState *state, u32 ldbNumber, u8 mode,
                             const u16 *spelling, u16 count, u32 hash,
                             const LdbFindCacheEntry &answer) {
  if (count == 0 || count > LdbMaxLookupLength) return;
  LdbFindCache &cache = state->ldb.findCache;
  // The position moves before the write, so dwNewest names the entry just filled; at the end of
  // the ring, or beyond it, it returns to 0 and the oldest entry is replaced.
  cache.dwNewest = cache.dwNewest + 1 < LdbFindCacheEntries ? cache.dwNewest + 1 : 0;
  LdbFindCacheEntry &entry = cache.entries[cache.dwNewest];
  // The whole answer is copied first and the key fields are set over it, so the caller need not
  // fill them; the reverse order would lose the key.
  entry = answer;
  entry.dwLdbNumber = ldbNumber;
  entry.dwHash = hash;
  entry.bMode = mode;
  entry.wLength = count;
  memcpy(entry.wUnits, spelling, count * sizeof(u16));
}

bool _LX5AWLdbCloseCacheLookup(const LX5AWEngineState *state, u32 ldbNumber, u32 hash, u16 count,
                               u16 firstPosition, LdbCloseAnswer *answer) {
  const LdbCloseCache &cache = state->ldb.closeCache;
  u32 slotNumber = hash % LdbCloseCacheSlots;
  const LdbCloseCacheSlot &slot = cache.hashSlots[slotNumber];
  // bFound is checked with the key because it bounds the writes into the caller's arrays.
  if (slot.dwLdbNumber != ldbNumber || slot.dwHash != hash || slot.wLength != count ||
      slot.wFirstPosition != firstPosition || slot.bFound > LdbMaxCloseWords) {
    return false;
  }
  u32 ring = slot.wFirstWord;
  for (u8 i = 0; i < slot.bFound; ++i) {
    if (ring >= LdbCloseCacheWords) ring = 0;
    const LdbCloseCacheWord &word = cache.words[ring++];
    // A word the ring has given to another slot since: the answer is gone.
    if (word.wSlot != slotNumber || word.wLength > LdbMaxLookupLength) return false;
    answer->wordNumbers[i] = word.dwWordNumber;
    u16 *record = answer->words + i * LdbCloseWordUnits;
    record[0] = word.wLength;
    record[1] = 0;
    memcpy(record + 2, word.wLetters, word.wLength * sizeof(u16));
  }
  answer->status = slot.dwStatus;
  answer->exactFound = slot.bExactFound;
  answer->exactIndex = slot.bExactIndex;
  answer->found = slot.bFound;
  return true;
}

// Replaces whatever the slot held. An answer without words is kept too: it takes no ring words,
// and a later lookup returns its status at once.
void _LX5AWLdbCloseCacheStore(LX5AWEngineState *state, u32 ldbNumber, u32 hash, u16 count,
                              u16 firstPosition, const LdbCloseAnswer &answer) {
  LdbCloseCache &cache = state->ldb.closeCache;
  u32 slotNumber = hash % LdbCloseCacheSlots;
  LdbCloseCacheSlot &slot = cache.hashSlots[slotNumber];
  if (cache.dwNextWord >= LdbCloseCacheWords) cache.dwNextWord = 0;
  slot.dwLdbNumber = ldbNumber;
  slot.dwHash = hash;
  slot.wLength = count;
  slot.wFirstPosition = firstPosition;
  slot.dwStatus = answer.status;
  slot.bExactFound = answer.exactFound;
  slot.bExactIndex = answer.exactIndex;
  slot.bFound = answer.found;
  // Must be taken before the loop moves dwNextWord, since lookups start reading here. An answer of
  // two words starting at the last ring entry continues at entry 0.
  slot.wFirstWord = (u16)cache.dwNextWord;
  for (u8 i = 0; i < answer.found && i < LdbMaxCloseWords; ++i) {
    LdbCloseCacheWord &word = cache.words[cache.dwNextWord];
    const u16 *record = answer.words + i * LdbCloseWordUnits;
    u16 length = record[0] <= LdbMaxLookupLength ? record[0] : (u16)LdbMaxLookupLength;
    // Claims the ring word for this slot; a slot that used it before will fail its next lookup and
    // be answered from the list again.
    word.wSlot = (u16)slotNumber;
    word.wLength = length;
    word.dwWordNumber = answer.wordNumbers[i];
    memcpy(word.wLetters, record + 2, length * sizeof(u16));
    cache.dwNextWord = cache.dwNextWord + 1 < LdbCloseCacheWords ? cache.dwNextWord + 1 : 0;
  }
}
