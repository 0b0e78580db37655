// Reading the records of a word index: the packed word numbers, the letters a record stores
// and where, and the end of a prefix's records; shared by the index's build and its walks.
#ifndef KV4_LDB_WORD_INDEX_H
#define KV4_LDB_WORD_INDEX_H

#include <string.h>

#include "ldb/ldb_tables.h"

inline u32 _LX5AWLdbGet24(const u8 *b) { return (u32)b[0] | ((u32)b[1] << 8) | ((u32)b[2] << 16); }
inline void _LX5AWLdbPut24(u8 *b, u32 v) {
  b[0] = (u8)v;
  b[1] = (u8)(v >> 8);
  b[2] = (u8)(v >> 16);
}

inline u32 _LX5AWLdbIndexWord(const LdbWordIndex &index, u32 record) {
  return _LX5AWLdbGet24(index.bWordNumber[record]);
}

// A word's record and length share three bytes of bWordRecord.
const u32 LdbIndexRecordBits = 18;
static_assert(LdbIndexMaxWords <= (1u << LdbIndexRecordBits) &&
                  LdbMaxStreams < (1u << (24 - LdbIndexRecordBits)),
              "a record and its length share three bytes");
inline u32 _LX5AWLdbIndexRecordOf(const LdbWordIndex &index, u32 w) {
  return _LX5AWLdbGet24(index.bWordRecord[w]) & ((1u << LdbIndexRecordBits) - 1);
}
inline u32 _LX5AWLdbIndexLengthOf(const LdbWordIndex &index, u32 w) {
  static_assert(LdbIndexRecordBits >= 16, "a word's length lies in its last byte");
  return (u32)index.bWordRecord[w][2] >> (LdbIndexRecordBits - 16);
}

// The first letter a record stores: all of them at a block start, else the unshared ones.
inline u32 _LX5AWLdbIndexStoredFrom(const LdbWordIndex &index, u32 record) {
  return record % LdbIndexBlock == 0 ? 0 : index.bShared[record];
}

inline u32 _LX5AWLdbIndexLength(const LdbWordIndex &index, u32 record) {
  return _LX5AWLdbIndexStoredFrom(index, record) + index.bStored[record];
}

// The sum of eight stored-letter counts, the first `count` of them (the rest masked off).
inline u32 _LX5AWLdbIndexSumStored(const u8 *stored, u32 count) {
  static const u8 kKeep[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0,    0,    0,    0,    0,    0,    0,    0};
  const uint64_t pairs = 0x00FF00FF00FF00FFull;
  uint64_t x, keep;
  memcpy(&x, stored, sizeof(x));
  memcpy(&keep, kKeep + 8 - count, sizeof(keep));
  x &= keep;
  x = (x & pairs) + ((x >> 8) & pairs);  // four sums of two counts
  return (u32)((x * 0x0001000100010001ull) >> 48);
}

// The first of a record's stored letters: the records of its block before it store theirs
// ahead of them.
inline u32 _LX5AWLdbIndexLettersAt(const LdbWordIndex &index, u32 record) {
  static_assert(LdbIndexBlock == 16 && LdbIndexMaxWords % LdbIndexBlock == 0,
                "a block's counts are read as two whole words of eight");
  const u32 before = record % LdbIndexBlock;
  const u8 *stored = index.bStored + (record - before);
  u32 at = index.dwBlockStart[record / LdbIndexBlock];
  at += _LX5AWLdbIndexSumStored(stored, before < 8 ? before : 8);
  if (before > 8) at += _LX5AWLdbIndexSumStored(stored + 8, before - 8);
  return at;
}

// The first record from `record` on (last when none) that shares at most `depth` letters
// with the one before it: the records before it share the first depth + 1 letters. Eight
// records are tested at a time while none of them qualifies.
inline u32 _LX5AWLdbIndexSkipSharing(const LdbWordIndex &index, u32 record, u32 last, int depth) {
  const uint64_t lanes = 0x0101010101010101ull;
  const uint64_t below = lanes * (uint64_t)(depth + 1);  // shared counts stay below 128
  const u8 *shared = index.bShared;
  while (record + 8 <= last) {
    uint64_t x;
    memcpy(&x, shared + record, sizeof(x));
    // The lowest marked byte is the first at most depth (a borrow marks only bytes above it).
    const uint64_t marked = (x - below) & ~x & (lanes << 7);
    if (marked != 0) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      return record + (u32)__builtin_ctzll(marked) / 8;
#else
      break;
#endif
    }
    record += 8;
  }
  while (record < last && shared[record] > depth) ++record;
  return record;
}

#endif
