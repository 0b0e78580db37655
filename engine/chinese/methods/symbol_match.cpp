// Matching one spelling symbol with one typed symbol: bpmf letters in their two forms,
// double-pinyin keys, pinyin initials with the fuzzy n/l, r/l and f/h pairs, and the value
// the matching alternative earns.
#include "chinese/methods/cs_matching.h"

namespace {

const u8 kMohuFirst = 'F';
const u8 kMohuLast = 'R';
const u8 kMohuMaskShift = 3;  // mask bits 3-5: n/l, r/l, f/h
const u8 kMohuMaskBits = 7;

// Bit (pairs << 8 | (a - F) << 4 | (b - F)): a equals b under the pairs of mask bits 3-5.
struct MohuTable {
  u8 bits[256];
};
constexpr bool IsPair(u8 a, u8 b, u8 x, u8 y) { return (a == x && b == y) || (a == y && b == x); }
constexpr MohuTable MakeMohuTable() {
  MohuTable table{};
  for (u32 pairs = 0; pairs <= kMohuMaskBits; ++pairs) {
    for (u32 a = kMohuFirst; a <= kMohuLast; ++a) {
      for (u32 b = kMohuFirst; b <= kMohuLast; ++b) {
        bool equal = a == b || ((pairs & 1) && IsPair((u8)a, (u8)b, 'N', 'L')) ||
                     ((pairs & 2) && IsPair((u8)a, (u8)b, 'R', 'L')) ||
                     ((pairs & 4) && IsPair((u8)a, (u8)b, 'F', 'H'));
        u32 bit = pairs << 8 | (a - kMohuFirst) << 4 | (b - kMohuFirst);
        if (equal) table.bits[bit >> 3] = (u8)(table.bits[bit >> 3] | 1u << (bit & 7));
      }
    }
  }
  return table;
}
constexpr MohuTable kMohuTable = MakeMohuTable();

bool InMohuRange(u16 c) { return c >= kMohuFirst && c <= kMohuLast; }

// The first matched alternative whose lower-case characters hold the character.
bool FindLower(const LX5Symb &symb, u16 c, u16 *value) {
  for (u8 i = 0; i < _LX5_CS_MatchedAltCount(symb); ++i) {
    const LX5SymbAlt &alt = symb.alts[i];
    for (u8 k = 0; k < _LX5AltCharCount(alt); ++k) {
      if (alt.lower[k] == c) {
        *value = _LX5_CS_AltValue(symb, i);
        return true;
      }
    }
  }
  return false;
}

// A typed initial u read as the trie's initial y.
bool InitialMatches(u16 mask, u8 y, u16 u) {
  if (u == y) return true;
  return mask != 0 && InMohuRange(y) && InMohuRange(u) && LX5_CP_SymbMohuEqual(mask, y, (u8)u);
}

bool IsDpKey(u16 c) { return LX5_CP_IsDpInitialUnit(c) || LX5_CP_IsDpFinalUnit(c); }

}  // namespace

LX5Bool LX5_CP_SymbMohuEqual(u16 mohuMask, u8 a, u8 b) {
  if (!InMohuRange(a) || !InMohuRange(b)) return a == b;
  u32 bit = (u32)((mohuMask >> kMohuMaskShift) & kMohuMaskBits) << 8 | (u32)(a - kMohuFirst) << 4 |
            (u32)(b - kMohuFirst);
  return (LX5Bool)((kMohuTable.bits[bit >> 3] >> (bit & 7)) & 1);
}

u16 _LX5_CS_AltWeight(const LX5Symb &symb, u16 character) {
  if (symb.lockedChar != 0) return LX5CSBoundaryWeight;
  u16 value = 0;
  return FindLower(symb, character, &value) ? value : 0;
}

u8 _LX5_CS_MatchSymbol(u32 mode, u16 mohuMask, u8 y, const LX5Symb &symb, u16 *value) {
  *value = LX5CSBoundaryWeight;
  u16 locked = symb.lockedChar;
  if (mode == LX5CPModeBpmf && LX5_CP_IsBpmfSymbol(y)) {
    u8 k = LX5_CP_BpmfIndex(y);
    if (locked == 0) return FindLower(symb, (u16)(LX5CPUnitBpmf + k), value) ? y : 0;
    // A locked letter keeps the form it was typed in.
    if (LX5_CP_IsBpmfUnit(locked))
      return !LX5_CP_IsBpmfStart(y) && locked - LX5CPUnitBpmf == k ? y : 0;
    if (LX5_CP_IsBpmfStartUnit(locked)) {
      return LX5_CP_IsBpmfStart(y) && locked - LX5CPUnitBpmfStart == k ? y : 0;
    }
    return 0;
  }
  if (mode == LX5CPModeDoublePinyin && (LX5_CP_IsDpInitial(y) || LX5_CP_IsDpFinal(y))) {
    if (locked == 0) return FindLower(symb, (u16)(LX5CPUnitDpBase + y), value) ? y : 0;
    return IsDpKey(locked) && (locked & 0xFF) == y ? y : 0;
  }
  if (mode == LX5CPModePinyin && LX5_CP_IsPinyinStart(y)) {
    if (locked != 0) return InitialMatches(mohuMask, y, locked) ? (u8)locked : 0;
    // The typed letter replaces the trie's letter, so the spelling shows what was typed.
    for (u8 i = 0; i < _LX5_CS_MatchedAltCount(symb); ++i) {
      const LX5SymbAlt &alt = symb.alts[i];
      for (u8 k = 0; k < _LX5AltCharCount(alt); ++k) {
        if (InitialMatches(mohuMask, y, alt.upper[k])) {
          *value = _LX5_CS_AltValue(symb, i);
          return (u8)alt.upper[k];
        }
      }
    }
    return 0;
  }
  if (locked != 0) return locked == y ? y : 0;
  return FindLower(symb, y, value) ? y : 0;
}

u8 _LX5_CS_MatchDoublePinyinLetter(u8 letter, const LX5Symb &symb, u16 *value) {
  *value = LX5CSBoundaryWeight;
  if (symb.lockedChar != 0) {
    u8 code = IsDpKey(symb.lockedChar) ? (u8)(symb.lockedChar & 0xFF) : 0;
    const char *text = LX5_CP_DoublePinyinInternalToPinyin(code);
    return text != nullptr && (u8)text[0] == letter ? letter : 0;
  }
  // A syllable without initial is typed on the key of the empty initial.
  u8 compared = letter;
  if (letter == 'A' || letter == 'E' || letter == 'O') {
    compared = (u8)LX5_CP_DoublePinyinInternalToPinyin(LX5CPDpNoInitial)[0];
  }
  bool upper = LX5_CP_IsPinyinStart(letter);
  for (u8 i = 0; i < _LX5_CS_MatchedAltCount(symb); ++i) {
    const LX5SymbAlt &alt = symb.alts[i];
    for (u8 k = 0; k < _LX5AltCharCount(alt); ++k) {
      u16 c = upper ? alt.upper[k] : alt.lower[k];
      if (!IsDpKey(c)) return 0;
      const char *text = LX5_CP_DoublePinyinInternalToPinyin((u8)(c & 0xFF));
      if (text == nullptr) return 0;
      if ((u8)text[0] == compared) {
        *value = _LX5_CS_AltValue(symb, i);
        return letter;
      }
    }
  }
  return 0;
}
