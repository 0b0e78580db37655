// Queries about the kind of input typed, used by the editing operations, the keyboard layer
// and the engines.
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_symb_lookup.h"

// Answers yes-or-no questions about the typed input by reading the symbol buffer, without changing
// anything. Queries that look at the record first pass it to _LX5CheckWordSymbInfo and answer
// false when that fails, so false can also mean an unusable record. Empty input is not treated
// alike: the all-trace and unambiguous scans find nothing against it and answer true, while the
// digit and shift queries answer false.
bool _LX5HasTraceInput(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    if (info->symbs[i].traceId != 0) return true;
  }
  return false;
}

bool _LX5HasAmbiguousInput(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    const LX5Symb &symb = info->symbs[i];
    if (symb.inputMode == LX5InputModeAmbiguous) return true;
    for (u8 a = 1; a < symb.altCount && a < LX5MaxAlts; ++a) {
      // An unflagged alternative counts only when its weight differs from the first one's;
      // alternatives of equal weight do not make the input ambiguous here.
      if (symb.alts[a].flag == 0 && symb.alts[a].weight != symb.alts[0].weight) return true;
    }
  }
  return false;
}

bool _LX5IsUnambiguousInput(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    if (info->symbs[i].traceId != 0 || info->symbs[i].inputMode != LX5InputModeKey) return false;
  }
  return true;
}

bool _LX5IsAllTraceInput(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    if (info->symbs[i].traceId == 0) return false;
  }
  return true;
}

bool _LX5IsAllShiftedInput(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  bool anyCased = false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    const LX5Symb &symb = info->symbs[i];
    switch (symb.kind) {
      case LX5SymbKindPunct:
      case LX5SymbKindDigit:
      case LX5SymbKindString:
      case LX5SymbKindSymbol:
        continue;  // these carry no case of their own
      default:
        break;
    }
    if (symb.shiftState == LX5ShiftNone) return false;
    anyCased = true;
  }
  // Input made only of digits, punctuation, strings or symbols has no cased position to judge, so
  // it ends as false rather than true.
  return anyCased;
}

namespace {

// One real alternative (trailing flagged ones dropped) holding one digit, or the same digit
// twice.
bool IsDigitSymb(const LX5Symb &symb) {
  // Dropping stops at the last unflagged alternative, so a flagged one in front of it is still
  // counted and makes the symbol fail.
  u8 count = _LX5SymbAltCount(symb);
  while (count > 0 && symb.alts[count - 1].flag != 0) --count;
  if (count != 1) return false;
  const LX5SymbAlt &alt = symb.alts[0];
  if (alt.charCount == 1) return _LX5_IsDigitSymb(alt.lower[0]);
  if (alt.charCount == 2) return alt.lower[0] == alt.lower[1] && _LX5_IsDigitSymb(alt.lower[0]);
  return false;
}

}  // namespace

bool _LX5IsDigitInput(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  if (info->symbCount == 0) return false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    if (!IsDigitSymb(info->symbs[i])) return false;
  }
  return true;
}

bool _LX5FollowsTracedWords(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  // The ring index names the next slot, so the newest word sits just before it.
  const u32 next = info->finishedRingIndex;
  // Adding the ring size before subtracting keeps the unsigned index from going below zero: with
  // next at 0 in a ring of 8, newest is slot 7 and before is slot 6.
  const u32 newest = info->finishedRing[(next + LX5FinishedWordRing - 1) % LX5FinishedWordRing];
  const u32 before = info->finishedRing[(next + LX5FinishedWordRing - 2) % LX5FinishedWordRing];
  const u32 traced = 2;
  return newest == traced && before == traced && !_LX5HasTraceInput(info);
}

bool _LX5IsReorderSuppressed(const LX5WordSymbInfo *info) {
  (void)info;
  return false;
}

bool _LX5SymbHasSpace(const LX5WordSymbInfo *info, u8 position) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  if (position >= info->symbCount || position >= LX5MaxSymbs) return false;
  const LX5Symb &symb = info->symbs[position];
  const u8 altCount = _LX5SymbAltCount(symb);
  for (u8 a = 0; a < altCount; ++a) {
    const LX5SymbAlt &alt = symb.alts[a];
    const u8 chars = _LX5AltCharCount(alt);
    for (u8 c = 0; c < chars; ++c) {
      // Flagged alternatives are searched as well, and a space in either case form is enough.
      if (alt.lower[c] == u' ' || alt.upper[c] == u' ') return true;
    }
  }
  return false;
}
