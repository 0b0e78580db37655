// Learning of chosen and finished words: a selected list word (piece by piece along its
// stems), one word in every learning store, and the word the user finished by typing.
#include "aw/aw_internal.h"
#include "aw/aw_learning.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "aw/stem_state.h"
#include "core/lx5_char_services.h"
#include "core/lx5_history.h"
#include "ldb/ldb_internal.h"
#include "userdata/rudb_calls.h"
#include "userdata/ud_internal.h"

namespace {

enum : u8 {
  DlmLearnReorderKnown = 6,
  DlmLearnDelayed = 5,
};

const u8 kRudbUserWord = 1;

// Only the status matters here; the word number and match details are required outputs that are
// dropped.
bool ldbKnows(LX5AWHandle *handle, u32 ldbNumber, const u16 *units, u16 length) {
  u32 number = 0;
  u8 exact = 0;
  u8 lower = 0;
  return _LX5AWLdbFindWord(handle, ldbNumber, 1, units, length, &number, &exact, &lower) ==
         LX5_FOUND;
}

// A piece of a word is learned on its own only when some store already knows it.
bool isKnownPiece(LX5AWHandle *handle, const u16 *units, u16 length) {
  const LX5AWEngineState *state = handle->pState;
  // The stores are asked in turn and the first hit ends the search. The learned model must answer
  // exactly 1; another nonzero answer does not count as known.
  return ldbKnows(handle, state->dwPrimaryLdb, units, length) ||
         (_LX5AWSecondaryIsSet(state->dwSecondaryLdb) &&
          ldbKnows(handle, state->dwSecondaryLdb, units, length)) ||
         _LX5AWRUDBFindWord(handle, units, length, 1, kRudbUserWord, 0, 1) != 0 ||
         _LX5AWDLMContainsWord(handle, units, length, 1, 0) == 1;
}

u8 traceFlags(const LX5WordSymbInfo *info) {
  return info->traceResultFlags[0] != 0 || info->traceResultFlags[1] != 0 ? 1 : 0;
}

// A piece is passed on with the source, language and database word number of its whole entry, so
// _LX5AWLearnWord picks the same learning type for a piece as for the full word.
LX5STATUS learnEntryText(LX5AWHandle *handle, const SelLstWord *entry, const u16 *units,
                         u16 length, u8 flags) {
  return _LX5AWLearnWord(handle, units, length, entry->bSourceCode, entry->info.bWordLanguage,
                         LX5AWLearnSelected, entry->dwLdbWordNumber, flags);
}

// The pieces between the stems the input went through; *whole when one piece was the word.
LX5STATUS learnPieces(LX5AWHandle *handle, const SelLstWord *entry, u8 flags, bool *whole) {
  const u16 n = handle->pState->pSymbInfo->symbCount;
  const u16 length = entry->info.wWordLen <= LX5AWWordCapacity ? entry->info.wWordLen
                                                                : (u16)LX5AWWordCapacity;
  const u16 *units = entry->info.wUnits;
  LX5STATUS result = LX5_OK;
  u16 b = 0;
  for (u16 i = 1; i <= n; ++i) {
    // The last symbol closes the word at its full length. With three symbols, nine units and stem
    // starts 4 and 4, the pieces are units 0 to 3 and 4 to 8; the repeated start adds nothing.
    u16 end = i == n ? length : _LX5AWStemStartFor(handle, i);
    if (end > length) end = length;
    if (end <= b) continue;
    // An unknown piece is retried without its first unit as long as that unit is punctuation, so a
    // known word behind a hyphen is still found. At most one suffix of each piece is learned.
    for (u16 from = b; from < end; ++from) {
      const bool isWhole = from == 0 && end == length;
      if (isWhole || isKnownPiece(handle, units + from, (u16)(end - from))) {
        const LX5STATUS s = learnEntryText(handle, entry, units + from, (u16)(end - from), flags);
        // An invalid character just means this text is not learned. Other failures are kept, the
        // latest winning, and the remaining pieces are still tried.
        if (s != LX5_OK && s != LX5_ERR_INVALID_CHAR) result = s;
        if (isWhole) *whole = true;
        break;
      }
      if (_LX5_GetSymbolClass(units[from]) != LX5_SYMB_PUNCT) break;
    }
    b = end;
  }
  return result;
}

// The last word of the text before q (inclusive): *start and *end (exclusive); false
// when there is none.
bool lastWord(const u16 *text, u32 q, u32 *start, u32 *end) {
  auto outsideWord = [](u16 unit) {
    const u8 unitClass = _LX5_GetSymbolClass(unit);
    return unitClass == LX5_SYMB_BLANK || unitClass == LX5_SYMB_UNASSIGNED;
  };
  // From here i is an exclusive end, which lets both backward scans stop at 0 without the unsigned
  // index wrapping.
  u32 i = q + 1;
  while (i > 0 && outsideWord(text[i - 1])) --i;
  if (i == 0) return false;
  *end = i;
  while (i > 0 && !outsideWord(text[i - 1])) --i;
  *start = i;
  return true;
}

// A word found among the saved ones gets the seen type, which _LX5AWLearnWord does not count as a
// new use.
LX5STATUS learnFinishedWord(LX5AWHandle *handle, const u16 *word, u16 length) {
  u8 flags = 0;
  const u8 type = _LX5FindSavedWord(handle->pState->pSymbInfo, word, length, &flags)
                      ? LX5AWLearnFinishedSeen
                      : LX5AWLearnFinished;
  _LX5AWNoteSubstitutionDone(handle, word, length);
  return _LX5AWLearnWord(handle, word, length, 0, 0, type, 0, flags);
}

}  // namespace

LX5STATUS _LX5AWLearnWord(LX5AWHandle *handle, const u16 *word, u16 length, u8 sourceCode,
                          u8 wordLanguage, u8 learningType, u32 knownWord, u8 traceFlags) {
  if (handle->wMarker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  if (length == 0) return LX5_OK;
  if (length > LX5AWWordCapacity) return LX5_ERR_RANGE;
  LX5AWEngineState *state = handle->pState;
  (void)LX5AWLdbGetActiveLanguage(handle, &state->dwActiveLanguage);

  const bool counts = learningType == LX5AWLearnSelected || learningType == LX5AWLearnFinished;
  // The delayed type needs both an unknown word number (0) and delayed reordering switched on;
  // every other combination gives the reorder type.
  const u8 dlmType =
      knownWord != 0 || !state->bDelayedReorderInput ? DlmLearnReorderKnown : DlmLearnDelayed;
  const LX5STATUS dlm =
      _LX5AWDLMLearnText(handle, word, length, counts ? 1 : 0, dlmType, traceFlags, 1);
  const LX5STATUS text =
      _LX5AWLearnTextBuffer(handle, word, length, sourceCode, wordLanguage, learningType, traceFlags);
  if (state->pRUDB == nullptr && state->pDLMImage == nullptr) return LX5_ERR_NO_UDB_OR_DLM;
  // Both stores have been given the word by now, but one status is returned: the learned model's
  // when it is loaded and enabled, otherwise the text buffer's.
  return state->pDLMImage != nullptr && state->bDLMEnabled ? dlm : text;
}

LX5STATUS _LX5AWLearnSelectedWord(LX5AWHandle *handle, u8 position) {
  LX5AWEngineState *state = handle->pState;
  const SelLstWord *entry = _LX5AWSelLstEntryAt(state, position);
  const u8 flags = traceFlags(state->pSymbInfo);
  LX5STATUS result = LX5_OK;
  bool whole = false;
  // Pieces exist only for an entry with a stem built from current symbols. The exact entry is what
  // was typed and is learned whole.
  if (state->pSymbInfo->symbCount != 0 && entry->wStemLen != 0 &&
      position != state->dwExactEntryIndex) {
    result = learnPieces(handle, entry, flags, &whole);
  }
  // Skipped when a piece already covered the full word, which would otherwise be learned twice.
  if (!whole) {
    const u16 length = entry->info.wWordLen <= LX5AWWordCapacity ? entry->info.wWordLen
                                                                  : (u16)LX5AWWordCapacity;
    // Learned like a piece: a failure of the pieces is not hidden by the whole word.
    const LX5STATUS s = learnEntryText(handle, entry, entry->info.wUnits, length, flags);
    if (s != LX5_OK && s != LX5_ERR_INVALID_CHAR) result = s;
  }
  return result;
}

// Looks for a list entry whose substitution text equals the finished word, ignoring case by the
// rules of that entry's language. Only the first match is reported, and none once the context has
// changed.
void _LX5AWNoteSubstitutionDone(LX5AWHandle *handle, const u16 *word, u16 length) {
  LX5AWEngineState *state = handle->pState;
  if (_LX5AWSelLstCount(state) == 0 || state->changeFlags.contextChanged) return;
  for (u32 p = 0; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (e->info.wSubstitutionLen != length || length > LX5AWWordCapacity) continue;
    const u32 language = _LX5AWEntryLanguage(state, e);
    bool same = true;
    for (u16 i = 0; same && i < length; ++i) {
      same = _LX5_SymToLowerLocale(e->info.wSubstitutionUnits[i], language) ==
             _LX5_SymToLowerLocale(word[i], language);
    }
    if (!same) continue;
    (void)_LX5AWCDBNoteSubstitution(handle, e);
    return;
  }
}

LX5STATUS LX5AWNoteWordDone(LX5AWHandle *handle, const u16 *text, u32 length, u32 cursor) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (text == nullptr) return LX5_ERR_NULL;
  if (length == 0 || cursor > length) return LX5_ERR_RANGE;
  if (cursor == 0) return LX5_OK;

  // q is the last unit before the cursor. If it belongs to a word, the next unit must be blank and
  // q moves onto it. In "ab cd", cursor 2 moves q to 2 and finds "ab", while cursor 1 is inside
  // the word and is refused.
  u32 q = cursor - 1;
  if (_LX5_GetSymbolClass(text[q]) != LX5_SYMB_BLANK && q + 1 < length) {
    if (_LX5_GetSymbolClass(text[q + 1]) != LX5_SYMB_BLANK) return LX5_ERR_PARAM;
    ++q;
  }
  u32 start = 0;
  u32 end = 0;
  const bool found = lastWord(text, q, &start, &end);
  // Capped rather than just cast: 65540 units would wrap to 4 and pass the length check in
  // _LX5AWLearnWord.
  const u16 wordLength = (u16)(end - start < 0xFFFF ? end - start : 0xFFFF);
  // The text is nothing but this word, so it is learned against the context already held, and the
  // context buffer is not refilled.
  if (found && start == 0 && end == length && cursor == length) {
    return learnFinishedWord(handle, text, wordLength);
  }
  LX5STATUS result = LX5_OK;
  if (found) {
    // The context must end before the word while it is learned. For "the cat " with cursor 8, the
    // first four units are loaded, "cat" is learned, and then all eight units become the context.
    result = LX5AWFillContextBuffer(handle, text, start);
    if (result == LX5_OK) result = learnFinishedWord(handle, text + start, wordLength);
  }
  // Runs even when no word was found or learning failed, so the context still follows the cursor.
  // Its own failure takes precedence over the learning result.
  const LX5STATUS context = LX5AWFillContextBuffer(handle, text, q + 1);
  return context != LX5_OK ? context : result;
}
