// Finding a learned word: by its text (case-folded hash, then unit by unit) and by its
// stored hash through the word-slot cache, whose entries are only verified hints; a
// record's text.
#include "core/lx5_char_services.h"
#include "userdata/dlm_store.h"

namespace {

// The same text may be stored under several categories and languages, so the hash alone does not
// pick a record; all three fields must agree. Units are not compared here.
bool recordIs(const u8 *image, u32 position, u32 hash, u16 category, u16 language) {
  return _LX5AWDLMWordHashAt(image, position) == hash &&
         _LX5AWDLMWordField16(image, position, DlmWordCategory) == category &&
         _LX5AWDLMWordField16(image, position, DlmWordLanguage) == language;
}

}  // namespace

// The caller provides room for the record's whole text; no terminator is written, so the returned
// length is the only end mark.
u16 _LX5AWDLMCopyWordText(const u8 *image, u32 position, u16 *units) {
  u32 poolOffset;
  u16 length = _LX5AWDLMWordText(image, position, &poolOffset);
  for (u16 i = 0; i < length; ++i) units[i] = _LX5AWDLMGet16(image, _LX5AWDLMPoolAt(poolOffset + i));
  return length;
}

// Category and language of the record are the caller's to check; the language here only drives the
// case comparison.
bool _LX5AWDLMRecordHoldsWord(const u8 *image, u32 position, u32 folded, const u16 *units,
                              u16 length, u8 exact, u32 language) {
  u32 at = _LX5AWDLMWordAt(position);
  // The cheap fields reject most records before the pool is read. Case variants share the folded
  // hash, so equality only makes the record a candidate and the units decide.
  if (_LX5AWDLMGet32(image, at + DlmWordFoldedHash) != folded ||
      _LX5AWDLMGet8(image, at + DlmWordLength) != length) {
    return false;
  }
  u32 poolOffset = _LX5AWDLMGet16(image, at + DlmWordPoolOffset);
  // The sum is taken in 32 bits, so a damaged offset such as 65535 plus 10 gives 65545 and is
  // refused instead of wrapping to a small value.
  if (poolOffset + length > DlmPoolUnits) return false;
  for (u16 i = 0; i < length; ++i) {
    u16 stored = _LX5AWDLMGet16(image, _LX5AWDLMPoolAt(poolOffset + i));
    if (stored == units[i]) continue;
    // Without exact, each unit may differ in case on its own, so a stored "Word" also answers to
    // "wORD".
    if (exact || stored != _LX5_SymToOtherLocale(units[i], language)) return false;
  }
  return true;
}

u16 _LX5AWDLMFindWordSlot(LX5AWHandle *handle, const u16 *units, u16 length, u16 category,
                          u16 language, u8 exact) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || units == nullptr || length == 0 || length > DlmMaxWordLength) {
    return DlmNone;
  }
  u32 folded = _LX5AWDLMHashWordFolded(units, length);
  u16 count = _LX5AWDLMWordCount(image);
  for (u32 p = 0; p < count && p < DlmWordCapacity; ++p) {
    u32 at = _LX5AWDLMWordAt(p);
    if (_LX5AWDLMGet16(image, at + DlmWordCategory) != category ||
        _LX5AWDLMGet16(image, at + DlmWordLanguage) != language ||
        !_LX5AWDLMRecordHoldsWord(image, p, folded, units, length, exact, language)) {
      continue;
    }
    u16 slot = _LX5AWDLMGet16(image, at + DlmWordSlot);
    // A record counts only when the slot map points back at it; otherwise the slot would lead
    // callers to another record, so the search goes on.
    if (_LX5AWDLMSlotPosition(image, slot) == p) return slot;
  }
  return DlmNone;
}

u16 _LX5AWDLMFindWordByHash(LX5AWHandle *handle, u32 hash, u16 category, u16 language) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return DlmNone;
  // The mask picks the entry from the low hash bits. The reference lets the scan below write the
  // found slot into the same entry.
  u16 &hint = handle->pState->dlm.wSlotCache[hash & (LX5AWDLMSlotCacheSize - 1)];
  u16 position = _LX5AWDLMSlotPosition(image, hint);
  // A slot survives moves of its record, so the hint stays useful after reordering. A freed or
  // reused slot fails one of these two checks and costs only the full scan.
  if (position != DlmNone && recordIs(image, position, hash, category, language)) return hint;

  u16 count = _LX5AWDLMWordCount(image);
  for (u32 p = 0; p < count && p < DlmWordCapacity; ++p) {
    if (!recordIs(image, p, hash, category, language)) continue;
    u16 slot = _LX5AWDLMWordField16(image, p, DlmWordSlot);
    if (_LX5AWDLMSlotPosition(image, slot) != p) continue;
    hint = slot;
    return slot;
  }
  return DlmNone;
}
