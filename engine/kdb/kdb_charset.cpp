// The open-addressed character set (1,021 slots, 0 = empty) that finds a character twice on
// one key and the lower-case forms a key still lacks.
#include <string.h>

#include "kdb/lx5_kdb_int.h"

void _LX5KDB_CharSetClear(LX5KDBInfo *kdb) { memset(kdb->charSet, 0, sizeof(kdb->charSet)); }

namespace {

// The slot holding the character or the first empty slot on its probe path; -1 when the
// set is full and lacks it.
i32 Probe(const LX5KDBInfo *kdb, u16 character) {
  u32 slot = character % LX5KDBCharSetSlots;
  for (u32 n = 0; n < LX5KDBCharSetSlots; ++n) {
    const u16 held = kdb->charSet[slot];
    if (held == 0 || held == character) return (i32)slot;
    slot = slot + 1 == LX5KDBCharSetSlots ? 0 : slot + 1;
  }
  return -1;
}

}  // namespace

bool _LX5KDB_CharSetContains(const LX5KDBInfo *kdb, u16 character) {
  const i32 slot = Probe(kdb, character);
  return slot >= 0 && kdb->charSet[slot] == character;
}

bool _LX5KDB_CharSetInsert(LX5KDBInfo *kdb, u16 character) {
  const i32 slot = Probe(kdb, character);
  if (slot < 0) return false;
  kdb->charSet[slot] = character;
  return true;
}

void _LX5KDB_CharSetOfLastKey(LX5KDBInfo *kdb) {
  _LX5KDB_CharSetClear(kdb);
  const LX5KDBPage *page = kdb->currentPage;
  if (page->keyCount == 0) return;
  const LX5KDBCharList &chars = page->keys[page->keyCount - 1].chars;
  for (u32 i = 0; i < chars.count; ++i) _LX5KDB_CharSetInsert(kdb, chars.chars[i]);
}
