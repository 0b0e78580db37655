// The engine's Set/Clear and Set/Get setting pairs with their defaults, ranges and rebuild
// marks (languages are in language.cpp).
#include "aw/aw_internal.h"
#include "aw/aw_settings.h"
#include "core/lx5_symb_int.h"
#include "ldb/ldb_internal.h"

namespace {

const u16 kMaxPoint = 64;
const u8 kMaxDelayedReorder = 5;

// Tells a setter whether a changed value makes the current list out of date.
enum class Mark { No, Yes };

// Stores value into field when it differs; marks the list when asked. True when it changed.
template <typename T>
bool storeSetting(LX5AWEngineState *state, T *field, T value, Mark mark) {
  // An equal value returns before the mark, so repeating a setting does not cost a rebuild.
  // Callers that store several fields use the result to mark once or to reset dependent state.
  if (*field == value) return false;
  *field = value;
  if (mark == Mark::Yes) _LX5MarkListRebuild(state->pSymbInfo);
  return true;
}

// The common flag setter: checks, then stores the flag.
LX5STATUS setFlag(LX5AWHandle *handle, u8 LX5AWEngineState::*field, u8 value, Mark mark) {
  // Readiness is checked before pState is touched. The value is stored as given, so callers pass 0
  // or 1 themselves.
  LX5STATUS status = _LX5AWCheckSetterReady(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  storeSetting(state, &(state->*field), value, mark);
  return LX5_OK;
}

// A busy-checked setter of a u32 or u16 value with an accepted set.
template <typename T, typename Accept>
LX5STATUS setValue(LX5AWHandle *handle, T LX5AWEngineState::*field, T value, Accept accept) {
  // The state check comes before the range check: a call made while input is not idle returns that
  // status even if its value is also out of range. A refused value leaves the field and the list
  // as they were.
  LX5STATUS status = _LX5AWCheckSetterReady(handle);
  if (status != LX5_OK) return status;
  if (!accept(value)) return LX5_ERR_PARAM;
  LX5AWEngineState *state = handle->pState;
  storeSetting(state, &(state->*field), value, Mark::Yes);
  return LX5_OK;
}

// Shared by the user-defined and the LDB substitution switches; needsAsdb makes an attached ASDB a
// precondition for switching off as well as on.
LX5STATUS setAutoSubstitution(LX5AWHandle *handle, u8 LX5AWEngineState::*field, u8 value,
                              bool needsAsdb) {
  LX5STATUS status = _LX5AWCheckSetterReady(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  if (needsAsdb && state->pASDB == nullptr) return LX5_ERR_NO_ASDB;
  // A real change also restarts the ASDB iteration, dropping its entry pointer and position.
  // Setting the same value again leaves a running iteration where it was.
  if (storeSetting(state, &(state->*field), value, Mark::Yes)) {
    state->pAsdbIterEntry = nullptr;
    state->wAsdbIterPos = 0;
  }
  return LX5_OK;
}

// The flag has to be stored before the activation, which depends on it. The activation runs even
// when the value did not change, and its status is discarded, so LX5_OK reports only that the
// setting was stored.
LX5STATUS setContextBasedPrediction(LX5AWHandle *handle, u8 value) {
  LX5STATUS status = setFlag(handle, &LX5AWEngineState::bContextBasedPrediction, value, Mark::Yes);
  if (status != LX5_OK) return status;
  // The activation reads the language-model part only while the setting is on.
  (void)_LX5AWLdbActivate(handle, handle->pState->dwLdbNumberLoading);
  return LX5_OK;
}

LX5STATUS setActiveLanguageSwitch(LX5AWHandle *handle, u8 value) {
  LX5STATUS status = _LX5AWCheckSetterReady(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  // An equal value must leave early: going on would throw the current language back to the primary
  // one although nothing was switched.
  if (state->bActiveLanguageSwitch == value) return LX5_OK;
  state->bActiveLanguageSwitch = value;
  // Both directions start again from the primary language. The previous language is copied from
  // the current one after that is set, so the two agree and no language change appears pending
  // between them.
  state->pSymbInfo->secondaryLangCurrent = 0;
  state->dwCurrentLanguage = state->dwPrimaryLdb;
  state->dwPreviousLanguage = state->dwCurrentLanguage;
  _LX5MarkListRebuild(state->pSymbInfo);
  return LX5_OK;
}

// The position in this table is the bit number in the mask of LX5AWEnableDBs and LX5AWDisableDBs,
// so reordering it changes the meaning of callers' masks. Bit 0 is the LDB flag and bit 5 the MDB
// flag; mask 0x0A selects bits 1 and 3, DLM and UDB.
u8 LX5AWEngineState::*const kDbFlags[] = {
    &LX5AWEngineState::bLDBEnabled, &LX5AWEngineState::bDLMEnabled,  &LX5AWEngineState::bCDBEnabled,
    &LX5AWEngineState::bUDBEnabled, &LX5AWEngineState::bASDBEnabled, &LX5AWEngineState::bMDBEnabled,
};

// Flags whose bit is clear keep their value, and mask bits beyond the table are ignored without an
// error. A mask of 0 therefore succeeds and changes nothing.
LX5STATUS switchDBs(LX5AWHandle *handle, u32 mask, u8 value) {
  LX5STATUS status = _LX5AWCheckSetterReady(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  bool changed = false;
  for (u32 i = 0; i < sizeof(kDbFlags) / sizeof(kDbFlags[0]); ++i) {
    if ((mask & (1u << i)) == 0) continue;
    u8 &flag = state->*kDbFlags[i];
    // Compared as on or off, so a flag holding another nonzero value counts as already enabled.
    // However many flags change, the list is marked once after the loop.
    if ((flag != 0) != (value != 0)) {
      flag = value;
      changed = true;
    }
  }
  if (changed) _LX5MarkListRebuild(state->pSymbInfo);
  return LX5_OK;
}

// Point 0 is refused, so neither point can be switched off through its value.
bool pointInRange(u16 point) { return point >= 1 && point <= kMaxPoint; }

}  // namespace

// A Set/Clear pair of one flag: Set stores 1, Clear 0.
#define FLAG_SETTING(setName, clearName, field, mark)                                         \
  LX5STATUS setName(LX5AWHandle *h) { return setFlag(h, &LX5AWEngineState::field, 1, mark); } \
  LX5STATUS clearName(LX5AWHandle *h) { return setFlag(h, &LX5AWEngineState::field, 0, mark); }

// Writes the fields directly, with no readiness check and no rebuild mark. The six switches in
// kDbFlags are not set here. The values agree with the setters' ranges, for example 0 and 2 for
// the two search filters, and should stay so when either side is edited.
void _LX5AWApplyDefaultSettings(LX5AWEngineState *state) {
  state->bNextWordListSize = 16;
  state->bTopWordCount = 3;
  state->eForcedSelLstMode = 0;
  state->eSelectionListMode = 1;
  state->wWordStemsPoint = 2;
  state->wWordCompletionPoint = 4;
  state->eSpellCorrectionMode = 1;
  state->eSpellCorrectionSearchFilter = 0;
  state->eSpellCorrectionTraceSearchFilter = 2;

  state->bDelayedReorderInput = 1;
  state->bDelayedReorderOther = 1;
  state->bDBStems = 0;
  state->bDBCompletion = 1;
  state->bNextWordPrediction = 1;
  state->bNextWordNoTopWords = 0;
  state->bExactInList = 1;
  state->bExactLast = 0;
  state->bUserAutoSubstitution = 0;
  state->bLDBAutoSubstitution = 0;
  state->bAutoAppendInList = 1;
  state->bGDBEnabled = 1;
  state->bSpaceSegmentation = 1;
  state->bDownshiftDefault = 1;
  state->bDownshiftAllLDBWords = 0;
  state->bExactDefault = 0;
  state->bActiveLanguageSwitch = 1;
  state->bSpellCorrectSecondaryLanguage = 0;
  state->bPostSort = 0;
  state->bContextBasedPrediction = 1;
  state->bExpandAutoSubstitutions = 1;
  state->bAutoSpace = 0;
  state->bIncrementalBuilds = 1;
  state->bContextPredictionManualMode = 0;
  state->bNiceLatency = 0;
  state->bExplicitLearningInput = 0;
  state->bExplicitLearningOther = 0;
  state->bFastAdaptation = 0;
  state->bNextWordPunctuation = 0;
  state->bSpmScoring = 1;
  // At 0 the weak-entry cut in _LX5AWSelLstDropWeak is off, except when a GDB pair stands among
  // the first three entries of a traced list.
  state->dwWeakWordExponent = 0;
  state->bPrimaryFence = 2;
  state->bSecondaryFence = 2;
  state->eAltMode = 0;
}

// The handle check must come first, because the idle check reads through pState. Setters that
// change what a build reads go through here; the few that call _LX5AWCheckHandle alone also work
// while input is in progress.
LX5STATUS _LX5AWCheckSetterReady(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  return _LX5CheckInputIdle(handle->pState->pSymbInfo);
}

LX5STATUS LX5AWSetWordStemsPoint(LX5AWHandle *handle, u16 point) {
  return setValue(handle, &LX5AWEngineState::wWordStemsPoint, point, pointInRange);
}

LX5STATUS LX5AWSetWordCompletionPoint(LX5AWHandle *handle, u16 point) {
  return setValue(handle, &LX5AWEngineState::wWordCompletionPoint, point, pointInRange);
}

FLAG_SETTING(LX5AWSetDBStems, LX5AWClearDBStems, bDBStems, Mark::Yes)
FLAG_SETTING(LX5AWSetDBCompletion, LX5AWClearDBCompletion, bDBCompletion, Mark::Yes)

LX5STATUS LX5AWSetNextWordPrediction(LX5AWHandle *handle, u8 punctuation, u8 noTopWords) {
  LX5STATUS status = _LX5AWCheckSetterReady(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  // The arguments are reduced to 0 or 1 before the comparison, so passing 5 where 1 is stored is
  // no change. Each store marks the list by itself, so altering just one option still causes a
  // rebuild.
  storeSetting(state, &state->bNextWordPrediction, (u8)1, Mark::Yes);
  storeSetting(state, &state->bNextWordNoTopWords, (u8)(noTopWords != 0), Mark::Yes);
  storeSetting(state, &state->bNextWordPunctuation, (u8)(punctuation != 0), Mark::Yes);
  return LX5_OK;
}

// Leaves the punctuation and top-word options as they are; the next LX5AWSetNextWordPrediction
// overwrites both from its arguments.
LX5STATUS LX5AWClearNextWordPrediction(LX5AWHandle *h) {
  return setFlag(h, &LX5AWEngineState::bNextWordPrediction, 0, Mark::Yes);
}

LX5STATUS LX5AWSetUDBDelayedReorder(LX5AWHandle *handle, u8 first, u8 second) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  // Both values are checked before either is stored, so a refused call cannot leave a half-updated
  // pair. Accepted values run from 0 to 5, and the list is not marked.
  if (first > kMaxDelayedReorder || second > kMaxDelayedReorder) return LX5_ERR_PARAM;
  handle->pState->bDelayedReorderInput = first;
  handle->pState->bDelayedReorderOther = second;
  return LX5_OK;
}

LX5STATUS LX5AWGetUDBDelayedReorder(LX5AWHandle *handle, u8 *first, u8 *second) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  // Both pointers are required; with one missing, nothing is written to the other.
  if (first == nullptr || second == nullptr) return LX5_ERR_NULL;
  *first = handle->pState->bDelayedReorderInput;
  *second = handle->pState->bDelayedReorderOther;
  return LX5_OK;
}

LX5STATUS LX5AWSetSpellCorrectionMode(LX5AWHandle *handle, u32 mode, u8 flag) {
  LX5STATUS status = _LX5AWCheckSetterReady(handle);
  if (status != LX5_OK) return status;
  if (mode > 3) return LX5_ERR_PARAM;
  // The secondary-language flag needs a correction mode other than 0. A mode above 3 is reported
  // first, so mode 4 with the flag set gives LX5_ERR_PARAM, not LX5_ERR_MODE.
  if (flag != 0 && mode == 0) return LX5_ERR_MODE;
  LX5AWEngineState *state = handle->pState;
  storeSetting(state, &state->eSpellCorrectionMode, mode, Mark::Yes);
  storeSetting(state, &state->bSpellCorrectSecondaryLanguage, flag, Mark::Yes);
  return LX5_OK;
}

// Value 1 is refused although it lies between accepted ones: 0 and 2 to 5 pass.
LX5STATUS LX5AWSetSpellCorrectionSearchFilter(LX5AWHandle *handle, u32 filter) {
  return setValue(handle, &LX5AWEngineState::eSpellCorrectionSearchFilter, filter,
                  [](u32 f) { return f == 0 || (f >= 2 && f <= 5); });
}

// Narrower than the filter above: traced input has no 0 setting, and 2 and 3 alone pass.
LX5STATUS LX5AWSetSpellCorrectionTraceSearchFilter(LX5AWHandle *handle, u32 filter) {
  return setValue(handle, &LX5AWEngineState::eSpellCorrectionTraceSearchFilter, filter,
                  [](u32 f) { return f == 2 || f == 3; });
}

LX5STATUS LX5AWSetSelectionListMode(LX5AWHandle *handle, u32 mode) {
  return setValue(handle, &LX5AWEngineState::eSelectionListMode, mode,
                  [](u32 m) { return m <= 2; });
}

// Writes the forced mode, a field apart from the one LX5AWSetSelectionListMode sets, and accepts
// one value more, 3. Neither call alters the other's field.
LX5STATUS _LX5AWSetSelectionListMode(LX5AWHandle *handle, u32 mode) {
  return setValue(handle, &LX5AWEngineState::eForcedSelLstMode, mode, [](u32 m) { return m <= 3; });
}

LX5STATUS LX5AWSetAltMode(LX5AWHandle *handle, u32 mode) {
  return setValue(handle, &LX5AWEngineState::eAltMode, mode, [](u32 m) { return m <= 1; });
}

FLAG_SETTING(LX5AWSetPostSort, LX5AWClearPostSort, bPostSort, Mark::Yes)

LX5STATUS LX5AWSetContextBasedPrediction(LX5AWHandle *h) { return setContextBasedPrediction(h, 1); }
LX5STATUS LX5AWClearContextBasedPrediction(LX5AWHandle *h) {
  return setContextBasedPrediction(h, 0);
}

// Returns LX5_ERR_NO_ASDB while no ASDB is attached, for this call and for its Clear counterpart.
LX5STATUS LX5AWSetUserDefinedAutoSubstitution(LX5AWHandle *h) {
  return setAutoSubstitution(h, &LX5AWEngineState::bUserAutoSubstitution, 1, true);
}
LX5STATUS LX5AWClearUserDefinedAutoSubstitution(LX5AWHandle *h) {
  return setAutoSubstitution(h, &LX5AWEngineState::bUserAutoSubstitution, 0, true);
}
// Needs no attached ASDB, but a change still restarts the ASDB iteration.
LX5STATUS LX5AWSetLDBAutoSubstitution(LX5AWHandle *h) {
  return setAutoSubstitution(h, &LX5AWEngineState::bLDBAutoSubstitution, 1, false);
}
LX5STATUS LX5AWClearLDBAutoSubstitution(LX5AWHandle *h) {
  return setAutoSubstitution(h, &LX5AWEngineState::bLDBAutoSubstitution, 0, false);
}

// The incremental-build, manual-mode and latency pairs in this group are stored without marking
// the list, so changing them does not by itself cause a rebuild; the first two pairs do mark it.
FLAG_SETTING(LX5AWSetExpandAutoSubstitutions, LX5AWClearExpandAutoSubstitutions,
             bExpandAutoSubstitutions, Mark::Yes)
FLAG_SETTING(LX5AWSetAutoSpace, LX5AWClearAutoSpace, bAutoSpace, Mark::Yes)
FLAG_SETTING(LX5AWSetIncrementalBuilds, LX5AWClearIncrementalBuilds, bIncrementalBuilds, Mark::No)
FLAG_SETTING(LX5AWSetContextBasedPredictionManualMode, LX5AWClearContextBasedPredictionManualMode,
             bContextPredictionManualMode, Mark::No)
FLAG_SETTING(LX5AWSetNiceLatency, LX5AWClearNiceLatency, bNiceLatency, Mark::No)

LX5STATUS LX5AWSetExplicitLearning(LX5AWHandle *handle, u8 first, u8 second) {
  // Needs just a valid handle, so it can be called during input. Both bytes are stored unchecked
  // and come back unchanged from LX5AWGetExplicitLearning.
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  handle->pState->bExplicitLearningInput = first;
  handle->pState->bExplicitLearningOther = second;
  return LX5_OK;
}

LX5STATUS LX5AWGetExplicitLearning(LX5AWHandle *handle, u8 *first, u8 *second) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (first == nullptr || second == nullptr) return LX5_ERR_NULL;
  *first = handle->pState->bExplicitLearningInput;
  *second = handle->pState->bExplicitLearningOther;
  return LX5_OK;
}

FLAG_SETTING(LX5AWSetFastAdaptation, LX5AWClearFastAdaptation, bFastAdaptation, Mark::Yes)
FLAG_SETTING(LX5AWSetSpmScoring, LX5AWClearSpmScoring, bSpmScoring, Mark::Yes)

LX5STATUS LX5AWEnableDBs(LX5AWHandle *handle, u32 mask) { return switchDBs(handle, mask, 1); }
LX5STATUS LX5AWDisableDBs(LX5AWHandle *handle, u32 mask) { return switchDBs(handle, mask, 0); }

// Any byte is accepted, but the call still goes through setValue for the idle check and the
// rebuild mark.
LX5STATUS LX5AWSetPrimaryFence(LX5AWHandle *handle, u8 fence) {
  return setValue(handle, &LX5AWEngineState::bPrimaryFence, fence, [](u8) { return true; });
}
LX5STATUS LX5AWSetSecondaryFence(LX5AWHandle *handle, u8 fence) {
  return setValue(handle, &LX5AWEngineState::bSecondaryFence, fence, [](u8) { return true; });
}

LX5STATUS LX5AWSetActiveLanguageSwitch(LX5AWHandle *h) { return setActiveLanguageSwitch(h, 1); }
LX5STATUS LX5AWClearActiveLanguageSwitch(LX5AWHandle *h) { return setActiveLanguageSwitch(h, 0); }

FLAG_SETTING(LX5SetDownshiftDefault, LX5ClearDownshiftDefault, bDownshiftDefault, Mark::Yes)
FLAG_SETTING(LX5SetDownshiftAllLDBWords, LX5ClearDownshiftAllLDBWords, bDownshiftAllLDBWords,
             Mark::Yes)
FLAG_SETTING(LX5AWSetSpaceSegmentation, LX5AWClearSpaceSegmentation, bSpaceSegmentation, Mark::Yes)

LX5STATUS _LX5AWSetWeakWordExponent(LX5AWHandle *handle, u32 exponent) {
  // No upper limit is applied here: _LX5AWSelLstDropWeak treats values above 9 as 10, so 10 and
  // 500 cut alike, though changing between them still marks the list.
  return setValue(handle, &LX5AWEngineState::dwWeakWordExponent, exponent,
                  [](u32) { return true; });
}

// Exact-in-list value 0 leaves where the exact input would stand as it was.
LX5STATUS LX5AWSetExactInList(LX5AWHandle *handle, u32 value) {
  LX5STATUS status = _LX5AWCheckSetterReady(handle);
  if (status != LX5_OK) return status;
  if (value > 3) return LX5_ERR_PARAM;
  LX5AWEngineState *state = handle->pState;
  // The stores pass Mark::No and collect their results, so one call marks the list at most once.
  bool changed = storeSetting(state, &state->bExactInList, (u8)(value != 0 ? 1 : 0), Mark::No);
  if (value != 0) {
    // Value 1 clears both placement flags, 2 sets bExactLast and 3 sets bExactDefault, so the two
    // are not set together here. The store stands left of the || on purpose: with changed first,
    // an earlier change would short-circuit and skip it.
    changed = storeSetting(state, &state->bExactLast, (u8)(value == 2 ? 1 : 0), Mark::No) || changed;
    changed = storeSetting(state, &state->bExactDefault, (u8)(value == 3 ? 1 : 0), Mark::No) ||
              changed;
  }
  if (changed) _LX5MarkListRebuild(state->pSymbInfo);
  return LX5_OK;
}

LX5STATUS LX5AWGetExactInList(LX5AWHandle *handle, u32 *value) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (value == nullptr) return LX5_ERR_NULL;
  // Reverses the mapping of LX5AWSetExactInList. After setting 2 and then 0 it reports 0, while
  // bExactLast stays 1 in the state until a nonzero value is set.
  const LX5AWEngineState *state = handle->pState;
  *value = !state->bExactInList ? 0 : state->bExactLast ? 2 : state->bExactDefault ? 3 : 1;
  return LX5_OK;
}

FLAG_SETTING(LX5AWSetAutoAppendInList, LX5AWClearAutoAppendInList, bAutoAppendInList, Mark::Yes)
