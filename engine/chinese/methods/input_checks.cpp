// Checks of the typed input before and during segmentation: which symbols are phonetic,
// where tones may stand (and the unlocking after the last one), whether a spelling fits
// the symbols, and whether a reading covers the input without corrections.
#include "chinese/methods/cs_matching.h"

namespace {

const u16 kFirstToneChar = 0x00B1;  // the tone character of tone 1
const u8 kTones = 5;

bool IsPhoneticChar(u16 c) {
  return LX5_CP_IsBpmfUnit(c) || LX5_CP_IsBpmfStartUnit(c) || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z') || LX5_CP_IsDpInitialUnit(c) || LX5_CP_IsDpFinalUnit(c) ||
         (c >= '0' && c <= '9');
}

// A locked character that starts a syllable: a pinyin initial, a bpmf start, a double-pinyin
// initial key.
bool IsStartChar(u16 c) {
  return (c >= 'A' && c <= 'Z') || LX5_CP_IsBpmfStartUnit(c) || LX5_CP_IsDpInitialUnit(c);
}

bool AltHolds(const LX5SymbAlt &alt, u16 c) {
  for (u8 k = 0; k < _LX5AltCharCount(alt); ++k) {
    if (alt.lower[k] == c) return true;
  }
  return false;
}

// A tone symbol carries exactly the tone characters of its set, in one alternative.
bool ToneSymbolIsPhonetic(const LX5Symb &symb) {
  if (symb.altCount != 1) return false;
  u8 bits = 0;
  for (u8 t = 0; t < kTones; ++t) {
    if ((symb.lockedChar & (1u << t)) == 0) continue;
    ++bits;
    if (!AltHolds(symb.alts[0], (u16)(kFirstToneChar + t))) return false;
  }
  return symb.alts[0].charCount == bits;
}

}  // namespace

bool _LX5_CS_SymbolIsPhonetic(const LX5Symb &symb) {
  if (_LX5_CS_IsDelimiterSymb(symb)) return true;
  if (_LX5_CS_IsToneSymb(symb)) return ToneSymbolIsPhonetic(symb);
  for (u8 i = 0; i < _LX5_CS_MatchedAltCount(symb); ++i) {
    const LX5SymbAlt &alt = symb.alts[i];
    for (u8 k = 0; k < _LX5AltCharCount(alt); ++k) {
      if (IsPhoneticChar(alt.lower[k]) || IsPhoneticChar(alt.upper[k])) return true;
    }
  }
  return false;
}

bool _LX5_CS_InputIsPhonetic(const LX5Symb *first, u8 count) {
  for (u8 i = 0; i < count; ++i) {
    if (!_LX5_CS_SymbolIsPhonetic(first[i])) return false;
  }
  return true;
}

LX5Bool LX5_CP_IsValidWSITone(LX5WordSymbInfo *info, u8 *toneCount) {
  u8 count = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  u8 starts = 0;
  u8 tones = 0;
  u8 tonePositions[LX5MaxSymbs];
  u8 i = 0;
  // The locked head of the input: each tone closes exactly one syllable.
  for (; i < count && info->symbs[i].lockedChar != 0; ++i) {
    u16 c = info->symbs[i].lockedChar;
    if (IsStartChar(c)) {
      ++starts;
    } else if (_LX5_CS_IsToneSymb(info->symbs[i])) {
      tonePositions[tones++] = i;
      if (tones != starts) return 0;
    }
  }
  for (u8 j = i; j < count; ++j) {
    if (_LX5_CS_IsToneSymb(info->symbs[j])) return 0;
  }
  for (u8 t = 0; t + 1 < tones; ++t) {
    if (!IsStartChar(info->symbs[tonePositions[t] + 1].lockedChar)) return 0;
  }
  // What follows the last tone is typed afresh.
  void *chinese = info->moduleTable[LX5ModuleSlotChinese];
  LX5ModuleChangeFlags *flags = chinese != nullptr ? _LX5ModuleFlags(chinese) : nullptr;
  for (u8 j = tones != 0 ? (u8)(tonePositions[tones - 1] + 1) : 0; j < count; ++j) {
    LX5Symb &symb = info->symbs[j];
    if (symb.lockedChar == 0 && symb.lockEnd == 0) continue;
    symb.lockedChar = 0;
    symb.lockEnd = 0;
    if (flags != nullptr) flags->symbLocked[j] = 1;
  }
  *toneCount = tones;
  return 1;
}

u8 _LX5_CS_SpellFitsInput(u32 mode, const u8 *spelling, u8 length, const LX5Symb *first, u8 count) {
  u8 kind = _LX5_CS_ModeKind(mode);
  u8 used = 0;
  u8 previous = 0;
  for (u8 i = 0; i < length; ++i) {
    u8 y = spelling[i];
    if (used >= count) return LX5CSFitShort;
    if (y != LX5CPSymbTilde) {
      const LX5Symb &symb = first[used++];
      if (_LX5_CS_IsDelimiterSymb(symb)) {
        if (y != LX5CPSymbApostrophe) return LX5CSFitNone;
      } else if (_LX5_CS_IsToneSymb(symb)) {
        // Tone mark 177 is bit 0 of the typed set.
        if (!LX5_CP_IsResolvedTone(y) || (symb.lockedChar & (1u << (u8)(y + 79))) == 0) {
          return LX5CSFitNone;
        }
      } else {
        u16 value = 0;
        if (_LX5_CS_MatchSymbol(mode, 0, y, symb, &value) == 0) return LX5CSFitNone;
        bool afterBoundary = previous == LX5CPSymbTilde || _LX5_CS_IsBoundary(previous) ||
                             LX5_CP_IsResolvedTone(previous);
        if (afterBoundary && !_LX5_CS_IsStart(kind, y)) return LX5CSFitNone;
      }
    }
    previous = y;
  }
  return used == count ? LX5CSFitExact : LX5CSFitLonger;
}

bool _LX5_CS_WholeInputExact(const LX5CPEngineRecord *record, const u8 *spelling, u8 length) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 n = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  // A delimiter typed after the reading does not count.
  if (n != 0 && _LX5_CS_IsDelimiterSymb(info->symbs[n - 1]) && n == length + 1) --n;
  if (n != length) return false;
  return LX5_CP_RegionalCorrectedCount(record, spelling, length, info->symbs, n, nullptr) == 0;
}

bool _LX5_CS_PrefixKeysPlausible(const LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                                 const LX5Symb *first, u8 count) {
  if (length <= 1) return true;
  u8 kind = _LX5_CS_ModeKind(record->inputMode);
  bool laterStart = false;
  for (u8 i = 1; i < length && !laterStart; ++i) laterStart = _LX5_CS_IsStart(kind, spelling[i]);
  if (!laterStart) return true;
  u8 matched = 0;
  u8 corrected = LX5_CP_RegionalCorrectedCount(record, spelling, length, first, count, &matched);
  return matched >= corrected;
}
