// What both word matchers share: the lookup of a unit at an input position, the choice of
// matcher for a candidate, and the preparation of the typed symbols before a build step.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_symb_lookup.h"

namespace {

const u16 kMaxSegmentEnd = 64;
const u32 kWeightValues = 256;
const u8 kMaxWeight = 255;
// Input mode 4 comes from the keyboard layer, which keeps the alternatives' own weights.
const u32 kInputModeFour = 4;

// Symbols whose alternatives come from one ambiguous key keep distinct weights.
bool hasRankedAlternatives(const LX5Symb &symb) {
  return symb.inputMode != LX5InputModeKey && symb.inputMode != LX5InputModeMultitap &&
         symb.inputMode != kInputModeFour && symb.kind != LX5SymbKindSymbol && symb.altCount != 0;
}

}  // namespace

void _LX5AWGetPositionMatch(LX5AWHandle *handle, i32 index, u16 unit, bool strict, u8 *match,
                            u8 *weight, u8 *positionClass, u8 *flag) {
  const LX5WordSymbInfo *info = handle->pState->pSymbInfo;
  if (index < 0 || index >= info->symbCount || index >= LX5MaxSymbs) {
    *match = LX5AWNoMatch;
    *weight = LX5AWOutsideWeight;
    *positionClass = LX5AWPositionCorrectable;
    *flag = 0;
    return;
  }
  u8 certain = 0;
  *weight = _LX5GetSymbCharWeight(info, (u32)index, unit, nullptr, &certain, flag);
  *positionClass = info->lookupModes[index];
  if (*weight == 0) {
    *match = LX5AWNoMatch;
  } else if (certain) {
    *match = LX5AWCertainMatch;
  } else {
    *match = strict ? LX5AWNoMatch : LX5AWUncertainMatch;
  }
}

LX5STATUS _LX5AWWordMatchDispatch(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  if ((u32)first + length > kMaxSegmentEnd) return LX5_ERR_FAIL;
  if (handle->pState->bBuildSearchFlags != 0) {
    return _LX5AWWordSpellMatch(handle, word, first, length);
  }
  return _LX5AWWordTapMatch(handle, word, first, length);
}

void _LX5AWSpreadSymbWeights(LX5Symb *symb) {
  if (!hasRankedAlternatives(*symb)) return;
  bool taken[kWeightValues];
  memset(taken, 0, sizeof(taken));
  for (int j = _LX5SymbAltCount(*symb) - 1; j >= 0; --j) {
    u32 weight = symb->alts[j].weight;
    if (taken[weight]) {
      u32 up = weight;
      while (up < kMaxWeight && taken[up]) ++up;
      if (!taken[up]) {
        weight = up;
      } else {
        u32 down = weight;
        while (down > 1 && taken[down]) --down;
        weight = down;
      }
    }
    taken[weight] = true;
    symb->alts[j].weight = (u8)weight;
  }
}

void _LX5AWPrepareSymbols(LX5AWEngineState *state) {
  LX5WordSymbInfo *info = state->pSymbInfo;
  u8 count = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  for (u8 p = 0; p < count; ++p) {
    LX5Symb &symb = info->symbs[p];
    if (!symb.fresh) continue;
    symb.fresh = 0;
    if (state->bBuildSearchFlags != 0) _LX5AWSpreadSymbWeights(&symb);
  }
}
