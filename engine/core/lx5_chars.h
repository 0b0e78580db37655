// Public character services: the class of a UTF-16 unit, its case forms in a language and
// the function-key test, the same answers the engine uses internally.
#ifndef KV4_LX5_CHARS_H
#define KV4_LX5_CHARS_H

#include "core/lx5_types.h"

// Class of a UTF-16 code unit.
enum LX5SymbClass : u8 {
  LX5_SYMB_BLANK = 0,       // blank or control (space, line breaks, the 0 unit)
  LX5_SYMB_PUNCT = 1,       // punctuation or symbol
  LX5_SYMB_DIGIT = 2,       // digit or other number
  LX5_SYMB_LETTER = 3,      // letter, mark, format character or private use
  LX5_SYMB_UNASSIGNED = 4,  // surrogate or unassigned
};

LX5SymbClass _LX5_GetSymbolClass(u16 unit);
u8 LX5GetSymbolClass(u16 unit);

// Writes key 0 and the unit's class (each output may be null); true unless the class is
// blank or unassigned.
LX5Bool _LX5_GetFullSymbolKeyAndClass(u16 unit, u8 *key, u8 *symbClass);

// Case forms under the language's case map (Turkic dotted and dotless i for languages whose
// low byte is 31 or 71, bopomofo pairs for the Chinese languages, low byte 224 and up).
u16 LX5SymToLower(u16 unit, LX5LanguageId language);
u16 LX5SymToUpper(u16 unit, LX5LanguageId language);
// The lower-case form when it differs from the unit, else the upper-case form.
u16 LX5SymToOther(u16 unit, LX5LanguageId language);
// True when the lower-case (upper-case) form differs from the unit.
LX5Bool LX5SymIsUpper(u16 unit, LX5LanguageId language);
LX5Bool LX5SymIsLower(u16 unit, LX5LanguageId language);

// True for the units that keyboards use for function keys (backspace, tab, line feed,
// return, space and a set of code points Unicode leaves unassigned).
LX5Bool LX5IsFunctionKeySymbol(u16 unit);

#endif
