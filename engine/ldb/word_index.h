// Reading the records of a word index: the packed word numbers, the letters a record stores
// and where, and the end of a prefix's records; shared by the index's build and its walks.
#ifndef KV4_LDB_WORD_INDEX_H
#define KV4_LDB_WORD_INDEX_H

#include <string.h>

#include "ldb/ldb_tables.h"

inline u32 _LX5AWLdbGet24(const u8 *b) {
  return (u32)b[0] | ((u32)b[1] << 8) | ((u32)b[2] << 16);
}
inline void _LX5AWLdbPut24(u8 *b, u32 v) {
  b[0] = (u8)v;
  b[1] = (u8)(v >> 8);
  b[2] = (u8)(v >> 16);
}

inline u32 _LX5AWLdbIndexWord(const LdbWordIndex &index, u32 record) {
  return _LX5AWLdbGet24(index.bWordNumber[record]);
}

// The first letter a record stores: all of them at a block start, else the unshared ones.
inline u32 _LX5AWLdbIndexStoredFrom(const LdbWordIndex &index, u32 record) {
  return record % LdbIndexBlock == 0 ? 0 : index.bShared[record];
}

// The first of a record's stored letters: the records of its block before it store theirs
// ahead of them.
inline u32 _LX5AWLdbIndexLettersAt(const LdbWordIndex &index, u32 record) {
  const u32 first = record - record % LdbIndexBlock;
  u32 at = index.dwBlockStart[record / LdbIndexBlock];
  for (u32 r = first; r < record; ++r) {
    at += index.bLength[r] - _LX5AWLdbIndexStoredFrom(index, r);
  }
  return at;
}

// The first record from `record` on (last when none) that shares at most `depth` letters
// with the one before it: the records before it share the first depth + 1 letters. Eight
// records are tested at a time while none of them qualifies.
inline u32 _LX5AWLdbIndexSkipSharing(const LdbWordIndex &index, u32 record, u32 last,
                                     int depth) {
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
