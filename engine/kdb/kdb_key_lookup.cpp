// Key lookups on the current page: the key that carries a character, and the main
// character of the key at a layout point.
#include "kdb/lx5_kdb_int.h"

u8 _LX5KDB_FindKeyByChar(const LX5KDBInfo *kdb, u16 character, u8 *regional, u16 *keyId,
                         u16 box[4], u8 mainCharOnly) {
  const LX5KDBPage *page = kdb->currentPage;
  const LX5KDBKey *found = nullptr;
  for (u32 i = 0; i < page->keyCount; ++i) {
    const LX5KDBKey &key = page->keys[i];
    const u32 examined = mainCharOnly ? (key.chars.count != 0 ? 1 : 0) : key.chars.count;
    u32 at = examined;
    for (u32 c = 0; c < examined; ++c) {
      if (key.chars.chars[c] == character) {
        at = c;
        break;
      }
    }
    if (at == examined) continue;
    found = &key;
    // A key whose main character it is ends the scan, in a main-character search only a
    // key of that one character.
    if (at == 0 && examined == key.chars.count) break;
  }
  if (found == nullptr) return 1;
  *keyId = found->keyId;
  box[0] = found->box.left;
  box[1] = found->box.top;
  box[2] = found->box.right;
  box[3] = found->box.bottom;
  *regional = found->regional == 1 ? 1 : 0;
  return 0;
}

u8 _LX5KDB_KeyCharAtPoint(const LX5KDBInfo *kdb, const u32 point[2], u16 *character) {
  const LX5KDBPage *page = kdb->currentPage;
  for (u32 i = 0; i < page->keyCount; ++i) {
    const LX5KDBKey &key = page->keys[i];
    if (_LX5KDB_BoxHolds(key.box, point[0], point[1])) {
      *character = key.chars.chars[0];
      return 0;
    }
  }
  *character = 0;
  return 1;
}
