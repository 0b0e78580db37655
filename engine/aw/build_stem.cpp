// The stem of a build step: the word the current segment continues, found from the locked
// input, the stem state, the previous list or the exact input, and the stem ring's push.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/stem_state.h"

namespace {


// A code that stands for a word of its own: not punctuation, a typed or appended character,
// a diagnostic, stem or tail entry, and not the rest of a compound of type 2.
bool isPlainCode(u8 code) {
  const u8 base = _LX5AWSourceBase(code);
  switch (base) {
    case LX5AWSrcPunctAfterWord: case LX5AWSrcPunctAfterWordAlt: case LX5AWSrcTypedAfterWord:
    case LX5AWSrcDiagnostic: case LX5AWSrcStemEntry: case LX5AWSrcTypedAfterWordAlt:
    case LX5AWSrcAutoAppend: case LX5AWSrcTraceSymbolTail: case LX5AWSrcExactAtSlot0:
      return false;
    default:
      return base < 19 || base > 30;
  }
}

// The default entry is the exact input or a character of its own: the ring push looks at
// the list from its start.
bool defaultIsTyped(u8 code) {
  const u8 base = _LX5AWSourceBase(code);
  return base == LX5AWSrcExact || base == LX5AWSrcDiagnostic || base == LX5AWSrcStemEntry ||
         base == LX5AWSrcTypedAfterWordAlt || base == LX5AWSrcAutoAppend ||
         base == LX5AWSrcExactAtSlot0;
}

bool isRingWordCode(u8 code) {
  const u8 base = _LX5AWSourceBase(code);
  return base != LX5AWSrcExact && base != LX5AWSrcPunctAfterWord &&
         base != LX5AWSrcPunctAfterWordAlt && base != LX5AWSrcDiagnostic &&
         base != LX5AWSrcStemEntry && base != LX5AWSrcAutoAppend &&
         base != LX5AWSrcTraceSymbolTail && base != LX5AWSrcExactAtSlot0;
}

const SelLstWord *entryAt(const SelLstHeader *header, u32 position) {
  return &header->pEntries[header->pOrder[position]];
}

// The first entry of the previous list at or after the default word that is a word of its
// own (not a split candidate, not a symbol tail); null when there is none.
const SelLstWord *previousStem(const LX5AWEngineState *state) {
  const SelLstHeader *header = state->pActiveHeader;
  for (u32 p = state->dwDefaultIndex; p < header->dwCount; ++p) {
    const SelLstWord *entry = entryAt(header, p);
    if (entry->bSplitWord || _LX5AWSourceBase(entry->bSourceCode) == LX5AWSrcTraceSymbolTail) {
      continue;
    }
    return entry;
  }
  return nullptr;
}

void stemFromLockedChars(LX5AWHandle *handle, SelLstWord *stem, u16 n, u16 b) {
  const LX5WordSymbInfo *info = handle->pState->pSymbInfo;
  for (u16 i = 0; i + 1 < n; ++i) stem->info.wUnits[i] = info->symbs[i].lockedChar;
  stem->info.wWordLen = (u16)(n - 1);
  stem->bLanguageSlot = 3;
  _LX5AWStemSetWord(handle, stem, n, b);
}

void stemFromExactInput(LX5AWHandle *handle, SelLstWord *stem, u16 n) {
  LX5CountedWord exact = {};
  if (LX5GetExactWord(handle->pState->pSymbInfo, &exact, handle->pConvertSymb,
                      handle->pConvertSymbInfo) != LX5_OK) {
    return;
  }
  if (exact.length > n - 1) {
    exact.length = (u16)(n - 1);
  } else if (exact.length != 0) {
    --exact.length;
  }
  exact.completionLength = 0;
  _LX5AWInitSelLstWord(&exact, stem);
}

// The locked-stem word over the first units of the stem, then the locked characters.
void layLockedStem(LX5AWHandle *handle, SelLstWord *stem) {
  SelLstWord locked;
  _LX5AWStemMakeLockedWord(handle, &locked);
  const u16 a = locked.info.wWordLen;
  for (u16 i = 0; i < a; ++i) stem->info.wUnits[i] = locked.info.wUnits[i];
  if (stem->info.wWordLen < a) {
    stem->info.wWordLen = a;
    stem->info.wCompletionLen = 0;
  }
  _LX5AWStemCopyLockedChars(handle, stem, 0);
}

const SelLstWord *firstRingEntry(const LX5AWEngineState *state, u32 from, u16 lockedLength,
                                 bool (*accept)(u8)) {
  const SelLstHeader *header = state->pActiveHeader;
  for (u32 p = from; p < header->dwCount; ++p) {
    const SelLstWord *entry = entryAt(header, p);
    if (entry->info.wCompletionLen == 0 && accept(entry->bSourceCode) &&
        entry->info.wWordLen > lockedLength) {
      return entry;
    }
  }
  return nullptr;
}

bool isPlainNonZeroCode(u8 code) { return isPlainCode(code) && _LX5AWSourceBase(code) != 0; }

// The stem ring learns the word that stood for the input before the last symbol.
void pushRingWord(LX5AWHandle *handle, u16 n) {
  const LX5AWEngineState *state = handle->pState;
  u16 m = 0;
  u32 kind = LX5AWBoundaryNone;
  _LX5AWFindSegmentBoundary(handle, n >= 2 ? (u16)(n - 2) : (u16)0, &m, &kind);
  if (kind == LX5AWBoundaryNone) return;
  const u16 lockedLength = _LX5AWStemLockedLength(handle, 1);
  _LX5AWFindSegmentBoundary(handle, 0, &m, &kind);
  const SelLstWord *stem = &state->stemWork;
  const bool stemUsable = stem->info.wWordLen > lockedLength;
  if (m != n - 1) {
    if (stemUsable) _LX5AWStemRingPush(handle, stem, (u16)(n - 1));
    return;
  }
  const SelLstWord *word = nullptr;
  if (stem->info.wCompletionLen == 0 && isPlainCode(stem->bSourceCode) && stemUsable) {
    word = stem;
  }
  if (word == nullptr) {
    const SelLstHeader *header = state->pActiveHeader;
    u32 from = state->dwDefaultIndex;
    if (from < header->dwCount && defaultIsTyped(entryAt(header, from)->bSourceCode)) from = 0;
    word = firstRingEntry(state, from, lockedLength, isPlainNonZeroCode);
  }
  if (word == nullptr) word = firstRingEntry(state, 0, lockedLength, isRingWordCode);
  if (word == nullptr && state->bTraceInput) word = stem;
  if (word != nullptr) _LX5AWStemRingPush(handle, word, (u16)(n - 1));
}

}  // namespace

bool _LX5AWSelLstPrepareStem(LX5AWHandle *handle, u16 n, u16 b) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  SelLstWord *stem = &state->stemWork;
  _LX5AWInitEmptySelLstWord(stem);
  if (n > 0) {
    const bool lockedBefore = info->symbs[n - 1].lockEnd != 0 ||
                              (n >= 2 && info->symbs[n - 2].lockEnd != 0);
    if (lockedBefore) {
      stemFromLockedChars(handle, stem, n, b);
    } else if (!(n <= b && _LX5AWStemGetWord(handle, stem, n))) {
      const SelLstWord *previous = n > b ? previousStem(state) : nullptr;
      if (previous != nullptr && previous->bSourceCode != LX5AWSrcDiagnostic) {
        *stem = *previous;
      } else {
        stemFromExactInput(handle, stem, n);
      }
      layLockedStem(handle, stem);
    }
  }
  _LX5AWStemRingRewind(handle);
  _LX5AWStemSyncLength(handle);
  _LX5AWStemSetWord(handle, stem, n, b);

  const bool found = stem->info.wWordLen != 0;
  if (found && n > b) pushRingWord(handle, n);
  return found;
}
