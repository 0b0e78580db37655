// Engine-internal character services: class tests, line breaks, case mapping in a
// language, and the free-character, enclosing-character and script tables.
#ifndef KV4_LX5_CHAR_SERVICES_H
#define KV4_LX5_CHAR_SERVICES_H

#include "core/lx5_chars.h"
#include "core/lx5_types.h"

// One bit per code unit (bit unit & 7 of byte unit >> 3) for the characters that are not
// letters: separators, punctuation, symbols, numbers and non-spacing marks (not U+FFFD).
extern const u8 _LX5_pbFreeCharTable[8192];

inline bool _LX5_IsFreeChar(u16 unit) {
  return ((_LX5_pbFreeCharTable[unit >> 3] >> (unit & 7)) & 1) != 0;
}

// The same form, set for paired brackets and quotes (opening, closing, initial and final
// punctuation, and the ASCII quotation mark).
extern const u8 _LX5_pbEnclosingCharTable[8192];

inline bool _LX5_IsEnclosingChar(u16 unit) {
  return ((_LX5_pbEnclosingCharTable[unit >> 3] >> (unit & 7)) & 1) != 0;
}

// Script number per code unit: 0 unassigned, 1 common (punctuation, digits, symbols and
// combining marks), 2 and above one script each (Latin 2, in the order of the first unit).
enum : u8 { LX5ScriptUnassigned = 0, LX5ScriptCommon = 1, LX5ScriptLatin = 2 };
extern const u8 _LX5_pbScriptCharTable[65536];

inline u8 _LX5_GetScript(u16 unit) { return _LX5_pbScriptCharTable[unit]; }

LX5Bool _LX5_IsBlankSymb(u16 unit);
LX5Bool _LX5_IsPunctSymb(u16 unit);
LX5Bool _LX5_IsDigitSymb(u16 unit);
LX5Bool _LX5_IsPunctOrDigitSymb(u16 unit);
// U+000A, U+000D, U+0085, U+2028 and U+2029.
LX5Bool _LX5_IsLineBreakSymb(u16 unit);

u16 _LX5_SymToLowerLocale(u16 unit, LX5LanguageId language);
u16 _LX5_SymToUpperLocale(u16 unit, LX5LanguageId language);
u16 _LX5_SymToOtherLocale(u16 unit, LX5LanguageId language);
LX5Bool _LX5_SymIsUpperLocale(u16 unit, LX5LanguageId language);
LX5Bool _LX5_SymIsLowerLocale(u16 unit, LX5LanguageId language);
// Replaces each unit by its lower-case form.
void _LX5_WordToLowerLocale(u16 *units, u32 count, LX5LanguageId language);

#endif
