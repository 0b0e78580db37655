// The allowed-character sets of the word lookups: built from a spelling (either case, or
// what the ConvertSymb callback maps to it) or from the input symbols behind it, so that the
// key-search walk finds the words of exactly that length.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"

namespace {

// Where the letters of a lookup position come from.
enum LetterSource { kFromSpelling, kFromSymbols };

void addIndex(LdbAllowedSets &sets, u16 position, u16 index, u8 aux) {
  if (index >= LdbMaxChars) return;
  _LX5AWLdbSetAdd(sets.bPosition[position], index);
  _LX5AWLdbSetAdd(sets.bExact[position], index);
  sets.bWeight[position][index] = 1;
  sets.bAux[position][index] = aux;
}

void addChar(LX5AWEngineState *state, u16 position, u16 character, u8 aux) {
  addIndex(state->ldb.sets, position, _LX5AWLdbCharIndex(state, character), aux);
}

bool isMarkerOrTerminator(u16 character) {
  return character == LdbCharTerminator || character == LdbCharEnd || character == LdbCharJump ||
         character == LdbCharHighRun;
}

// Every listed character that the callback turns into x or its other case, with its own
// other case.
void addConverted(LX5AWHandle *handle, u16 position, u16 x) {
  LX5AWEngineState *state = handle->pState;
  const LdbCharTable &table = state->ldb.charTable;
  u32 language = state->dwLdbNumberLoading;
  u16 other = _LX5_SymToOtherLocale(x, language);
  for (u16 m = 0; m < table.wCharCount && m < LdbMaxChars; ++m) {
    u16 d = table.wChars[m];
    if (isMarkerOrTerminator(d)) continue;
    u16 converted = d;
    if (handle->pConvertSymb(handle->pConvertSymbInfo, &converted) != LX5_OK) continue;
    if (converted != x && converted != other) continue;
    addChar(state, position, d, 0);
    addChar(state, position, _LX5_SymToOtherLocale(d, language), 0);
  }
}

// The alternatives' lower-case units of the symbol, each with its other case.
void addSymbolChars(LX5AWEngineState *state, u16 position, u32 symbPosition) {
  if (symbPosition >= LX5MaxSymbs) return;
  const LX5Symb &symb = state->pSymbInfo->symbs[symbPosition];
  u32 language = state->dwLdbNumberLoading;
  u8 alts = symb.altCount <= LX5MaxAlts ? symb.altCount : (u8)LX5MaxAlts;
  for (u8 i = 0; i < alts; ++i) {
    const LX5SymbAlt &alt = symb.alts[i];
    u8 chars = alt.charCount <= LX5MaxAltChars ? alt.charCount : (u8)LX5MaxAltChars;
    for (u8 c = 0; c < chars; ++c) {
      addChar(state, position, alt.lower[c], 0);
      addChar(state, position, _LX5_SymToOtherLocale(alt.lower[c], language), 0);
    }
  }
}

u8 prepareLookupSets(LX5AWHandle *handle, const u16 *spelling, u16 firstPosition, u16 count,
                     u8 allowEarlyEnd, u8 reversed, LetterSource source) {
  LX5AWEngineState *state = handle->pState;
  LdbAllowedSets &sets = state->ldb.sets;
  const LdbCharTable &table = state->ldb.charTable;
  const u16 streams = table.bStreamCount;
  const u16 segment = count < LdbMaxLookupLength ? count : (u16)LdbMaxLookupLength;
  const bool endPosition = segment < streams && count > 0;

  sets.wSegmentLength = segment;
  sets.bCorrection = 0;
  sets.bStemCapOne = 0;
  sets.bDiffer = 0;
  sets.bPrepared = (u8)(segment + (endPosition ? 1 : 0));
  if (streams < count) return 1;

  sets.bLetterMaskRows = 0;
  memset(sets.bPosition, 0, sets.bPrepared * sizeof(sets.bPosition[0]));
  for (u16 p = sets.bPrepared; p < LdbMaxSegment; ++p) memset(sets.bPosition[p], 0xFF, LdbSetBytes);
  // The positions of the letters, and the one after them for the terminator.
  _LX5AWLdbClearSetRows(sets, (u16)(count + 1));

  const bool fromSymbols = source == kFromSymbols && handle->pConvertSymb == nullptr;
  for (u16 s = 0; s < count && s < LdbMaxSegment; ++s) {
    if (fromSymbols) {
      addSymbolChars(state, s, (u32)firstPosition + s);
      continue;
    }
    u16 x = reversed ? spelling[count - 1 - s] : spelling[s];
    if (handle->pConvertSymb == nullptr) {
      addChar(state, s, x, 1);
      addChar(state, s, _LX5_SymToOtherLocale(x, state->dwLdbNumberLoading), 0);
    } else {
      addConverted(handle, s, x);
    }
    if (allowEarlyEnd && s > 0) addIndex(sets, s, table.wTerminatorIndex, 0);
  }
  // The word must end right after the spelling.
  if (endPosition && segment < LdbMaxSegment) addIndex(sets, segment, table.wTerminatorIndex, 0);
  return 0;
}

}  // namespace

u8 _LX5AWLdbPrepareSpellingSets(LX5AWHandle *handle, const u16 *spelling, u16 count,
                                u8 allowEarlyEnd, u8 reversed) {
  return prepareLookupSets(handle, spelling, 0, count, allowEarlyEnd, reversed, kFromSpelling);
}

u8 _LX5AWLdbPrepareCloseWordSets(LX5AWHandle *handle, const u16 *spelling, u16 firstPosition,
                                 u16 count, u8 allowEarlyEnd, u8 reversed) {
  return prepareLookupSets(handle, spelling, firstPosition, count, allowEarlyEnd, reversed,
                           kFromSymbols);
}
