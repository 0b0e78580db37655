// The module-8 (stem and suffix) tables inside the engine state: what activation reads of the
// HC and APP modules, and the suffix tables that one search builds for its stem pass.
#ifndef KV4_LDB_MODULE8_TABLES_H
#define KV4_LDB_MODULE8_TABLES_H

#include "core/lx5_types.h"

enum {
  LdbHCStemTable = 0,
  LdbHCSuffixTable = 1,
  LdbHCMaxSuffixes = 256,
  LdbHCLetterPool = 2816,
  LdbHCClassBits = 8192,
  LdbHCFirmIndexEntries = 65,
  LdbHCOptionalEntries = 64,
};

// One link table of the HC module: item a (from 1) spans offsets a - 1 .. a of the link data,
// the data length closing the last item. Offsets are counted from the start of the image.
struct LdbHCTable {
  u32 dwItemCount;
  u32 dwDataLength;
  u32 dwOffsetTable;
  u32 dwData;
};

struct LdbModule8State {
  u8 bTagBits;          // k: low bits of a link byte that carry its tag
  u8 bDeltaLimit;       // T: deltas from T on take a second byte
  u8 bSecondByteStep;   // M: class step of one unit of the second byte
  u16 wClassCount;
  LdbHCTable tables[2];  // by LdbHCStemTable, LdbHCSuffixTable
  u32 dwAppTableOffset;  // the suffix list's character table (APP module + 10)

  // The suffixes one search found, sorted by firm count, with their letters as character
  // indices in reading order: suffix i ends at wSuffixEnd[i] of the pool.
  u32 dwSuffixCount;
  u16 wSuffixNumber[LdbHCMaxSuffixes];  // place in the suffix list + 1
  u16 wSuffixEnd[LdbHCMaxSuffixes];
  u8 bLetterPool[LdbHCLetterPool];
  u8 bClassBitmap[LdbHCClassBits / 8];          // classes that some found suffix has
  u16 wFirmIndex[LdbHCFirmIndexEntries];        // first suffix with more firm symbols than i
  u8 bOptional[LdbHCOptionalEntries];           // optional symbols among a covered length
  u8 bLargestFirmCount;
};

#endif
