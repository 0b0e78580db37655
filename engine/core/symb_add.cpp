// Adding explicit characters and custom weighted character sets as symbols.
// Both are exact-text input of the host, not key presses: no key, no tap, no keyboard.
#include <string.h>

#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

namespace {

const u8 kExplicitWeight = 3;
const u16 kSpace = 0x0020;

// A function-key symbol other than the space never becomes a symbol.
bool IsRefusedFunctionKey(u16 c) { return c != kSpace && LX5IsFunctionKeySymbol(c); }

// Puts the character into the next free place of the alternative, lower and upper form.
void PutChar(LX5SymbAlt *alt, u16 c, LX5LanguageId locale) {
  const u8 k = alt->charCount;
  if (_LX5_SymIsUpperLocale(c, locale)) {
    alt->upper[k] = c;
    alt->lower[k] = _LX5_SymToLowerLocale(c, locale);
  } else {
    alt->lower[k] = c;
    alt->upper[k] = _LX5_SymToUpperLocale(c, locale);
  }
  alt->charCount = k + 1;
}

// The fields every explicit or custom symbol shares.
void InitHostSymb(LX5Symb *symb, u32 shiftState) {
  memset(symb, 0, sizeof(*symb));
  symb->shiftState = shiftState;
  symb->fresh = 1;
}

// Commits the symbol just written at the end of the input.
void CommitSymb(LX5WordSymbInfo *info, u32 shiftState) {
  _LX5MarkSymbChanged(info, info->symbCount);
  info->shiftState = shiftState;
  ++info->symbCount;
}

// Fills the alternatives from the heaviest weight down, one alternative per weight (more
// when a weight has over 16 characters); characters that find no room among the 16
// alternatives are dropped. Returns the number of weight groups.
u32 GroupByWeight(LX5Symb *symb, const u16 *characters, const u8 *weights, u32 count,
                  LX5LanguageId locale) {
  const u32 aboveAll = 256;
  u32 groups = 0;
  u32 bound = aboveAll;
  symb->altCount = 1;  // alternative 0 starts without characters and is reused
  while (bound != 0 && symb->altCount < LX5MaxAlts) {
    u32 next = 0;
    for (u32 i = 0; i < count; ++i) {
      if (weights[i] < bound && weights[i] > next) next = weights[i];
    }
    for (u32 i = 0; i < count; ++i) {
      if (weights[i] != bound) continue;
      LX5SymbAlt *alt = &symb->alts[symb->altCount - 1];
      if (alt->charCount != 0 && (alt->charCount == LX5MaxAltChars || alt->weight != bound)) {
        if (symb->altCount == LX5MaxAlts) break;
        alt = &symb->alts[symb->altCount++];
      }
      alt->weight = (u8)bound;
      PutChar(alt, characters[i], locale);
    }
    if (bound != aboveAll) ++groups;
    bound = next;
  }
  return groups;
}

}  // namespace

LX5STATUS LX5AddExplicitSymb(LX5WordSymbInfo *info, u16 character, u32 unused, u32 shiftState,
                             u8 lockIndex) {
  (void)unused;
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (info->symbCount >= LX5MaxSymbs) return LX5_ERR_FULL;
  const LX5SymbClass cls = _LX5_GetSymbolClass(character);
  if ((info->blanksRefused && cls == LX5_SYMB_BLANK) || IsRefusedFunctionKey(character)) {
    return LX5_ERR_INVALID_CHAR;
  }
  _LX5NoteInputSource(info, LX5InputSourceAdded);
  _LX5BeginSymbChange(info, lockIndex, cls == LX5_SYMB_PUNCT, 1);
  if (info->symbCount >= LX5MaxSymbs) return LX5_ERR_FULL;

  LX5Symb *symb = &info->symbs[info->symbCount];
  InitHostSymb(symb, shiftState);
  PutChar(&symb->alts[0], character, info->locale);
  switch (cls) {
    case LX5_SYMB_PUNCT: symb->kind = LX5SymbKindPunct; break;
    case LX5_SYMB_DIGIT: symb->kind = LX5SymbKindDigit; break;
    case LX5_SYMB_UNASSIGNED: symb->kind = LX5SymbKindUnassigned; break;
    default: symb->kind = LX5SymbKindLetter; break;
  }
  symb->alts[0].weight = kExplicitWeight;
  symb->altCount = 1;
  symb->inputMode = LX5InputModeExplicit;
  symb->exact = 1;
  symb->tapX = LX5NoTapPos;
  symb->tapY = LX5NoTapPos;
  CommitSymb(info, shiftState);
  return LX5_OK;
}

LX5STATUS LX5AddCustomSymbolSet(LX5WordSymbInfo *info, const u16 *characters, const u8 *weights,
                                u32 count, u32 unused, u32 shiftState, u8 lockIndex) {
  (void)unused;
  // A record that is not set up answers 9 here, like a null one.
  if (info == nullptr || characters == nullptr || weights == nullptr ||
      info->marker != LX5InitMarker) {
    return LX5_ERR_NULL;
  }
  if (count == 0) return LX5_ERR_RANGE;
  if (info->symbCount >= LX5MaxSymbs) return LX5_ERR_FULL;
  if (info->blanksRefused && _LX5_WordHasInvalidSymb(characters, count)) {
    return LX5_ERR_INVALID_CHAR;
  }
  for (u32 i = 0; i < count; ++i) {
    if (weights[i] == 0) return LX5_ERR_PARAM;
  }
  _LX5NoteInputSource(info, LX5InputSourceAdded);
  _LX5BeginSymbChange(info, lockIndex, 0, 1);
  if (info->symbCount >= LX5MaxSymbs) return LX5_ERR_FULL;

  LX5Symb *symb = &info->symbs[info->symbCount];
  InitHostSymb(symb, shiftState);
  const u32 groups = GroupByWeight(symb, characters, weights, count, info->locale);
  bool allPunct = true;
  for (u8 a = 0; a < symb->altCount; ++a) {
    for (u8 k = 0; k < symb->alts[a].charCount; ++k) {
      if (_LX5_GetSymbolClass(symb->alts[a].lower[k]) != LX5_SYMB_PUNCT) allPunct = false;
    }
  }
  symb->kind = allPunct ? LX5SymbKindPunct : LX5SymbKindLetter;
  symb->inputMode = groups == 1 ? LX5InputModeKey : LX5InputModeAmbiguous;
  symb->keyId = LX5NoTapPos;
  symb->tapX = LX5NoTapPos;
  symb->tapY = LX5NoTapPos;
  CommitSymb(info, shiftState);
  return LX5_OK;
}

void _LX5AppendExplicitSymbs(LX5WordSymbInfo *info, const u16 *units, u32 count) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK || units == nullptr) return;
  for (u32 i = 0; i < count; ++i) {
    const u32 shift = _LX5_SymIsUpperLocale(units[i], info->locale) ? 1 : 0;
    LX5AddExplicitSymb(info, units[i], 0, shift, LX5NoLockIndex);
  }
  _LX5MarkInputReplaced(info);
}
