// Two facts about the input that the search start records: how many alternatives of an
// ambiguous key are looked up, and whether the segment ends on a non-letter symbol.
#include "aw/aw_internal.h"

namespace {

const u8 kShortInputLanguage = 18;
const u16 kShortInputLength = 5;
const u8 kShortInputAltLimit = 2;
const u8 kNoAltLimit = 255;

}  // namespace

u8 _LX5AWKeyLookupOption(LX5AWHandle *handle, u16 segmentLength) {
  const LX5AWEngineState *state = handle->pState;
  bool language18 = (u8)(state->dwPrimaryLdb & 0xFF) == kShortInputLanguage;
  if (!state->bTraceInput && language18 && segmentLength <= kShortInputLength) {
    return kShortInputAltLimit;
  }
  return kNoAltLimit;
}

void _LX5AWNoteLastSymbolKind(LX5AWHandle *handle, u8 position) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  u8 nonLetter = 0;
  if (position < info->symbCount && position < LX5MaxSymbs) {
    const LX5Symb &symb = info->symbs[position];
    nonLetter =
        symb.traceId == 0 && (symb.kind == LX5SymbKindPunct || symb.kind == LX5SymbKindDigit ||
                              symb.kind == LX5SymbKindSymbol);
  }
  state->bLastSymbolNonLetter = nonLetter;
}
