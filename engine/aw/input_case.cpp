// The case transfer from the typed symbols to a candidate (shift, caps lock, context
// lowering, locked characters) and the candidate check of the whole-word sources.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"

namespace {

const i32 kNoSymbol = -1;

bool capsLockOn(const LX5WordSymbInfo *info) { return info->shiftState == LX5ShiftCapsLock; }

// Punctuation, digits and keys of load type 2 keep their letter's case unless caps lock is on.
bool caseNeutral(const LX5WordSymbInfo *info, const LX5Symb &symb) {
  bool neutralKind = symb.kind == LX5SymbKindPunct || symb.kind == LX5SymbKindDigit ||
                     symb.kind == LX5SymbKindSymbol;
  return neutralKind && !capsLockOn(info);
}

bool shifted(const LX5Symb &symb) { return symb.shiftState != LX5ShiftNone; }

bool forcedLower(const LX5Symb &symb) { return symb.loweredByContext || symb.lowerCaseRequested; }

// The symbol a word position takes its case from; positions above the skipped one take the
// symbol one earlier, and the skipped position none.
i32 symbolFor(const LX5WordSymbInfo *info, u16 first, u8 skip, u32 position) {
  if (skip != 0 && position == skip) return kNoSymbol;
  u32 index = first + position - (skip != 0 && position > skip ? 1 : 0);
  return index < info->symbCount ? (i32)index : kNoSymbol;
}

struct CaseWork {
  LX5WordSymbInfo *info;
  u32 language;
  bool unchanged;
};

void setUnit(CaseWork *work, u16 *unit, u16 value) {
  if (*unit != value) work->unchanged = false;
  *unit = value;
}

// Only the locked characters of the input apply (symbol tails after a traced word).
void applyLockedOnly(LX5WordSymbInfo *info, SelLstWord *word, u16 first, u8 n, u16 length) {
  bool locking = false;
  for (i32 m = (i32)n - 1; m >= 0; --m) {
    u32 index = first + (u32)m;
    if (index >= info->symbCount) continue;
    const LX5Symb &symb = info->symbs[index];
    if (symb.lockEnd) locking = true;
    if (locking && m != n - 1 && (u32)m < length) word->info.wUnits[m] = symb.lockedChar;
  }
}

// The case tests of a word's units: a unit below 0x80 is lower case exactly when it is one of
// a to z and upper case when one of A to Z, in every language (the dotted and dotless i of
// Turkic languages keep that), so the case table is asked only of the others.
bool unitIsLower(u16 unit, u32 locale) {
  if (unit < 0x80) return unit >= 'a' && unit <= 'z';
  return _LX5_SymIsLowerLocale(unit, locale);
}
bool unitIsUpper(u16 unit, u32 locale) {
  if (unit < 0x80) return unit >= 'A' && unit <= 'Z';
  return _LX5_SymIsUpperLocale(unit, locale);
}

// The word's own capitals against the typed shift: bKeepsOwnCapitals and
// bCapitalisedTypedLower.
void noteOwnCapitals(const LX5WordSymbInfo *info, SelLstWord *word, u16 first, u8 n, u8 skip,
                     u16 length) {
  word->bKeepsOwnCapitals = 0;
  word->bCapitalisedTypedLower = 0;
  if (n <= 1 || length <= 1) return;
  bool allShifted = true;
  u32 shiftedCounted = 0;
  u32 lower = 0;
  u32 upper = 0;
  u32 end = n > length ? n : length;
  for (u32 m = 0; m < end; ++m) {
    if (m < n) {
      i32 index = symbolFor(info, first, skip, m);
      if (index != kNoSymbol) {
        const LX5Symb &symb = info->symbs[index];
        if (!shifted(symb)) {
          allShifted = false;
        } else if (symb.traceId == 0 || symb.traceWeight != 0) {
          ++shiftedCounted;
        }
      }
    }
    if (m < length) {
      u16 unit = word->info.wUnits[m];
      if (unitIsLower(unit, info->locale)) {
        ++lower;
        break;
      }
      if (unitIsUpper(unit, info->locale)) ++upper;
    }
  }
  word->bKeepsOwnCapitals = upper >= 2 && shiftedCounted < upper && !allShifted;
  word->bCapitalisedTypedLower = upper == 1 && lower == 1 && shiftedCounted == 0;
}

// True when the symbols behind word positions 0..n-1 (skip as for symbolFor) carry no lock
// end, shift or lowering: the per-position case pass has nothing to change then.
bool symbolsKeepCase(const LX5WordSymbInfo *info, u16 first, u8 n, u8 skip) {
  const u32 count = n - (skip != 0 && skip < n ? 1u : 0u);
  const u32 end = first + count < info->symbCount ? first + count : info->symbCount;
  for (u32 index = first; index < end; ++index) {
    const LX5Symb &symb = info->symbs[index];
    if ((symb.lockEnd | symb.loweredByContext | symb.lowerCaseRequested) != 0 ||
        symb.shiftState != LX5ShiftNone) {
      return false;
    }
  }
  return true;
}

}  // namespace

LX5STATUS _LX5AWWordApplyInputCase(LX5AWHandle *handle, SelLstWord *word, u16 first, u8 n,
                                   u8 skip) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  LX5AWWordInfo &w = word->info;
  const u16 length = w.wWordLen < LX5AWWordCapacity ? w.wWordLen : LX5AWWordCapacity;

  w.wCompletionLen = (word->bEditCount > 0 || length < n) ? 0 : (u16)(length - n);
  word->bLdbCaseUnchanged = 1;
  word->bDlmCaseUnchanged = 1;
  word->wFirstUnitBeforeCase = w.wUnits[0];

  if (!_LX5AWWordLangHasCase(handle, word)) return LX5_OK;
  if (_LX5AWSourceBase(word->bSourceCode) == LX5AWSrcTraceSymbolTail) {
    applyLockedOnly(info, word, first, n, length);
    return LX5_OK;
  }

  noteOwnCapitals(info, word, first, n, skip, length);

  bool allUpper = true;
  bool allLower = true;
  u32 shiftedCount = 0;
  for (u32 m = 0; m < n; ++m) {
    i32 index = symbolFor(info, first, skip, m);
    if (index == kNoSymbol) continue;
    const LX5Symb &symb = info->symbs[index];
    if (caseNeutral(info, symb)) continue;
    if (shifted(symb)) {
      ++shiftedCount;
      allLower = false;
      if (m > state->wLockedPrefixLen) info->lowerAfterContext = 0;
    } else if (forcedLower(symb)) {
      allUpper = false;
    } else {
      allUpper = false;
      allLower = false;
      break;
    }
  }
  if (shiftedCount < 2) allUpper = false;

  CaseWork work = {info, word->bLanguageSlot == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb,
                   true};
  bool locking = false;
  const bool plainSymbols =
      !allUpper && !info->lowerAfterContext && symbolsKeepCase(info, first, n, skip);
  for (i32 m = plainSymbols ? -1 : (i32)n - 1; m >= 0; --m) {
    i32 index = symbolFor(info, first, skip, (u32)m);
    if (index == kNoSymbol) continue;
    LX5Symb &symb = info->symbs[index];
    if (symb.lockEnd) locking = true;
    if ((u32)m >= length) continue;
    u16 *unit = &w.wUnits[m];
    if (locking) {
      setUnit(&work, unit, symb.lockedChar);
      symb.loweredByContext = 0;
    } else if (caseNeutral(info, symb)) {
      continue;
    } else if (allUpper || shifted(symb)) {
      setUnit(&work, unit, _LX5_SymToUpperLocale(*unit, work.language));
      symb.loweredByContext = 0;
    } else if (forcedLower(symb)) {
      setUnit(&work, unit, _LX5_SymToLowerLocale(*unit, work.language));
    } else if (info->lowerAfterContext) {
      setUnit(&work, unit, _LX5_SymToLowerLocale(*unit, work.language));
      symb.loweredByContext = 1;
    }
  }

  // The completion takes one case throughout, or keeps its own (most words: no unit to visit).
  if (allUpper || capsLockOn(info)) {
    for (u32 m = n; m < length; ++m) {
      setUnit(&work, &w.wUnits[m], _LX5_SymToUpperLocale(w.wUnits[m], work.language));
    }
  } else if (info->lowerAfterContext) {
    for (u32 m = n; m < length; ++m) {
      setUnit(&work, &w.wUnits[m], _LX5_SymToLowerLocale(w.wUnits[m], work.language));
    }
  }

  u16 substitution = w.wSubstitutionLen < LX5AWWordCapacity ? w.wSubstitutionLen
                                                             : LX5AWWordCapacity;
  if (allUpper || allLower) {
    for (u16 i = 0; i < substitution; ++i) {
      u16 *unit = &w.wSubstitutionUnits[i];
      setUnit(&work, unit,
              allUpper ? _LX5_SymToUpperLocale(*unit, work.language)
                       : _LX5_SymToLowerLocale(*unit, work.language));
    }
  } else if (substitution != 0 && first < info->symbCount) {
    const LX5Symb &symb = info->symbs[first];
    if (shifted(symb) && !caseNeutral(info, symb)) {
      u16 *unit = &w.wSubstitutionUnits[0];
      setUnit(&work, unit, _LX5_SymToUpperLocale(*unit, work.language));
    }
  }

  u8 base = _LX5AWSourceBase(word->bSourceCode);
  if (base == LX5AWSrcLdb) word->bLdbCaseUnchanged = work.unchanged;
  if (base == LX5AWSrcDlm) word->bDlmCaseUnchanged = work.unchanged;
  return LX5_OK;
}

LX5STATUS _LX5AWWordMatchWithSubstitution(LX5AWHandle *handle, SelLstWord *word, u16 first,
                                          u8 length, bool *fits, u32 passThrough) {
  (void)passThrough;
  *fits = false;
  if (_LX5AWWordMatchDispatch(handle, word, first, length) != LX5_OK) return LX5_OK;

  const LX5AWWordInfo &w = word->info;
  if (w.wSubstitutionLen >= 1 && w.wSubstitutionLen <= LX5AWWordCapacity &&
      !_LX5_WordHasInvalidSymb(w.wSubstitutionUnits, w.wSubstitutionLen) &&
      word->bEditCount > 0) {
    LX5CountedWord text;
    text.length = w.wSubstitutionLen;
    text.completionLength = 0;
    memcpy(text.units, w.wSubstitutionUnits, w.wSubstitutionLen * sizeof(u16));
    SelLstWord plain;
    _LX5AWInitSelLstWord(&text, &plain);
    plain.bSourceCode = word->bSourceCode;
    if (_LX5AWWordMatchDispatch(handle, &plain, first, length) == LX5_OK &&
        (plain.bEditCount < word->bEditCount ||
         (plain.bEditCount == word->bEditCount &&
          plain.bStrictEditCount < word->bStrictEditCount))) {
      *word = plain;
    }
  }

  *fits = true;
  u16 matchedCompletion = word->info.wCompletionLen;
  _LX5AWWordApplyInputCase(handle, word, first, length, 0);
  word->info.wCompletionLen = matchedCompletion;
  return LX5_OK;
}

LX5STATUS _LX5AWWordMatchInput(LX5AWHandle *handle, SelLstWord *word, u16 first, u8 length,
                               bool *fits, u32 passThrough) {
  *fits = false;
  if (word->info.wWordLen < handle->pState->wMinWordLength) return LX5_OK;
  return _LX5AWWordMatchWithSubstitution(handle, word, first, length, fits, passThrough);
}

LX5STATUS _LX5AWSelLstCheckAndAddWord(LX5AWHandle *handle, SelLstWord *word, u16 first,
                                      u8 length, u32 compoundType) {
  bool fits = false;
  LX5STATUS status = _LX5AWWordMatchInput(handle, word, first, length, &fits, compoundType);
  if (fits) (void)_LX5AWSelLstAddWord(handle, word, length, compoundType);
  return status;
}
