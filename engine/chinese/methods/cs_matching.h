// How the segmentation compares spelling symbols with typed symbols: the kinds of input
// symbols and spelling symbols, symbol matching with fuzzy initials, input checks and the
// key-fit (log) score of a spelling.
#ifndef KV4_CS_MATCHING_H
#define KV4_CS_MATCHING_H

#include "chinese/cp_spelling.h"
#include "chinese/methods/cs_internal.h"
#include "core/lx5_symb_int.h"

// Spelling kinds of the syllable tries and of the input modes.
enum : u8 { LX5CSKindPinyin = 0, LX5CSKindBpmf = 1, LX5CSKindDoublePinyin = 2 };

enum {
  LX5CSMatchedAlts = 3,       // alternatives that take part in matching and weighting
  LX5CSBoundaryWeight = 255,  // the value of a delimiter or tone in a path score
};

// A delimiter symbol: one alternative of exactly one character, "'". A tone symbol: locked
// to a tone set 1-31.
inline bool _LX5_CS_IsDelimiterSymb(const LX5Symb &symb) {
  return symb.altCount == 1 && symb.alts[0].charCount == 1 &&
         symb.alts[0].lower[0] == LX5CPSymbApostrophe;
}
inline bool _LX5_CS_IsToneSymb(const LX5Symb &symb) {
  return symb.lockedChar >= LX5CPSymbToneSetFirst && symb.lockedChar <= LX5CPSymbToneSetLast;
}
inline bool _LX5_CS_IsBoundarySymb(const LX5Symb &symb) {
  return _LX5_CS_IsDelimiterSymb(symb) || _LX5_CS_IsToneSymb(symb);
}
// The alternatives of a symbol that take part in matching.
inline u8 _LX5_CS_MatchedAltCount(const LX5Symb &symb) {
  u8 count = _LX5SymbAltCount(symb);
  return count < LX5CSMatchedAlts ? count : (u8)LX5CSMatchedAlts;
}

// The value alternative i earns when one of its characters matches: alternative 0 weighs
// three times, with bit 0 set; the others their weight with bit 0 clear.
inline u16 _LX5_CS_AltValue(const LX5Symb &symb, u8 i) {
  u8 weight = symb.alts[i].weight;
  return i == 0 ? (u16)(weight * 3 + 1) : (u16)(weight & ~1);
}

// The spelling kind of an input mode (pinyin for the shape modes).
inline u8 _LX5_CS_ModeKind(u32 mode) {
  if (mode == LX5CPModeBpmf) return LX5CSKindBpmf;
  if (mode == LX5CPModeDoublePinyin) return LX5CSKindDoublePinyin;
  return LX5CSKindPinyin;
}
// Syllable-start and non-start symbols of a kind.
inline bool _LX5_CS_IsStart(u8 kind, u8 c) {
  if (kind == LX5CSKindBpmf) return LX5_CP_IsBpmfStart(c);
  if (kind == LX5CSKindDoublePinyin) return LX5_CP_IsDpInitial(c);
  return LX5_CP_IsPinyinStart(c);
}
inline bool _LX5_CS_IsNonStart(u8 kind, u8 c) {
  if (kind == LX5CSKindBpmf) return LX5_CP_IsBpmfLetter(c);
  if (kind == LX5CSKindDoublePinyin) return LX5_CP_IsDpFinal(c);
  return LX5_CP_IsPinyinLetter(c);
}
// A typed delimiter or tone set inside a walk's spelling.
inline bool _LX5_CS_IsBoundary(u8 c) { return c == LX5CPSymbApostrophe || LX5_CP_IsToneSet(c); }

// Counting and shaping spellings of a mode.
u8 _LX5_CS_SyllableStartCount(u32 mode, const u8 *spelling, u8 length);
u8 _LX5_CS_FirstSyllableStart(u32 mode, const u8 *spelling, u8 length);
bool _LX5_CS_IsInitialsOnly(u32 mode, const u8 *spelling, u8 length);
// Copies the spelling without resolved tones, typed delimiters and tone sets; the new length.
u8 _LX5_CS_StripSpelling(u8 *out, const u8 *spelling, u8 length);

// Whether a symbol, or every symbol of a run, can take part in phonetic input.
bool _LX5_CS_SymbolIsPhonetic(const LX5Symb &symb);
bool _LX5_CS_InputIsPhonetic(const LX5Symb *first, u8 count);

// Path scores: the weight total of each typed symbol, the value a character earns on a
// symbol, and the log score of a spelling's per-symbol values against those totals.
extern const i16 LX5_CS_LogTable[256];
void _LX5_CS_SetSymbolWeightTotals(u16 *totals, const LX5Symb *first, u8 count);
u16 _LX5_CS_AltWeight(const LX5Symb &symb, u16 character);
i32 _LX5_CS_LogScore(const LX5CPEngineRecord *record, const u16 *values, u8 count);

// The spelling symbol to record for a trie symbol on a typed symbol (the typed letter for
// a fuzzy initial), 0 for no match; the alternative value goes to value (255 when none).
u8 _LX5_CS_MatchSymbol(u32 mode, u16 mohuMask, u8 symbol, const LX5Symb &symb, u16 *value);
// A pinyin initial letter against a double-pinyin key: the letter, or 0.
u8 _LX5_CS_MatchDoublePinyinLetter(u8 letter, const LX5Symb &symb, u16 *value);

// A spelling against the typed symbols: 3 fits exactly, 1 fits with symbols left over, 2
// the input is too short, 0 a mismatch.
enum : u8 { LX5CSFitNone = 0, LX5CSFitLonger = 1, LX5CSFitShort = 2, LX5CSFitExact = 3 };
u8 _LX5_CS_SpellFitsInput(u32 mode, const u8 *spelling, u8 length, const LX5Symb *first, u8 count);
// The spelling covers the whole symbol buffer and none of its symbols is a correction.
bool _LX5_CS_WholeInputExact(const LX5CPEngineRecord *record, const u8 *spelling, u8 length);
// A prefix spelling without tones may be kept: at least as many symbols on their typed keys
// as corrected ones.
bool _LX5_CS_PrefixKeysPlausible(const LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                                 const LX5Symb *first, u8 count);

#endif
