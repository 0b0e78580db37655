// The spelling of an abbreviated-input phrase: the first letter of each of its syllables,
// one per typed symbol, with the typed apostrophes kept and fuzzy initials shown as typed.
#include "chinese/cp_syllable.h"
#include "chinese/methods/cs_internal.h"
#include "core/lx5_symb_int.h"

namespace {

// One alternative holding only "'".
bool IsExplicitApostrophe(const LX5Symb &symb) {
  return symb.altCount == 1 && symb.alts[0].charCount == 1 &&
         symb.alts[0].lower[0] == LX5CPSymbApostrophe;
}

// The typed letter that stands for the initial: the initial itself when the first
// alternative holds it, else the first of its letters equal to it under the fuzzy pairs.
u8 TypedInitial(u16 mohuMask, const LX5Symb &symb, u8 initial) {
  const LX5SymbAlt &alt = symb.alts[0];
  u8 chars = _LX5AltCharCount(alt);
  for (u8 k = 0; k < chars; ++k) {
    if (alt.upper[k] == initial) return initial;
  }
  for (u8 k = 0; k < chars; ++k) {
    u16 c = alt.upper[k];
    if (c <= 0xFF && LX5_CP_SymbMohuEqual(mohuMask, (u8)c, initial)) return (u8)c;
  }
  return initial;
}

}  // namespace

void LX5_CP_MakeInternalJianpinSpell(const LX5CPEngineRecord *record, u8 position, const u16 *ids,
                                     u8 count, LX5CPSpelling *out) {
  out->length = 0;
  LX5CPSpelling full;
  if (!LX5_CP_PidBidToSpelling(record, _LX5_CP_Slot(record, position), ids, count, &full)) return;
  u16 mohuMask = LX5_CP_SpellingMohuMask(record);
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 symbols = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  u8 f = 0;
  for (u8 s = 0; s < symbols && out->length < LX5CPMaxSpelling; ++s) {
    const LX5Symb &symb = info->symbs[s];
    if (IsExplicitApostrophe(symb)) {
      out->codes[out->length++] = LX5CPSymbApostrophe;
      continue;
    }
    while (f < full.length && !LX5_CP_IsSyllableStart(full.codes[f])) ++f;
    if (f == full.length) return;
    u8 initial = full.codes[f++];
    out->codes[out->length++] = mohuMask != 0 ? TypedInitial(mohuMask, symb, initial) : initial;
  }
}
