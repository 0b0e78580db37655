// The tap matcher's first refusal, for word sources that screen a stored word before they
// build its list entry: a word of two or more units against a segment of one symbol.
#ifndef KV4_TAP_SCREEN_H
#define KV4_TAP_SCREEN_H

#include "aw/aw_internal.h"
#include "core/lx5_symb_lookup.h"

// True when the tap matcher is sure to refuse a word of wordLength units whose first unit is
// `unit` for the segment of `length` symbols at `first`: one symbol, two or more units and
// the unit not the certain alternative there. False leaves the answer to the matcher.
inline bool _LX5AWTapMatchRefusesFirstUnit(const LX5AWEngineState *state, u16 first,
                                           u16 length, u16 wordLength, u16 unit) {
  if (state->bBuildSearchFlags != 0 || length != 1 || wordLength < 2) return false;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  if (first >= info->symbCount || first >= LX5MaxSymbs) return true;
  u8 certain = 0;
  return _LX5GetSymbCharWeight(info, first, unit, nullptr, &certain, nullptr) == 0 ||
         certain == 0;
}

// What the tap matcher refuses of a stored word by its length and its first units alone,
// worked out once for the segment of `length` symbols at `first` (see the rules below).
struct TapWordScreen {
  const LX5WordSymbInfo *info;
  u16 first;
  u16 length;
  u16 shortest;  // fewer units leave more positions than the edits can fill
  u16 longest;   // more units than this must spell the segment as typed
  bool on;       // off for the spell-correction matcher and an empty segment
  bool editsOff;
};

inline TapWordScreen _LX5AWTapWordScreenFor(const LX5AWEngineState *state, u16 first,
                                            u16 length) {
  TapWordScreen screen = {};
  screen.info = state->pSymbInfo;
  screen.first = first;
  screen.length = length;
  screen.on = state->bBuildSearchFlags == 0 && length != 0;
  const u16 edits = state->bAllowedEdits <= 3 ? state->bAllowedEdits : 3;
  screen.shortest = length > edits ? (u16)(length - edits) : 0;
  screen.editsOff = state->bEditAllowance == 0;
  screen.longest = screen.editsOff ? length : (u16)(length + edits);
  return screen;
}

// True when the tap matcher is sure to refuse the word of wordLength units whose unit i is
// unitAt(i) (asked only below min(wordLength, segment length), in order): too short for the
// edits allowed, one symbol against a longer word without the certain alternative, or a
// word that has to spell the segment as typed (no edits, or longer than the edits reach)
// with a unit the symbol at its position does not carry. False leaves it to the matcher.
template <typename UnitAt>
inline bool _LX5AWTapWordScreenRefuses(const TapWordScreen &screen, u16 wordLength,
                                       UnitAt unitAt) {
  if (!screen.on) return false;
  if (wordLength < screen.shortest) return true;
  if (wordLength < screen.length) return screen.editsOff;
  const bool oneSymbol = screen.length == 1 && wordLength >= 2;
  if (wordLength <= screen.longest && !screen.editsOff && !oneSymbol) return false;
  const LX5WordSymbInfo *info = screen.info;
  for (u16 i = 0; i < screen.length; ++i) {
    const u32 index = (u32)screen.first + i;
    if (index >= info->symbCount || index >= LX5MaxSymbs) return true;
    u8 certain = 0;
    if (_LX5GetSymbCharWeight(info, index, unitAt(i), nullptr, &certain, nullptr) == 0) {
      return true;
    }
    if (oneSymbol && certain == 0) return true;
  }
  return false;
}

#endif
