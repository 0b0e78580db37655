// The SelLstSourceCode byte of a list entry: the source codes, the two flag bits, and the
// tests on them (code groups, special and ordinary codes) that ranking and insertion share.
#ifndef KV4_AW_SELLST_CODES_H
#define KV4_AW_SELLST_CODES_H

#include "core/lx5_types.h"

// Flag bits the list build sets on the exact-input entry and on the best entry.
constexpr u8 LX5AWSourceExactFlag = 0x40;
constexpr u8 LX5AWSourceBestFlag = 0x80;
constexpr u8 LX5AWSourceFlagBits = 0xC0;
constexpr u8 LX5AWSourceCodeBits = 0x3F;

// Source codes (low six bits).
enum {
  LX5AWSrcExact = 0,
  LX5AWSrcDlm = 7,
  LX5AWSrcCdb = 8,
  LX5AWSrcUdb = 9,
  LX5AWSrcMdb = 10,
  LX5AWSrcUserAutoSubst = 11,
  LX5AWSrcLdbAutoSubst = 12,
  LX5AWSrcLdb = 13,
  LX5AWSrcPendingUser = 14,
  LX5AWSrcPunct = 15,
  LX5AWSrcLockedPrefix = 45,
  LX5AWSrcPunctAfterWord = 46,
  LX5AWSrcPunctAfterWordAlt = 47,
  LX5AWSrcTypedAfterWord = 48,
  LX5AWSrcReselected = 49,
  LX5AWSrcGdb = 50,
  LX5AWSrcStem = 51,
  LX5AWSrcDiagnostic = 52,
  LX5AWSrcShortTyped = 53,
  LX5AWSrcStemEntry = 54,
  LX5AWSrcTypedAfterWordAlt = 55,
  LX5AWSrcAutoAppend = 56,
  LX5AWSrcTraceSymbolTail = 57,
  LX5AWSrcExactAtSlot0 = 58,
};

// Offsets of the second part of a compound of type 2 and of type 3.
constexpr u8 LX5AWCompound2Offset = 13;
constexpr u8 LX5AWCompound3Offset = 26;

inline u8 _LX5AWSourceBase(u8 code) { return code & LX5AWSourceCodeBits; }

// 52..58 without flag bits.
inline bool _LX5AWSourceIsSpecial(u8 code) { return code >= 52 && code <= 58; }

// Base 1..17, or the code byte exactly 50 or 53.
inline bool _LX5AWSourceIsOrdinary(u8 code) {
  u8 base = _LX5AWSourceBase(code);
  return (base >= 1 && base <= 17) || code == LX5AWSrcGdb || code == LX5AWSrcShortTyped;
}

// Ordinary, and not punctuation or a symbol.
inline bool _LX5AWSourceIsRegular(u8 code) {
  return _LX5AWSourceIsOrdinary(code) && _LX5AWSourceBase(code) != LX5AWSrcPunct;
}

inline bool _LX5AWSourceIsPunctAfterWord(u8 code) {
  u8 base = _LX5AWSourceBase(code);
  return base == LX5AWSrcPunctAfterWord || base == LX5AWSrcPunctAfterWordAlt;
}

// The second part of a compound: 19..30, or 32..43.
inline bool _LX5AWSourceIsCompoundPart(u8 code) {
  u8 base = _LX5AWSourceBase(code);
  return (base >= 19 && base <= 30) || (base >= 32 && base <= 43);
}

// The base code with the compound offset taken off (48 counts with the type-2 group).
inline u8 _LX5AWSourcePlainBase(u8 code) {
  u8 base = _LX5AWSourceBase(code);
  if ((base >= 19 && base <= 30) || base == LX5AWSrcTypedAfterWord) {
    return (u8)(base - LX5AWCompound2Offset);
  }
  if (base >= 32 && base <= 43) return (u8)(base - LX5AWCompound3Offset);
  return base;
}

// The code belongs to the group of base code v (v itself or its two compound forms).
inline bool _LX5AWSourceInGroup(u8 code, u8 v) {
  u8 base = _LX5AWSourceBase(code);
  if ((base >= 19 && base <= 30) || base == LX5AWSrcTypedAfterWord) {
    return base == v + LX5AWCompound2Offset;
  }
  if (base >= 32 && base <= 43) return base == v + LX5AWCompound3Offset;
  return base == v;
}

#endif
