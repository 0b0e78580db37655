// The word sources of a full build step in their fixed order: exact input, reselected word,
// next words, the dispatcher and database searches, top words and whole-input sources.
#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "aw/stem_state.h"
#include "ldb/ldb_internal.h"

namespace {

const u16 kNoLimit = LX5AWWordCapacity;
// Sizes both arrays in addTopWords, so bTopWordCount must never exceed it.
const u32 kTopWordLimit = 255;

// The low byte alone decides: 0x0100 counts as unset, 0x0109 as set.
bool secondaryIsSet(u32 secondary) { return secondary != 0 && (secondary & 0xFF) != 0; }

u32 activeKeyboardLanguage(const LX5AWEngineState *state) {
  return state->pSymbInfo->secondaryLangCurrent ? state->dwSecondaryLdb : state->dwPrimaryLdb;
}

// Reads the same flag as activeKeyboardLanguage with the choices swapped, so the two together
// cover the primary and the secondary language exactly once.
u32 otherLanguage(const LX5AWEngineState *state) {
  return state->pSymbInfo->secondaryLangCurrent ? state->dwPrimaryLdb : state->dwSecondaryLdb;
}

// The lock marker of the last symbol that carries one.
u8 lastLockMarker(const LX5WordSymbInfo *info) {
  // The test comes before the decrement, so the unsigned index runs from symbCount - 1 down to 0
  // without wrapping, and an input with no symbols returns 0.
  for (u8 i = info->symbCount; i-- > 0;) {
    if (info->symbs[i].lockEnd != 0) return info->symbs[i].lockEnd;
  }
  return 0;
}

// Does two independent jobs from one conversion of the input: it lists the input as a word, and it
// supplies stemWork when no stem was found. If the conversion fails, neither happens.
void addExactInput(LX5AWHandle *handle, bool exactIsWord, bool stemFound) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  LX5CountedWord exact = {};
  if (LX5GetExactWord(info, &exact, handle->pConvertSymb, handle->pConvertSymbInfo) != LX5_OK) {
    return;
  }
  if (exactIsWord) {
    SelLstWord word;
    _LX5AWInitSelLstWord(&exact, &word);
    // With bExactLast set, the word takes the slot 0 code without the exact flag, unless the last
    // lock marker is 2.
    const bool last = state->bExactLast && lastLockMarker(info) != 2;
    word.bSourceCode = last ? (u8)LX5AWSrcExactAtSlot0 : (u8)(LX5AWSrcExact | LX5AWSourceExactFlag);
    word.fScore = 0.0f;
    word.fBaseScore = 1.0f;
    word.fMatchScore = 1.0f;
    word.fMatchScoreRaw = 1.0f;
    word.info.bNoCompletion = 1;
    word.bExactWord = 1;
    word.bLanguageSlot = secondaryIsSet(state->dwSecondaryLdb) ? 3 : 1;
    // The caller has already set this to LX5AWDefaultIndexNone, which stays in place for the slot
    // 0 form and when no exact word is listed.
    if (!last) state->dwExactEntryIndex = 0;
    state->bStemsAllowed = 1;
    state->wCompletionLimit = kNoLimit;
    (void)_LX5AWSelLstAddWord(handle, &word, n, 0);
  }
  if (!stemFound) {
    LX5CountedWord stem = exact;
    // The stem is the input without its last unit: "abc" leaves "ab", and a zero length stays
    // zero.
    if (stem.length != 0) --stem.length;
    stem.completionLength = 0;
    _LX5AWInitSelLstWord(&stem, &state->stemWork);
    _LX5AWStemSetWord(handle, &state->stemWork, n, state->bBuiltLength);
  }
}

void addReselectedWord(LX5AWHandle *handle, u8 spellMode) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  // The reselected word spans the whole input, so the limits are computed from n; the caller sets
  // them again for the segment afterwards.
  _LX5AWSetSegmentLimits(handle, n);
  SelLstWord word;
  _LX5AWInitSelLstWord(&info->reselectedWord, &word);
  word.bSourceCode = LX5AWSrcReselected;
  _LX5AWSearchSessionStart(handle, 0, n, spellMode, state->bBuildSearchFlags);
  (void)_LX5AWSelLstCheckAndAddWord(handle, &word, 0, (u8)n, 0);
  _LX5AWSearchSessionEnd(handle);
}

void prepareLockedStem(LX5AWHandle *handle, u16 s, u8 spellMode) {
  LX5AWEngineState *state = handle->pState;
  const u16 n = state->pSymbInfo->symbCount;
  SelLstWord *locked = &state->pActiveHeader->bLockedStemWord;
  // The clamp comes first because the last branch below copies its language slot from stemWork.
  _LX5AWStemClampToWord(handle, &state->stemWork);
  if (s > 0) {
    _LX5AWStemMakeLockedWord(handle, locked);
    _LX5AWSelLstScoreSegment(handle, locked, 0, s, spellMode);
  } else if (n < 2) {
    locked->bLanguageSlot = secondaryIsSet(state->dwSecondaryLdb) ? 3 : 1;
  } else {
    locked->bLanguageSlot = state->stemWork.bLanguageSlot;
  }
}

void searchDatabases(LX5AWHandle *handle, u16 s, u16 d, u8 spellMode) {
  LX5AWEngineState *state = handle->pState;
  const u16 n = state->pSymbInfo->symbCount;
  u8 added = 0;
  _LX5AWLdbSearch(handle, activeKeyboardLanguage(state), s, d, &added, 0, spellMode, 1);
  // With one symbol and bNiceLatency set, the second search is skipped and only the active
  // keyboard's language is used.
  if (n == 1 && state->bNiceLatency) return;
  // The other language is searched with spell mode 0 unless input is traced or correction is
  // enabled for it.
  const u8 otherSpell = state->bTraceInput || state->bSpellCorrectSecondaryLanguage ? spellMode : 0;
  _LX5AWLdbSearch(handle, otherLanguage(state), s, d, &added, 0, otherSpell, 1);
}

void addTopWords(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  u32 ids[kTopWordLimit];
  u8 orders[kTopWordLimit] = {};
  const u32 count = state->bTopWordCount;
  for (u32 i = 0; i < count; ++i) ids[i] = i;
  _LX5AWLdbGetWordsByIndex(handle, state->dwActiveLanguage, ids, count, orders, nullptr);
}

}  // namespace

// Either lifts the completion limit or pins it to d. With a completion point of 3, d = 2 gives a
// limit of 2, while d = 3 gives kNoLimit if completion is on and no reselection was released. A
// length of 0 is always unlimited, but stems must still pass their own switch and point.
void _LX5AWSetSegmentLimits(LX5AWHandle *handle, u16 d) {
  LX5AWEngineState *state = handle->pState;
  state->bStemsAllowed = state->bDBStems && d >= state->wWordStemsPoint ? 1 : 0;
  const bool completes = d == 0 || (!state->pSymbInfo->reselReleased && state->bDBCompletion &&
                                    d >= state->wWordCompletionPoint);
  state->wCompletionLimit = completes ? kNoLimit : d;
}

SelLstWord _LX5AWUnitCandidate(u16 unit, u8 code, f32 baseScore, u8 slot) {
  LX5CountedWord text = {};
  text.length = 1;
  text.units[0] = unit;
  SelLstWord word;
  _LX5AWInitSelLstWord(&text, &word);
  word.bSourceCode = code;
  word.fBaseScore = baseScore;
  word.fMatchScore = 1.0f;
  word.bLanguageSlot = slot;
  return word;
}

LX5STATUS _LX5AWOfferCandidate(LX5AWHandle *handle, const SelLstWord &candidate, u16 first,
                          u16 length, u8 editAllowance) {
  // The check works on a copy, so the caller's candidate stays unchanged.
  SelLstWord word = candidate;
  _LX5AWSearchSessionStart(handle, first, length, editAllowance,
                           handle->pState->bBuildSearchFlags);
  LX5STATUS status = _LX5AWSelLstCheckAndAddWord(handle, &word, first, (u8)length, 0);
  // The session is closed before the status is returned, so a failed add ends it too.
  _LX5AWSearchSessionEnd(handle);
  return status;
}

// Runs the sources in a fixed order over shared state: stemWork, the locked stem and the limits
// are set by one step and read by later ones, so moving a call can change what the next one sees.
// Returns whether boundary candidates were applied.
bool _LX5AWSelLstGatherCandidates(LX5AWHandle *handle, u8 spellMode, bool stemFound) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  const u16 s = _LX5AWStemSegmentStart(handle);
  // Length of the current segment: 7 symbols with the segment starting at 4 give d = 3.
  const u16 d = (u16)(n - s);

  _LX5AWPrepareSymbols(state);
  if (_LX5IsVersionRequest(info)) _LX5AWSelLstInfoWords(handle);
  if (_LX5IsDlmInfoRequest(info)) _LX5AWSelLstDlmInfoWords(handle);
  state->dwExactEntryIndex = LX5AWDefaultIndexNone;

  const bool exactIsWord = _LX5AWSelLstExactIsWord(handle);
  // Also runs when the input is no word but no stem was found, because prepareLockedStem needs
  // stemWork filled.
  if (n > 0 && (exactIsWord || !stemFound)) addExactInput(handle, exactIsWord, stemFound);
  if (n > 0 && s == 0 && info->reselectedWord.length == n) addReselectedWord(handle, spellMode);
  prepareLockedStem(handle, s, spellMode);
  // Replaces the limits that the exact and reselected words left behind, before any segment search
  // runs.
  _LX5AWSetSegmentLimits(handle, d);

  const bool nextWords = state->bContextBasedPrediction && state->bNextWordPrediction;
  if (n == 0 && nextWords) _LX5AWLdbPredictNextWords(handle, state->dwActiveLanguage, 0);
  u8 added = 0;
  _LX5AWSearchUserDBs(handle, s, d, &added, 0, LX5AWSourceUserAndLearned | LX5AWSourceGdb,
                      spellMode);
  searchDatabases(handle, s, d, spellMode);
  _LX5AWSearchUserDBs(handle, s, d, &added, 0, LX5AWSourceAutoSubstitutions, spellMode);
  // searchDatabases keeps its own added variable, so database hits do not trigger this ranking.
  if (added != 0) _LX5AWSelLstRankSubstitutions(handle);
  // Top words only fill up a list that is still short after prediction and the searches, and only
  // before the first symbol.
  if (n == 0 && nextWords && state->pActiveHeader->dwCount < state->bNextWordListSize &&
      !state->bNextWordNoTopWords && state->bContextLM) {
    addTopWords(handle);
  }

  bool boundaryApplied = false;
  if (n > 0) boundaryApplied = _LX5AWAddBoundaryCandidates(handle, s, spellMode, stemFound);

  state->wCompletionLimit = kNoLimit;
  SelLstWord *locked = &state->pActiveHeader->bLockedStemWord;
  // The remaining searches start at symbol 0 instead of s, so the locked stem is emptied and the
  // limits are recomputed for all n symbols.
  _LX5AWInitEmptySelLstWord(locked);
  _LX5AWSetSegmentLimits(handle, n);
  _LX5AWSearchUserDBs(handle, 0, n, &added, 0, LX5AWSourceDeletedWords, spellMode);
  _LX5AWSelLstTwoWordSplit(handle, spellMode, s);
  // Comes last so that the order also takes in what the split step adds.
  _LX5AWSelLstWriteOrder(state);
  return boundaryApplied;
}
