// Whether a typed symbol carries a character among the alternatives that phonetic input
// looks at.
#include "chinese/cp_spelling.h"
#include "core/lx5_symb_int.h"

namespace {

const u8 kLookedAtAlts = 3;

}  // namespace

bool LX5_CP_IsSymbInSymbInfo(u16 character, const LX5Symb *symbol) {
  if (character == 0) return false;
  if (LX5_CP_IsBpmfStartUnit(character)) {
    character = (u16)(character - LX5CPUnitBpmfStart + LX5CPUnitBpmf);
  }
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
