// Repair of the word table of a stored image: slot-map entries that do not lead back,
// broken records removed, special records brought back to the front, contexts checked.
#include "userdata/dlm_store.h"

namespace {

bool dropStaleSlotEntries(u8 *image) {
  bool changed = false;
  u16 count = _LX5AWDLMWordCount(image);
  for (u32 s = 0; s < DlmWordCapacity; ++s) {
    u16 position = _LX5AWDLMGet16(image, _LX5AWDLMSlotMapAt(s));
    if (position == DlmFree) continue;
    if (position < count && _LX5AWDLMWordField16(image, position, DlmWordSlot) == s) continue;
    _LX5AWDLMPut16(image, _LX5AWDLMSlotMapAt(s), DlmFree);
    changed = true;
  }
  return changed;
}

// A record's place in the pool can be believed when it lies in the used part.
bool textRangeIsSound(const u8 *image, u32 at) {
  u32 length = _LX5AWDLMGet8(image, at + DlmWordLength);
  u32 poolOffset = _LX5AWDLMGet16(image, at + DlmWordPoolOffset);
  u32 freeUnits = _LX5AWDLMFreeUnits(image);
  u32 usedUnits = freeUnits < DlmPoolUnits ? DlmPoolUnits - freeUnits : 0;
  return length >= 1 && length <= DlmMaxWordLength && poolOffset + length <= usedUnits;
}

// One pass over the records; true when it removed one. A removed record's units are
// cleared only where its place in the pool is believable, so that a damaged length or
// offset cannot wipe other words; where a believable place still lay over another word's
// text, that word shows a hole and goes in the next pass.
bool removeBrokenWords(LX5AWHandle *handle, u8 *image, bool *changed) {
  bool removed = false;
  u32 position = 0;
  while (position < _LX5AWDLMWordCount(image)) {
    if (!_LX5AWDLMIsBrokenWord(image, position)) {
      ++position;
      continue;
    }
    *changed = true;
    u32 at = _LX5AWDLMWordAt(position);
    u16 slot = _LX5AWDLMGet16(image, at + DlmWordSlot);
    if (_LX5AWDLMSlotPosition(image, slot) != position) {
      slot = _LX5AWDLMFirstFreeSlot(image);
      if (slot == DlmNone) {
        // Nowhere to hang the record: it stays, harmless and never found.
        _LX5AWDLMPut32(image, at + DlmWordHash, 0);
        _LX5AWDLMPut32(image, at + DlmWordFoldedHash, 0);
        _LX5AWDLMPut16(image, at + DlmWordFrequency, 0);
        _LX5AWDLMPut16(image, at + DlmWordCategory, 0xFFFF);
        _LX5AWDLMPut16(image, at + DlmWordLanguage, 0);
        ++position;
        continue;
      }
      _LX5AWDLMPut16(image, at + DlmWordSlot, slot);
      _LX5AWDLMPut16(image, _LX5AWDLMSlotMapAt(slot), (u16)position);
    }
    if (!textRangeIsSound(image, at)) _LX5AWDLMPut8(image, at + DlmWordLength, 0);
    _LX5AWDLMRemoveWord(handle, slot);
    removed = true;
  }
  return removed;
}

bool bringSpecialsForward(LX5AWHandle *handle, u8 *image) {
  u16 count = _LX5AWDLMWordCount(image);
  u32 ordinary = 0;
  while (ordinary < count && _LX5AWDLMIsSpecialClass(_LX5AWDLMWordClassAt(image, ordinary))) {
    ++ordinary;
  }
  bool moved = false;
  for (u32 p = ordinary + 1; p < count; ++p) {
    if (!_LX5AWDLMIsSpecialClass(_LX5AWDLMWordClassAt(image, p))) continue;
    _LX5AWDLMMoveWord(handle, _LX5AWDLMWordField16(image, p, DlmWordSlot), (u16)ordinary);
    ++ordinary;
    moved = true;
  }
  return moved;
}

}  // namespace

bool _LX5AWDLMIsBrokenWord(const u8 *image, u32 position) {
  u32 at = _LX5AWDLMWordAt(position);
  if (_LX5AWDLMSlotPosition(image, _LX5AWDLMGet16(image, at + DlmWordSlot)) != position) {
    return true;
  }
  // Text must lie in the used part of the pool: the next word is appended after it.
  if (!textRangeIsSound(image, at)) return true;
  u32 length = _LX5AWDLMGet8(image, at + DlmWordLength);
  u32 poolOffset = _LX5AWDLMGet16(image, at + DlmWordPoolOffset);
  if (_LX5AWDLMGet16(image, at + DlmWordFrequency) == 0) return true;
  i8 wordClass = (i8)_LX5AWDLMGet8(image, at + DlmWordClass);
  if (!_LX5AWDLMIsValidClass(wordClass)) return true;
  u16 language = _LX5AWDLMGet16(image, at + DlmWordLanguage);
  if (language == 0) return true;
  if (language == DlmAnyLanguage && wordClass != DlmClassUserAdded &&
      wordClass != DlmClassNegative) {
    return true;
  }
  // A 0 unit is a hole: compaction would move the text under the record.
  for (u32 i = 0; i < length; ++i) {
    if (_LX5AWDLMGet16(image, _LX5AWDLMPoolAt(poolOffset + i)) == 0) return true;
  }
  return false;
}

void _LX5AWDLMRepairWords(LX5AWHandle *handle) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || _LX5AWDLMWordCount(image) > DlmWordCapacity) return;
  bool changed = dropStaleSlotEntries(image);
  while (removeBrokenWords(handle, image, &changed)) {
  }
  if (bringSpecialsForward(handle, image)) changed = true;
  if (changed) _LX5AWDLMCheckAllContexts(handle);
}
