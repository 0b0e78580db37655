// Adding a tone to the input: the spelling the host shows is checked against the typed
// symbols, a symbol of the tone set's tones is appended and the input is locked to the
// spelling, so that the tone stays with its syllable.
#include "chinese/cp_spelling.h"
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

namespace {

const u8 kTones = 5;
const u8 kToneWeight = 100;

bool IsUnitToneSet(u16 unit) {
  return unit >= LX5CPSymbToneSetFirst && unit <= LX5CPSymbToneSetLast;
}
bool IsUnitResolvedTone(u16 unit) {
  return unit >= LX5CPSymbToneFirst && unit <= LX5CPSymbToneLast;
}

// An upper-case letter, a bpmf syllable start or a double-pinyin initial.
bool IsSyllableStartUnit(u16 unit) {
  return (unit >= 'A' && unit <= 'Z') || LX5_CP_IsBpmfStartUnit(unit) ||
         LX5_CP_IsDpInitialUnit(unit);
}

bool IsSpellingUnit(u16 unit) {
  return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') || LX5_CP_IsBpmfUnit(unit) ||
         LX5_CP_IsBpmfStartUnit(unit) || LX5_CP_IsDpInitialUnit(unit) || LX5_CP_IsDpFinalUnit(unit);
}

// The symbol carries the unit among its alternatives (a bpmf syllable start as its letter).
bool HasAlternative(const LX5Symb &symb, u16 unit) {
  if (LX5_CP_IsBpmfStartUnit(unit)) unit = (u16)(unit - LX5CPUnitBpmfStart + LX5CPUnitBpmf);
  for (u8 a = 0; a < _LX5SymbAltCount(symb); ++a) {
    const LX5SymbAlt &alt = symb.alts[a];
    for (u8 k = 0; k < _LX5AltCharCount(alt); ++k) {
      if (alt.lower[k] == unit || alt.upper[k] == unit) return true;
    }
  }
  return false;
}

// The spelling's units that stand for the unselected symbols: "_" dropped, each tone
// replaced by its symbol's tone set. False for a spelling the input cannot show.
bool KeptUnits(const LX5WordSymbInfo *info, u8 firstUnselected, const LX5CPSpell *spelling,
               u16 *kept, u8 *count) {
  u8 unselected = (u8)(info->symbCount - firstUnselected);
  u8 k = 0;
  for (u8 i = 0; i < spelling->length; ++i) {
    u16 unit = spelling->units[i];
    if (unit == LX5CPUnitDpDelimiter) {
      if (i + 1 >= spelling->length || !IsSyllableStartUnit(spelling->units[i + 1])) return false;
      continue;
    }
    if (k >= unselected) return false;
    if (!IsSpellingUnit(unit)) {
      const LX5Symb &symb = info->symbs[firstUnselected + k];
      bool toneSet = unit == symb.lockedChar && IsUnitToneSet(unit);
      bool resolved =
          IsUnitResolvedTone(unit) && symb.lockedChar != 0 && HasAlternative(symb, unit);
      if (!toneSet && !resolved) return false;
      unit = symb.lockedChar;
    }
    kept[k++] = unit;
  }
  *count = k;
  return true;
}

// Leading symbols that came from a trace.
u8 TracedCount(const LX5WordSymbInfo *info) {
  u8 count = 0;
  while (count < info->symbCount && info->symbs[count].traceId != 0) ++count;
  return count;
}

}  // namespace

LX5STATUS LX5CPAddToneSymb(LX5WordSymbInfo *info, const LX5CPSpell *spelling, u8 toneSet) {
  if (info == nullptr || spelling == nullptr) return LX5_ERR_NULL;
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  toneSet &= LX5CPToneMask;
  if (spelling->length == 0 || spelling->length > LX5CPMaxSpelling || toneSet == 0) {
    return LX5_ERR_INPUT_INVALID;
  }
  u16 last = spelling->units[spelling->length - 1];
  if (IsUnitResolvedTone(last) || last == LX5CPSymbApostrophe || IsUnitToneSet(last)) {
    return LX5_ERR_INPUT_INVALID;
  }
  const auto *record =
      static_cast<const LX5CPEngineRecord *>(info->moduleTable[LX5ModuleSlotChinese]);
  if (record == nullptr || record->systemMarker != LX5InitMarker ||
      record->inputMode == LX5CPModeDoublePinyin) {
    return LX5_ERR_INPUT_INVALID;
  }
  u8 consumed = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  if (consumed > info->symbCount) return LX5_ERR_INPUT_INVALID;

  u16 kept[LX5MaxSymbs];
  u8 keptCount = 0;
  if (!KeptUnits(info, consumed, spelling, kept, &keptCount)) return LX5_ERR_INPUT_INVALID;
  if (_LX5HasTraceInput(info) &&
      LX5_CP_Trace_ReplaceByExplicitSymb(info, TracedCount(info), kept, keptCount) != LX5_OK) {
    return LX5_ERR_INPUT_INVALID;
  }
  if (keptCount != info->symbCount - consumed) return LX5_ERR_INPUT_INVALID;
  for (u8 j = 0; j < keptCount; ++j) {
    const LX5Symb &symb = info->symbs[consumed + j];
    if (kept[j] != symb.lockedChar && !HasAlternative(symb, kept[j])) return LX5_ERR_INPUT_INVALID;
    if (IsUnitToneSet(kept[j]) && (j + 1 >= keptCount || !IsSyllableStartUnit(kept[j + 1]))) {
      return LX5_ERR_INPUT_INVALID;
    }
  }
  for (u8 i = 0; i < consumed; ++i) {
    if (info->symbs[i].lockedChar == 0) return LX5_ERR_INPUT_INVALID;
  }
  if (consumed > 0 && !IsUnitToneSet(info->symbs[consumed - 1].lockedChar)) {
    return LX5_ERR_INPUT_INVALID;
  }

  u16 tones[kTones];
  u8 weights[kTones];
  u8 toneCount = 0;
  for (u8 t = 1; t <= kTones; ++t) {
    if ((toneSet & (1u << (t - 1))) == 0) continue;
    tones[toneCount] = (u16)(LX5CPSymbToneBase + t);
    weights[toneCount++] = kToneWeight;
  }
  status = LX5AddCustomSymbolSet(info, tones, weights, toneCount, 0, LX5ShiftNone, LX5NoLockIndex);
  if (status == LX5_ERR_INVALID_CHAR) return LX5_ERR_INPUT_INVALID;
  if (status != LX5_OK) return status;

  LX5CountedWord word = {};
  for (u8 i = 0; i < consumed; ++i) word.units[word.length++] = info->symbs[i].lockedChar;
  for (u8 j = 0; j < keptCount; ++j) word.units[word.length++] = kept[j];
  word.units[word.length++] = toneSet;
  // The tone sets are control characters, which a buffer refusing blanks would not lock.
  u8 blanksRefused = info->blanksRefused;
  info->blanksRefused = 0;
  status = _LX5LockWordSymbs(info, &word);
  info->blanksRefused = blanksRefused;
  if (status != LX5_OK) {
    (void)LX5ClearOneSymb(info);
    return status;
  }
  return LX5_OK;
}
