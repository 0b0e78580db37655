// Words rebuilt from their places in the word list: the ids sorted so that one forward pass
// over the column streams spells them all, then copied out or added to the list.
#include "aw/aw_internal.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"
#include "core/lx5_chars.h"

namespace {

// One-unit words that are never predicted alone.
bool refusedSingleUnit(u16 unit, bool punctuationAllowed) {
  switch (unit) {
    case 32: case 34: case 39: case 45: case 47: case 58: case 59: case 64: case 183:
      return true;
    default:
      break;
  }
  const LX5SymbClass symbolClass = _LX5_GetSymbolClass(unit);
  if (symbolClass == 3) return false;
  return !(symbolClass == 1 && punctuationAllowed);
}

bool isEllipsis(const SelLstWord &word) {
  const u16 *u = word.info.wUnits;
  return word.info.wWordLen == 3 && u[0] == 46 && u[1] == 46 && u[2] == 46;
}

// Ascending by repeated passes of adjacent swaps, the orders moved along: equal ids keep
// their order.
void sortIds(u32 *ids, u8 *orders, u32 count) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (u32 i = 0; i + 1 < count; ++i) {
      if (ids[i] <= ids[i + 1]) continue;
      u32 id = ids[i];
      ids[i] = ids[i + 1];
      ids[i + 1] = id;
      u8 order = orders[i];
      orders[i] = orders[i + 1];
      orders[i + 1] = order;
      swapped = true;
    }
  }
}

SelLstWord entryOf(LX5AWEngineState *state, u32 ldbNumber, const u16 *letters, u16 length,
                   u32 id, u8 order) {
  LX5CountedWord text = {};
  text.length = length;
  const bool lower = state->bDownshiftAllLDBWords && state->ldb.charTable.bUpperCount != 0;
  for (u16 i = 0; i < length; ++i) {
    text.units[i] = lower ? _LX5_SymToLowerLocale(letters[i], ldbNumber) : letters[i];
  }
  SelLstWord entry;
  _LX5AWInitSelLstWord(&text, &entry);
  entry.fBaseScore = kLMFullProbability / ((f32)id + 1.0f);
  entry.dwLdbWordNumber = id + 1;
  entry.bLMOrder = order;
  entry.bNextWordRank = order;
  entry.bSourceCode = LX5AWSrcLdb;
  entry.bLanguageSlot = ldbNumber == state->dwPrimaryLdb ? 1 : 2;
  return entry;
}

// Spells each id with one forward pass of every stream's cursor; an end record ends it.
void rebuild(LX5AWHandle *handle, u32 ldbNumber, const u32 *ids, u32 count, const u8 *orders,
             SelLstWord *entries, const u16 *letters, u16 *length) {
  LX5AWEngineState *state = handle->pState;
  LdbReaderState &ldb = state->ldb;
  const LdbCharTable &table = ldb.charTable;
  const u8 streams = table.bStreamCount;
  const LdbSearchOutput &out = ldb.output;
  for (u8 s = 0; s < streams; ++s) {
    LdbStreamCursor &cursor = ldb.cursors[s];
    cursor = LdbStreamCursor{};
    cursor.pNext = handle->pLdbData + table.dwStreamOffsets[s];
    cursor.pLimit = handle->pLdbData + table.dwStreamOffsets[s + 1];
    _LX5AWLdbStreamSeek(handle, &cursor, s, 0);
    if (out.bEnd) return;
  }

  const u16 inputLength = state->pSymbInfo != nullptr ? state->pSymbInfo->symbCount : 0;
  for (u32 i = 0; i < count; ++i) {
    const u32 id = ids[i];
    *length = streams;
    for (u8 s = 0; s < streams; ++s) {
      LdbStreamCursor &cursor = ldb.cursors[s];
      if (id >= cursor.dwRunEnd) {
        _LX5AWLdbStreamSeek(handle, &cursor, s, id);
        if (out.bEnd) return;
      }
      if (*length == streams && cursor.wCharIndex == table.wTerminatorIndex) *length = s;
    }
    SelLstWord entry = entryOf(state, ldbNumber, letters, *length, id, orders[i]);
    if (entries != nullptr) {
      entries[i] = entry;
      continue;
    }
    if (*length == 1 && refusedSingleUnit(letters[0], state->bNextWordPunctuation != 0)) continue;
    if (isEllipsis(entry)) continue;
    (void)_LX5AWSelLstAddWord(handle, &entry, inputLength, 0);
  }
}

}  // namespace

void _LX5AWLdbGetWordsByIndex(LX5AWHandle *handle, u32 ldbNumber, u32 *ids, u32 count,
                              u8 *orders, SelLstWord *entries) {
  if (count == 0) return;
  if (entries != nullptr) {
    for (u32 i = 0; i < count; ++i) _LX5AWInitEmptySelLstWord(&entries[i]);
  }
  LX5AWEngineState *state = handle->pState;
  if ((ldbNumber & 0xFF) == 0 || !state->bLDBEnabled) return;
  if (_LX5AWEnsureLanguage(handle, ldbNumber) != LX5_OK) return;
  sortIds(ids, orders, count);

  // The walk writes through the reader's output, which is bound to this call's buffer
  // for its length only.
  LdbSearchOutput &out = state->ldb.output;
  const LdbSearchOutput bound = out;
  u16 letters[LdbMaxStreams] = {};
  u16 length = 0;
  out.pLetters = letters;
  out.pLength = &length;
  out.wCapacity = LdbMaxStreams;
  out.bEnd = 0;
  out.bDamaged = 0;
  rebuild(handle, ldbNumber, ids, count, orders, entries, letters, &length);
  out.pLetters = bound.pLetters;
  out.pLength = bound.pLength;
  out.wCapacity = bound.wCapacity;
}
