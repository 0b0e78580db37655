// The shown list kept with a selected word in the reselection history: the list words as
// type-4 and type-5 records over the places reserved for them, and the selection bytes.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/aw_learning.h"
#include "aw/sellst_rules.h"
#include "core/lx5_byte_io.h"
#include "core/lx5_history.h"

namespace {

const u32 kShownWords = 5;

u32 scoreBits(const LX5AWEngineState *state, const SelLstWord *entry) {
  const f32 score = state->bTraceRescored ? entry->fTraceScore : entry->fRankScore;
  u32 bits = 0;
  memcpy(&bits, &score, sizeof(bits));
  return bits;
}

// Writes the word into records first ..; the records used.
u16 writeWord(const LX5AWEngineState *state, const SelLstWord *entry,
              SelLstHistoryRecord *first) {
  const u16 length = entry->info.wWordLen <= LX5AWWordCapacity ? entry->info.wWordLen
                                                                : (u16)LX5AWWordCapacity;
  const u16 records = _LX5HistoryWordRecords(length);
  u16 unit = 0;
  for (u16 r = 0; r < records; ++r) {
    u8 *b = first[r].bytes;
    memset(b, 0, LX5HistoryRecordSize);
    u32 at = 4;
    u16 units = LX5HistMoreWordUnits;
    if (r == 0) {
      _LX5_WriteU32LE(b, 0, LX5HistListWord);
      b[4] = entry->bSourceCode;
      b[5] = (u8)(length & 0xFF);
      b[6] = (u8)(entry->info.wCompletionLen & 0xFF);
      b[7] = entry->bLanguageSlot;
      _LX5_WriteU32LE(b, 8, entry->dwLdbWordNumber);
      _LX5_WriteU32LE(b, 12, scoreBits(state, entry));
      at = 16;
      units = LX5HistFirstWordUnits;
    } else {
      _LX5_WriteU32LE(b, 0, LX5HistListWordMore);
    }
    for (u16 i = 0; i < units && unit < length; ++i) {
      at = _LX5_WriteU16LE(b, at, entry->info.wUnits[unit++]);
    }
  }
  return records;
}

}  // namespace

void _LX5AWSelLstSaveHistory(LX5AWHandle *handle, u8 position, u8 explicitSelection) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  const u32 count = _LX5AWSelLstCount(state);
  u32 words = count < kShownWords ? count : kShownWords;
  if (position >= words) words = (u32)position + 1;

  u32 needed = 0;
  for (u32 p = 0; p < words; ++p) {
    needed += _LX5HistoryWordRecords(_LX5AWSelLstEntryAt(state, p)->info.wWordLen);
  }
  const u32 context = _LX5AWHashContextWords(handle, LX5AWContextWordCount);
  const SelLstWord *chosen = _LX5AWSelLstEntryAt(state, position);
  const u16 index = _LX5SaveWordInput(info, chosen->info.wUnits, chosen->info.wWordLen,
                                      (u16)(needed < 0xFFFF ? needed : 0xFFFF), context);
  if (index >= LX5HistoryEntries) return;

  SelLstHistory &history = info->history;
  SelLstHistoryEntry &entry = history.ring[index];
  const u16 first = _LX5HistoryFirstRecord(entry);
  const u16 recordCount = _LX5HistoryRecordCount(entry);
  u16 before = 0;
  while (before < recordCount &&
         _LX5HistoryRecordType(history.pool[first + before]) != LX5HistReserved) {
    ++before;
  }
  // A reservation the pool could not give whole takes the words that fit; no reserved
  // record is left behind, since a replay would read it as a key press.
  const u16 reserved = (u16)(recordCount - before);
  u16 used = 0;
  for (u32 p = 0; p < words && reserved != 0; ++p) {
    const SelLstWord *word = _LX5AWSelLstEntryAt(state, p);
    if (used + _LX5HistoryWordRecords(word->info.wWordLen) > reserved) break;
    used = (u16)(used + writeWord(state, word, &history.pool[first + before + used]));
  }
  if (used != reserved) _LX5HistorySetRecordCount(&entry, (u16)(before + used));

  entry.bytes[LX5HistExactIndexAt] = (u8)(state->dwExactEntryIndex & 0xFF);
  entry.bytes[LX5HistDefaultIndexAt] = (u8)(state->dwDefaultIndex & 0xFF);
  entry.bytes[LX5HistChosenIndexAt] = position;
  entry.bytes[LX5HistSelectionKindAt] = explicitSelection;
}
