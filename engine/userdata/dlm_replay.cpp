// Replaying the learned model's whole content (or one category's) to the host's event
// callback, as events that rebuild it when applied to an empty model.
#include "userdata/dlm_events.h"
#include "userdata/dlm_learn.h"

namespace {

// Walks the stored image without changing it and emits an event for each category record, word,
// context successor and scanned-text hash that is let through. LX5AWDLMExportAsEvents makes its
// checks first, then sends categories, words, both context tables and at last the hashes.
// Pair-count events name their word by hash only, so the words go out before them. A filter that
// is off passes every category; one that is on passes a single id.
struct Filter {
  bool on;
  u16 category;
  bool passes(u16 id) const { return !on || id == category; }
};

void replayCategories(LX5AWHandle *handle, const u8 *image, Filter filter) {
  u32 count = _LX5AWDLMCategoryCount(image);
  // The stored count is capped at the table's capacity, so a damaged image cannot lead the loop
  // past the records.
  if (count > DlmCategoryCapacity) count = DlmCategoryCapacity;
  for (u32 i = 0; i < count; ++i) {
    if (filter.passes(_LX5AWDLMGet16(image, _LX5AWDLMCategoryAt(i) + DlmCategoryId))) {
      _LX5AWDLMEmitCategoryEvent(handle, i);
    }
  }
}

void replayWords(LX5AWHandle *handle, const u8 *image, Filter filter) {
  u32 count = _LX5AWDLMWordCount(image);
  if (count > DlmWordCapacity) count = DlmWordCapacity;
  // Words go out from the last to the first, three of them as positions 2, 1, 0. Counting p one
  // above the position lets the unsigned loop end at 0 without wrapping.
  for (u32 p = count; p > 0; --p) {
    u32 position = p - 1;
    u16 category = _LX5AWDLMWordField16(image, position, DlmWordCategory);
    if (!filter.passes(category)) continue;
    u16 units[DlmMaxWordLength];
    u16 length = _LX5AWDLMCopyWordText(image, position, units);
    if (length == 0) continue;
    _LX5AWDLMEmitWordEvent(handle, category, _LX5AWDLMWordField16(image, position, DlmWordLanguage),
                           _LX5AWDLMWordField16(image, position, DlmWordFrequency), 0,
                           _LX5AWDLMWordClassAt(image, position), units, length);
  }
}

// One successor as a pair-count event; successors without a word are passed over.
void replaySuccessor(LX5AWHandle *handle, const u8 *image, u32 table, u32 key, u16 slot,
                     u16 count, Filter filter) {
  u16 position = _LX5AWDLMSlotPosition(image, slot);
  if (position == DlmNone) return;
  u16 category = _LX5AWDLMWordField16(image, position, DlmWordCategory);
  // The category is that of the following word, so a context with successors in several categories
  // is replayed only in part under a filter.
  if (!filter.passes(category)) return;
  // Table 0 is sent as 2 and table 1 as 3, the number of words in the n-gram with its last word
  // included.
  _LX5AWDLMEmitCountEvent(handle, 0, (u8)(table + 2), key, _LX5AWDLMWordHashAt(image, position),
                          category, _LX5AWDLMWordField16(image, position, DlmWordLanguage), count,
                          0);
}

void replayTable(LX5AWHandle *handle, const u8 *image, u32 table, Filter filter) {
  u32 contexts = _LX5AWDLMContextCount(image, table);
  if (contexts > DlmContextCapacity) contexts = DlmContextCapacity;
  // Context 0 is the most recently used, so the oldest context is sent first and the newest last.
  for (u32 i = contexts; i > 0; --i) {
    u32 at = _LX5AWDLMContextAt(table, i - 1);
    u32 key = _LX5AWDLMGet32(image, at + DlmContextKey);
    // A count byte of 0 means the link field holds the slot of the only successor itself, which
    // stands for one occurrence.
    if (_LX5AWDLMGet8(image, at + DlmContextCount) == 0) {
      replaySuccessor(handle, image, table, key, _LX5AWDLMGet16(image, at + DlmContextLink), 1,
                      filter);
      continue;
    }
    u32 places[DlmMaxSuccessors];
    u32 n = _LX5AWDLMSuccessorPlaces(image, table, i - 1, places);
    while (n > 0) {
      u32 entry = places[--n];
      replaySuccessor(handle, image, table, key, _LX5AWDLMGet16(image, entry),
                      _LX5AWDLMGet16(image, entry + 2), filter);
    }
  }
}

void replayTextHashes(LX5AWHandle *handle, const u8 *image) {
  u32 count = _LX5AWDLMGet16(image, DlmOffRing + DlmRingCount);
  if (count > DlmRingCapacity) count = DlmRingCapacity;
  for (u32 i = 0; i < count; ++i) {
    _LX5AWDLMEmitTextHashEvent(handle, _LX5AWDLMGet32(image, _LX5AWDLMRingHashAt(i)));
  }
}

}  // namespace

LX5STATUS LX5AWDLMExportAsEvents(LX5AWHandle *handle, u8 filter, u16 category) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  // Without a callback there is nobody to receive the events, so the call fails before any walk.
  if (handle->pState->dlm.pEventCallback == nullptr) return LX5_ERR_FAIL;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  Filter only = {filter != 0, category};
  replayCategories(handle, image, only);
  replayWords(handle, image, only);
  for (u32 table = 0; table < 2; ++table) replayTable(handle, image, table, only);
  // Scanned texts belong to no integrator category.
  if (!only.on || category < DlmFirstIntegratorCategory) replayTextHashes(handle, image);
  return LX5_OK;
}
