// Layout of the generated character tables (class, free and enclosing characters, scripts,
// case index and case records); read only by the character services and their tests.
#ifndef KV4_LX5_CHAR_TABLES_H
#define KV4_LX5_CHAR_TABLES_H

#include "core/lx5_types.h"

// One direction of a case record. A special half takes its Turkic or Chinese delta for the
// languages that need it; the first non-zero of the two decides which test is made.
struct LX5CaseHalf {
  u32 special;
  i32 delta;
  i32 turkicDelta;
  i32 chineseDelta;
};

struct LX5CaseRecord {
  LX5CaseHalf lower;
  LX5CaseHalf upper;
};

static_assert(sizeof(LX5CaseHalf) == 16, "case half is 16 bytes");
static_assert(sizeof(LX5CaseRecord) == 32, "case record is 32 bytes");

extern const u8 _LX5_abSymbClass[65536];   // LX5SymbClass per code unit
extern const u8 _LX5_pbFreeCharTable[8192];
extern const u8 _LX5_pbEnclosingCharTable[8192];
extern const u8 _LX5_pbScriptCharTable[65536];  // script number per code unit
extern const u8 _LX5_abCaseIndex[65536];   // case record number per code unit
extern const LX5CaseRecord _LX5_aCaseRecords[];
extern const u32 _LX5_nCaseRecords;

#endif
