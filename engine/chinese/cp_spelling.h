// Engine-internal spellings: the one-byte symbol set of pinyin, bpmf and double-pinyin
// spellings, its tests, the spelling buffer, public units, tones and double pinyin.
#ifndef KV4_CP_SPELLING_H
#define KV4_CP_SPELLING_H

#include "chinese/cp_internal.h"

// Internal spelling symbols.
enum : u8 {
  LX5CPSymbToneSetFirst = 1,  // a typed tone set: bit t - 1 for tone t
  LX5CPSymbToneSetLast = 31,
  LX5CPSymbApostrophe = 39,   // delimiter typed by the user
  LX5CPSymbPlaceholder = 42,  // "*": a double-pinyin syllable without initial, as pinyin
  LX5CPSymbTilde = 126,       // delimiter inserted by the segmentation
  LX5CPSymbBpmfFirst = 128,   // 128 + k: bpmf letter k (U+3105 + k) inside a syllable
  LX5CPSymbBpmfLast = 164,
  LX5CPSymbBpmfStartBit = 0x40,  // set on the first bpmf letter of a syllable
  LX5CPSymbBpmfStartFirst = 192,
  LX5CPSymbBpmfStartLast = 228,
  LX5CPSymbToneBase = 176,  // 176 + t: a resolved tone t (1-5)
  LX5CPSymbToneFirst = 177,
  LX5CPSymbToneLast = 181,
  LX5CPSymbComponent = 246,  // the current component of the stroke input
  LX5CPDpInitialFirst = 48,  // double pinyin initial codes
  LX5CPDpNoInitial = 74,     // the syllable without initial ("*")
  LX5CPDpFinalFirst = 80,    // double pinyin final codes
  LX5CPDpFinalLast = 113,
};

enum {
  LX5CPToneMask = 0x1F,  // tones 1-5 as bits 0-4
  LX5CPBpmfLetters = 37,
  LX5CPMaxSyllableLetters = 6,
};

// UTF-16 units of public spellings.
enum : u16 {
  LX5CPUnitBpmf = 0x3105,       // U+3105..U+3129: bpmf letters
  LX5CPUnitBpmfStart = 0xF205,  // U+F205..U+F229: a bpmf letter that starts a syllable
  LX5CPUnitDpBase = 0xF200,     // U+F200 + a double-pinyin code
  LX5CPUnitDpDelimiter = 0x5F,  // "_": the delimiter of public spellings
};

// Ranges of public units: bpmf letters, bpmf syllable starts, double-pinyin initials (the
// syllable without initial among them) and finals.
inline bool LX5_CP_IsBpmfUnit(u16 u) {
  return u >= LX5CPUnitBpmf && u < LX5CPUnitBpmf + LX5CPBpmfLetters;
}
inline bool LX5_CP_IsBpmfStartUnit(u16 u) {
  return u >= LX5CPUnitBpmfStart && u < LX5CPUnitBpmfStart + LX5CPBpmfLetters;
}
inline bool LX5_CP_IsDpInitialUnit(u16 u) {
  return u >= LX5CPUnitDpBase + LX5CPDpInitialFirst && u <= LX5CPUnitDpBase + LX5CPDpNoInitial;
}
inline bool LX5_CP_IsDpFinalUnit(u16 u) {
  return u >= LX5CPUnitDpBase + LX5CPDpFinalFirst && u <= LX5CPUnitDpBase + LX5CPDpFinalLast;
}

// An internal spelling: at most 224 symbols and their count.
struct LX5CPSpelling {
  u8 codes[LX5CPMaxSpelling];
  u8 length;
};

inline bool LX5_CP_IsPinyinStart(u8 c) { return c >= 'A' && c <= 'Z'; }
inline bool LX5_CP_IsPinyinLetter(u8 c) { return c >= 'a' && c <= 'z'; }
inline bool LX5_CP_IsBpmfStart(u8 c) {
  return c >= LX5CPSymbBpmfStartFirst && c <= LX5CPSymbBpmfStartLast;
}
inline bool LX5_CP_IsBpmfLetter(u8 c) { return c >= LX5CPSymbBpmfFirst && c <= LX5CPSymbBpmfLast; }
inline bool LX5_CP_IsBpmfSymbol(u8 c) { return LX5_CP_IsBpmfLetter(c) || LX5_CP_IsBpmfStart(c); }
// The first symbol of a pinyin or bpmf syllable, and the symbols that continue one.
inline bool LX5_CP_IsSyllableStart(u8 c) {
  return LX5_CP_IsPinyinStart(c) || LX5_CP_IsBpmfStart(c);
}
inline bool LX5_CP_IsSyllableLetter(u8 c) {
  return LX5_CP_IsPinyinLetter(c) || LX5_CP_IsBpmfLetter(c);
}
inline bool LX5_CP_IsToneSet(u8 c) {
  return c >= LX5CPSymbToneSetFirst && c <= LX5CPSymbToneSetLast;
}
inline bool LX5_CP_IsResolvedTone(u8 c) {
  return c >= LX5CPSymbToneFirst && c <= LX5CPSymbToneLast;
}
inline bool LX5_CP_IsDpInitial(u8 c) { return c >= LX5CPDpInitialFirst && c <= LX5CPDpNoInitial; }
inline bool LX5_CP_IsDpFinal(u8 c) { return c >= LX5CPDpFinalFirst && c <= LX5CPDpFinalLast; }
// The index k (0-36) of a bpmf symbol, in either form.
inline u8 LX5_CP_BpmfIndex(u8 c) { return (u8)((c & ~LX5CPSymbBpmfStartBit) - LX5CPSymbBpmfFirst); }

// The mohu pair mask the spelling filters use: the record's only for the simplified database
// in pinyin, else 0.
u16 LX5_CP_SpellingMohuMask(const LX5CPEngineRecord *record);

// One symbol to its public unit and back, and a whole spelling to a public one.
u16 LX5_CP_InternalSpellCodeToExternal(const LX5CPEngineRecord *record, u8 code);
u8 LX5_CP_ExternalSpellCodeToInternal(LX5CPEngineRecord *record, u16 unit);
void LX5_CP_ToExternalSpellInfo(const LX5CPEngineRecord *record, const LX5CPSpelling *spelling,
                                LX5CPSpell *out);

// Tones. The tone-match tables: the number of tones in a 5-bit set, and the resolved tone
// of a set's lowest tone (0 for the empty set).
struct LX5CPToneTables {
  u8 size[32];
  u8 lowest[32];
};
extern const LX5CPToneTables LX5_CP_ToneTables;
// The resolved tone (177-181) that a wanted tone set picks from a PID's tone byte; 0 none.
u8 LX5_CP_GetBestToneMatch(u8 wanted, u8 toneByte);
// Copies the spelling with its tone sets, in order, replaced by the first count codes.
void LX5_CP_ApplyToneMatch(const u8 *spelling, u8 length, const u8 *codes, u8 count, u8 *out);
// The tone set of each syllable, in order (0 after a last syllable without one), at most
// capacity of them; returns the number of tone sets.
u8 LX5_CP_GetSpellTones(const u8 *spelling, u8 length, u8 *tones, u8 capacity);

// Double pinyin: the text of a code (null for no code), and the conversions between pinyin
// spellings and internal double-pinyin spellings.
const char *LX5_CP_DoublePinyinInternalToPinyin(u8 code);
bool _LX5_CP_PinyinSyllableToDoublePinyin(const u8 *syllable, u8 length, u8 *codes, u8 *count);
bool LX5_CP_PinyinToDoublePinyinInternalSpell(const LX5CPSpelling *pinyin, LX5CPSpelling *out);
bool LX5_CP_DoublePinyinInternalSpellToPinyinSpell(const LX5CPSpelling *spelling,
                                                   LX5CPSpelling *out);
bool LX5_CP_DoublePinyinIsValidInternalSpell(const u8 *codes, u8 length, bool noTrailingInitial);
bool LX5_CP_DoublePinyinIsValidExternalSpell(const u16 *units, u8 length, bool noTrailingInitial);
// The last "*" of a pinyin spelling made from double pinyin.
bool LX5_CP_PinyinSpellContainsDoublePinyinToneless(const LX5CPSpelling *spelling, u8 *position);

#endif
