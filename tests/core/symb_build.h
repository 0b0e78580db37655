// Writes symbol records straight into a symbol buffer, as the keyboard layer does, for the
// tests of the settings, the input queries and the character lookups.
#ifndef KV4_TESTS_SYMB_BUILD_H
#define KV4_TESTS_SYMB_BUILD_H

#include <initializer_list>
#include <string>

#include "core/lx5_core.h"

// Appends a symbol whose alternatives hold the given lower-case texts (upper forms by the
// case map), weights 200, 190, 180, ... Returns the record for further changes.
inline LX5Symb &PutSymb(LX5WordSymbInfo *info, std::initializer_list<std::u16string> alts,
                        u32 inputMode = LX5InputModeAmbiguous, u8 kind = LX5SymbKindLetter) {
  LX5Symb &symb = info->symbs[info->symbCount++];
  symb = LX5Symb{};
  u8 j = 0;
  for (const std::u16string &text : alts) {
    LX5SymbAlt &alt = symb.alts[j];
    for (size_t c = 0; c < text.size(); ++c) {
      alt.lower[c] = text[c];
      alt.upper[c] = LX5SymToUpper(text[c], info->locale);
    }
    alt.charCount = static_cast<u8>(text.size());
    alt.weight = static_cast<u8>(200 - 10 * j);
    alt.aux = static_cast<u8>(j + 1);
    ++j;
  }
  symb.altCount = j;
  symb.inputMode = inputMode;
  symb.kind = kind;
  symb.tapX = symb.tapY = LX5NoTapPos;
  return symb;
}

#endif
