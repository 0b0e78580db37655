// What the Tapmemo store learns: taps whose symbols were erased, first provisionally and
// confirmed once input goes on, and the taps of selected words with the keys meant.
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_symb_lookup.h"
#include "kdb/lx5_kdb_page.h"
#include "kdb/lx5_tapmemo_int.h"

namespace {

// Turns deletions and word selections into tap records in the current keyboard's ring. A deletion
// leaves a provisional record just before the ring position and its slot in erasedTapSlot; adding
// the next symbol makes that record final, provided the same slot is still current. A selected
// word pairs its characters with the input symbols in order and records each matched tap. Writes
// of new taps go through _LX5TapmemoRecordTap, which replaces a pending provisional record, so in
// a run of deletions only the last recorded one survives.
bool HasTapPoint(const LX5Symb &symbol) {
  return symbol.traceId == 0 && symbol.tapX != LX5NoTapPos && symbol.tapY != LX5NoTapPos;
}

// Whether the symbol came from the keyboard the slot belongs to, as first or second keyboard.
bool FromSlotKeyboard(const u8 *store, u32 slot, const LX5Symb &symbol) {
  LX5TapmemoSlotHeader header;
  _LX5TapmemoReadSlotHeader(store, slot, &header);
  return (header.kdbNumber == symbol.kdbNumber && header.page == symbol.page) ||
         (header.kdbNumber == symbol.secondaryKdbNumber && header.page == symbol.secondaryPage);
}

bool OffersChar(const LX5Symb &symbol, u16 character) {
  for (u32 a = 0; a < _LX5SymbAltCount(symbol); ++a) {
    const LX5SymbAlt &alt = symbol.alts[a];
    for (u32 c = 0; c < _LX5AltCharCount(alt); ++c) {
      if (alt.lower[c] == character || alt.upper[c] == character) return true;
    }
  }
  return false;
}

}  // namespace

void _LX5TapmemoNoteErasedTap(LX5WordSymbInfo *info, const LX5Symb *symbol) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return;
  info->tapmemo.erasedTapSlot = LX5TapmemoNoSlot;
  if (symbol == nullptr || !HasTapPoint(*symbol)) return;
  const i32 slot = _LX5TapmemoGetSlot(info);
  if (slot == LX5TapmemoNoSlot) return;
  // Set before the key and keyboard checks, so a provisional record left by an earlier deletion
  // can still be confirmed when this symbol records nothing.
  info->tapmemo.erasedTapSlot = slot;
  u8 *store = info->tapmemo.store;
  if (symbol->key == nullptr || !FromSlotKeyboard(store, (u32)slot, *symbol)) return;
  _LX5TapmemoRecordTap(store, (u32)slot, symbol->tapX, symbol->tapY, symbol->key->keyId,
                       LX5TapErasedProvisional);
}

void _LX5TapmemoConfirmErasedTap(LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return;
  const i32 slot = _LX5TapmemoGetSlot(info);
  if (slot == LX5TapmemoNoSlot || slot != info->tapmemo.erasedTapSlot) {
    info->tapmemo.erasedTapSlot = LX5TapmemoNoSlot;
    return;
  }
  u8 *store = info->tapmemo.store;
  const u32 before = _LX5TapmemoIndexBeforePosition(store, (u32)slot);
  LX5TapmemoTap tap = _LX5TapmemoReadTap(store, (u32)slot, before);
  // The kind is the real guard: erasedTapSlot stays set after a confirmation, and a second call
  // finds LX5TapErased here and changes nothing.
  if (tap.kind != LX5TapErasedProvisional) return;
  tap.kind = LX5TapErased;
  _LX5TapmemoWriteTap(store, (u32)slot, before, tap);
}

void _LX5TapmemoLearnWord(LX5WordSymbInfo *info, const u16 *word, u16 length, u8 chosen) {
  if (word == nullptr || length == 0 || chosen > 1) return;
  if (_LX5CheckWordSymbInfo(info) != LX5_OK || info->symbCount == 0) return;
  const i32 slot = _LX5TapmemoGetSlot(info);
  if (slot == LX5TapmemoNoSlot) return;
  u8 *store = info->tapmemo.store;
  const u8 kind = chosen == 1 ? LX5TapAcceptedChosen : LX5TapAcceptedDefault;
  u32 s = 0;
  for (u32 w = 0; w < length && s < info->symbCount; ++w) {
    const LX5Symb &symbol = info->symbs[s];
    // A symbol without a tap point ends the learning, but taps already recorded for earlier
    // characters stay.
    if (!HasTapPoint(symbol)) return;
    if (!FromSlotKeyboard(store, (u32)slot, symbol)) continue;
    const u16 character = word[w];
    if (OffersChar(symbol, character)) {
      ++s;
      const LX5KDBKey *key = nullptr;
      // The key is looked up from the word's character, not taken from symbol.key: a tap that
      // landed on one key while the word needed its neighbour is stored under the neighbour.
      // Without such a key the tap is skipped, though the symbol counts as used.
      if (_LX5FindKeyForSymb(info, character, &key, nullptr) == LX5_OK) {
        _LX5TapmemoRecordTap(store, (u32)slot, symbol.tapX, symbol.tapY, key->keyId, kind);
      }
    } else if (!_LX5_IsFreeChar(character)) {
      return;
    }
  }
}
