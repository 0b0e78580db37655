// The binary syllable codes by which the syllable tables are sorted and searched: 24-bit
// pinyin codes (first letter, h-flags, three letter slots, final g) and 16-bit bpmf codes
// (first symbol, one-hot medial, last symbol), with the masks of their significant bits.
#include "chinese/cp_syllable.h"

namespace {

const u32 kPinyinFirstShift = 19;
const u32 kPinyinAboveH = 1u << 18;
const u32 kPinyinH = 1u << 17;
const u32 kPinyinFinalG = 1u << 1;
const u32 kPinyinFirstMask = 0x1Fu << kPinyinFirstShift;
const u32 kPinyinSlotShifts[3] = {12, 7, 2};
const u32 kLetterMask = 0x1F;
const u8 kMaxLettersWithH = 6;
const u8 kMaxLettersWithoutH = 5;

const u32 kBpmfFirstShift = 10;
const u32 kBpmfFirstMask = 0x3Fu << kBpmfFirstShift;
const u32 kBpmfMedialShift = 7;
const u32 kBpmfMedialMask = 0x7u << kBpmfMedialShift;
const u32 kBpmfLastShift = 1;
const u32 kBpmfLastMask = 0x3Fu << kBpmfLastShift;
const u8 kFirstMedial = 34;  // U+3127, U+3128, U+3129
const u8 kMedials = 3;
const u8 kMaxBpmfSymbols = 3;

// 1-26 for a letter, 0 for anything else; the first letter may be upper-case.
u32 LetterValue(u8 c, bool first) {
  if (first && LX5_CP_IsPinyinStart(c)) return (u32)(c - 'A' + 1);
  if (LX5_CP_IsPinyinLetter(c)) return (u32)(c - 'a' + 1);
  return 0;
}

u32 Invalid(u32 *code) {
  *code = LX5CPInvalidCode;
  return 0;
}

}  // namespace

u32 LX5_CP_PinyinSyllableToBIN(const u8 *syllable, u8 length, u32 *code) {
  if (length == 0) return Invalid(code);
  u32 first = LetterValue(syllable[0], true);
  if (first == 0) return Invalid(code);
  u32 value = first << kPinyinFirstShift;
  u32 mask = kPinyinFirstMask;
  u8 next = 1;
  if (length >= 2) {
    // The h-flags order "ca" < "cha" < "ci"; a second letter is always significant.
    mask |= kPinyinAboveH | kPinyinH;
    if (syllable[1] == 'h') {
      value |= kPinyinH;
      next = 2;
    } else if (syllable[1] > 'h') {
      value |= kPinyinAboveH;
    }
  }
  if (length > (next == 2 ? kMaxLettersWithH : kMaxLettersWithoutH)) return Invalid(code);
  for (u32 slot = 0; slot < 3 && next < length; ++slot, ++next) {
    u32 letter = LetterValue(syllable[next], false);
    if (letter == 0) return Invalid(code);
    value |= letter << kPinyinSlotShifts[slot];
    mask |= kLetterMask << kPinyinSlotShifts[slot];
  }
  if (next < length) {
    // One letter after the slots: it must be the final "g".
    if (syllable[next] != 'g') return Invalid(code);
    value |= kPinyinFinalG;
    mask |= kPinyinFinalG;
  }
  *code = value;
  return mask;
}

u32 LX5_CP_BpmfSyllableToBIN(const u8 *symbols, u8 length, u32 *code) {
  if (length == 0 || length > kMaxBpmfSymbols) return Invalid(code);
  u8 k[kMaxBpmfSymbols] = {};
  for (u8 i = 0; i < length; ++i) {
    if (!LX5_CP_IsBpmfSymbol(symbols[i])) return Invalid(code);
    k[i] = LX5_CP_BpmfIndex(symbols[i]);
  }
  u32 value = (u32)(k[0] + 1) << kBpmfFirstShift;
  u32 mask = kBpmfFirstMask;
  if (length >= 2) {
    if (k[1] >= kFirstMedial) {
      value |= 1u << (kBpmfMedialShift + k[1] - kFirstMedial);
      mask |= kBpmfMedialMask;
      if (length == 3) {
        value |= (u32)(k[2] + 1) << kBpmfLastShift;
        mask |= kBpmfLastMask;
      }
    } else {
      // A second symbol that is no medial ends the syllable; the empty medial counts.
      if (length == 3) return Invalid(code);
      value |= (u32)(k[1] + 1) << kBpmfLastShift;
      mask |= kBpmfMedialMask | kBpmfLastMask;
    }
  }
  *code = value;
  return mask;
}

u8 LX5_CP_BINToBpmfSyllable(u32 code, u8 *symbols) {
  u32 first = (code & kBpmfFirstMask) >> kBpmfFirstShift;
  if (first == 0 || first > LX5CPBpmfLetters) return 0;
  u8 length = 0;
  symbols[length++] = (u8)(LX5CPSymbBpmfStartFirst + first - 1);
  u32 medial = (code & kBpmfMedialMask) >> kBpmfMedialShift;
  for (u8 m = 0; m < kMedials; ++m) {
    if (medial == (1u << m)) symbols[length++] = (u8)(LX5CPSymbBpmfFirst + kFirstMedial + m);
  }
  u32 last = (code & kBpmfLastMask) >> kBpmfLastShift;
  if (last != 0 && last <= LX5CPBpmfLetters) {
    symbols[length++] = (u8)(LX5CPSymbBpmfFirst + last - 1);
  }
  return length;
}

u8 _LX5_CP_BINToPinyinSyllable(u32 code, u8 *letters) {
  u32 first = (code & kPinyinFirstMask) >> kPinyinFirstShift;
  if (first == 0 || first > 26) return 0;
  u8 length = 0;
  letters[length++] = (u8)('A' + first - 1);
  if (code & kPinyinH) letters[length++] = 'h';
  for (u32 shift : kPinyinSlotShifts) {
    u32 letter = (code >> shift) & kLetterMask;
    if (letter != 0 && letter <= 26) letters[length++] = (u8)('a' + letter - 1);
  }
  if (code & kPinyinFinalG) letters[length++] = 'g';
  return length;
}
