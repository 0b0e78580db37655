// The symbol candidates of the word-source dispatcher: the digits and the own letter of a
// one-symbol segment, and the domain endings offered after a typed prefix.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "aw/input_case.h"
#include "core/lx5_char_services.h"

namespace {

// Offers the candidates that come from the typed symbol itself or from a fixed table, with no
// dictionary lookup. _LX5AWAddSymbolCandidates picks the texts and their scores, addUnit and
// _LX5AWAddStringCandidate turn them into counted words, and both end in offer, which fills in
// score, source code and language slot and hands the word to the selection list. The status of a
// single offer is dropped there, so a refused candidate does not stop the ones after it.
const f32 kDigitScoreBase = 1000.0f;
const f32 kDomainScoreStart = 100.0f;
// The endings have four units each, so a minimum word length of 5 or more leaves them out.
const u16 kDomainMaxMinLength = 4;
const char *const kDomainEndings[] = {".com", ".net", ".org"};

// The low byte decides: 0x0100 counts as not set although it is not zero.
bool secondaryIsSet(u32 secondary) { return secondary != 0 && (secondary & 0xFF) != 0; }

u8 languageSlot(const LX5AWEngineState *state) {
  return secondaryIsSet(state->dwSecondaryLdb) ? 3 : 1;
}

// The base code moved into the group of the compound type.
u8 codeFor(u8 base, u32 compoundType) {
  if (compoundType == 2) return (u8)(base + LX5AWCompound2Offset);
  if (compoundType == 3) return (u8)(base + LX5AWCompound3Offset);
  return base;
}

// A candidate of the units with the code of the compound type, offered to the segment.
LX5STATUS offer(LX5AWHandle *handle, const LX5CountedWord &text, u8 baseCode, f32 score,
                u16 first, u16 length, u32 compoundType) {
  SelLstWord word;
  _LX5AWInitSelLstWord(&text, &word);
  word.fBaseScore = score;
  word.bSourceCode = codeFor(baseCode, compoundType);
  word.bLanguageSlot = languageSlot(handle->pState);
  return _LX5AWSelLstCheckAndAddWord(handle, &word, first, (u8)length, compoundType);
}

LX5STATUS addUnit(LX5AWHandle *handle, u16 unit, u8 baseCode, f32 score, u16 first, u16 length,
                  u32 compoundType) {
  LX5CountedWord text = {};
  text.length = 1;
  text.units[0] = unit;
  return offer(handle, text, baseCode, score, first, length, compoundType);
}

}  // namespace

LX5STATUS _LX5AWAddStringCandidate(LX5AWHandle *handle, const char *text, u8 baseCode,
                                   u16 first, f32 score, u16 length, u32 compoundType) {
  LX5CountedWord units = {};
  while (text[units.length] != '\0' && units.length < LX5AWWordCapacity) {
    // The cast keeps a char above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
    units.units[units.length] = (u8)text[units.length];
    ++units.length;
  }
  return offer(handle, units, baseCode, score, first, length, compoundType);
}

LX5STATUS _LX5AWAddSymbolCandidates(LX5AWHandle *handle, u16 first, u16 length,
                                    u32 compoundType) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  if (length == 1 && first < info->symbCount) {
    const LX5Symb &symb = info->symbs[first];
    const u8 altCount = _LX5SymbAltCount(symb);
    f32 base = kDigitScoreBase;
    if (_LX5AWSelLstModeIs3or4(state)) {
      // Here the base is the number of characters over all alternatives. With 3 and 2 characters
      // it is 5, so the digits score 5, 4 and so on, and the last one still gets at least 1.
      base = 0.0f;
      for (u8 a = 0; a < altCount; ++a) base += (f32)_LX5AltCharCount(symb.alts[a]);
    }
    u32 made = 0;
    for (u8 a = 0; a < altCount; ++a) {
      const LX5SymbAlt &alt = symb.alts[a];
      for (u8 c = 0; c < _LX5AltCharCount(alt); ++c) {
        if (!_LX5_IsDigitSymb(alt.lower[c])) continue;
        (void)addUnit(handle, alt.lower[c], LX5AWSrcPunct, base - (f32)made, first, length,
                      compoundType);
        // Counts digits only, so skipped characters leave no gaps in the scores.
        ++made;
      }
    }
    const u16 letter = symb.shiftState != LX5ShiftNone ? symb.alts[0].upper[0]
                                                       : symb.alts[0].lower[0];
    // The score of 0 keeps the letter below every digit offered above.
    if ((symb.kind == LX5SymbKindLetter || symb.kind == LX5SymbKindUnassigned) &&
        !_LX5_IsPunctOrDigitSymb(letter)) {
      (void)addUnit(handle, letter, LX5AWSrcLdb, 0.0f, first, length, compoundType);
    }
  }
  if (length != 0 && state->wMinWordLength <= kDomainMaxMinLength) {
    f32 score = kDomainScoreStart;
    for (const char *ending : kDomainEndings) {
      // Lowered before use, so the endings score 99, 98 and 97 in table order.
      score -= 1.0f;
      (void)_LX5AWAddStringCandidate(handle, ending, LX5AWSrcLdb, first, score, length,
                                     compoundType);
    }
  }
  return LX5_OK;
}
