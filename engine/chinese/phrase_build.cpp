// The per-key build of the phrase list: what must be rebuilt after the input changed, the
// spelling build of the input mode (phonetic with its abbreviated fallback) and the fill.
#include "chinese/cp_internal.h"
#include "chinese/methods/cs_internal.h"

namespace {

// The clamp keeps loops over the per-symbol change flags within LX5MaxSymbs, even when the stored
// count is larger.
u8 SymbolCount(const LX5WordSymbInfo *info) {
  return info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
}

bool IsCangjieMode(u32 mode) {
  return mode == LX5CPModeCangjie || mode == LX5CPModeQuickCangjie;
}

// The phonetic spelling build; abbreviated input answers for input that spells no syllables
// while partial spelling is off.
LX5STATUS PhoneticBuild(LX5CPEngineRecord *record, i16 *traceFlag) {
  // A pending mark left by an earlier trace build would make LX5CPBuildSelectionList skip the
  // fill, so it is cleared before any path is chosen.
  record->trace.pending = 0;
  if (LX5_CP_InputContainsTrace(record)) {
    if (record->trace.engine.get() == nullptr || record->trace.synchronised == 0) {
      return LX5_ERR_CP_LIST_NOT_BUILT;
    }
    // LX5_ERR_REBUILD_FIRST hands the whole build over to the trace builder, while LX5_OK falls
    // through to the ordinary spelling build below.
    LX5STATUS status = LX5_CP_HandleTapAfterTrace(record);
    if (status == LX5_ERR_REBUILD_FIRST) return LX5_CP_Trace_BuildSelectionList(record, traceFlag);
    if (status != LX5_OK) return status;
  }

  LX5CPNarrowedAlts narrowed;
  // From here to the restore at the end there must be no early return, or the record would keep
  // its narrowed alternatives.
  LX5_CP_NarrowAlternatives(record, &narrowed);
  LX5STATUS status = LX5_CP_BuildSBISpellings(record);
  // Translated because the caller turns every failure except LX5_ERR_MODE into
  // LX5_ERR_INPUT_INVALID, and this case has to stay distinguishable.
  if (status == LX5_ERR_NOT_INITIALISED) status = LX5_ERR_MODE;
  if (status == LX5_ERR_INPUT_INVALID && !_LX5_CP_PartialSpellActive(record) &&
      record->inputMode != LX5CPModeDoublePinyin && record->toneCount == 0) {
    // What the failed spelling build left in the suffix and prefix buffers and in the list must go
    // first, since the abbreviated fill adds to the same phrase list.
    LX5_CS_ClearSuffixBuf(record);
    LX5_CS_ClearPrefixBuf(record);
    LX5_CP_SelListClear(&record->phraseList);
    status = LX5_CP_JianpinFillSelList(record);
  }
  LX5_CP_RestoreAlternatives(record, &narrowed);
  return status;
}

LX5STATUS BuildSpellings(LX5CPEngineRecord *record, i16 *traceFlag) {
  u32 mode = record->inputMode;
  if (_LX5_CP_IsPhoneticMode(record)) return PhoneticBuild(record, traceFlag);
  if (mode == LX5CPModeStroke) return LX5_CP_StrokeBuildSpellings(record);
  if (mode == LX5CPModeCangjie) return LX5_CP_CangJieBuildSpellings(record);
  if (mode == LX5CPModeQuickCangjie) return LX5_CP_QuickCangJieBuildSpellings(record);
  return LX5_ERR_INPUT_INVALID;
}

}  // namespace

// Returns the index of the first symbol that is changed or locked, which is also the number of
// leading symbols that are still valid. With five symbols and only symbChanged[3] set the result
// is 3; with no flag set it is 5.
u8 LX5_CP_WSIValidLen(const LX5CPEngineRecord *record, const LX5WordSymbInfo *info) {
  u8 count = SymbolCount(info);
  const LX5ModuleChangeFlags &flags = record->changeFlags;
  for (u8 i = 0; i < count; ++i) {
    if (flags.symbChanged[i] != 0 || flags.symbLocked[i] != 0) return i;
  }
  return count;
}

// Marks the current input as built. Flags at or past the current symbol count are left as they
// are.
void ValidateBuild(LX5CPEngineRecord *record) {
  LX5ModuleChangeFlags &flags = record->changeFlags;
  flags.contextChanged = 0;
  flags.listRebuild = 0;
  u8 count = SymbolCount(record->symbInfo.get());
  for (u8 i = 0; i < count; ++i) {
    flags.symbChanged[i] = 0;
    flags.symbLocked[i] = 0;
  }
}

// A list that already has items is returned untouched, so calling this again after a build costs
// little. Otherwise the source depends on the input: trace, then the mode's own fill, or the
// context when there are no symbols. The result tells whether the list holds anything, not whether
// this call added it.
LX5Bool LX5_CP_FillSelList(LX5CPEngineRecord *record) {
  LX5CPPhraseList *list = &record->phraseList;
  if (LX5_CP_SelListGetItemCount(list) != 0) return 1;
  u32 mode = record->inputMode;
  if (LX5_CP_InputContainsTrace(record)) {
    LX5_CP_Trace_FillSelList(record);
  } else if (record->symbInfo.get()->symbCount != 0) {
    if (IsCangjieMode(mode)) {
      (void)LX5_CP_CangJieFillSelList(record);
    } else if (_LX5_CP_IsPhoneticMode(record)) {
      // Stroke input fills its list in its build.
      if (LX5_CS_GetCandidateCount(record) != 0) {
        (void)LX5_CP_SBIFillSelList(record);
      } else if (mode != LX5CPModeDoublePinyin) {
        (void)LX5_CP_JianpinFillSelList(record);
      }
    }
  } else {
    LX5_CP_ContextFillSelList(record);
  }
  return LX5_CP_SelListGetItemCount(list) != 0;
}

// Decides how much of the previous build can be kept, rebuilds if needed, then records the state
// the next call compares against. The store check comes before the selection check because it may
// empty the selection history, and the unselected start must be read after that.
LX5STATUS LX5CPBuildSelectionList(LX5CPEngineRecord *record, i16 *traceFlag) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  LX5WordSymbInfo *info = record->symbInfo.get();
  LX5ModuleChangeFlags &flags = record->changeFlags;
  if (traceFlag != nullptr) *traceFlag = 0;
  // A count beyond the buffer's 64 records is refused before any record is read.
  bool trace = info->symbCount <= LX5MaxSymbs && LX5_CP_InputContainsTrace(record);
  if (info->symbCount > LX5MaxSymbs || (trace && !_LX5_CP_IsPhoneticMode(record))) {
    flags.contextChanged = 1;
    return LX5_ERR_INPUT_INVALID;
  }

  if (LX5_CP_StoreChanged(record->udb) || LX5_CP_StoreChanged(record->mdb)) {
    LX5_CP_ClearBuildCache(record);
    flags.contextChanged = 1;
    LX5_CP_SelectionHistInit(&record->selections);
  }
  u8 count = info->symbCount;
  u8 unselected = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 valid = LX5_CP_WSIValidLen(record, info);
  // Since valid never exceeds count, this also catches input shortened into the selected part:
  // with four symbols selected and three left, valid is at most 3. Flagging all symbols and
  // setting unselected to 0 makes the whole input count as new.
  if (valid < unselected) {
    // A change inside the selected part drops every selection.
    LX5_CP_SelectionHistInit(&record->selections);
    LX5_CS_ResetSBI(record);
    for (u8 i = 0; i < count; ++i) flags.symbChanged[i] = 1;
    unselected = 0;
  }

  if (count == 0) {
    LX5_CP_ClearBuildCache(record);
    LX5_CP_SelectionHistInit(&record->selections);
    status = LX5_OK;
  } else if (unselected == count) {
    // Nothing is left to spell. This status skips both the bookkeeping and the failure handling
    // below, so the change flags stay as they are.
    status = LX5_CP_INPUT_SELECTED;
  } else if (flags.listRebuild != 0 || record->builtLength != count || valid < count) {
    // The length comparison is needed besides the flags: removing the last symbol need not flag
    // any symbol that remains, yet the old spellings no longer fit.
    status = BuildSpellings(record, traceFlag);
  } else {
    // The earlier build is reused, so the caller is told again whether its trace is still pending.
    if (trace && traceFlag != nullptr) *traceFlag = record->trace.pending;
    status = LX5_OK;
  }

  if (status == LX5_OK) {
    ValidateBuild(record);
    record->builtLength = count;
    LX5_CP_RememberStoreCounters(record);
    // While a trace is pending the list is left unfilled here; LX5CPGetPhrase makes its own fill
    // call later.
    if (record->trace.pending == 0) (void)LX5_CP_FillSelList(record);
  } else if (status != LX5_CP_INPUT_SELECTED) {
    // A failed build skips ValidateBuild, so the symbol flags survive and the next call tries
    // again.
    flags.contextChanged = 1;
    if (status != LX5_ERR_MODE) status = LX5_ERR_INPUT_INVALID;
  }
  // The remembered suffix covers inputLength symbols, so it is dropped once the input is shorter
  // than that.
  if (count < record->rememberedSuffix.inputLength) {
    record->rememberedSuffix.spellingLength = 0;
    record->rememberedSuffix.inputLength = 0;
  }
  return status;
}
