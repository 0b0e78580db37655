// Per-position character hashes: from each character a typed symbol may stand for to the
// alternative that holds it, built when a search starts and probed in the search's loops.
#include <string.h>

#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_symb_lookup.h"

namespace {

const u8 kMainBit = 0x80;
const u8 kAltMask = 0x7F;

u32 HomeSlot(u16 character) { return 2u * (character & 0xFFu); }

// The first alternative that holds a character keeps it; key 0 marks a free slot.
void Insert(LX5SymbCharHash &hash, u16 character, u8 value) {
  if (character == 0) return;
  u32 slot = HomeSlot(character);
  for (u32 probe = 0; probe < LX5SymbCharHashSlots; ++probe) {
    if (hash.key[slot] == character) return;
    if (hash.key[slot] == 0) {
      hash.key[slot] = character;
      hash.value[slot] = value;
      return;
    }
    slot = slot + 1 == LX5SymbCharHashSlots ? 0 : slot + 1;
  }
}

// The value byte of the character, or -1 when the hash does not hold it.
int Find(const LX5SymbCharHash &hash, u16 character) {
  u32 slot = HomeSlot(character);
  // Most lookups end at the home slot.
  const u16 home = hash.key[slot];
  if (home == 0) return -1;
  if (home == character) return hash.value[slot];
  for (u32 probe = 0; probe < LX5SymbCharHashSlots; ++probe) {
    if (hash.key[slot] == 0) return -1;
    if (hash.key[slot] == character) return hash.value[slot];
    slot = slot + 1 == LX5SymbCharHashSlots ? 0 : slot + 1;
  }
  return -1;
}

void FillAlternatives(const LX5WordSymbInfo &info, const LX5Symb &symb, LX5SymbCharHash &hash) {
  // Keys without regional alternatives and multitap keys offer every alternative as main;
  // for the others only the first is main, and the limit cuts the rest.
  const bool allMain = symb.inputMode == LX5InputModeKey ||
                       symb.inputMode == LX5InputModeMultitap || symb.kind == LX5SymbKindSymbol;
  const bool certainIsPunctOrDigit = _LX5_IsPunctOrDigitSymb(symb.alts[0].lower[0]) != 0;
  const u8 altCount = _LX5SymbAltCount(symb);
  for (u8 j = 0; j < altCount; ++j) {
    if (!allMain && j >= info.lookupAltLimit) break;
    const LX5SymbAlt &alt = symb.alts[j];
    if (alt.flag != 0) {
      if (info.lookupExcludeFlagged == 1) continue;
      if (symb.lockedPunctAllowed != 0 && certainIsPunctOrDigit) continue;
    }
    const u8 value = static_cast<u8>(j | ((allMain || j == 0) ? kMainBit : 0));
    const u8 chars = _LX5AltCharCount(alt);
    for (u8 c = 0; c < chars; ++c) {
      Insert(hash, alt.lower[c], value);
      Insert(hash, alt.upper[c], value);
    }
  }
}

// Positions from emptyFrom on hold empty hashes already.
void buildHashes(LX5WordSymbInfo *info, u16 first, u16 count, u8 ignoreCertainty,
                 u8 ignoreLocking, u8 emptyFrom) {
  const u32 cleared = emptyFrom < (u32)LX5MaxSymbs ? (u32)emptyFrom : (u32)LX5MaxSymbs;
  memset(info->charHashes, 0, cleared * sizeof(info->charHashes[0]));
  if (info->symbCount == 0) return;
  // Only positions of the input have a symbol to describe.
  const u32 end = static_cast<u32>(first) + count;
  const u32 last = end < info->symbCount ? end : info->symbCount;
  for (u32 p = first; p < last && p < LX5MaxSymbs; ++p) {
    const LX5Symb &symb = info->symbs[p];
    LX5SymbCharHash &hash = info->charHashes[p];
    const bool locked = symb.inLockedWord != 0 && ignoreLocking == 0;
    if (locked) {
      info->lookupModes[p] = LX5LookupLocked;
      Insert(hash, info->lockedChars[p], kMainBit);
      Insert(hash, info->lockedCharsOther[p], kMainBit);
      continue;
    }
    info->lookupModes[p] =
        (ignoreCertainty == 0 && _LX5IsExactSymb(symb)) ? LX5LookupCertain : LX5LookupOrdinary;
    FillAlternatives(*info, symb, hash);
  }
}

}  // namespace

void _LX5BuildSymbCharHashes(LX5WordSymbInfo *info, u16 first, u16 count, u8 ignoreCertainty,
                             u8 ignoreLocking) {
  buildHashes(info, first, count, ignoreCertainty, ignoreLocking, LX5MaxSymbs);
}

void _LX5PrepareSymbLookup(LX5WordSymbInfo *info, u16 first, u16 count, u8 ignoreCertainty,
                           u8 ignoreLocking) {
  _LX5PrepareSymbLookupFrom(info, first, count, ignoreCertainty, ignoreLocking, LX5MaxSymbs);
}

void _LX5PrepareSymbLookupFrom(LX5WordSymbInfo *info, u16 first, u16 count, u8 ignoreCertainty,
                               u8 ignoreLocking, u8 emptyFrom) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return;
  buildHashes(info, first, count, ignoreCertainty, ignoreLocking, emptyFrom);
}

u8 _LX5GetSymbCharWeight(const LX5WordSymbInfo *info, u32 position, u16 character, u8 *aux,
                         u8 *isMain, u8 *flag) {
  // The answer is read whole before any output is written: the outputs are bytes, which
  // could alias the record, so writing first would make every read after it a reload.
  u8 weight = 0;
  u8 main = 0;
  u8 auxValue = 0;
  u8 flagValue = 0;
  if (info != nullptr && character != 0 && position < LX5MaxSymbs) {
    const int value = Find(info->charHashes[position], character);
    if (value >= 0) {
      const LX5SymbAlt &alt = info->symbs[position].alts[value & kAltMask];
      main = (value & kMainBit) != 0 ? 1 : 0;
      auxValue = alt.aux;
      flagValue = alt.flag;
      weight = alt.weight;
    }
  }
  if (aux != nullptr) *aux = auxValue;
  if (isMain != nullptr) *isMain = main;
  if (flag != nullptr) *flag = flagValue;
  return weight;
}
