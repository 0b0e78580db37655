// Case mapping in a language: simple Unicode 6.2 case pairs from the generated case table,
// with the Turkic dotted and dotless i and the Chinese bopomofo pairs.
#include "core/lx5_char_services.h"
#include "core/lx5_char_tables.h"
#include "core/lx5_chars.h"

namespace {

// Each mapping looks up the unit's case record and adds a signed delta from its lower or upper
// half, with the language choosing between the general delta and a special one. The upper and
// lower tests have no data of their own: they ask whether mapping changes the unit. The public
// functions only forward to the internal ones.
bool isTurkic(LX5LanguageId language) {
  const u32 low = language & 0xFF;
  return low == 31 || low == 71;
}

// Only the low byte of the language counts, so 0x01E0 passes as 224.
bool isChinese(LX5LanguageId language) { return (language & 0xFF) >= 224; }

u16 applyHalf(u16 unit, const LX5CaseHalf &half, LX5LanguageId language) {
  i32 delta = half.delta;
  if (half.special != 0) {
    // A nonzero turkicDelta decides the case alone, and chineseDelta is then not looked at. In
    // other languages the general delta stays in force.
    if (half.turkicDelta != 0) {
      if (isTurkic(language)) delta = half.turkicDelta;
    } else if (half.chineseDelta != 0) {
      if (isChinese(language)) delta = half.chineseDelta;
    }
  }
  // Adding 32 to 0x49 gives 0x69, and adding 232 gives 0x131. The sum is formed in a signed type,
  // so negative deltas work too.
  return (u16)(unit + delta);
}

}  // namespace

u16 _LX5_SymToLowerLocale(u16 unit, LX5LanguageId language) {
  return applyHalf(unit, _LX5_aCaseRecords[_LX5_abCaseIndex[unit]].lower, language);
}

u16 _LX5_SymToUpperLocale(u16 unit, LX5LanguageId language) {
  return applyHalf(unit, _LX5_aCaseRecords[_LX5_abCaseIndex[unit]].upper, language);
}

u16 _LX5_SymToOtherLocale(u16 unit, LX5LanguageId language) {
  const u16 lower = _LX5_SymToLowerLocale(unit, language);
  // Lower case is tried first, so a unit that has both mappings goes to lower; one with neither
  // comes back unchanged.
  return lower != unit ? lower : _LX5_SymToUpperLocale(unit, language);
}

LX5Bool _LX5_SymIsUpperLocale(u16 unit, LX5LanguageId language) {
  // A unit with both mappings counts as upper and as lower, and one without any counts as neither.
  return _LX5_SymToLowerLocale(unit, language) != unit;
}

LX5Bool _LX5_SymIsLowerLocale(u16 unit, LX5LanguageId language) {
  return _LX5_SymToUpperLocale(unit, language) != unit;
}

void _LX5_WordToLowerLocale(u16 *units, u32 count, LX5LanguageId language) {
  for (u32 i = 0; i < count; ++i) units[i] = _LX5_SymToLowerLocale(units[i], language);
}

u16 LX5SymToLower(u16 unit, LX5LanguageId language) {
  return _LX5_SymToLowerLocale(unit, language);
}

u16 LX5SymToUpper(u16 unit, LX5LanguageId language) {
  return _LX5_SymToUpperLocale(unit, language);
}

u16 LX5SymToOther(u16 unit, LX5LanguageId language) {
  return _LX5_SymToOtherLocale(unit, language);
}

LX5Bool LX5SymIsUpper(u16 unit, LX5LanguageId language) {
  return _LX5_SymIsUpperLocale(unit, language);
}

LX5Bool LX5SymIsLower(u16 unit, LX5LanguageId language) {
  return _LX5_SymIsLowerLocale(unit, language);
}
