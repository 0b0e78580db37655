// The word index of an activated image: found again among the kept ones by the database
// number and hashes of the word list, or built by decoding every stream once and sorting.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_store.h"
#include "ldb/word_index.h"

namespace {

const u8 kUnknown = 0xFF;
const u32 kMaxPendingJumps = 8;
const u32 kSmallBucket = 32;  // sorted by insertion
const u32 kNoLimit = 0xFFFFFFFFu;
const u32 kFillChunk = 16;
const u32 kOpenListed = LdbIndexOpenGroups;
const u32 kSampleBytes = 32;  // hashed at each end of every stream for the quick check
const uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;

uint64_t read64(const u8 *p) {
  uint64_t v;
  memcpy(&v, p, sizeof(v));
  return v;
}

// Continues a 64-bit hash over count bytes, in four interleaved lanes.
uint64_t hashBytes(uint64_t h, const u8 *p, u32 count) {
  uint64_t lane[4] = {h ^ 1, h ^ 2, h ^ 3, h ^ 4};
  u32 i = 0;
  for (; i + 32 <= count; i += 32) {
    for (u32 k = 0; k < 4; ++k) lane[k] = (lane[k] ^ read64(p + i + 8 * k)) * kHashFactor;
  }
  h = lane[0] ^ (lane[1] << 1) ^ (lane[2] << 2) ^ (lane[3] << 3);
  for (; i < count; ++i) h = (h ^ p[i]) * kHashFactor;
  return (h ^ (h >> 29)) * kHashFactor ^ count;
}

// The character table and the streams; their place was checked when the table was loaded.
uint64_t fullHash(const LX5AWHandle *handle) {
  const LdbCharTable &table = handle->pState->ldb.charTable;
  u32 end = table.dwStreamOffsets[table.bStreamCount];
  return hashBytes(0, handle->pLdbData + LdbOffCharTable, end - LdbOffCharTable);
}

// The character table with the stream offsets, and both ends of every stream.
uint64_t sampleHash(const LX5AWHandle *handle) {
  const LdbCharTable &table = handle->pState->ldb.charTable;
  const u8 *image = handle->pLdbData;
  uint64_t h = hashBytes(0, image + LdbOffCharTable, table.dwStreamOffsets[0] - LdbOffCharTable);
  for (u8 s = 0; s < table.bStreamCount; ++s) {
    u32 start = table.dwStreamOffsets[s];
    u32 length = table.dwStreamOffsets[s + 1] - start;
    u32 head = length < kSampleBytes ? length : kSampleBytes;
    h = hashBytes(h, image + start, head);
    h = hashBytes(h, image + start + length - head, head);
  }
  return h;
}

// Every character of the table once: the spelling scorer keys its reused rows by the
// characters, the walks by their indices.
bool charactersDistinct(const LdbCharTable &table) {
  for (u16 m = 0; m < table.wCharCount; ++m) {
    for (u16 k = (u16)(m + 1); k < table.wCharCount; ++k) {
      if (table.wChars[m] == table.wChars[k]) return false;
    }
  }
  return true;
}

struct Builder {
  const LX5AWHandle *handle;
  const LdbCharTable &table;
  LdbWordIndex &index;
  u8 *column;
  u8 *length;  // by word number
  u32 words;
  u8 streams;
  u32 (*open)[LdbIndexOpenGroups];
  u32 openCount;
  u32 counts[LdbIndexKeys];

  u8 key(u32 w) const { return column[w]; }  // after keysOfColumn
  u32 order(u32 place) const { return _LX5AWLdbIndexWord(index, place); }
  void setOrder(u32 place, u32 w) { _LX5AWLdbPut24(index.bWordNumber[place], w); }

  bool decodeStream(u8 s);
  bool noteLengths(u8 d);
  void keysOfColumn();
  void sortBucket(u32 first, u32 end, u8 d);
  bool sortLevel(u8 d);
  bool storeLetters();
  bool storeDirectory();
  void storeWordKeys();
};

// Decodes stream s into the column record by record. The walks read streams with the jump
// records, so every jump must land on the record that begins where its words end; anything
// a walk would not read as the list's words of listed characters refuses the index.
bool Builder::decodeStream(u8 s) {
  const u8 *base = handle->pLdbData;
  const u8 *p = base + table.dwStreamOffsets[s];
  const u8 *stop = base + table.dwStreamOffsets[s + 1];
  u32 pendingLimit[kMaxPendingJumps];
  u32 pendingTarget[kMaxPendingJumps];
  u32 pending = 0;
  u32 nearestLimit = kNoLimit;  // the lowest limit of the pending jumps
  u32 start = 0;
  for (;;) {
    if (start >= nearestLimit) {
      const u32 at = (u32)(p - base);
      nearestLimit = kNoLimit;
      for (u32 k = 0; k < pending;) {
        if (pendingLimit[k] < start) return false;
        if (pendingLimit[k] == start && pendingTarget[k] == at) {
          --pending;
          pendingLimit[k] = pendingLimit[pending];
          pendingTarget[k] = pendingTarget[pending];
          continue;
        }
        if (pendingLimit[k] < nearestLimit) nearestLimit = pendingLimit[k];
        ++k;
      }
    }
    if (p >= stop) return false;
    const u32 at = (u32)(p - base);
    u8 c = *p++;
    u32 end;
    u8 character;
    if (c != 255) {
      character = table.bCodeToIndex[c];
      end = start + table.bCodeToRun[c];
      if (p < stop && *p != 255 && table.bCodeToIndex[*p] == character)
        end += table.bCodeToRun[*p++];
    } else {
      if (p >= stop) return false;
      u8 x = *p++;
      if (x == table.wJumpIndex) {
        if (stop - p < 4) return false;
        u32 count = (u32)((p[0] << 8) | p[1]);
        u32 distance = (u32)((p[2] << 8) | p[3]);
        p += 4;
        // A jump is taken only when it skips more than one word.
        if (count > 1) {
          if (pending == kMaxPendingJumps) return false;
          pendingLimit[pending] = start + count;
          pendingTarget[pending] = at + distance;
          if (start + count < nearestLimit) nearestLimit = start + count;
          ++pending;
        }
        continue;
      }
      if (x == table.wEndIndex) break;
      if (p >= stop) return false;
      character = x;
      end = start + *p++;
      if (stop - p >= 3 && p[0] == 255 && p[1] == table.wHighRunIndex) {
        end += 256u * p[2];
        p += 3;
      }
    }
    if (character >= table.wCharCount || end > words) return false;
    // Short runs are filled a whole chunk at a time; the next runs overwrite the rest.
    if (end - start <= kFillChunk && start + kFillChunk <= LdbIndexMaxWords) {
      memset(column + start, character, kFillChunk);
    } else {
      memset(column + start, character, end - start);
    }
    start = end;
  }
  if (start != words) return false;
  for (u32 k = 0; k < pending; ++k) {
    if (pendingLimit[k] <= words) return false;
  }
  return true;
}

// Word lengths from the first terminator; a letter after it refuses the index, as the walks
// read a word's length from the streams they happen to test.
bool Builder::noteLengths(u8 d) {
  const u8 terminator = (u8)table.wTerminatorIndex;
  const u8 *__restrict letters = column;
  u8 *__restrict lengths = length;
  const u32 count = words;
  u8 lettersAfterEnd = 0;
  for (u32 w = 0; w < count; ++w) {
    const u8 ended = (u8)(letters[w] == terminator);
    const u8 known = (u8)(lengths[w] != kUnknown);
    lettersAfterEnd = (u8)(lettersAfterEnd | (known & (ended ^ 1)));
    const u8 ends = (u8)(0 - ((known ^ 1) & ended));  // 0xFF where the word ends here
    lengths[w] = (u8)((lengths[w] & ~ends) | (d & ends));
  }
  // An empty word has the terminator in stream 0.
  return lettersAfterEnd == 0 && (d > 0 || memchr(length, 0, words) == nullptr);
}

// The sort keys of the decoded letters: 0 for the terminator, the character index + 1.
void Builder::keysOfColumn() {
  const u8 terminator = (u8)table.wTerminatorIndex;
  u8 *__restrict letters = column;
  const u32 count = words;
  for (u32 w = 0; w < count; ++w) {
    const u8 c = letters[w];
    letters[w] = c == terminator ? 0 : (u8)(c + 1);
  }
}

// Sorts the places first .. end - 1 (words equal in their first d letters) by letter d, in
// place, and marks where each new group begins.
void Builder::sortBucket(u32 first, u32 end, u8 d) {
  const u32 size = end - first;
  if (size <= kSmallBucket) {
    u32 w[kSmallBucket];
    u8 k[kSmallBucket];
    for (u32 i = 0; i < size; ++i) {
      w[i] = order(first + i);
      k[i] = key(w[i]);
      for (u32 j = i; j > 0 && k[j - 1] > k[j]; --j) {
        u32 tw = w[j];
        w[j] = w[j - 1];
        w[j - 1] = tw;
        u8 tk = k[j];
        k[j] = k[j - 1];
        k[j - 1] = tk;
      }
    }
    for (u32 i = 0; i < size; ++i) {
      setOrder(first + i, w[i]);
      if (i > 0 && k[i] != k[i - 1]) index.bShared[first + i] = d;
    }
    return;
  }
  u32 *count = counts;  // zero outside a call
  u32 lowest = LdbIndexKeys;
  u32 highest = 0;
  for (u32 i = first; i < end; ++i) {
    u8 k = key(order(i));
    ++count[k];
    if (k < lowest) lowest = k;
    if (k > highest) highest = k;
  }
  u32 next[LdbIndexKeys];
  u32 stop[LdbIndexKeys];
  u32 at = first;
  for (u32 k = lowest; k <= highest; ++k) {
    next[k] = at;
    at += count[k];
    stop[k] = at;
  }
  // Each word goes straight to its group, displacing the one there (in-place radix sort).
  for (u32 k = lowest; k <= highest; ++k) {
    while (next[k] < stop[k]) {
      u32 w = order(next[k]);
      u8 wk = key(w);
      while (wk != k) {
        u32 other = order(next[wk]);
        setOrder(next[wk]++, w);
        w = other;
        wk = key(w);
      }
      setOrder(next[k]++, w);
    }
  }
  for (u32 k = lowest; k <= highest; ++k) {
    u32 groupStart = stop[k] - count[k];
    if (count[k] > 0 && groupStart > first) index.bShared[groupStart] = d;
    count[k] = 0;
  }
}

// One level of the sort: every group of places not yet told apart, by letter d. The groups
// still open are listed for the next level while the list has room, else it scans them all.
bool Builder::sortLevel(u8 d) {
  const u32 *listed = open[d % 2];
  u32 *next = open[(d + 1) % 2];
  u32 found = 0;
  auto sortGroup = [&](u32 i) {
    u32 j = i + 1;
    while (j < words && index.bShared[j] == kUnknown) ++j;
    if (j - i < 2) return j;
    sortBucket(i, j, d);
    // The new groups that still hold two words with letters left.
    for (u32 g = i; g < j;) {
      u32 h = g + 1;
      while (h < j && index.bShared[h] == kUnknown) ++h;
      if (h - g > 1 && length[order(g)] == kUnknown) {
        if (found < kOpenListed) next[found] = g;
        ++found;
      }
      g = h;
    }
    return j;
  };
  if (openCount <= kOpenListed) {
    for (u32 k = 0; k < openCount; ++k) sortGroup(listed[k]);
  } else {
    for (u32 i = 0; i < words;) i = sortGroup(i);
  }
  openCount = found;
  return found > 0;
}

// The letters of every record from its first unshared one (from 0 at a block start), one
// stream at a time; a block is visited at the levels where one of its records stores a letter.
bool Builder::storeLetters() {
  u32 total = 0;
  u8 longest = 0;
  for (u32 i = 0; i < words; ++i) {
    if (i % LdbIndexBlock == 0) index.dwBlockStart[i / LdbIndexBlock] = total;
    total += index.bStored[i];
    const u8 l = (u8)_LX5AWLdbIndexLength(index, i);
    if (l > longest) longest = l;
  }
  if (total > LdbIndexMaxLetters) return false;
  const u32 blocks = (words + LdbIndexBlock - 1) / LdbIndexBlock;
  // Per block: the lowest first stored letter after the block's first record, and the
  // longest record; they use the build's sort room, which is free by now.
  u8 *lowestFrom = reinterpret_cast<u8 *>(open[0]);
  u8 *longestIn = lowestFrom + blocks;
  for (u32 blk = 0; blk < blocks; ++blk) {
    u8 low = kUnknown;
    u8 high = 0;
    for (u32 i = blk * LdbIndexBlock; i < words && i < (blk + 1) * LdbIndexBlock; ++i) {
      if (i % LdbIndexBlock != 0 && index.bShared[i] < low) low = index.bShared[i];
      const u8 l = (u8)_LX5AWLdbIndexLength(index, i);
      if (l > high) high = l;
    }
    lowestFrom[blk] = low;
    longestIn[blk] = high;
  }
  for (u8 d = 0; d < longest; ++d) {
    if (!decodeStream(d)) return false;
    for (u32 blk = 0; blk < blocks; ++blk) {
      const u32 first = blk * LdbIndexBlock;
      if (d >= longestIn[blk]) continue;
      u32 at = index.dwBlockStart[blk];
      if (d < index.bStored[first]) index.bLetters[at + d] = column[order(first)];
      if (d < lowestFrom[blk]) continue;
      at += index.bStored[first];
      for (u32 i = first + 1; i < words && i < first + LdbIndexBlock; ++i) {
        const u32 from = index.bShared[i];
        if (from <= d && d < from + index.bStored[i])
          index.bLetters[at + d - from] = column[order(i)];
        at += index.bStored[i];
      }
    }
  }
  return true;
}

// The directory of the first one, two and three letters.
bool Builder::storeDirectory() {
  u32 pairs = 0;
  u32 triples = 0;
  u32 at = 0;
  u8 letters[3] = {};
  u32 lastFirst = 0;
  u32 lastPair = 0xFFFFFFFFu;
  u32 lastTriple = 0xFFFFFFFFu;
  for (u32 i = 0; i < words; ++i) {
    const u32 from = _LX5AWLdbIndexStoredFrom(index, i);
    const u32 l = _LX5AWLdbIndexLength(index, i);
    const u32 recordLetters = at;
    for (u32 p = from; p < 3 && p < l; ++p) letters[p] = index.bLetters[at + p - from];
    at += index.bStored[i];
    const u32 k0 = letters[0] + 1u;
    const u32 k1 = l > 1 ? letters[1] + 1u : 0;
    const u32 k2 = l > 2 ? letters[2] + 1u : 0;
    const u32 pairKey = k0 * LdbIndexKeys + k1;
    const u32 tripleKey = pairKey * LdbIndexKeys + k2;
    if (tripleKey == lastTriple) continue;
    if (triples == LdbIndexMaxTriples) return false;
    if (pairKey != lastPair) {
      if (pairs == LdbIndexMaxPairs) return false;
      // The pairs of every first-letter key up to this one start here or later.
      for (u32 k = lastPair == 0xFFFFFFFFu ? 0 : lastFirst + 1; k <= k0; ++k) {
        index.wFirstPair[k] = (u16)pairs;
      }
      index.bPairKey[pairs] = (u8)k1;
      index.wPairTriple[pairs] = (u16)triples;
      ++pairs;
      lastPair = pairKey;
      lastFirst = k0;
    }
    index.bTripleKey[triples] = (u8)k2;
    index.dwTripleStart[triples] = i;
    index.dwTripleLetters[triples] = recordLetters;
    ++triples;
    lastTriple = tripleKey;
  }
  for (u32 k = lastPair == 0xFFFFFFFFu ? 0 : lastFirst + 1; k <= LdbIndexKeys; ++k) {
    index.wFirstPair[k] = (u16)pairs;
  }
  index.wPairTriple[pairs] = (u16)triples;
  index.dwTripleStart[triples] = words;
  index.dwTripleLetters[triples] = at;
  return true;
}

// Each word's list key and free-character bit, and its record with its length, the records
// read in spelling order.
void Builder::storeWordKeys() {
  static_assert(LX5AWWordKeyBuckets <= LdbKeyFreeBit, "the key leaves the free-character bit");
  u8 letters[LdbMaxStreams] = {};
  u32 at = 0;
  for (u32 i = 0; i < words; ++i) {
    const u32 from = _LX5AWLdbIndexStoredFrom(index, i);
    const u32 l = _LX5AWLdbIndexLength(index, i);
    for (u32 p = from; p < l; ++p) letters[p] = index.bLetters[at + p - from];
    at += index.bStored[i];
    u32 h = l;
    u32 free = 0;
    for (u32 p = 0; p < l; ++p) {
      h = _LX5AWSelLstKeyStep(h, _LX5AWSelLstKeyUnit(table.wChars[letters[p]]));
      if (_LX5AWLdbSetHas(table.bFreeMask, letters[p])) free = LdbKeyFreeBit;
    }
    index.wWordKey[order(i)] = (u16)(_LX5AWSelLstKeyFinish(h) | free);
    _LX5AWLdbPut24(index.bWordRecord[order(i)], i | l << LdbIndexRecordBits);
  }
}

bool buildIndex(LX5AWHandle *handle, LdbWordIndex &index) {
  LX5AWEngineState *state = handle->pState;
  const LdbCharTable &table = state->ldb.charTable;
  LdbIndexScratch &scratch = state->ldb.wordIndex.scratch;
  Builder b{handle,
            table,
            index,
            scratch.build.bColumn,
            scratch.build.bLength,
            table.dwWordCount,
            table.bStreamCount,
            scratch.build.dwOpen,
            1,
            {}};
  if (!charactersDistinct(table)) return false;
  memset(b.length, kUnknown, b.words);
  memset(index.bShared, kUnknown, b.words);
  index.bShared[0] = 0;
  for (u32 w = 0; w < b.words; ++w) b.setOrder(w, w);
  b.open[0][0] = 0;  // one group of every place

  bool open = b.words > 1;
  for (u8 d = 0; d < b.streams; ++d) {
    if (!b.decodeStream(d) || !b.noteLengths(d)) return false;
    if (!open) continue;
    b.keysOfColumn();
    open = b.sortLevel(d);
  }
  for (u32 i = 0; i < b.words; ++i) {
    u32 w = b.order(i);
    u8 l = b.length[w] == kUnknown ? b.streams : b.length[w];
    if (index.bShared[i] == kUnknown) index.bShared[i] = l;  // the same spelling again
    index.bStored[i] = (u8)(l - _LX5AWLdbIndexStoredFrom(index, i));
  }
  if (!b.storeLetters() || !b.storeDirectory()) return false;
  b.storeWordKeys();
  return true;
}

}  // namespace

void _LX5AWLdbBindWordIndex(LX5AWHandle *handle, u8 refresh) {
  LX5AWEngineState *state = handle->pState;
  const LdbCharTable &table = state->ldb.charTable;
  LdbWordIndexes &indexes = state->ldb.wordIndex;
  indexes.bActive = 0;
  indexes.walk.bActive = 0;
  ++indexes.dwClock;
  const u32 words = table.dwWordCount;
  if (words == 0 || words > LdbIndexMaxWords) return;
  const u32 number = state->dwLdbNumberLoading;
  const u32 listStart = table.dwStreamOffsets[0];
  const u32 listEnd = table.dwStreamOffsets[table.bStreamCount];
  const uint64_t sample = sampleHash(handle);

  u8 chosen = 0;
  for (u8 slot = 1; slot < LdbIndexSlots; ++slot) {
    if (indexes.slot[slot].dwLastUse < indexes.slot[chosen].dwLastUse) chosen = slot;
  }
  for (u8 slot = 0; slot < LdbIndexSlots; ++slot) {
    LdbWordIndex &index = indexes.slot[slot];
    if (index.dwLdbNumber != number) continue;
    // An image of this number replaces its own older index rather than another one.
    chosen = slot;
    if (index.dwImageSize != handle->dwLdbSize || index.dwListStart != listStart ||
        index.dwListEnd != listEnd || index.bStreamCount != table.bStreamCount ||
        index.dwWordCount != words || index.qwSampleHash != sample) {
      break;
    }
    // Activating the same number again, or the image served elsewhere, checks every byte.
    if (refresh || index.pImage != handle->pLdbData) {
      if (fullHash(handle) != index.qwFullHash) break;
      index.pImage = handle->pLdbData;
    }
    index.dwLastUse = indexes.dwClock;
    indexes.bActive = (u8)(slot + 1);
    return;
  }

  LdbWordIndex &index = indexes.slot[chosen];
  index.dwLdbNumber = 0;
  index.dwLastUse = indexes.dwClock;
  const bool built = buildIndex(handle, index);
  // The build's working room shares the walk's: the refused records start clear again.
  memset(indexes.scratch.walk.qwRefusedRecords, 0, sizeof(indexes.scratch.walk.qwRefusedRecords));
  if (!built) return;
  index.dwLdbNumber = number;
  index.pImage = handle->pLdbData;
  index.dwImageSize = handle->dwLdbSize;
  index.dwListStart = listStart;
  index.dwListEnd = listEnd;
  index.qwSampleHash = sample;
  index.qwFullHash = fullHash(handle);
  index.bStreamCount = table.bStreamCount;
  index.dwWordCount = words;
  indexes.bActive = (u8)(chosen + 1);
}
