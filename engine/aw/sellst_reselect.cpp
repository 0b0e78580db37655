// Word reselection: the keyboard layer rebuilds the input of a word already in the text, and
// the list comes back as it was shown when the word was chosen, the chosen word in front.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "aw/sellst_store.h"
#include "core/lx5_byte_io.h"
#include "core/lx5_history.h"
#include "kdb/lx5_kdb_reselect_int.h"

namespace {

// The word alone, as when the history has no list for it.
void ListTheWordAlone(LX5AWEngineState *state, const u16 *word, u16 length, u8 learnable) {
  SelLstHeader *header = state->pActiveHeader;
  LX5CountedWord text = {};
  text.length = length;
  memcpy(text.units, word, length * sizeof(u16));
  SelLstWord &entry = header->pEntries[0];
  _LX5AWInitSelLstWord(&text, &entry);
  entry.info.bNoCompletion = 1;
  entry.info.bWordLanguage = 1;
  entry.info.bLearnable = learnable;
  entry.dwLdbWordNumber = 0;
  entry.fRankScore = 1.0f;
  entry.bLanguageSlot = 1;
  header->pOrder[0] = 0;
  header->dwCount = 1;
  _LX5AWSelLstNoteFilled(state, 0, 1);
  state->dwDefaultIndex = 0;
  state->dwExactEntryIndex = 0;
}

// Reads up to `units` units of a list-word record from byte `at` into the entry.
void ReadUnits(const u8 *bytes, u32 at, u32 units, SelLstWord *entry, u16 length) {
  LX5AWWordInfo &info = entry->info;
  for (u32 k = 0; k < units && info.wWordLen < length; ++k) {
    at = _LX5_ReadU16LE(bytes, at, &info.wUnits[info.wWordLen]);
    ++info.wWordLen;
  }
}

// One list entry per type-4 record of the entry (with its type-5 continuations), in the
// order they were saved; the entries written.
u32 RebuildShownList(LX5AWEngineState *state, const SelLstHistoryEntry &saved, u8 learnable) {
  const SelLstHistory &history = state->pSymbInfo->history;
  SelLstHeader *header = state->pActiveHeader;
  const u32 first = _LX5HistoryFirstRecord(saved);
  u32 end = first + _LX5HistoryRecordCount(saved);
  if (end > LX5HistoryRecords) end = LX5HistoryRecords;
  u32 count = 0;
  u32 r = first;
  while (r < end && count < header->dwCapacity) {
    const u8 *b = history.pool[r].bytes;
    ++r;
    if (_LX5HistoryRecordType(history.pool[r - 1]) != LX5HistListWord) continue;
    SelLstWord &entry = header->pEntries[count];
    _LX5AWInitEmptySelLstWord(&entry);
    const u16 length = b[5] <= LX5AWWordCapacity ? b[5] : LX5AWWordCapacity;
    entry.bSourceCode = b[4];
    // Signed, so that a completion length of 0xFFFF (free units) comes back as it was.
    entry.info.wCompletionLen = (u16)(i16)(i8)b[6];
    entry.info.bNoCompletion = entry.info.wCompletionLen == 0 ? 1 : 0;
    entry.bLanguageSlot = b[7];
    entry.info.bWordLanguage = b[7];
    _LX5_ReadU32LE(b, 8, &entry.dwLdbWordNumber);
    u32 scoreBits = 0;
    _LX5_ReadU32LE(b, 12, &scoreBits);
    memcpy(&entry.fRankScore, &scoreBits, sizeof(scoreBits));
    entry.info.bLearnable = learnable;
    ReadUnits(b, 16, LX5HistFirstWordUnits, &entry, length);
    while (entry.info.wWordLen < length && r < end &&
           _LX5HistoryRecordType(history.pool[r]) == LX5HistListWordMore) {
      ReadUnits(history.pool[r].bytes, 4, LX5HistMoreWordUnits, &entry, length);
      ++r;
    }
    header->pOrder[count] = count;
    ++count;
  }
  header->dwCount = count;
  _LX5AWSelLstNoteFilled(state, 0, count);
  return count;
}

}  // namespace

LX5STATUS LX5AWReselectWord(LX5AWHandle *handle, LX5KDBInfo *kdb, const u16 *word, u16 length,
                            u8 *listCount, u8 *defaultIndex, u8 *shownAsChosen,
                            u8 *foundInHistory) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (listCount == nullptr || defaultIndex == nullptr) return LX5_ERR_NULL;
  *listCount = 0;
  *defaultIndex = 0;
  if (shownAsChosen != nullptr) *shownAsChosen = 0;
  if (foundInHistory != nullptr) *foundInHistory = 0;
  LX5AWEngineState *state = handle->pState;

  u16 index = LX5KDBNoHistoryEntry;
  const u32 context = _LX5AWHashContextWords(handle, LX5AWContextWordCount);
  status = _LX5KDB_ReselectWord(kdb, word, length, context, &index);
  if (status != LX5_OK) return status;

  const u8 learnable = state->pDLMImage != nullptr && state->bDLMEnabled ? 1 : 0;
  _LX5AWSelLstSetupPool(handle, 0, 0);
  _LX5AWSelLstResetForRebuild(handle);
  state->changeFlags.contextChanged = 0;
  state->changeFlags.listRebuild = 0;
  state->bTraceRescored = 0;

  u8 chosenAsShown = 1;
  bool listed = false;
  if (index < LX5HistoryEntries) {
    const SelLstHistoryEntry &saved = state->pSymbInfo->history.ring[index];
    const u32 count = RebuildShownList(state, saved, learnable);
    const u32 chosen = saved.bytes[LX5HistChosenIndexAt];
    // A list saved without the chosen word (the pool had no room for it) is not shown: the
    // default index would point past it.
    if (chosen < count) {
      listed = true;
      state->dwExactEntryIndex = saved.bytes[LX5HistExactIndexAt];
      const SelLstWord *front = _LX5AWSelLstEntryAt(state, 0);
      const u32 first = (front->bSourceCode & LX5AWSourceExactFlag) != 0 ? 1 : 0;
      if (first < chosen) {
        _LX5AWSelLstBringUp(state, chosen, first);
        state->dwDefaultIndex = first;
      } else {
        state->dwDefaultIndex = chosen;
      }
      const bool wasDefault = chosen == saved.bytes[LX5HistDefaultIndexAt];
      chosenAsShown = wasDefault && saved.bytes[LX5HistSelectionKindAt] == 0 ? 1 : 0;
    }
  }
  if (!listed) ListTheWordAlone(state, word, length, learnable);

  const u32 count = _LX5AWSelLstCount(state);
  *listCount = (u8)(count < 255 ? count : 255);
  *defaultIndex = (u8)state->dwDefaultIndex;
  if (shownAsChosen != nullptr) *shownAsChosen = chosenAsShown;
  if (foundInHistory != nullptr) *foundInHistory = index < LX5HistoryEntries ? 1 : 0;
  return LX5_OK;
}
