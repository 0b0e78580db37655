// The n-gram lookup of the language model: packed values, the binary searches over a
// bucket's keys and a context's successors, and the probability at one order.
#include "aw/aw_internal.h"

namespace {

// Turns a context key and a word id into a log probability through binary searches over packed
// tables of the image. The key's low byte picks a bucket, its higher bits are searched there, the
// entry found gives a range of successors, and the word's place in that range also indexes the
// stored probabilities. The work is split into a context half and a word half, so many words can
// share one found context. Each order table caches its last context; lookups of the same key reuse
// it, and the back-off is read from it, so a back-off must be asked for after the context was
// looked up.
const u32 kBit16 = 0x10000;
const u32 kBit17 = 0x20000;

bool planeBit(LX5AWHandle *handle, u32 offset, u32 index) {
  // Bits are counted from the top of each byte: index 10 is byte 1, shifted right by 5.
  return (_LX5AWLdbReadU8(handle, offset + index / 8) >> (7 - index % 8)) & 1;
}

// The first index of [first, end) whose plane bit is set (end when none); the bits of one
// successor list are sorted, zeros first.
u32 firstSetBit(LX5AWHandle *handle, u32 offset, u32 first, u32 end) {
  // Places before first are known to be clear and places from end on to be set, so the two meet at
  // the turn. An empty range gives end back.
  while (first < end) {
    u32 middle = first + (end - first) / 2;
    if (planeBit(handle, offset, middle)) {
      end = middle;
    } else {
      first = middle + 1;
    }
  }
  return first;
}

// Keeps the part of [*first, *end) whose plane bit equals the id's bit.
void narrowByPlane(LX5AWHandle *handle, u32 offset, bool bit, u32 *first, u32 *end) {
  // The part left may be empty; lowIdPlace then answers that there is no such id.
  u32 split = firstSetBit(handle, offset, *first, *end);
  if (bit) {
    *first = split;
  } else {
    *end = split;
  }
}

// The place in [low, end) of a block whose 16 stored bits are `wanted` (the part of a list
// whose ids share their higher bits, each id once); kLMNoSuccessor when none. The halving
// keeps the last place not above the wanted bits and takes no branch on them.
u32 lowIdPlace(LX5AWHandle *handle, const LMBlock &block, u32 wanted, u32 low, u32 end) {
  // The read after the loop takes place low without a test, so an empty range has to leave here.
  if (low >= end) return kLMNoSuccessor;
  const u8 *ids = handle->pLdbData + block.dwSuccessorIdOffset;
  u32 n = end - low;
  // Dropping half from n is right even when low stays, since the rest is at least as long as half.
  // Ids 3, 7, 9 with 8 wanted: low moves to 7, stays there because 9 is above, and the last
  // comparison of 7 with 8 gives none.
  while (n > 1) {
    const u32 half = n / 2;
    const u8 *p = ids + 2 * (low + half);
    low = (((u32)p[0] << 8) | p[1]) <= wanted ? low + half : low;
    n -= half;
  }
  const u8 *p = ids + 2 * low;
  return (((u32)p[0] << 8) | p[1]) == wanted ? low : kLMNoSuccessor;
}

// Finds the context in the table's blocks, leaving it in the table's cache.
bool findContext(LX5AWHandle *handle, LMOrderTable &table, u32 key) {
  const u8 keyWidth = handle->pState->ldb.lm.bKeyWidth;
  const u32 v = key & 0xFF;
  for (u32 b = 0; b < table.bBlockCount; ++b) {
    const LMBlock &block = table.blocks[b];
    u32 start = block.dwBucketStarts[v];
    // The last bucket has no following start, so the block's entry count closes it.
    u32 end = v == LMBuckets - 1 ? block.dwEntryCount : block.dwBucketStarts[v + 1];
    if (end <= start) continue;
    u32 index = 0;
    // The search resets the cached position before it looks, so a miss also makes the table's
    // older cached context unusable. Where each block's bucket is empty no search runs, and the
    // older context stays valid for its own key.
    bool found = _LX5AWLdbLMFindKey(handle, block.dwKeyOffset + keyWidth * start, key,
                                    end - start, keyWidth, &index, &table.iCachedKeyPosition);
    table.dwCachedEntry = index;
    if (found) {
      // The search counts from the bucket's start, while the cache keeps the entry's place in the
      // whole block. The first block with the key wins.
      table.dwCachedEntry = start + index;
      table.dwCachedKey = key;
      table.dwCachedBlock = b;
      return true;
    }
  }
  return false;
}

}  // namespace

u32 _LX5AWLdbLMValue(LX5AWHandle *handle, u32 offset, u32 count, u32 width, u32 index) {
  if (index >= count) return 0;
  switch (width) {
    case 4: {
      u8 byte = _LX5AWLdbReadU8(handle, offset + index / 2);
      // The even index is the high half of the byte: index 5 is the low half of byte 2.
      return index % 2 == 0 ? (u32)(byte >> 4) : (u32)(byte & 0x0F);
    }
    case 8:
      return _LX5AWLdbReadU8(handle, offset + index);
    case 16:
      return _LX5AWLdbReadU16(handle, offset + 2 * index);
    case 24:
      return _LX5AWLdbReadU24(handle, offset + 3 * index);
    case 32:
      // The more significant 16 bits are stored first.
      return ((u32)_LX5AWLdbReadU16(handle, offset + 4 * index) << 16) |
             _LX5AWLdbReadU16(handle, offset + 4 * index + 2);
    default:
      return 0;
  }
}

// On success the entry index counts from the bucket's start and the position is an offset in the
// image; after a miss both hold LMNoKeyPosition.
bool _LX5AWLdbLMFindKey(LX5AWHandle *handle, u32 firstKeyOffset, u32 key, u32 bucketSize,
                        u8 keyWidth, u32 *entryIndex, i32 *keyPosition) {
  *entryIndex = (u32)LMNoKeyPosition;
  *keyPosition = LMNoKeyPosition;
  if (bucketSize == 0) return false;
  // The low byte is left out because the bucket already implies it. Key 0x12345678 lies in bucket
  // 0x78 and is compared as 0x123456, or as 0x3456 with two-byte keys, where keys that differ only
  // in their top byte match the same entry.
  u32 wanted = key >> 8;
  if (keyWidth == 2) wanted &= 0xFFFF;
  i32 low = 0;
  // The bounds are signed because high becomes -1 when the wanted key is below the first one.
  i32 high = (i32)bucketSize - 1;
  while (low <= high) {
    i32 middle = low + (high - low) / 2;
    u32 at = firstKeyOffset + keyWidth * (u32)middle;
    u32 stored = keyWidth == 3 ? _LX5AWLdbReadU24(handle, at) : _LX5AWLdbReadU16(handle, at);
    if (wanted < stored) {
      high = middle - 1;
    } else if (wanted > stored) {
      low = middle + 1;
    } else {
      *entryIndex = (u32)middle;
      *keyPosition = (i32)at;
      return true;
    }
  }
  return false;
}

bool _LX5AWLdbLMFindSuccessor(LX5AWHandle *handle, const LMBlock *block, u32 wordId, u32 first,
                              u32 count, u32 *index) {
  *index = (u32)LMNoKeyPosition;
  if (count == 0) return false;
  const u8 extra = handle->pState->ldb.lm.bExtraIdBits;
  u32 low = first;
  u32 end = first + count;
  // Bit 17 must be narrowed first: the plane of bit 16 is sorted only among ids with equal bit 17.
  // Higher bits 0, 1, 2, 3 in a row have bit 16 as 0, 1, 0, 1.
  if (extra >= 2) narrowByPlane(handle, block->dwBit17Offset, (wordId & kBit17) != 0, &low, &end);
  if (extra >= 1) narrowByPlane(handle, block->dwBit16Offset, (wordId & kBit16) != 0, &low, &end);
  const u32 place = lowIdPlace(handle, *block, wordId & 0xFFFF, low, end);
  if (place == kLMNoSuccessor) return false;
  *index = place - first;
  return true;
}

u32 _LX5AWLdbLMSuccessorStart(LX5AWHandle *handle, const LMBlock *block, u32 entry) {
  if (entry >= block->dwEntryCount) return block->dwSuccessorCount;
  u32 start = _LX5AWLdbReadU16(handle, block->dwSuccessorStartOffset + 2 * entry);
  // A stored start has only 16 bits, so later entries add a base, chosen by the last threshold not
  // above the entry; a zero threshold ends the list. With thresholds 100, 250, 0, entry 50 adds
  // nothing, entry 120 adds base 0 and entry 260 adds base 1.
  const u32 *thresholds = block->dwEntryThresholds;
  if (thresholds[0] != 0 && thresholds[0] <= entry) {
    u32 j = 1;
    while (j < LMOffsetSegments && thresholds[j] != 0 && thresholds[j] <= entry) ++j;
    start += block->dwOffsetBases[j - 1];
  }
  return start;
}

bool _LX5AWLdbLMSuccessorRange(LX5AWHandle *handle, const LMBlock &block, u32 t, u32 *first,
                               u32 *end) {
  // With a fixed number of successors no starts are read: 3 per entry puts entry 4 at [12, 15).
  if (block.dwFixedSuccessors > 0) {
    *first = block.dwFixedSuccessors * t;
    *end = *first + block.dwFixedSuccessors;
  } else {
    *first = _LX5AWLdbLMSuccessorStart(handle, &block, t);
    *end = t + 1 < block.dwEntryCount ? _LX5AWLdbLMSuccessorStart(handle, &block, t + 1)
                                      : block.dwSuccessorCount;
  }
  // An empty range passes; only reversed ends or an end past the block's successors fail.
  return *first <= *end && *end <= block.dwSuccessorCount;
}

u32 _LX5AWLdbLMSuccessorId(LX5AWHandle *handle, const LMBlock *block, u32 index) {
  if (block == nullptr || index >= block->dwSuccessorCount) return kLMNoSuccessor;
  const LMSuccessorIds ids = _LX5AWLdbLMSuccessorIds(handle, *block);
  if (ids.bit17 != nullptr) return _LX5AWLdbLMIdAt<2>(ids, index);
  if (ids.bit16 != nullptr) return _LX5AWLdbLMIdAt<1>(ids, index);
  return _LX5AWLdbLMIdAt<0>(ids, index);
}

void _LX5AWLdbLMHighIdPlaces(LX5AWHandle *handle, const LMBlock &block, u32 first, u32 end,
                             u32 *from) {
  const u8 extra = handle->pState->ldb.lm.bExtraIdBits;
  // The turn of bit 17 comes first, as it bounds both searches for bit 16. Higher bits 0, 0, 1, 2,
  // 3 at places 10 to 14 give from = 12, 13, 14.
  from[1] = extra >= 2 ? firstSetBit(handle, block.dwBit17Offset, first, end) : end;
  from[0] = extra >= 1 ? firstSetBit(handle, block.dwBit16Offset, first, from[1]) : from[1];
  from[2] = extra >= 1 ? firstSetBit(handle, block.dwBit16Offset, from[1], end) : end;
}

void _LX5AWLdbLMFindContext(LX5AWHandle *handle, u32 k, u32 key, LMContextSuccessors *context) {
  *context = {};
  LdbLM &lm = handle->pState->ldb.lm;
  if (k < 1 || k + 1 > lm.bOrderCount) return;
  // The tables run from the longest context down: with an order count of 3, k = 2 is table 0 and k
  // = 1 is table 1.
  LMOrderTable &table = lm.orders[lm.bOrderCount - 1 - k];
  // The position is tested as well as the key, because a miss resets the position but leaves the
  // old key standing.
  if (table.iCachedKeyPosition == LMNoKeyPosition || table.dwCachedKey != key) {
    if (!findContext(handle, table, key)) return;
  }
  const LMBlock &block = table.blocks[table.dwCachedBlock];
  context->bHeld = 1;
  context->pTable = &table;
  context->pBlock = &block;
  context->bRange =
      _LX5AWLdbLMSuccessorRange(handle, block, table.dwCachedEntry, &context->dwFirst,
                                &context->dwEnd) ? 1 : 0;
}

void _LX5AWLdbLMContextProb(LX5AWHandle *handle, LMContextSuccessors *context, u32 wordId,
                            f32 backOff, f32 *logProb, u8 *found) {
  *found = 0;
  if (!context->bHeld || !context->bRange) return;
  const LdbLM &lm = handle->pState->ldb.lm;
  const LMBlock &block = *context->pBlock;
  const u32 first = context->dwFirst;
  const u32 end = context->dwEnd;
  u32 match = kLMNoSuccessor;
  // Fixed lists are scanned from the front and do not rely on ascending ids; the first match
  // counts.
  if (block.dwFixedSuccessors > 0) {
    for (u32 idx = first; idx < end && match == kLMNoSuccessor; ++idx) {
      if (_LX5AWLdbLMSuccessorId(handle, &block, idx) == wordId) match = idx;
    }
  } else if (end > first) {
    // The ids of a list ascend, so its bit planes are sorted, zeros first: the ids that
    // share the word's bits 17 and 16 lie together.
    const u8 extra = lm.bExtraIdBits;
    // The turns depend on the context alone, so later words in the same context skip these
    // searches.
    if (!context->bSplitsKnown) {
      u32 from[3];
      _LX5AWLdbLMHighIdPlaces(handle, block, first, end, from);
      context->dwSplit17 = from[1];
      context->dwSplit16[0] = from[0];
      context->dwSplit16[1] = from[2];
      context->bSplitsKnown = 1;
    }
    u32 low = first;
    u32 high = end;
    const bool bit17 = extra >= 2 && (wordId & kBit17) != 0;
    if (extra >= 2) {
      if (bit17) {
        low = context->dwSplit17;
      } else {
        high = context->dwSplit17;
      }
    }
    if (extra >= 1) {
      // Bit 16 has one turn on each side of the turn of bit 17. Id 0x1xxxx searches from
      // dwSplit16[0] up to dwSplit17.
      const u32 split = context->dwSplit16[bit17 ? 1 : 0];
      if ((wordId & kBit16) != 0) {
        low = split;
      } else {
        high = split;
      }
    }
    match = lowIdPlace(handle, block, wordId & 0xFFFF, low, high);
  }
  if (match == kLMNoSuccessor) return;
  const LMOrderTable &table = *context->pTable;
  // The probabilities lie parallel to the ids of the whole block, so match is used as it is. With
  // an offset of 240 and a step of 16, a stored 200 means -2.5 before the back-off is added.
  u32 q = _LX5AWLdbLMValue(handle, block.dwProbabilityOffset, block.dwSuccessorCount,
                           lm.bProbWidth, match);
  *logProb = ((f32)q - table.fProbOffset) / table.fProbStep + backOff;
  *found = 1;
}

void _LX5AWLdbLMNgramProb(LX5AWHandle *handle, u32 k, u32 key, u32 wordId, f32 backOff,
                          f32 *logProb, u8 *found) {
  LMContextSuccessors context;
  _LX5AWLdbLMFindContext(handle, k, key, &context);
  _LX5AWLdbLMContextProb(handle, &context, wordId, backOff, logProb, found);
}

f32 _LX5AWLdbLMCachedBackOff(LX5AWHandle *handle, const LMOrderTable &table, u32 key) {
  // An unknown context, or one replaced in the cache by another key, adds no back-off.
  if (table.iCachedKeyPosition == LMNoKeyPosition || table.dwCachedKey != key) return 0.0f;
  const LMBlock &block = table.blocks[table.dwCachedBlock];
  u32 b = _LX5AWLdbLMValue(handle, block.dwBackOffOffset, block.dwEntryCount,
                           handle->pState->ldb.lm.bBackOffWidth, table.dwCachedEntry);
  return ((f32)b - table.fBackOffOffset) / table.fBackOffStep;
}
