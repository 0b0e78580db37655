// Whether a typed symbol carries a character among the alternatives that phonetic input
// looks at, and the narrowing of the symbols to their first alternative.
#include "chinese/cp_spelling.h"
#include "core/lx5_symb_int.h"

namespace {

const u8 kLookedAtAlts = 3;

}  // namespace

bool LX5_CP_IsSymbInSymbInfo(u16 character, const LX5Symb *symbol) {
  if (character == 0) return false;
  // Start units are folded onto the plain bpmf units by keeping their offset: start + 5 is
  // compared as plain + 5.
  if (LX5_CP_IsBpmfStartUnit(character)) {
    character = (u16)(character - LX5CPUnitBpmfStart + LX5CPUnitBpmf);
  }
  // Capitals are compared with the upper-case characters of an alternative, everything else with
  // the lower-case ones.
  bool capital = character >= 'A' && character <= 'Z';
  u8 alts = _LX5SymbAltCount(*symbol);
  if (alts > kLookedAtAlts) alts = kLookedAtAlts;
  for (u8 a = 0; a < alts; ++a) {
    const LX5SymbAlt &alt = symbol->alts[a];
    for (u8 k = 0; k < _LX5AltCharCount(alt); ++k) {
      if ((capital ? alt.upper[k] : alt.lower[k]) == character) return true;
    }
  }
  return false;
}

void LX5_CP_NarrowAlternatives(LX5CPEngineRecord *record, LX5CPNarrowedAlts *narrowed) {
  // Cleared before the early return, so that restoring after a skipped narrowing changes nothing.
  narrowed->count = 0;
  if (record->inputMode != LX5CPModePinyin ||
      (record->featureSwitches & LX5CPFeaturePartialSpell) != 0) {
    return;
  }
  LX5WordSymbInfo *info = record->symbInfo.get();
  u8 count = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  for (u8 i = 0; i < count; ++i) {
    // Every count is saved, but only those above 1 are cut: 4, 1, 0 becomes 1, 1, 0.
    narrowed->saved[i] = info->symbs[i].altCount;
    if (narrowed->saved[i] > 1) info->symbs[i].altCount = 1;
  }
  narrowed->count = count;
}

// Puts the counts back by index, so the symbols must not be shifted or replaced between the two
// calls.
void LX5_CP_RestoreAlternatives(LX5CPEngineRecord *record, const LX5CPNarrowedAlts *narrowed) {
  LX5WordSymbInfo *info = record->symbInfo.get();
  for (u8 i = 0; i < narrowed->count; ++i) info->symbs[i].altCount = narrowed->saved[i];
}
