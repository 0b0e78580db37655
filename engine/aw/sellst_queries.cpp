// Small services of the candidate store: the completion counted as edits for the trace
// rescoring, and whether a word spells the keys.
#include "aw/aw_internal.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"

namespace {

const u16 kApostrophe = 39;
const u32 kUnshifted = 0;

// Symbols of these input modes carry no certain alternative: any unit passes them.
bool modeAcceptsAnyUnit(u32 inputMode) {
  const u32 kInputModeFour = 4;
  return inputMode == LX5InputModeKey || inputMode == LX5InputModeMultitap ||
         inputMode == kInputModeFour;
}

bool altHolds(const u16 *chars, u8 count, u16 unit) {
  for (u8 c = 0; c < count; ++c) {
    if (chars[c] == unit) return true;
  }
  return false;
}

// Walks the word's units and the input symbols together; apostrophes the keys did not type
// are spent from the budget.
bool spellsSymbols(LX5AWHandle *handle, const SelLstWord *word, u32 apostrophes) {
  const LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u32 length = word->info.wWordLen;
  const u32 n = info->symbCount;
  // The units beyond the symbol count must be untyped apostrophes. "don't" on four symbols gets a
  // budget of 1, on five symbols 0. The caller's length test ensures length >= n, so the
  // subtraction cannot wrap.
  u32 budget = length - n < apostrophes ? length - n : apostrophes;
  u32 language = word->bLanguageSlot == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb;
  u32 s = 0;
  for (u32 i = 0; i < length; ++i) {
    if (s >= n) return false;
    const LX5Symb &symb = info->symbs[s];
    if (modeAcceptsAnyUnit(symb.inputMode)) {
      ++s;
      continue;
    }
    u16 unit = word->info.wUnits[i];
    const LX5SymbAlt &alt = symb.alts[0];
    u8 count = _LX5AltCharCount(alt);
    // Either case may match, so the shift state plays no part here.
    bool matches = altHolds(alt.upper, count, _LX5_SymToUpperLocale(unit, language)) ||
                   altHolds(alt.lower, count, _LX5_SymToLowerLocale(unit, language));
    if (!matches) {
      if (unit != kApostrophe || budget == 0) return false;
      --budget;
      continue;
    }
    // Once the budget equals the units left, the symbol is held. For "dogs'" typed as "dogs", the
    // budget is 1 and one unit remains after the s, so s stays at 3 and the apostrophe can still
    // be spent. Advancing to 4 would fail the s >= n test.
    if (budget < length - (i + 1)) ++s;
  }
  return true;
}

}  // namespace

// Charges each completed unit as an inserted one: an entry with 1 edit and a completion of 3 ends
// with 4 edits. Zeroing the completion makes a second call add nothing. The entry keeps its place
// in the order.
void _LX5AWSelLstCompletionAsEdits(LX5AWHandle *handle, SelLstHeader *header, u32 position) {
  (void)handle;
  if (position >= header->dwCount) return;
  SelLstWord *entry = &header->pEntries[header->pOrder[position]];
  u8 completion = (u8)(entry->info.wCompletionLen & 0xFF);
  entry->bEditCount = (u8)(entry->bEditCount + completion);
  entry->bStrictEditCount = (u8)(entry->bStrictEditCount + completion);
  entry->bInsertionCount = (u8)(entry->bInsertionCount + completion);
  entry->info.bNoCompletion = 1;
  entry->info.wCompletionLen = 0;
}

// True when a capital stands where the key was typed unshifted, as in "Paris" from a plain p.
// Units past the last symbol, such as a completion, are not looked at.
bool _LX5AWWordHasUntypedCapital(LX5AWHandle *handle, const SelLstWord *word) {
  const LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u32 language = word->bLanguageSlot == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb;
  // The units and the symbols are walked as the exact typing test walks them: an apostrophe
  // the keys did not type takes no symbol.
  u32 s = 0;
  for (u32 i = 0; i < word->info.wWordLen && s < info->symbCount; ++i) {
    const LX5Symb &symb = info->symbs[s];
    const u16 unit = word->info.wUnits[i];
    if (unit == kApostrophe && symb.alts[0].lower[0] != kApostrophe) continue;
    ++s;
    if (modeAcceptsAnyUnit(symb.inputMode) || symb.shiftState != kUnshifted) continue;
    if (_LX5_SymIsUpperLocale(unit, language)) return true;
  }
  return false;
}

// Empty input also gives true; _LX5AWWordIsTypedExactly rules it out before asking.
bool _LX5AWInputIsAllSingle(LX5AWHandle *handle) {
  const LX5WordSymbInfo *info = handle->pState->pSymbInfo;
  for (u8 i = 0; i < info->symbCount; ++i) {
    if (info->symbs[i].inputMode != LX5InputModeKey) return false;
  }
  return true;
}

// Rejects by entry state, language, length and source first, and compares units with symbols only
// for what is left.
bool _LX5AWWordIsTypedExactly(LX5AWHandle *handle, const SelLstWord *word,
                              u8 allowOtherLanguage) {
  const LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const LX5AWWordInfo &w = word->info;
  const u8 code = word->bSourceCode;
  const u8 base = _LX5AWSourceBase(code);
  const u32 n = info->symbCount;

  if (word->bDlmTentative || word->bDlmTentativeTyped || word->bDlmOtherLanguage ||
      base == LX5AWSrcPendingUser) {
    return false;
  }
  // Such an entry must begin with the same class of symbol as the last one typed. The n != 0 test
  // guards the n - 1 index.
  if (n != 0 && code == LX5AWSrcShortTyped && w.wWordLen != 0 &&
      _LX5_GetSymbolClass(w.wUnits[0]) !=
          _LX5_GetSymbolClass(info->symbs[n - 1].alts[0].lower[0])) {
    return false;
  }
  if (!allowOtherLanguage && w.bWordLanguage == state->bOtherSlot) return false;

  u32 apostrophes = 0;
  for (u16 i = 0; i < w.wWordLen && i < LX5AWWordCapacity; ++i) {
    if (w.wUnits[i] == kApostrophe) ++apostrophes;
  }
  // All apostrophes are typed or none: "rock'n'roll" has 11 units and passes with 11 or 9 symbols,
  // not with 10. Testing n == 0 first protects symbs[n - 1].
  if (n == 0 || (w.wWordLen != n && w.wWordLen != n + apostrophes) ||
      info->symbs[n - 1].kind == LX5SymbKindSymbol || word->bHasEdits || !w.bNoCompletion) {
    return false;
  }
  // These sources and number words never count as typed exactly, even when their units match the
  // keys.
  if (_LX5AWSourceIsPunctAfterWord(code) || _LX5AWSourceIsCompoundPart(code) ||
      base == LX5AWSrcTypedAfterWord || base == LX5AWSrcExact || code == LX5AWSrcDiagnostic ||
      code == LX5AWSrcStemEntry || code == LX5AWSrcTypedAfterWordAlt ||
      code == LX5AWSrcAutoAppend || code == LX5AWSrcExactAtSlot0 ||
      _LX5_IsNumberWord(w.wUnits, w.wWordLen)) {
    return false;
  }
  // Must come before the walk: for "don't" on four key-mode symbols each unit would take a symbol,
  // and the walk would run out at the fifth. Here the length test alone decides.
  if (_LX5AWInputIsAllSingle(handle)) return true;
  return spellsSymbols(handle, word, apostrophes);
}
