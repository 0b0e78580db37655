// The host's choice of a list word: the shown list into the reselection history, the list
// feedback of the learned stores and the Tapmemo store, the word learned, and the language
// of the last selections.
#include "aw/aw_internal.h"
#include "aw/aw_learning.h"
#include "aw/sellst_rules.h"
#include "kdb/lx5_tapmemo_int.h"
#include "trace/lx5_trace_int.h"
#include "userdata/rudb_calls.h"
#include "userdata/ud_internal.h"

namespace {

// A word of a word source (not the exact input, punctuation or a stem entry).
bool isRegularChoice(const SelLstWord *entry) {
  const u8 code = _LX5AWEntryCode(entry);
  if (code == LX5AWSrcExact || code == LX5AWSrcPunct || _LX5AWIsSpecialEntry(entry)) return false;
  return code <= 17 || code == LX5AWSrcShortTyped || code == LX5AWSrcGdb;
}

void learnTaps(LX5AWEngineState *state, const SelLstWord *entry, u8 position, u8 explicitChoice) {
  const bool exact = _LX5AWHasExactFlag(entry);
  const bool isDefault = position == state->dwDefaultIndex;
  const bool learns = !exact || (state->bExactDefault ? isRegularChoice(entry) : isDefault);
  if (!learns) return;
  const u8 chosen = explicitChoice != 0 || (!isDefault && !exact) ? 1 : 0;
  _LX5TapmemoLearnWord(state->pSymbInfo, entry->info.wUnits, entry->info.wWordLen, chosen);
}

// Two selections in a row from one language make it the active one.
void followLanguage(LX5AWEngineState *state, const SelLstWord *entry) {
  const u8 language = entry->info.bWordLanguage;
  if (language == 1 || language == 2) {
    state->dwPreviousLanguage = state->dwCurrentLanguage;
    state->dwCurrentLanguage = language == 1 ? state->dwPrimaryLdb : state->dwSecondaryLdb;
  } else if (state->dwCurrentLanguage == 0) {
    state->dwCurrentLanguage = state->dwPrimaryLdb;
  }
  LX5WordSymbInfo *info = state->pSymbInfo;
  if (!state->bActiveLanguageSwitch || !_LX5AWSecondaryIsSet(state->dwSecondaryLdb)) {
    info->secondaryLangCurrent = 0;
  } else if (state->dwPreviousLanguage == state->dwCurrentLanguage) {
    info->secondaryLangCurrent = state->dwCurrentLanguage != state->dwPrimaryLdb ? 1 : 0;
  }
}

}  // namespace

LX5STATUS LX5AWSelLstSelWord(LX5AWHandle *handle, u8 position, u8 explicitSelection) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  if (state->changeFlags.contextChanged || state->changeFlags.listRebuild) {
    return LX5_ERR_LIST_UNAVAILABLE;
  }
  if (position >= _LX5AWSelLstCount(state)) return LX5_ERR_RANGE;

  _LX5AWSelLstSaveHistory(handle, position, explicitSelection);
  _LX5AWUDBSelLstSelWord(handle, position);
  _LX5AWDLMSelLstSelWord(handle, position);
  const SelLstWord *entry = _LX5AWSelLstEntryAt(state, position);
  learnTaps(state, entry, position, explicitSelection);
  if (state->bTraceRescored) _LX5AWTraceSelLstSelWord(handle, position);
  status = _LX5AWLearnSelectedWord(handle, position);
  followLanguage(state, entry);
  return status;
}
