// The context keys of the language model: the FNV-1a hash over the context slots, newest
// first, with a key after each slot; and the same behind a leading word.
#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"

namespace {

u32 slotLength(const LMContextSlot &slot) {
  return slot.wLength <= LMSlotUnits ? slot.wLength : (u32)LMSlotUnits;
}

// Hashes slots 0 .. count - 1 onto h, writing key `firstKey + i` after slot i.
u32 hashSlots(const LdbLMContext &context, u32 h, u32 count, u32 *keys, u32 firstKey) {
  for (u32 i = 0; i < count; ++i) {
    const LMContextSlot &slot = context.contextSlots[i];
    h = _LX5AWLdbLMHashWord(h, slot.wUnits, slotLength(slot));
    if (keys != nullptr) keys[firstKey + i] = h;
  }
  return h;
}

}  // namespace

u32 _LX5AWLdbLMContextKeys(LX5AWHandle *handle, u32 count, u32 *keys) {
  if (count > LMContextSlots) return 0;
  return hashSlots(handle->pState->lmContext, kLMKeyBasis, count, keys, 0);
}

u32 _LX5AWLdbLMWordContextKeys(LX5AWHandle *handle, u32 count, u32 ldbNumber, u8 lowerCase,
                               const LMContextSlot *leading, u32 *keys) {
  if (count + 1 > LMContextSlots) return 0;
  u16 units[LMSlotUnits];
  const u32 length = slotLength(*leading);
  for (u32 i = 0; i < length; ++i) {
    units[i] = lowerCase ? _LX5_SymToLowerLocale(leading->wUnits[i], ldbNumber)
                         : leading->wUnits[i];
  }
  u32 h = _LX5AWLdbLMHashWord(kLMKeyBasis, units, length);
  if (keys != nullptr) keys[0] = h;
  return hashSlots(handle->pState->lmContext, h, count, keys, 1);
}
