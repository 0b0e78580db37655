// The trace word record: one list word as the matcher sees it (its units, the key group of
// each run of units on one key) with what the word match writes back into it.
#ifndef KV4_KQ_WORDKEYS_H
#define KV4_KQ_WORDKEYS_H

#include "aw/aw_records.h"
#include "trace/kq_searchdb.h"

enum {
  KQMaxWordUnits = 65,  // units with the terminating 0
};

struct KQWordKeys {
  u8 wordStatus;                 // 0 when filled
  SelLstWord *pWord;             // the list word the record was made from
  u32 dwWordLanguage;            // LDB number of the word's language
  u16 units[KQMaxWordUnits];     // the units as matched, 0-terminated
  u8 keys[KQMaxWordGroups];      // trace key of each run of units on one key
  u8 repeats[KQMaxWordGroups];   // further units of each run
  u32 unitCount;
  u32 keyCount;
  u16 pairSum;
  u8 startValue1;  // 3, 3 and 0 when filled; the match does not depend on them
  u8 startValue2;
  u32 startValue3;
  f32 matchDistance;  // the word's distance to the trace, written when it matches
  // Per key group, the path point index at which the group was met (0 after the last).
  i16 keyPathIndex[KQMaxWordGroups];
  u8 capitalised;  // the capitals the gestures gave the word cost extra
};

#endif
