// Character classes from the generated class table, the function-key set and the line
// breaks.
#include "core/lx5_char_services.h"
#include "core/lx5_char_tables.h"
#include "core/lx5_chars.h"

LX5SymbClass _LX5_GetSymbolClass(u16 unit) { return (LX5SymbClass)_LX5_abSymbClass[unit]; }

u8 LX5GetSymbolClass(u16 unit) { return _LX5_abSymbClass[unit]; }

LX5Bool _LX5_GetFullSymbolKeyAndClass(u16 unit, u8 *key, u8 *symbClass) {
  const u8 c = _LX5_abSymbClass[unit];
  if (key != nullptr) *key = 0;
  if (symbClass != nullptr) *symbClass = c;
  return c != LX5_SYMB_BLANK && c != LX5_SYMB_UNASSIGNED;
}

LX5Bool _LX5_IsBlankSymb(u16 unit) { return _LX5_abSymbClass[unit] == LX5_SYMB_BLANK; }

LX5Bool _LX5_IsPunctSymb(u16 unit) { return _LX5_abSymbClass[unit] == LX5_SYMB_PUNCT; }

LX5Bool _LX5_IsDigitSymb(u16 unit) { return _LX5_abSymbClass[unit] == LX5_SYMB_DIGIT; }

LX5Bool _LX5_IsPunctOrDigitSymb(u16 unit) {
  const u8 c = _LX5_abSymbClass[unit];
  return c == LX5_SYMB_PUNCT || c == LX5_SYMB_DIGIT;
}

LX5Bool _LX5_IsLineBreakSymb(u16 unit) {
  return unit == 0x000A || unit == 0x000D || unit == 0x0085 || unit == 0x2028 ||
         unit == 0x2029;
}

namespace {

struct UnitRange {
  u16 first;
  u16 last;
};

// Backspace, tab, line feed, return and space, then code points Unicode 6.2 leaves
// unassigned that keyboards use for their function keys.
constexpr UnitRange kFunctionKeys[] = {
    {0x0008, 0x000A}, {0x000D, 0x000D}, {0x0020, 0x0020}, {0x07B2, 0x07B8},
    {0x0B50, 0x0B54}, {0x0B78, 0x0B7F}, {0x0F6D, 0x0F6F}, {0x0FBD, 0x0FBD},
    {0x0FCD, 0x0FCD}, {0x0FDB, 0x0FFB}, {0x191D, 0x191F}, {0x192C, 0x192F},
    {0x193C, 0x193F}, {0xAA37, 0xAA3F},
};

}  // namespace

LX5Bool LX5IsFunctionKeySymbol(u16 unit) {
  for (const UnitRange &r : kFunctionKeys) {
    if (unit < r.first) return false;  // ranges ascend
    if (unit <= r.last) return true;
  }
  return false;
}
