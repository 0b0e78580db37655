// One step of the list build for the symbol buffer's current length: input facts, list mode,
// pool layout, stem, word sources, scoring, sort, rules and the entries' public codes.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "aw/stem_state.h"
#include "core/lx5_symb_lookup.h"
#include "ldb/ldb_internal.h"
#include "userdata/ud_internal.h"

namespace {

const u32 kSmallPool = 64;
const u32 kWholePool = 0;
// Typed input takes half the pool where it would take all of it: its lists, the language
// model's choice from the best entries among them, type as well in every language, and a
// list that is full sooner refuses more words before it scores them.
const u32 kTypedPool = 128;
const u8 kTraceSearchFlags = 239;
const u8 kShortSpellSearchFlags = 5;
const u8 kCompoundSearchFlags = 21;
const u32 kStrictSpellSetting = 3;
const u8 kNoPosition = 255;

// A value such as 0x0100 counts as not set, because its low byte is zero.
bool secondaryIsSet(u32 secondary) { return secondary != 0 && (secondary & 0xFF) != 0; }

// A snapshot taken once before the step changes any state. It is passed on as const, so list
// modes, pool size, search flags and completion all follow from the same facts even though
// writeFacts and later calls alter the engine state.
struct StepFacts {
  bool trace;
  bool ambiguous;
  bool unambiguous;
  bool allShifted;
  bool contextPrediction;
  bool contextLM;
  bool hcActive;
  bool dlmReady;
  bool prediction;
  // 0 for a released reselection, 2 under prediction, otherwise the setting, with the strict
  // setting 3 folded into 1. strictSpell below keeps that last case apart from a plain 1.
  u8 spellMode;
  bool strictSpell;
};

StepFacts inputFacts(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  StepFacts f = {};
  f.trace = _LX5HasTraceInput(info);
  f.ambiguous = _LX5HasAmbiguousInput(info);
  f.unambiguous = _LX5IsUnambiguousInput(info);
  f.allShifted = _LX5IsAllShiftedInput(info);
  f.contextPrediction = _LX5AWContextPredictionAvailable(handle);
  f.contextLM = f.contextPrediction && _LX5AWLdbIsLMActive(handle);
  f.hcActive = _LX5AWLdbIsHCActive(handle) != 0;
  f.dlmReady = _LX5AWDLMIsPredictionReady(handle) != 0;
  // Manual mode switches off only the part that comes from the context model or the DLM; a trace
  // counts as prediction even then.
  f.prediction =
      f.trace || ((f.contextLM || f.dlmReady) && !state->bContextPredictionManualMode);
  // Tested first, so a released reselection turns spelling off even where prediction would have
  // asked for mode 2.
  if (info->reselReleased) {
    f.spellMode = 0;
  } else if (f.prediction) {
    f.spellMode = 2;
  } else {
    f.spellMode = state->eSpellCorrectionMode == kStrictSpellSetting
                      ? 1
                      : (u8)state->eSpellCorrectionMode;
  }
  // With setting 3, a predicting input gets spellMode 2 and is not strict; without prediction it
  // gets spellMode 1 and is strict.
  f.strictSpell = state->eSpellCorrectionMode == kStrictSpellSetting && f.spellMode != 0 &&
                  !f.prediction;
  return f;
}

// The list mode the settings ask for, then the one in force for this input.
void chooseListModes(LX5AWEngineState *state, const StepFacts &f) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  const bool predicts = f.contextLM || f.dlmReady;
  u32 mode;
  if (state->eForcedSelLstMode != 0) {
    // A trace overrides even a forced mode, since it is built in mode 3.
    mode = f.trace ? 3 : state->eForcedSelLstMode;
  } else if (f.trace || predicts) {
    mode = 3;
  } else if (state->eSelectionListMode == 0) {
    mode = 2;
  } else if (f.ambiguous) {
    mode = state->eAltMode == 1 ? 1 : 3;
  } else {
    mode = 1;
  }
  u32 inForce = mode;
  const LX5Symb *last = n != 0 ? &info->symbs[n - 1] : nullptr;
  const bool lastMultitap = last != nullptr && last->inputMode == LX5InputModeMultitap;
  const bool lastSymbolKey = last != nullptr && last->kind == LX5SymbKindSymbol;
  if (n == 0) {
    inForce = 3;
  } else if (!f.trace) {
    // The symbol key is tested before multitap, so a symbol entered by multitap still gives mode
    // 1. A secondary database forces mode 2 only while nothing predicts.
    if (lastSymbolKey) {
      inForce = 1;
    } else if (lastMultitap || (secondaryIsSet(state->dwSecondaryLdb) && !predicts)) {
      inForce = 2;
    }
  }
  if (n == 1 && inForce == 3 && (!predicts || lastMultitap || !lastSymbolKey)) inForce = 1;
  SelLstHeader *header = state->pActiveHeader;
  header->eSettingsListMode = mode;
  header->eListMode = inForce;
}

// Sizes the entry pool from the modes and the input, so chooseListModes must have run. A
// five-letter typed word in mode 3 without the latency option gets 128 entries, the same word
// ending in multitap gets 64, and a trace passes kWholePool unless its modes are plain.
void layOutPool(LX5AWHandle *handle, const StepFacts &f) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const SelLstHeader *header = state->pActiveHeader;
  const u16 n = info->symbCount;
  const bool lastMultitap = n != 0 && info->symbs[n - 1].inputMode == LX5InputModeMultitap;
  const bool plainModes = header->eListMode != 3 && header->eSettingsListMode != 3 &&
                          header->eListMode != 4 && !(f.contextLM && f.dlmReady);
  const bool small = lastMultitap || (!f.trace && state->bNiceLatency) || plainModes;
  const u32 modeInForce = header->eListMode;
  const u32 modeAsked = header->eSettingsListMode;
  const u32 whole = n != 0 && !f.trace ? kTypedPool : kWholePool;
  _LX5AWSelLstSetupPool(handle, small ? kSmallPool : whole, _LX5AWLdbIsHCInUse(handle));
  // The modes were held in locals across the pool setup and are written back through a header
  // pointer read afresh, so the choice of chooseListModes stands whatever the setup leaves there.
  state->pActiveHeader->eListMode = modeInForce;
  state->pActiveHeader->eSettingsListMode = modeAsked;
}

// Copies the snapshot into the engine state, where the scoring and default rules look for it. It
// has to run before the sources and rules, or they would work with the facts of an earlier step.
void writeFacts(LX5AWHandle *handle, const StepFacts &f) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  state->bContextPrediction = f.contextPrediction;
  state->bContextLM = f.contextLM;
  state->bDlmPredictionReady = f.dlmReady;
  state->bHcActive = f.hcActive;
  state->bAmbiguousInput = f.ambiguous;
  state->bUnambiguousInput = f.unambiguous;
  state->bTraceInput = f.trace;
  state->bAllShifted = f.allShifted;
  state->bStrictSpellMode = f.strictSpell;
  // The slots are complementary: 1 and 2, or 2 and 1 when the secondary language is current.
  // promoteOtherLanguage compares an entry's language with bOtherSlot.
  state->bActiveSlot = info->secondaryLangCurrent ? 2 : 1;
  state->bOtherSlot = info->secondaryLangCurrent ? 1 : 2;
  // A trace overwrites the search flags, while the other cases fill them only when they are 0, so
  // flags already set by the caller win. The caller's value comes back at the end of
  // _LX5AWSelLstBuildStep.
  if (f.trace) {
    state->bBuildSearchFlags = kTraceSearchFlags;
  } else if (f.spellMode != 0 && info->symbCount == 2 && _LX5AWPrimaryLangIsEnFr(handle)) {
    if (state->bBuildSearchFlags == 0) state->bBuildSearchFlags = kShortSpellSearchFlags;
  } else if (state->bBuildSearchFlags == 0 && f.hcActive) {
    state->bBuildSearchFlags = kCompoundSearchFlags;
  }
}

// Prediction completes words from the first symbol on (from the second after a bare trace).
void favourCompletion(LX5AWEngineState *state, const StepFacts &f) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  if (n != 0 && info->symbs[n - 1].inputMode == LX5InputModeMultitap) return;
  if (!f.prediction) return;
  const u16 point = f.contextLM || f.dlmReady ? 1 : 2;
  // The point is only ever lowered: a configured 1 stays 1 when a bare trace would ask for 2.
  if (state->wWordCompletionPoint > point) state->wWordCompletionPoint = point;
  state->bDBCompletion = 1;
}

void clearStepState(LX5AWEngineState *state) {
  SelLstHeader *header = state->pActiveHeader;
  state->bReselectedInList = 0;
  header->bLdbWordInserted = 0;
  header->iInsertionCounter = 0;
  state->bSpellCompletionStored = 0;
  state->bLdbCaseSearch = 0;
  _LX5AWInitEmptySelLstWord(&header->bLockedStemWord);
}

// The highest position up to n whose symbol carries a lock marker (0 none).
u16 lockedPrefixLength(const LX5WordSymbInfo *info, u16 n) {
  // Scans downwards, so the last marker decides: with markers on indexes 1 and 3 of five symbols
  // the result is 4. An empty input gives 0.
  for (u16 i = n; i-- > 0;) {
    if (info->symbs[i].lockEnd != 0) return (u16)(i + 1);
  }
  return 0;
}

// Scoring, sort, rules and public codes once the sources have run; the count of entries the
// host may read (0 when a GDB entry was taken instead of the list).
u8 finishList(LX5AWHandle *handle, u16 segmentStart, u16 *gdbValue) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  _LX5AWNoteLastSymbolKind(handle, n != 0 ? (u8)(n - 1) : kNoPosition);
  _LX5AWTraceScoreList(handle);
  (void)_LX5AWSelLstTraceRescore(handle);
  // This comes after the trace scoring but before the model rescoring, and a taken entry ends the
  // work here with default index 0.
  if (_LX5AWSelLstTakeGdbValue(handle, gdbValue)) {
    state->dwDefaultIndex = 0;
    return 0;
  }
  _LX5AWSelLstLMRescore(handle);
  _LX5AWSelLstNormaliseScores(handle);
  _LX5AWSelLstFinalScores(handle);
  // Found before the sort and kept for the last check on the default index, after entries have
  // been moved and removed.
  const bool exactIsWord = _LX5AWSelLstExactIsWord(handle);
  if (!state->bExactLast && exactIsWord) _LX5AWSelLstMarkExactAndBest(handle);
  _LX5AWSelLstMarkStemClasses(state);

  // The order matters from here on. The default choice reads positions 0 and 1, so it needs the
  // sorted list without duplicates; the later rules move entries relative to that choice. The
  // public codes come after trimming, when the list has its final entries.
  _LX5AWSelLstSortList(state);
  _LX5AWSelLstOrderPunct(state);
  _LX5AWSelLstMarkExact(state);
  _LX5AWSelLstDropDuplicates(handle);
  _LX5AWSelLstOneKeyOrder(handle);
  _LX5AWSelLstChooseDefault(handle);
  _LX5AWSelLstOrderRules(handle);
  _LX5AWSelLstApplyFences(handle);
  _LX5AWSelLstPlaceSymbolTail(handle);
  _LX5AWSelLstDefaultRules(handle);
  _LX5AWSelLstFindReselected(handle, segmentStart);
  _LX5AWSelLstTrim(handle);
  _LX5AWSelLstDropWeak(handle);
  _LX5AWSelLstWritePublicCodes(handle, segmentStart);
  // The exact-input setting has the last word over the promotions, except over a reselected word
  // found in the list.
  if (exactIsWord && state->bExactDefault && !state->bReselectedInList &&
      state->dwDefaultIndex != 0) {
    state->dwDefaultIndex = 0;
  }

  const u8 count = _LX5AWSelLstReadableCount(state);
  _LX5AWSelLstCollectWordNumbers(handle);
  _LX5AWSelLstTapmemoHints(handle);
  return count;
}

// Runs the step in order and may stop early. Both outputs are zeroed before the first return, so a
// caller reads 0 entries unless finishList was reached.
LX5STATUS runStep(LX5AWHandle *handle, const StepFacts &f, u8 *count, u8 light, u16 *gdbValue) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  const u16 b = state->bBuiltLength;

  (void)LX5AWLdbGetActiveLanguage(handle, &state->dwActiveLanguage);
  _LX5PrepareLockedSymbs(info, state->bPerPosition, state->dwActiveLanguage);
  _LX5AWSelLstTreeInit(state);
  _LX5AWSetMixWeights(handle, n == 0 ? 1 : 0);
  if (f.spellMode != 0) state->bEditsSeen = 1;
  chooseListModes(state, f);
  layOutPool(handle, f);
  writeFacts(handle, f);
  favourCompletion(state, f);

  if (info->reselLoaded && n > 0) info->shiftState = info->reselShiftState;
  *count = 0;
  *gdbValue = 0;
  clearStepState(state);

  if (n == 0 && !state->bNextWordPrediction) {
    _LX5AWSelLstClear(handle);
    return LX5_OK;
  }
  // Stands before symbChanged is indexed with n - 1. The list is emptied, so a failure leaves no
  // entries of the previous length.
  if (n > kMaxInput) {
    _LX5AWSelLstClear(handle);
    return LX5_ERR_FAIL;
  }
  // An unchanged reselection shorter than the input, with spelling off, skips stem and sources;
  // the count stays 0.
  if (info->reselUnchanged && n > 0 && info->reselectedWord.length < n && f.spellMode == 0) {
    return LX5_OK;
  }

  if (b == 0) _LX5AWSelLstClear(handle);
  // With 5 symbols built and 4 now, the flag becomes 1. A rebuild at the same length leaves it as
  // it was.
  if (n == 0) {
    state->bInputShrank = 0;
  } else if (n != b) {
    state->bInputShrank = n < b ? 1 : 0;
  }
  if (n > 0) state->changeFlags.symbChanged[n - 1] = 0;
  state->wLockedPrefixLen = lockedPrefixLength(info, n);

  const u16 segmentStart = _LX5AWStemFindSegmentStart(handle, 0);
  const bool stemFound = _LX5AWSelLstPrepareStem(handle, n, b);

  // The stem step's result travels in stemFound, and the sources start from an empty list.
  _LX5AWSelLstClear(handle);
  // A light step brings the stem up to date and stops without gathering or scoring words.
  if (light) return LX5_OK;

  const bool boundaryApplied = _LX5AWSelLstGatherCandidates(handle, f.spellMode, stemFound);
  // An applied boundary still needs the finishing pass, even when no entry was gathered.
  if (state->pActiveHeader->dwCount == 0 && !boundaryApplied) return LX5_OK;
  *count = finishList(handle, segmentStart, gdbValue);
  return LX5_OK;
}

}  // namespace

// Next-word lists are cut to the configured size first; then the count saturates, so 300 entries
// are reported as 255 rather than wrapping to 44.
u8 _LX5AWSelLstReadableCount(const LX5AWEngineState *state) {
  u32 count = state->pActiveHeader->dwCount;
  if (state->pSymbInfo->symbCount == 0 && count > state->bNextWordListSize) {
    count = state->bNextWordListSize;
  }
  // A list that no trim has cut may hold more entries than the count byte can tell.
  return (u8)(count < 255 ? count : 255);
}

// The step adjusts three settings for its own searches. They are saved before runStep and restored
// after it in one place, so each of its early returns, failure included, leaves the caller's
// values intact. The facts are read before anything is changed.
LX5STATUS _LX5AWSelLstBuildStep(LX5AWHandle *handle, u8 *count, u8 light, u16 *gdbValue) {
  LX5AWEngineState *state = handle->pState;
  const u8 searchFlags = state->bBuildSearchFlags;
  const u16 completionPoint = state->wWordCompletionPoint;
  const u8 dbCompletion = state->bDBCompletion;
  const StepFacts facts = inputFacts(handle);
  const LX5STATUS status = runStep(handle, facts, count, light, gdbValue);
  state->bBuildSearchFlags = searchFlags;
  state->wWordCompletionPoint = completionPoint;
  state->bDBCompletion = dbCompletion;
  return status;
}
