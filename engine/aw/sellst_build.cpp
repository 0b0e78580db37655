// The selection-list build: one build step per input length not yet built, restarting at
// the first changed symbol, the reset after a context change, and the exact-input tests.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_store.h"
#include "aw/stem_state.h"
#include "core/lx5_symb_int.h"

namespace {

const u8 kNoDefaultByte = 255;

// The symbol at 0-based index k is built light: inside a trace, or when it cannot change
// the segment (explicit characters, key groups, replaced input, or ambiguous input while
// incremental builds are off).
bool isLightStep(const LX5AWEngineState *state, u16 k) {
  // k is the length of the prefix being built, so its last symbol sits at k - 1 and the one that
  // follows at k. The caller keeps k below the input length, so symbs[k] is still part of the
  // input.
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const LX5Symb &symb = info->symbs[k - 1];
  const LX5Symb &next = info->symbs[k];
  return (symb.traceId != 0 && symb.traceId == next.traceId) ||
         (!state->bIncrementalBuilds && _LX5HasAmbiguousInput(info)) || symb.exact != 0 ||
         symb.keyGroup != 0 || state->changeFlags.inputReplaced != 0;
}

bool hasFunctionKey(LX5AWHandle *handle) {
  LX5CountedWord exact = {};
  if (LX5GetExactWord(handle->pState->pSymbInfo, &exact, handle->pConvertSymb,
                      handle->pConvertSymbInfo) != LX5_OK) {
    // Input that cannot be converted to an exact word counts as having no function key.
    return false;
  }
  for (u16 i = 0; i < exact.length; ++i) {
    if (LX5IsFunctionKeySymbol(exact.units[i])) return true;
  }
  return false;
}

// Marks every symbol changed after a change of the languages.
void noteLanguages(LX5AWEngineState *state) {
  if (state->dwPrimaryLdb == state->dwBuiltPrimaryLdb &&
      state->dwSecondaryLdb == state->dwBuiltSecondaryLdb) {
    return;
  }
  for (u32 i = 0; i < LX5MaxSymbs; ++i) {
    state->changeFlags.symbChanged[i] = 1;
    // Dropping the lock flags keeps firstChangedIndex from turning these symbols back to
    // unchanged.
    state->changeFlags.symbLocked[i] = 0;
  }
  state->dwBuiltPrimaryLdb = state->dwPrimaryLdb;
  state->dwBuiltSecondaryLdb = state->dwSecondaryLdb;
}

// Newly locked symbols up to the first lock marker count as unchanged; the 0-based index of
// the first changed symbol, n when none.
u16 firstChangedIndex(LX5AWEngineState *state, u16 n) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  LX5ModuleChangeFlags &flags = state->changeFlags;
  // A 1-based position, 0 when there is no lock marker. With the first marker at index 2 it
  // becomes 3: newly locked symbols 0 to 2 lose their changed flag, while one at index 4 keeps it.
  u16 firstLocked = 0;
  for (u16 i = 0; i < n; ++i) {
    if (info->symbs[i].lockEnd != 0) {
      firstLocked = (u16)(i + 1);
      break;
    }
  }
  // Runs over the whole buffer, not just n, so that each lock flag is used up by this one call.
  for (u16 i = 0; i < LX5MaxSymbs; ++i) {
    if (!flags.symbLocked[i]) continue;
    flags.symbLocked[i] = 0;
    if (i + 1 <= firstLocked) flags.symbChanged[i] = 0;
  }
  for (u16 i = 0; i < n; ++i) {
    if (flags.symbChanged[i]) return i;
  }
  return n;
}

LX5STATUS buildOnce(LX5AWHandle *handle, u8 *count, u8 *defaultIndex, u16 *gdbValue) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  *count = 0;
  *defaultIndex = 0;
  *gdbValue = 0;
  if (n > kMaxInput) {
    _LX5AWSelLstClear(handle);
    return LX5_ERR_FAIL;
  }
  // Must come before bBuiltLength is read below, because the reset sets it to the current input
  // length.
  if (state->changeFlags.contextChanged) {
    state->changeFlags.contextChanged = 0;
    _LX5AWSelLstResetForRebuild(handle);
  }

  u16 b = state->bBuiltLength;
  state->changeFlags.listRebuild = 0;
  if (b == 0) {
    state->bEditsSeen = 0;
    state->bExpandSubstitutions = 0;
  }
  if (state->eSpellCorrectionMode != 0) state->bEditsSeen = 1;
  if (state->bExpandAutoSubstitutions) state->bExpandSubstitutions = 1;
  // Has to precede the search for the first changed symbol, since a language change marks symbols
  // from index 0 on.
  noteLanguages(state);
  const u16 p = firstChangedIndex(state, n);
  state->bExactHasFunctionKey = hasFunctionKey(handle) ? 1 : 0;

  u8 stepCount = 0;
  // A change inside the built part. With n = 5, b = 5 and p = 2, a full step rebuilds the
  // unchanged prefix of length 2, the loop runs lengths 3 and 4, and the last step builds 5. With
  // p = 0 no prefix survives, so the loop starts again at length 1.
  if (p < n && p < b) {
    if (p == 0) {
      b = 0;
      state->bStemResetPending = 1;
    } else {
      info->symbCount = (u8)p;
      (void)_LX5AWSelLstBuildStep(handle, &stepCount, 0, gdbValue);
      b = p;
    }
    state->bBuiltLength = (u8)b;
  }
  for (u16 k = (u16)(b + 1); k < n; ++k) {
    // The step takes its input length from symbCount, so the buffer is shortened for each prefix
    // and put back to n before the final step.
    info->symbCount = (u8)k;
    (void)_LX5AWSelLstBuildStep(handle, &stepCount, isLightStep(state, k) ? 1 : 0, gdbValue);
    state->bBuiltLength = (u8)k;
  }
  info->symbCount = (u8)n;
  state->changeFlags.inputReplaced = 0;
  // The final step is never light, and only its status is kept; those of the prefix steps are
  // dropped.
  LX5STATUS status = _LX5AWSelLstBuildStep(handle, &stepCount, 0, gdbValue);
  state->bBuiltLength = (u8)n;
  *count = stepCount;

  SelLstHeader *header = state->pActiveHeader;
  header->dwFlags &= ~(u32)LX5AWHeaderExactIsWord;
  if (n > 0 && _LX5AWSelLstExactIsWord(handle)) header->dwFlags |= LX5AWHeaderExactIsWord;
  if (state->dwDefaultIndex == LX5AWDefaultIndexNone) state->dwDefaultIndex = kNoDefaultByte;
  *defaultIndex = (u8)state->dwDefaultIndex;
  // An empty list is reported as such even when the step succeeded, unless a GDB value was
  // returned instead.
  if (header->dwCount == 0 && *gdbValue == 0) status = LX5_ERR_NO_MORE_ENTRIES;
  return status;
}

}  // namespace

bool _LX5AWSelLstExactIsWord(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  // Relies on bExactHasFunctionKey, which buildOnce refreshes before its steps.
  if (_LX5HasTraceInput(info) || state->bExactHasFunctionKey) return false;
  if (state->bExactInList) return true;
  if (info->symbCount == 0) return false;
  const LX5Symb &last = info->symbs[info->symbCount - 1];
  return last.inputMode == LX5InputModeMultitap || last.lockEnd != 0;
}

void _LX5AWSelLstResetForRebuild(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  _LX5AWStemResetAll(handle);
  _LX5AWSelLstClear(handle);
  state->bInputShrank = 0;
  state->bEditsSeen = 0;
  state->bExpandSubstitutions = 0;
  // The whole input counts as built, so the next build runs only the final step unless a symbol is
  // marked changed.
  state->bBuiltLength = (u8)n;
  if (info->reselLoaded) {
    for (u32 i = 0; i < LX5MaxSymbs; ++i) state->changeFlags.symbChanged[i] = 0;
  }
  const LX5CountedWord &reselected = info->reselectedWord;
  if (reselected.length == 0 || n == 0) return;
  SelLstWord word;
  _LX5AWInitSelLstWord(&reselected, &word);
  // A word whose length differs from the input cannot match it one unit per symbol, so edits count
  // as seen.
  if (reselected.length != n) state->bEditsSeen = 1;
  for (u16 j = 1; j < n; ++j) {
    SelLstWord stem = word;
    // For wWordLen 5 and n = 3, position 2 gets completion length 4 and position 3 gets 3. The
    // test keeps the unsigned subtraction from wrapping for a word shorter than j.
    if (stem.info.wWordLen >= j) stem.info.wCompletionLen = (u16)(stem.info.wWordLen - j);
    _LX5AWStemSetWord(handle, &stem, (u16)(j + 1), state->bBuiltLength);
  }
}

LX5STATUS LX5AWSelLstBuild(LX5AWHandle *handle, u8 *count, u8 *defaultIndex, u16 *gdbValue) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (count == nullptr || defaultIndex == nullptr || gdbValue == nullptr) return LX5_ERR_NULL;
  status = buildOnce(handle, count, defaultIndex, gdbValue);

  LX5WordSymbInfo *info = handle->pState->pSymbInfo;
  if (info->reselUnchanged) {
    // Cleared before the check, so the fallback below runs at most once per request.
    info->reselUnchanged = 0;
    if (!handle->pState->bReselectedInList) {
      // The key replay did not give the word back: it is built again from its characters.
      const LX5CountedWord word = info->reselectedWord;
      _LX5SetInputFromWord(info, &word);
      info->reselLoaded = 1;
      info->reselReleased = 0;
      info->reselReleasedNoKey = 0;
      // The second build overwrites the count, default index, GDB value and status of the first.
      status = buildOnce(handle, count, defaultIndex, gdbValue);
    }
  }
  return status;
}
