// The spell scan's list of corrections for the whole current input, built in one pass:
// exact input, user and learned words, both databases and auto-substitutions, then one sort.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_symb_lookup.h"
#include "ldb/ldb_internal.h"

namespace {

const u8 kEditAllowance = 1;
const u32 kSpellScanListMode = 2;
const u32 kNoRequestedMode = 0;
const f32 kExactScore = 65535.0f;

// The stem and completion settings are written before the exact word is fetched, so they apply
// even when that fails and the list goes on without an exact entry. The build does not put them
// back.
void AddExactInput(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  state->bStemsAllowed = 0;
  state->wCompletionLimit = info->symbCount;
  LX5CountedWord exact = {};
  if (LX5GetExactWord(info, &exact, handle->pConvertSymb, handle->pConvertSymbInfo) != LX5_OK) {
    return;
  }
  SelLstWord word;
  _LX5AWInitSelLstWord(&exact, &word);
  word.bSourceCode = LX5AWSrcExact | LX5AWSourceExactFlag;
  word.fScore = kExactScore;
  word.fMatchScore = kExactScore;
  word.fBaseScore = 1.0f;
  word.info.bNoCompletion = 1;
  (void)_LX5AWSelLstInsertWord(handle, &word, 0, 0);
}

// The language of the pair that is not `language`, 0 without a secondary language.
u32 OtherLanguage(const LX5AWEngineState *state, u32 language) {
  if (!_LX5AWSecondaryIsSet(state->dwSecondaryLdb)) return 0;
  // Compared by low byte: with the pair 9 and 12, asking for 9 gives the secondary and asking for
  // 12 gives the primary.
  return (language & 0xFF) == (state->dwPrimaryLdb & 0xFF) ? state->dwSecondaryLdb
                                                           : state->dwPrimaryLdb;
}

// The marks before the sort: the exact entry keeps a plain exact code, a word that spells the
// typed keys ranks ahead of all when some entry does not, and stems take the stem code.
void MarkEntries(LX5AWHandle *handle) {
  const LX5AWExactAndBest found = _LX5AWSelLstFindExactAndBest(handle);
  SelLstWord *exact = found.exact;
  if (exact != nullptr && _LX5AWSourceIsOrdinary(exact->bSourceCode)) {
    // The base code is kept and the exact flag added, which drops other flags the entry had picked
    // up.
    exact->bSourceCode = (u8)(_LX5AWSourceBase(exact->bSourceCode) | LX5AWSourceExactFlag);
  }
  if (found.best != nullptr && found.someNotTyped) found.best->bSourceCode |= LX5AWSourceBestFlag;
  _LX5AWSelLstMarkStemClasses(handle->pState);
}

}  // namespace

LX5STATUS _LX5AWSpellCorrectionBuild(LX5AWHandle *handle, u32 language, u8 *listCount) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  // The three modes are overridden for this build and put back at the end, so any new early return
  // in between must restore them too.
  const u32 forcedMode = state->eForcedSelLstMode;
  const u32 requestedMode = state->eSelectionListMode;
  const u32 currentMode = state->pActiveHeader->eListMode;
  *listCount = 0;

  _LX5PrepareLockedSymbs(info, nullptr, language);
  _LX5AWSelLstTreeInit(state);
  _LX5AWSelLstSetupPool(handle, 0, 0);
  _LX5AWSelLstClear(handle);
  // The list was just emptied, so an index kept from the previous list would point at an entry
  // that is gone.
  state->dwExactEntryIndex = LX5AWDefaultIndexNone;
  state->eForcedSelLstMode = kSpellScanListMode;
  state->eSelectionListMode = kNoRequestedMode;
  state->pActiveHeader->eListMode = kSpellScanListMode;
  state->bEditsSeen = state->eSpellCorrectionMode != 0 ? 1 : 0;
  state->bExpandSubstitutions = state->bExpandAutoSubstitutions;

  AddExactInput(handle);
  u8 added = 0;
  // Every search spans positions 0 to n, so words are sought for the whole input and not for a
  // part of it. All searches get the same edit allowance of 1.
  _LX5AWSearchUserDBs(handle, 0, n, &added, 0, LX5AWSourceUserAndLearned, kEditAllowance);
  _LX5AWLdbSearch(handle, language, 0, n, &added, 0, kEditAllowance, 0);
  const u32 other = OtherLanguage(state, language);
  if (other != 0) _LX5AWLdbSearch(handle, other, 0, n, &added, 0, kEditAllowance, 0);
  _LX5AWSearchUserDBs(handle, 0, n, &added, 0, LX5AWSourceAutoSubstitutions, kEditAllowance);

  SelLstHeader *header = state->pActiveHeader;
  // With no entries the last index passed to the sort would be -1, so ordering and marking are
  // skipped and the count stays 0.
  if (header->dwCount != 0) {
    // The order array has to be filled before the sort, which rearranges it by comparing the
    // entries.
    _LX5AWSelLstWriteOrder(state);
    MarkEntries(handle);
    _LX5AWSelLstQuickSort(state, 0, (i32)header->dwCount - 1, _LX5AWSelLstCompareByIndex);
    // After sorting, the top entry is the default, whichever source it came from.
    state->dwDefaultIndex = 0;
    *listCount = (u8)(header->dwCount < 255 ? header->dwCount : 255);
  }

  state->eForcedSelLstMode = forcedMode;
  state->eSelectionListMode = requestedMode;
  state->pActiveHeader->eListMode = currentMode;
  return LX5_OK;
}

LX5STATUS _LX5AWSelLstBuildForSpellScan(LX5AWHandle *handle, u32 language, u8 *listCount,
                                        u8 *defaultIndex) {
  LX5AWEngineState *state = handle->pState;
  const u16 n = state->pSymbInfo->symbCount;
  *listCount = 0;
  *defaultIndex = 0;
  // Input that is too long is refused before any state is touched; the two outputs are already
  // zero by then.
  if (n > kMaxInput) return LX5_ERR_FAIL;
  state->changeFlags.listRebuild = 0;
  (void)_LX5AWSpellCorrectionBuild(handle, language, listCount);
  // Records how many symbols this list covers; the stem code compares it with the input length to
  // see whether input grew or shrank.
  state->bBuiltLength = (u8)n;
  state->pActiveHeader->dwFlags |= LX5AWHeaderExactIsWord;
  *defaultIndex = (u8)state->dwDefaultIndex;
  // Success is judged by the entry count, as the build itself returns LX5_OK even for an empty
  // list.
  return state->pActiveHeader->dwCount == 0 ? LX5_ERR_NO_MORE_ENTRIES : LX5_OK;
}
