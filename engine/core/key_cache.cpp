// The key lookup cache: which key of the published keyboard page carries a character,
// remembered by the character's low byte until the next page is published.
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_symb_lookup.h"

namespace {

// A key whose main character matches wins at once; otherwise the last key that carries the
// character further down its list.
const LX5KDBKey *SearchPage(const LX5KDBPage &page, u16 character, u16 lower) {
  const LX5KDBKey *found = nullptr;
  const u32 maxKeys = LX5KDBMaxKeys;
  const u32 keyCount = page.keyCount < maxKeys ? page.keyCount : maxKeys;
  for (u32 k = 0; k < keyCount; ++k) {
    const LX5KDBKey &key = page.keys[k];
    if (key.chars.chars == nullptr) continue;
    for (u32 c = 0; c < key.chars.count; ++c) {
      const u16 unit = key.chars.chars[c];
      if (unit != character && unit != lower) continue;
      if (c == 0) return &key;
      found = &key;
      break;
    }
  }
  return found;
}

}  // namespace

LX5STATUS _LX5FindKeyForSymb(LX5WordSymbInfo *info, u16 character, const LX5KDBKey **key,
                             u32 *freeKind) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK || info->published.page.valid == 0) {
    return LX5_ERR_FAIL;
  }
  LX5KeyCache &cache = info->keyCache;
  const u8 slot = static_cast<u8>(character & 0xFF);
  // A cleared entry holds character 0, so 0 is never taken from the cache.
  if (character == 0 || cache.chars[slot] != character) {
    const u16 lower = _LX5_SymToLowerLocale(character, info->locale);
    cache.chars[slot] = character;
    cache.freeKind[slot] = _LX5_IsFreeChar(character) ? LX5FreeKindFree : LX5FreeKindLetter;
    cache.keys[slot] = SearchPage(info->published.page, character, lower);
  }
  if (key != nullptr) *key = cache.keys[slot];
  if (freeKind != nullptr) *freeKind = cache.freeKind[slot];
  return cache.keys[slot] != nullptr ? LX5_OK : LX5_ERR_FAIL;
}
