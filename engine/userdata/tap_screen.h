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

#endif
