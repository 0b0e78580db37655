// The default word's first choice right after the sort: position 0 (the exact input) or the
// first candidate at position 1, and the input predicates the choice asks.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_text_classify.h"

namespace {

const u16 kAtSign = 0x0040;
const u16 kBlank = 0x0020;

// The entry at position 1, or null for a shorter list.
const SelLstWord *secondEntry(LX5AWEngineState *state) {
  return _LX5AWSelLstCount(state) > 1 ? _LX5AWSelLstEntryAt(state, 1) : nullptr;
}

// X: the exact-input entry marked before the sort (only then).
const SelLstWord *markedExactEntry(LX5AWHandle *handle, bool exactIsWord) {
  LX5AWEngineState *state = handle->pState;
  if (!exactIsWord || state->bExactLast) return nullptr;
  for (u32 p = 0; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (_LX5AWHasExactFlag(e)) return e;
  }
  return nullptr;
}

// Returns the marker's value, not its position; chooseDefault treats the value 2 as a reason to
// keep the typed input.
u8 lastLockMarker(const LX5WordSymbInfo *info) {
  for (u8 i = info->symbCount; i-- > 0;) {
    if (info->symbs[i].lockEnd != 0) return info->symbs[i].lockEnd;
  }
  return 0;
}

// One edit for 1 to 4 symbols, two for 5 to 8, three for 9 to 12.
u16 maxStrictEdits(u16 n) { return (u16)((n - 1) / 4 + 1); }

// A chain in which the first matching test decides. Deleted and split words come first and can
// give position 1 whatever the input looks like; after them nearly every test is a reason to keep
// position 0, and 1 is reached only when none applies.
u32 chooseDefault(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  if (n == 0 || _LX5AWSelLstCount(state) < 2) return 0;
  const SelLstWord *p0 = _LX5AWSelLstEntryAt(state, 0);
  const SelLstWord *p1 = _LX5AWSelLstEntryAt(state, 1);
  if (p0->bDeleted && !p1->bDeleted) return 1;
  if (p1->bSplitWord && p1->bLMOrder != 0 && !p0->bSplitWord) return 1;
  if (n == 1 && _LX5AWWordStartsNonLetter(p1->info.wUnits, p1->info.wWordLen)) return 0;
  if (_LX5IsDigitInput(info)) return 0;
  if (lastLockMarker(info) == 2) return 0;
  if (info->symbs[n - 1].inputMode == LX5InputModeMultitap) return 0;

  const bool exactIsWord = _LX5AWSelLstExactIsWord(handle);
  const SelLstWord *x = markedExactEntry(handle, exactIsWord);
  // A special entry in second place does not displace the exact input, unless that input is a
  // number.
  if (_LX5AWIsSpecialEntry(p1) && x != nullptr &&
      !_LX5AWExactIsNumber(state, x->info.wUnits, x->info.wWordLen)) {
    return 0;
  }
  if (exactIsWord && state->bExactDefault) return 0;
  // From here on the exact input is a word and was marked before the sort, so x is null only if no
  // entry carries the flag now.
  if (!exactIsWord || state->bExactLast) return 0;
  if (!state->bExactBestFound && x != nullptr && _LX5AWIsWordLike(x) && _LX5AWIsPlainEntry(x)) {
    return 0;
  }
  if (x != nullptr && _LX5AWEntryCode(x) != LX5AWSrcExact && !_LX5AWIsWordLike(p1)) return 0;
  const bool exactWins = x != nullptr && _LX5AWIsWordLike(x) && state->bExactAtLeastBest;
  // A single digit is exempt: although the exact input would win, the remaining tests still
  // decide.
  if (exactWins && !(n == 1 && _LX5_IsDigitSymb(x->info.wUnits[0]))) return 0;
  if (state->bAmbiguousInput &&
      ((_LX5AWInputLooksLikeText(state) && p1->bFlaggedMatchCount == 0) ||
       _LX5AWCapitalisedMidSentence(state) || (n > 1 && state->bAllShifted) ||
       info->sourceSwitches >= 2 ||
       ((p1->bSourceCode & LX5AWSourceBestFlag) == 0 && _LX5FollowsTracedWords(info)) ||
       _LX5AWSecondWordTooFar(state))) {
    return 0;
  }
  if (state->bLastSymbolNonLetter && p0->bFlaggedMatchCount == 0 && p1->bFlaggedMatchCount != 0) {
    return 0;
  }
  return 1;
}

// A predicted word at position 1 replaces an exact input that is no word.
bool predictedWordWins(LX5AWEngineState *state) {
  const SelLstWord *p0 = _LX5AWSelLstEntryAt(state, 0);
  const SelLstWord *p1 = _LX5AWSelLstEntryAt(state, 1);
  if (!_LX5AWIsWordLike(p1) || p1->bLMOrder <= 2 || _LX5AWIsWordLike(p0)) return false;
  if (p1->bDlmTentativeTyped || p1->bDlmTentative || p1->bDlmOtherLanguage ||
      p1->bDlmSourceFlag) {
    return false;
  }
  // A capital typed in mid-sentence is respected: the predicted word must then begin with a
  // capital of its own.
  return !_LX5AWCapitalisedMidSentence(state) ||
         _LX5_SymIsUpperLocale(p1->wFirstUnitBeforeCase, state->pSymbInfo->locale);
}

}  // namespace

// The prediction check is a second pass that can only turn a 0 into a 1, and only for an exact
// input found by marking.
void _LX5AWSelLstChooseDefault(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  state->dwDefaultIndex = chooseDefault(handle);
  const bool exactIsWord = _LX5AWSelLstExactIsWord(handle);
  if (state->dwDefaultIndex == 0 && exactIsWord && _LX5AWSelLstCount(state) >= 2 &&
      markedExactEntry(handle, exactIsWord) != nullptr && predictedWordWins(state)) {
    state->dwDefaultIndex = 1;
  }
}

// One digit or at sign is enough, while punctuation needs two: a single mark, as in "don't", does
// not yet make the input text.
bool _LX5AWInputLooksLikeText(LX5AWEngineState *state) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  u32 punctuation = 0;
  bool digitOrAt = false;
  for (u8 i = 0; i < info->symbCount && i < LX5MaxSymbs; ++i) {
    const LX5Symb &symb = info->symbs[i];
    const u16 u = symb.alts[0].lower[0];
    const u8 unitClass = _LX5_GetSymbolClass(u);
    switch (symb.kind) {
      case LX5SymbKindLetter:
        break;
      case LX5SymbKindPunct:
        ++punctuation;
        break;
      case LX5SymbKindDigit:
        digitOrAt = true;
        break;
      case LX5SymbKindSymbol:
        if (unitClass == LX5_SYMB_DIGIT) {
          digitOrAt = true;
        } else {
          ++punctuation;
        }
        break;
      default:
        if (unitClass == LX5_SYMB_DIGIT) digitOrAt = true;
        if (unitClass == LX5_SYMB_PUNCT) ++punctuation;
        break;
    }
    if (u == kAtSign) digitOrAt = true;
  }
  if (digitOrAt || punctuation > 1) return true;
  const SelLstWord *p1 = secondEntry(state);
  // Without such characters the answer depends on the list: in settings 0 and 1, a second word not
  // barred from completion counts too.
  return state->eSelectionListMode <= 1 && p1 != nullptr && !p1->info.bNoCompletion;
}

// True when the user shifted the first letter although the preceding context would not have
// capitalised it, and the second word does not account for that capital.
bool _LX5AWCapitalisedMidSentence(LX5AWEngineState *state) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  if (n < 2 || info->symbs[0].shiftState != LX5ShiftOnce || !state->bLdbCaseSearch) return false;
  const LX5AWContextWord &context = state->contextWords[0];
  u16 text[LX5AWWordCapacity + 1];
  // A context longer than the buffer is treated as empty, not cut.
  const u16 length = context.wLength <= LX5AWWordCapacity ? context.wLength : 0;
  for (u16 i = 0; i < length; ++i) text[i] = context.wUnits[i];
  u16 tested = length;
  // The blank puts the context in the state it has when a new word begins, which is where the
  // capitalisation test applies.
  if (length < LX5AWWordCapacity) text[tested++] = kBlank;
  if (_LX5IsAutoCapContext(info, text, tested)) return false;
  const SelLstWord *p1 = secondEntry(state);
  if (p1 == nullptr) return false;
  if (p1->bEditCount != 0) return true;
  if (_LX5_SymIsUpperLocale(p1->wFirstUnitBeforeCase, info->locale)) return false;
  // At equal length the word is still accepted within the edit limit: for six symbols that is 2,
  // so 3 strict edits give true.
  if (p1->info.wWordLen == n) return maxStrictEdits(n) < p1->bStrictEditCount;
  return true;
}

bool _LX5AWSecondWordTooFar(LX5AWEngineState *state) {
  const u16 n = state->pSymbInfo->symbCount;
  const SelLstWord *p1 = secondEntry(state);
  if (state->eSelectionListMode >= 2 || p1 == nullptr) return false;
  // Holds for common words too: with five symbols, 3 strict edits exceed 5 / 2 = 2. The tests
  // below spare common words.
  if (n > 4 && p1->bStrictEditCount > n / 2) return true;
  if (n == 0 || p1->bLdbCommonWord) return false;
  // Each transposition offsets one edit, so 3 edits with 2 transpositions pass while 3 with 1 do
  // not.
  if ((i32)p1->bEditCount - (i32)p1->bTranspositionCount > 1) return true;
  return p1->bStrictEditCount > maxStrictEdits(n);
}

// Function symbols at the end are skipped, and the units up to the last other symbol are tested.
// With four symbols, the last a function, the first three units must form a number; a shorter word
// gives false.
bool _LX5AWExactIsNumber(LX5AWEngineState *state, const u16 *units, u32 length) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  for (u32 i = info->symbCount; i-- > 0;) {
    if (info->symbs[i].kind == LX5SymbKindFunction) continue;
    if (length < i + 1) return false;
    return _LX5_IsNumberWord(units, i + 1);
  }
  return false;
}

bool _LX5AWWordStartsNonLetter(const u16 *units, u32 length) {
  // A word of one unit gives false whatever its class.
  return length > 1 && _LX5_GetSymbolClass(units[0]) != LX5_SYMB_LETTER;
}
