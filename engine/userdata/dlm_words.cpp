// The learned model's word records: adding one with its text and slot, removing, moving
// and repositioning a record so that user-added words and negative entries stay in front.
#include <string.h>

#include "core/lx5_char_services.h"
#include "userdata/dlm_events.h"
#include "userdata/dlm_store.h"

namespace {

// Ordinary words are placed no further back than this, so that a new word is not the next
// one to be evicted when special records fill the table.
const u16 kLastOrdinaryPlace = 6300;

// Record `position` now stands where `from` stood: its slot-map entry follows it.
void followRecord(u8 *image, u32 position, u32 from) {
  // The slot number travels inside the record, so it is read at the new place after the bytes have
  // moved.
  u16 slot = _LX5AWDLMWordField16(image, position, DlmWordSlot);
  if (slot >= DlmWordCapacity) return;
  // If two damaged records claim one slot, only the one the map really pointed at may change the
  // entry.
  if (_LX5AWDLMGet16(image, _LX5AWDLMSlotMapAt(slot)) == from) {
    _LX5AWDLMPut16(image, _LX5AWDLMSlotMapAt(slot), (u16)position);
  }
}

// First unit upper-case in the language and no later one.
bool isInitialCapital(const u16 *units, u16 length, u16 language) {
  // Reads the first unit unchecked, so the text must not be empty. "Abc" qualifies, "ABC" and
  // "abc" do not.
  if (!_LX5_SymIsUpperLocale(units[0], language)) return false;
  for (u16 i = 1; i < length; ++i) {
    if (_LX5_SymIsUpperLocale(units[i], language)) return false;
  }
  return true;
}

}  // namespace

// Slots are the stable names of records, while positions change with every move. The lowest free
// one is taken.
u16 _LX5AWDLMFirstFreeSlot(const u8 *image) {
  for (u32 s = 0; s < DlmWordCapacity; ++s) {
    if (_LX5AWDLMGet16(image, _LX5AWDLMSlotMapAt(s)) == DlmFree) return (u16)s;
  }
  return DlmNone;
}

// Checks the link in both directions: the map entry must name a live position and the record there
// must name this slot. Any result other than DlmNone is therefore a valid record index, which the
// moving and removing code relies on.
u16 _LX5AWDLMSlotPosition(const u8 *image, u32 slot) {
  if (slot >= DlmWordCapacity) return DlmNone;
  u16 position = _LX5AWDLMGet16(image, _LX5AWDLMSlotMapAt(slot));
  if (position >= _LX5AWDLMWordCount(image) || position >= DlmWordCapacity) return DlmNone;
  if (_LX5AWDLMWordField16(image, position, DlmWordSlot) != slot) return DlmNone;
  return position;
}

// Appends the record at the end of the table, then lets its class decide its final place. All
// refusals come before the first write, so a DlmNone answer leaves the image unchanged. The result
// is a slot, which stays valid when the record moves.
u16 _LX5AWDLMAddWordRecord(LX5AWHandle *handle, const u16 *units, u16 length, u16 category,
                           u16 language, u16 frequency, u8 add, i8 wordClass, u8 capital) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || units == nullptr || length == 0 || length > DlmMaxWordLength) {
    return DlmNone;
  }
  // A 0 unit would read as a hole of the pool.
  for (u16 i = 0; i < length; ++i) {
    if (units[i] == 0) return DlmNone;
  }
  u16 count = _LX5AWDLMWordCount(image);
  u16 freeUnits = _LX5AWDLMFreeUnits(image);
  // Refuse rather than write past the end of the pool or the table.
  if (count >= DlmWordCapacity || freeUnits > DlmPoolUnits || freeUnits < length) return DlmNone;
  u16 slot = _LX5AWDLMFirstFreeSlot(image);
  if (slot == DlmNone) return DlmNone;

  u32 at = _LX5AWDLMWordAt(count);
  u32 hash = _LX5AWDLMHashWord(units, length);
  // The pool fills from the front and its free units lie at the end. With 100 units free, a word
  // of 5 starts at DlmPoolUnits - 100 and leaves 95 free.
  u16 poolOffset = (u16)(DlmPoolUnits - freeUnits);
  _LX5AWDLMPut16(image, DlmOffWordCount, (u16)(count + 1));
  _LX5AWDLMPut32(image, at + DlmWordHash, hash);
  _LX5AWDLMPut32(image, at + DlmWordFoldedHash, _LX5AWDLMHashWordFolded(units, length));
  _LX5AWDLMPut16(image, at + DlmWordPoolOffset, poolOffset);
  // A live record never has frequency 0: the repair at the next attach would drop it.
  _LX5AWDLMPut16(image, at + DlmWordFrequency, frequency != 0 ? frequency : 1);
  _LX5AWDLMPut16(image, at + DlmWordSlot, slot);
  _LX5AWDLMPut16(image, at + DlmWordCategory, category);
  _LX5AWDLMPut16(image, at + DlmWordLanguage, language);
  _LX5AWDLMPut8(image, at + DlmWordLength, (u8)length);
  for (u16 i = 0; i < length; ++i) {
    _LX5AWDLMPut16(image, _LX5AWDLMPoolAt(poolOffset + i), units[i]);
  }
  _LX5AWDLMPut16(image, DlmOffFreeUnits, (u16)(freeUnits - length));
  // Map entry and slot field must both be set before the repositioning below, which finds the
  // record through them.
  _LX5AWDLMPut16(image, _LX5AWDLMSlotMapAt(slot), count);
  // Priming the cache lets the next lookup by hash succeed without a scan.
  handle->pState->dlm.wSlotCache[hash & (LX5AWDLMSlotCacheSize - 1)] = slot;

  bool initialCapital = isInitialCapital(units, length, language);
  _LX5AWDLMPut8(image, at + DlmWordCapital, initialCapital ? 1 : 0);
  // Only classes from DlmClassScanned to 1 in the categories below the integrator's become
  // capitalised; user-added, negative and integrator words keep theirs. This comes before the
  // class is stored, so the record and the event carry the same value.
  if (capital && initialCapital && wordClass >= DlmClassScanned && wordClass <= 1 &&
      category < DlmFirstIntegratorCategory) {
    wordClass = DlmClassCapitalised;
  }
  // Negative classes are stored as their byte pattern and read back as signed.
  _LX5AWDLMPut8(image, at + DlmWordClass, (u8)wordClass);
  _LX5AWDLMRaiseChangeCounter(image);

  if (wordClass >= DlmClassScanned && _LX5AWDLMEventsEnabled(handle)) {
    _LX5AWDLMEmitWordEvent(handle, category, language, frequency != 0 ? frequency : 1, add,
                           wordClass, units, length);
  }
  // Called once the class is in the record, because that is what it sorts by.
  _LX5AWDLMRepositionWord(handle, slot);
  return slot;
}

// Takes the record out and closes the gap by shifting those between by one place, so the order of
// all others is kept. A position past the end means the last place.
void _LX5AWDLMMoveWord(LX5AWHandle *handle, u16 slot, u16 position) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  u16 from = _LX5AWDLMSlotPosition(image, slot);
  if (from == DlmNone) return;
  u16 count = _LX5AWDLMWordCount(image);
  u16 to = position < count ? position : (u16)(count - 1);
  if (from == to) return;

  // The shift overwrites the record's old place, so its bytes wait here.
  u8 record[DlmWordBytes];
  memcpy(record, image + _LX5AWDLMWordAt(from), DlmWordBytes);
  // Moving from 2 to 5 shifts records 3, 4 and 5 down to 2, 3 and 4.
  if (from < to) {
    memmove(image + _LX5AWDLMWordAt(from), image + _LX5AWDLMWordAt(from + 1),
            (size_t)(to - from) * DlmWordBytes);
    for (u32 p = from; p < to; ++p) followRecord(image, p, p + 1);
  } else {
    // Moving from 5 to 2 shifts records 2, 3 and 4 up to 3, 4 and 5.
    memmove(image + _LX5AWDLMWordAt(to + 1), image + _LX5AWDLMWordAt(to),
            (size_t)(from - to) * DlmWordBytes);
    for (u32 p = to + 1; p <= from; ++p) followRecord(image, p, p - 1);
  }
  memcpy(image + _LX5AWDLMWordAt(to), record, DlmWordBytes);
  // The moved record's own entry was not touched by the loops and still names its old place.
  _LX5AWDLMPut16(image, _LX5AWDLMSlotMapAt(slot), to);
}

void _LX5AWDLMRemoveWord(LX5AWHandle *handle, u16 slot) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || _LX5AWDLMSlotPosition(image, slot) == DlmNone) return;
  u16 last = (u16)(_LX5AWDLMWordCount(image) - 1);
  // With the record at the end, lowering the count removes it without leaving a gap in the table.
  _LX5AWDLMMoveWord(handle, slot, last);

  u32 at = _LX5AWDLMWordAt(last);
  u32 poolOffset = _LX5AWDLMGet16(image, at + DlmWordPoolOffset);
  u32 end = poolOffset + _LX5AWDLMGet8(image, at + DlmWordLength);
  // Zeroed units mark a hole in the pool. The free-unit count stays as it is, since it covers only
  // the space after the last text.
  for (u32 unit = poolOffset; unit < end && unit < DlmPoolUnits; ++unit) {
    _LX5AWDLMPut16(image, _LX5AWDLMPoolAt(unit), 0);
  }
  // Freeing the entry also makes any cached hint to this slot fail its check.
  _LX5AWDLMPut16(image, _LX5AWDLMSlotMapAt(slot), DlmFree);
  _LX5AWDLMPut16(image, at + DlmWordPoolOffset, DlmFree);
  _LX5AWDLMPut16(image, at + DlmWordSlot, DlmFree);
  _LX5AWDLMPut16(image, DlmOffWordCount, last);
}

// User-added and negative words go to the very front; other words go behind the special records.
void _LX5AWDLMRepositionWord(LX5AWHandle *handle, u16 slot) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  u16 position = _LX5AWDLMSlotPosition(image, slot);
  if (position == DlmNone) return;
  LX5AWEngineState *state = handle->pState;
  i8 wordClass = _LX5AWDLMWordClassAt(image, position);

  if (wordClass >= DlmClassUserAdded) {
    _LX5AWDLMMoveWord(handle, slot, 0);
    return;
  }
  if (wordClass <= DlmClassNegative) {
    _LX5AWDLMPut8(image, DlmOffNegativeFlag, 1);
    // The count stops at 65535 instead of wrapping to 0, which would read as no negative entries.
    if (state->wDlmNegativeCount < 0xFFFF) ++state->wDlmNegativeCount;
    _LX5AWDLMMoveWord(handle, slot, 0);
    return;
  }

  u16 count = _LX5AWDLMWordCount(image);
  u16 specials = 0;
  u16 negatives = 0;
  bool anyNegative = false;
  for (u32 p = 0; p < count && p < DlmWordCapacity; ++p) {
    // The record being placed must not count itself, or it would land one place too far back.
    if (p == position) continue;
    i8 other = _LX5AWDLMWordClassAt(image, p);
    if (!_LX5AWDLMIsSpecialClass(other)) continue;
    ++specials;
    if (other <= DlmClassNegative) {
      anyNegative = true;
      // The flag in the image covers negative entries of every category, the count in the engine
      // state only those of category 0.
      if (_LX5AWDLMWordField16(image, p, DlmWordCategory) == 0) ++negatives;
    }
  }
  _LX5AWDLMPut8(image, DlmOffNegativeFlag, anyNegative ? 1 : 0);
  state->wDlmNegativeCount = negatives;
  // With the specials in front, their number is the first place behind them: 3 specials fill
  // places 0 to 2 and the word goes to 3, ahead of older ordinary words. With 6400 specials it
  // would go to 6300.
  _LX5AWDLMMoveWord(handle, slot, specials < kLastOrdinaryPlace ? specials : kLastOrdinaryPlace);
}
