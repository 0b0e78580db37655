// The learned model's counts and classes: aging by halving, the count update with its
// overflow and reached-zero rules, and the step down of a tentative word.
#include "userdata/dlm_events.h"
#include "userdata/dlm_store.h"

namespace {

// Changes the 16-bit counts of words and successors and steps tentative words down towards
// removal. An increase that would overflow first halves the counts throughout the image, then adds
// to the value read afresh. A decrease stops at 1 and tells the caller through a flag when it
// would have landed exactly on zero. The tentative step reports its event first, then lowers the
// class and may remove the word.
const u32 kMaxCount = 0xFFFF;

// Halving never yields zero: 5 becomes 2, while 1 and 0 both become 1.
u16 halved(u16 count) { return count / 2 != 0 ? (u16)(count / 2) : 1; }

// Words from DlmFirstIntegratorCategory upwards do not age, so their counts keep their values
// through a halving.
bool isOrdinaryWordAt(const u8 *image, u32 position) {
  return _LX5AWDLMWordField16(image, position, DlmWordCategory) < DlmFirstIntegratorCategory;
}

}  // namespace

void _LX5AWDLMHalveCounts(LX5AWHandle *handle) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  u16 words = _LX5AWDLMWordCount(image);
  for (u32 p = 0; p < words && p < DlmWordCapacity; ++p) {
    if (!isOrdinaryWordAt(image, p)) continue;
    u32 at = _LX5AWDLMWordAt(p) + DlmWordFrequency;
    _LX5AWDLMPut16(image, at, halved(_LX5AWDLMGet16(image, at)));
  }
  for (u32 table = 0; table < 2; ++table) {
    u16 contexts = _LX5AWDLMContextCount(image, table);
    for (u32 i = 0; i < contexts && i < DlmContextCapacity; ++i) {
      DlmSuccessorCursor cursor;
      _LX5AWDLMStartSuccessors(image, table, i, &cursor);
      for (u32 entry = _LX5AWDLMNextSuccessor(image, &cursor); entry != 0;
           entry = _LX5AWDLMNextSuccessor(image, &cursor)) {
        // A successor count ages by the category of the word it names. Entries whose slot leads to
        // no word are left as they are.
        u16 position = _LX5AWDLMSlotPosition(image, _LX5AWDLMGet16(image, entry));
        if (position == DlmNone || !isOrdinaryWordAt(image, position)) continue;
        _LX5AWDLMPut16(image, entry + 2, halved(_LX5AWDLMGet16(image, entry + 2)));
      }
    }
  }
}

void _LX5AWDLMAddToCount(LX5AWHandle *handle, u32 countOffset, i32 delta, u8 *reachedZero) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || countOffset > LX5AWDLMImageSize - 2) return;
  u32 count = _LX5AWDLMGet16(image, countOffset);
  if (delta > 0) {
    if (count + (u32)delta > kMaxCount) {
      // Halving may have changed this very count, so it is read again. A count of 65535 raised by
      // 1 drops to 32767 and ends at 32768.
      _LX5AWDLMHalveCounts(handle);
      count = _LX5AWDLMGet16(image, countOffset);
    }
    // A count that still overflows (a category word, or a very large amount) stays at the
    // top instead of wrapping round to a small one.
    u32 sum = count + (u32)delta;
    _LX5AWDLMPut16(image, countOffset, (u16)(sum < kMaxCount ? sum : kMaxCount));
  } else if (delta < 0) {
    // Negating in unsigned arithmetic also holds for the lowest i32 value, which has no positive
    // counterpart.
    u32 amount = 0u - (u32)delta;
    // From a count of 5, lowering by 5 stores 1 and sets the flag, while lowering by 6 stores 1
    // and leaves the flag alone. The flag is not cleared here, so the caller sets it to 0
    // beforehand.
    if (amount >= count) {
      if (amount == count && reachedZero != nullptr) *reachedZero = 1;
      _LX5AWDLMPut16(image, countOffset, 1);
    } else {
      _LX5AWDLMPut16(image, countOffset, (u16)(count - amount));
    }
  }
}

// Returns 1 only when the word was removed, after which the slot no longer stands for it.
u8 _LX5AWDLMDecayTentativeWord(LX5AWHandle *handle, u16 slot) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return 0;
  u16 position = _LX5AWDLMSlotPosition(image, slot);
  if (position == DlmNone) return 0;
  i8 wordClass = _LX5AWDLMWordClassAt(image, position);
  if (wordClass < DlmClassTentativeLast || wordClass > -1) return 0;
  u32 at = _LX5AWDLMWordAt(position);
  // The event's fields are read from the word entry, so it goes out before a removal can take that
  // entry away.
  _LX5AWDLMEmitDecayEvent(handle, _LX5AWDLMGet32(image, at + DlmWordHash),
                          _LX5AWDLMGet16(image, at + DlmWordCategory),
                          _LX5AWDLMGet16(image, at + DlmWordLanguage));
  --wordClass;
  _LX5AWDLMPut8(image, at + DlmWordClass, (u8)wordClass);
  // A word that came in at DlmClassTentativeLast or one above it has now run out of steps and is
  // removed.
  if (wordClass > DlmClassTentativeLast) return 0;
  _LX5AWDLMRemoveWord(handle, slot);
  return 1;
}
