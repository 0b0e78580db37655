// Reading the records of a word index: the packed word numbers and the first letter a record
// stores; shared by the index's build and its walks.
#ifndef KV4_LDB_WORD_INDEX_H
#define KV4_LDB_WORD_INDEX_H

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

#endif
