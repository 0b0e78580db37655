// Word tests of the learning filters and input checks: numbers, invalid characters, phone
// numbers, tags and mentions, and runs of one repeated unit.
#include "core/lx5_char_services.h"
#include "core/lx5_chars.h"
#include "core/lx5_text_classify.h"

// Judges single words by their units alone, keeping no state between calls, and answers false for
// a null pointer. The number, tag and invalid character tests rely on symbol classes, while the
// phone test accepts a small ASCII set and the run test compares neighbouring units. An empty word
// passes none of them.
LX5Bool _LX5_IsNumberWord(const u16 *units, u32 count) {
  if (units == nullptr || count == 0) return false;
  for (u32 i = 0; i < count; ++i)
    if (!_LX5_IsDigitSymb(units[i])) return false;
  return true;
}

LX5Bool _LX5_WordHasInvalidSymb(const u16 *units, u32 count) {
  if (units == nullptr) return false;
  for (u32 i = 0; i < count; ++i) {
    const u16 u = units[i];
    const u8 c = LX5GetSymbolClass(u);
    if (u == 0 || c == LX5_SYMB_BLANK || c == LX5_SYMB_UNASSIGNED) return true;
    // The exemption covers only this test; a space whose class is blank has already been refused
    // above.
    if (u != 0x0020 && LX5IsFunctionKeySymbol(u)) return true;
  }
  return false;
}

// Counts each kind of character and notes first positions in one pass, then judges the layout.
// Lower-case letters and spaces end it at once.
LX5Bool _LX5_IsPhoneNumberWord(const u16 *units, u32 count) {
  if (units == nullptr || count <= 6) return false;
  enum : u32 { kNone = 0xFFFFFFFFu };
  u32 digits = 0, letters = 0, plus = 0, opens = 0, closes = 0, dots = 0, dashes = 0;
  u32 firstDigit = kNone, firstLetter = kNone, firstPlus = kNone, firstOpen = kNone;
  u32 firstClose = kNone;
  for (u32 i = 0; i < count; ++i) {
    const u16 u = units[i];
    if (u >= '0' && u <= '9') {
      if (digits++ == 0) firstDigit = i;
    } else if (u >= 'A' && u <= 'Z') {
      if (letters++ == 0) firstLetter = i;
    } else if (u == '+') {
      if (plus++ == 0) firstPlus = i;
    } else if (u == '(') {
      if (opens++ == 0) firstOpen = i;
    } else if (u == ')') {
      if (closes++ == 0) firstClose = i;
    } else if (u == '.') {
      ++dots;
    } else if (u == '-') {
      ++dashes;
    } else {
      return false;
    }
  }
  if (digits <= 2 || letters >= 8) return false;
  // Letters may only follow a digit: 1-800-FLOWERS passes with 4 digits, 7 letters and 2 dashes.
  if (letters > 0 && firstLetter < firstDigit) return false;
  if (plus > 1 || (plus == 1 && firstPlus != 0)) return false;
  if (opens != closes || opens > 1) return false;
  // Exactly three characters stand between the brackets, as in (555)123-4567 with positions 0 and
  // 4.
  if (opens == 1 && (firstOpen > 2 || firstClose != firstOpen + 4)) return false;
  if (dots > 3 || dashes > 3 || (dots > 0 && dashes > 0)) return false;
  return true;
}

LX5Bool _LX5_IsTagOrMentionWord(const u16 *units, u32 count) {
  // A lone sign is not a tag.
  if (units == nullptr || count < 2) return false;
  if (units[0] != 0x0023 && units[0] != 0x0040) return false;
  for (u32 i = 1; i < count; ++i) {
    const u8 c = LX5GetSymbolClass(units[i]);
    if (c != LX5_SYMB_LETTER && c != LX5_SYMB_DIGIT && units[i] != '_') return false;
  }
  return true;
}

LX5Bool _LX5_HasRepeatedSymbRun(const u16 *units, u32 count) {
  if (units == nullptr || count <= 3) return false;
  u32 run = 1;
  for (u32 i = 1; i < count; ++i) {
    // In "soooon" the run reaches 4 at index 4; "sooon" stops at 3.
    run = units[i] == units[i - 1] ? run + 1 : 1;
    if (run >= 4) return true;
  }
  return false;
}
