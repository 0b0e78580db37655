// The GDB word source: the host's table of valued words registered and emptied, and offered
// with the symbol-plus-space pairs as candidates of a traced input.
#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"

namespace {

const u16 kSpace = 0x0020;
const u16 kNoBreakSpace = 0x00A0;
// The single-precision values nearest to 0.8 x 2^32 and 0.6 x 2^32.
const f32 kOneLetterPairScore = 3435973888.0f;
const f32 kPunctPairScore = 2576980480.0f;
const f32 kPunctPlaceStep = 100.0f;

// The state keeps the table as an untyped pointer to the host's entries; this is the one place
// that gives it its type back.
const LX5AWGDBEntry *table(const LX5AWEngineState *state) {
  return static_cast<const LX5AWGDBEntry *>(state->pGdbEntries);
}

// A usable entry has 1 to LX5AWGDBMaxWordLength units and a non-zero value. Registration refuses a
// table with any other entry, while the search skips such entries.
bool entryIsValid(const LX5AWGDBEntry &entry) {
  return entry.bLength != 0 && entry.bLength <= LX5AWGDBMaxWordLength && entry.wValue != 0;
}

// Follows the language current in the symbol info, so the case rules applied to the candidate
// later use the matching database number.
u8 languageSlot(const LX5AWEngineState *state) {
  return state->pSymbInfo->secondaryLangCurrent ? 2 : 1;
}

// Every candidate of the source starts from a fresh record, so that nothing of the previous
// candidate's check carries into the next.
SelLstWord freshCandidate(const LX5AWEngineState *state) {
  SelLstWord word;
  _LX5AWInitEmptySelLstWord(&word);
  word.bSourceCode = LX5AWSrcGdb;
  word.bLanguageSlot = languageSlot(state);
  return word;
}

// Builds a candidate that is not in the host's table. Its value of 0 is one that entryIsValid
// refuses, and its rank comes from baseScore instead. The callers pass two or three units.
SelLstWord pairCandidate(const LX5AWEngineState *state, const u16 *units, u16 length,
                         f32 baseScore) {
  SelLstWord word = freshCandidate(state);
  for (u16 i = 0; i < length; ++i) word.info.wUnits[i] = units[i];
  word.info.wWordLen = length;
  word.wGdbValue = 0;
  word.bGdbPairFlag = 1;
  word.info.bGdbPairSpace = 1;
  word.dwLdbWordNumber = 0;
  word.fBaseScore = baseScore;
  return word;
}

// Reads the lower-case form of the symbol's first alternative, so the symbol must have been
// checked to exist.
u16 firstChar(const LX5Symb &symb) { return symb.alts[0].lower[0]; }

}  // namespace

// The state is changed only after every entry has passed, so a refused table leaves the previous
// one in use. The entries are not copied: the host must keep them alive and in place while they
// are registered.
LX5STATUS LX5AWGDBInit(LX5AWHandle *handle, const LX5AWGDBEntry *entries, u16 count) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (entries == nullptr) return LX5_ERR_NULL;
  if (count == 0) return LX5_ERR_PARAM;
  for (u16 i = 0; i < count; ++i) {
    if (!entryIsValid(entries[i])) return LX5_ERR_CORRUPT;
  }
  handle->pState->pGdbEntries = entries;
  handle->pState->wGdbCount = count;
  return LX5_OK;
}

// Only the count is cleared. The pointer stays, so a second reset also succeeds, and
// LX5_ERR_NO_GDB is returned only when no table was ever registered in this state.
LX5STATUS LX5AWGDBReset(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (handle->pState->pGdbEntries == nullptr) return LX5_ERR_NO_GDB;
  handle->pState->wGdbCount = 0;
  return LX5_OK;
}

LX5STATUS _LX5AWGDBSpacePairs(LX5AWHandle *handle, u16 first, u16 length, u32 compoundType) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  // The count has to be tested first, because the last symbol is read at n - 1. Pairs are offered
  // only when the input has at least two symbols, ends in a space and is in a language written
  // with spaces.
  if (n <= 1 || _LX5AWActiveLangIsUnspaced(handle) || firstChar(info->symbs[n - 1]) != kSpace) {
    return LX5_OK;
  }
  const u32 language = _LX5AWActiveKeyboardLanguage(state);
  const u32 letters = _LX5AWOneLetterWordCount(handle, language);
  for (u32 i = 0; i < letters; ++i) {
    const u16 units[2] = {_LX5AWGetOneLetterWord(handle, language, i), kSpace};
    SelLstWord word = pairCandidate(state, units, 2, kOneLetterPairScore);
    LX5STATUS status = _LX5AWSelLstCheckAndAddWord(handle, &word, first, (u8)length, compoundType);
    if (status != LX5_OK) return status;
  }
  const u32 puncts = _LX5AWTermPunctCount(handle, language);
  // An input that also begins with a space can match a mark with a space on both sides, so each
  // mark then gets a second, three-unit candidate.
  const bool spacedVariant = firstChar(info->symbs[0]) == kSpace;
  // Languages that put a no-break space before such marks get it in front; the trailing unit is a
  // plain space in either case.
  const u16 leading = _LX5AWActiveLangUsesNbsp(handle) ? kNoBreakSpace : kSpace;
  for (u32 j = 0; j < puncts; ++j) {
    const u16 p = _LX5AWGetTermPunct(handle, language, j);
    const f32 score = (f32)(puncts - j) * kPunctPlaceStep + kPunctPairScore;
    const u16 units[2] = {p, kSpace};
    SelLstWord word = pairCandidate(state, units, 2, score);
    LX5STATUS status = _LX5AWSelLstCheckAndAddWord(handle, &word, first, (u8)length, compoundType);
    if (status != LX5_OK) return status;
    if (!spacedVariant) continue;
    const u16 spaced[3] = {leading, p, kSpace};
    word = pairCandidate(state, spaced, 3, score);
    status = _LX5AWSelLstCheckAndAddWord(handle, &word, first, (u8)length, compoundType);
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}

// Offers every valid entry and leaves it to the candidate check to decide which ones fit the
// segment. A count of 0, as after a reset, ends the search even though the table pointer is still
// set.
LX5STATUS _LX5AWGDBSearch(LX5AWHandle *handle, u16 first, u16 length, u32 compoundType) {
  LX5AWEngineState *state = handle->pState;
  const LX5AWGDBEntry *entries = table(state);
  if (state->wGdbCount == 0 || entries == nullptr || state->pSymbInfo->symbCount <= 1) {
    return LX5_OK;
  }
  for (u16 i = 0; i < state->wGdbCount; ++i) {
    const LX5AWGDBEntry &entry = entries[i];
    // The table was checked when it was registered; an entry the host changed since then is
    // passed over rather than read beyond its 32 units.
    if (!entryIsValid(entry)) continue;
    SelLstWord word = freshCandidate(state);
    for (u16 u = 0; u < entry.bLength; ++u) word.info.wUnits[u] = entry.wUnits[u];
    word.info.wWordLen = entry.bLength;
    // The entry's value travels with the candidate; unlike for the pairs, no base score is set
    // here.
    word.wGdbValue = (i16)entry.wValue;
    LX5STATUS status = _LX5AWSelLstCheckAndAddWord(handle, &word, first, (u8)length, compoundType);
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}

// Needs a traced input, the source enabled and at least one symbol. The pairs go first and their
// status is ignored, so a failure among them does not keep the table from being searched; the
// status returned is that of the search.
LX5STATUS _LX5AWGDBAddCandidates(LX5AWHandle *handle, u16 first, u16 length, u32 compoundType) {
  const LX5AWEngineState *state = handle->pState;
  if (!state->bTraceInput || !state->bGDBEnabled || state->pSymbInfo->symbCount == 0) {
    return LX5_OK;
  }
  (void)_LX5AWGDBSpacePairs(handle, first, length, compoundType);
  return _LX5AWGDBSearch(handle, first, length, compoundType);
}
