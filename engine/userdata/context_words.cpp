// The engine's view of the text before the cursor: the six context words and the raw
// context, set from the host's text or moved on by a finished word.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "userdata/cdb_ring.h"
#include "userdata/ud_internal.h"

namespace {

// The raw context keeps room for a finished word of 64 units and its blank.
const u32 kRawKeptBeforeWord = LX5AWRawContextCapacity - 1;

struct FoundWord {
  u32 start;
  u32 length;
};

// The words that end nearest the text end, nearest first: at most six, stopped by a line
// break or by two blanks; a word longer than 64 units ends the scan and is dropped.
u32 findContextWords(const u16 *text, u32 length, FoundWord *found) {
  u32 k = 0;
  bool inWord = false;
  for (u32 i = length; i-- > 0;) {
    const u16 unit = text[i];
    if (_LX5_IsBlankSymb(unit)) {
      if (inWord) {
        inWord = false;
        if (++k > LX5AWContextWordCount - 1) break;
      }
      if (_LX5_IsLineBreakSymb(unit)) break;
      if (i >= 1 && _LX5_IsBlankSymb(text[i - 1])) break;
      continue;
    }
    if (!inWord) {
      inWord = true;
      found[k].length = 0;
    }
    found[k].start = i;
    if (++found[k].length > LX5AWWordCapacity) {
      inWord = false;
      break;
    }
    if (i == 0) {
      inWord = false;
      ++k;
    }
  }
  return k;
}

}  // namespace

LX5STATUS LX5AWFillContextBuffer(LX5AWHandle *handle, const u16 *text, u32 length) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (text == nullptr && length != 0) return LX5_ERR_NULL;
  LX5AWEngineState *state = handle->pState;

  FoundWord found[LX5AWContextWordCount] = {};
  const u32 k = findContextWords(text, length, found);
  for (u32 slot = 0; slot < LX5AWContextWordCount; ++slot) {
    LX5AWContextWord &word = state->contextWords[slot];
    word.wReserved = 0;
    word.wLength = slot < k ? (u16)found[slot].length : 0;
    if (word.wLength != 0) memcpy(word.wUnits, text + found[slot].start, word.wLength * 2);
  }

  const u32 raw = length < LX5AWRawContextCapacity ? length : LX5AWRawContextCapacity;
  state->wRawContextLen = (u16)raw;
  if (raw != 0) memcpy(state->wRawContext, text + length - raw, raw * sizeof(u16));

  status = _LX5AWCDBWriteContext(handle);
  _LX5MarkContextChanged(state->pSymbInfo);
  return status;
}

void _LX5AWPushContextWord(LX5AWHandle *handle, const SelLstWord *word) {
  LX5AWEngineState *state = handle->pState;
  LX5AWContextWord *words = state->contextWords;
  memmove(&words[1], &words[0], (LX5AWContextWordCount - 1) * sizeof(LX5AWContextWord));
  const u16 w = word->info.wWordLen <= LX5AWWordCapacity ? word->info.wWordLen
                                                          : (u16)LX5AWWordCapacity;
  words[0].wLength = w;
  words[0].wReserved = 0;
  memcpy(words[0].wUnits, word->info.wUnits, w * sizeof(u16));

  u32 kept = state->wRawContextLen <= LX5AWRawContextCapacity ? state->wRawContextLen
                                                              : LX5AWRawContextCapacity;
  const u32 room = kRawKeptBeforeWord - w;
  if (kept > room) {
    memmove(state->wRawContext, state->wRawContext + (kept - room), room * sizeof(u16));
    kept = room;
  }
  if (kept != 0 && !_LX5_IsBlankSymb(state->wRawContext[kept - 1])) {
    state->wRawContext[kept++] = 0x0020;
  }
  memcpy(state->wRawContext + kept, word->info.wUnits, w * sizeof(u16));
  kept += w;
  state->wRawContextLen = (u16)kept;
  if (kept < LX5AWRawContextCapacity) state->wRawContext[kept] = 0;
  _LX5MarkContextChanged(state->pSymbInfo);
}
