// The search session: opened by every word source over one input segment, it fixes the
// matching kind, the allowed edits, the word-length bounds and the first row and column of
// the spell-correction tables.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "core/lx5_chars.h"
#include "core/lx5_symb_lookup.h"

namespace {

const u8 kEditCap = 3;
const u8 kNiceLatencyEditCap = 2;
const u16 kNoLimitLength = 64;
const u8 kUntracedKeyByte = 255;
const u16 kInvalidColumn = 0xFFFF;

const f32 kPowersOfTen[kScoredPositions + 1] = {1e0f,  1e1f,  1e2f,  1e3f, 1e4f,  1e5f,
                                                1e6f,  1e7f,  1e8f,  1e9f, 1e10f, 1e11f,
                                                1e12f, 1e13f, 1e14f, 1e15f};

bool isTraced(const LX5Symb &symb) { return symb.traceId != 0; }

// Traced positions whose key byte is 0 may be left out, so they do not count.
bool isCounted(const LX5Symb &symb) { return !isTraced(symb) || symb.traceWeight != 0; }

bool isExactPosition(const LX5Symb &symb) {
  return (!isTraced(symb) || symb.traceWeight == kUntracedKeyByte) && _LX5IsExactSymb(symb);
}

// The input ends on a traced function key (space among them) after one typed position.
bool endsOnTracedFunctionKey(const LX5WordSymbInfo *info) {
  if (info->symbCount == 0 || info->symbCount > LX5MaxSymbs) return false;
  const LX5Symb &last = info->symbs[info->symbCount - 1];
  return isTraced(last) && last.traceWeight == kUntracedKeyByte &&
         LX5IsFunctionKeySymbol(last.alts[0].lower[0]);
}

void setLengthBounds(LX5AWEngineState *state, u8 flags, u32 countedLength, u8 edits) {
  bool hc = state->ldb.bModule8Active != 0;
  state->wMinWordLength = _LX5AWSearchMinWordLength(hc, countedLength, edits);
  state->wMaxWordLength = _LX5AWSearchMaxWordLength(hc, flags, countedLength, edits);
}

// Edit allowance and allowed edits for a counted length: the allowance only counts where
// the length allows an edit at all.
void setEdits(LX5AWEngineState *state, u8 editAllowance, u32 countedLength) {
  u8 possible = _LX5AWSearchAllowedEdits(state, true, countedLength);
  state->bEditAllowance = possible > 0 ? editAllowance : 0;
  state->bAllowedEdits = _LX5AWSearchAllowedEdits(state, state->bEditAllowance != 0, countedLength);
}

void setLockedUnits(LX5AWEngineState *state, u16 first, u16 length) {
  LX5AWSearchSession &session = state->session;
  // Every column, not only the segment's, so that the free-character test of a long word
  // never reads a unit left by an earlier session.
  memset(session.wLockedUnit, 0, sizeof(session.wLockedUnit));
  memset(session.wLockedUnitOtherCase, 0, sizeof(session.wLockedUnitOtherCase));
  if (state->pActiveHeader != nullptr && state->pActiveHeader->bLockByte) return;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  for (u16 d = 0; d < length; ++d) {
    const LX5Symb &symb = info->symbs[first + d];
    if (symb.inLockedWord == 0) continue;
    session.wLockedUnit[d] = symb.lockedChar;
    session.wLockedUnitOtherCase[d] =
        _LX5_SymToOtherLocale(symb.lockedChar, state->dwActiveLanguage);
  }
}

void setCornerCell(LX5AWSearchSession &session) {
  session.bFreeCount[0][0] = 0;
  session.bEditTable[0][0] = 0;
  session.bUncertainCount[0][0] = 0;
  session.fPathWeight[0][0] = 1.0f;
  session.fPathExtra[0][0] = 0.0f;
  session.bSubstitutionTable[0][0] = 0;
  session.bTranspositionTable[0][0] = 0;
  session.bInsertionTable[0][0] = 0;
  session.bDeletionTable[0][0] = 0;
  session.bFlaggedTable[0][0] = 0;
  session.bCompletionRun[0] = 0;
}

// Per-position facts and column 0: an input prefix against no word unit costs one deletion
// per counted position.
void setInputRows(LX5AWEngineState *state, u16 first, u16 length) {
  LX5AWSearchSession &session = state->session;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  u32 counted = 0;
  for (u16 k = 1; k <= length; ++k) {
    const LX5Symb &symb = info->symbs[first + k - 1];
    u8 add = isCounted(symb) ? 1 : 0;
    counted += add;
    session.bTraceKeyByte[k] = isTraced(symb) ? symb.traceWeight : kUntracedKeyByte;
    if (session.wLockedUnit[k - 1] != 0) {
      session.bPositionClass[k] = LX5AWPositionLocked;
    } else {
      session.bPositionClass[k] =
          isExactPosition(symb) ? LX5AWPositionExact : LX5AWPositionCorrectable;
    }
    session.bWithinFirst15[k] = add && counted <= kScoredPositions ? 1 : 0;

    session.bScreenWeights[k][0] = 0;
    session.bDetailWeights[k][0] = 0;
    session.bEditTable[k][0] = (u8)(session.bEditTable[k - 1][0] + add);
    if (state->bEditAllowance != 0) {
      session.bUncertainCount[k][0] = (u8)(session.bUncertainCount[k - 1][0] + add);
    } else {
      session.bUncertainCount[k][0] = counted > 0 ? LX5AWOutOfReach : 0;
    }
    session.bFreeCount[k][0] = session.bEditTable[k][0];
    session.fPathWeight[k][0] = 1.0f;
    session.fPathExtra[k][0] = 0.0f;
    session.bSubstitutionTable[k][0] = 0;
    session.bTranspositionTable[k][0] = 0;
    session.bInsertionTable[k][0] = 0;
    session.bFlaggedTable[k][0] = 0;
    session.bDeletionTable[k][0] = (u8)(session.bDeletionTable[k - 1][0] + add);
  }
}

// Row 0: word units against no input are out of reach until the matcher writes the row for
// its candidate; every cached column is invalid.
void setWordColumns(LX5AWSearchSession &session) {
  for (u32 m = 1; m < LX5AWSessionTableSide; ++m) {
    session.wScreenColumnUnits[m] = kInvalidColumn;
    session.wDetailColumnUnits[m] = kInvalidColumn;
    session.bFreeCount[0][m] = LX5AWOutOfReach;
    session.bEditTable[0][m] = LX5AWOutOfReach;
    session.bUncertainCount[0][m] = LX5AWOutOfReach;
    session.bInsertionTable[0][m] = LX5AWOutOfReach;
    session.fPathWeight[0][m] = 1.0f;
    session.fPathExtra[0][m] = 0.0f;
    session.bSubstitutionTable[0][m] = 0;
    session.bTranspositionTable[0][m] = 0;
    session.bDeletionTable[0][m] = 0;
    session.bFlaggedTable[0][m] = 0;
  }
}

void startSpellSession(LX5AWEngineState *state, u16 first, u16 length, u8 editAllowance, u8 flags) {
  LX5AWSearchSession &session = state->session;
  state->bSessionKind = LX5AWSessionSpell;
  setLockedUnits(state, first, length);

  const LX5WordSymbInfo *info = state->pSymbInfo;
  u32 counted = 0;
  u32 traced = 0;
  for (u16 d = 0; d < length; ++d) {
    const LX5Symb &symb = info->symbs[first + d];
    if (isCounted(symb)) ++counted;
    if (isTraced(symb)) ++traced;
  }
  setEdits(state, editAllowance, counted);
  setLengthBounds(state, flags, counted, state->bAllowedEdits);

  setCornerCell(session);
  setInputRows(state, first, length);
  setWordColumns(session);

  session.bCompleteAfterEdits = (flags & LX5AWSearchCompleteAfterEdits) ? 1 : 0;
  session.bFreeCharacters = (flags & LX5AWSearchFreeCharacters) ? 1 : 0;
  session.bDoubleLetters = (flags & LX5AWSearchDoubleLetters) ? 1 : 0;
  session.dwInputLength = counted;
  session.dwTraceSymbolCount = traced;
  session.fScoreNormaliser = _LX5AWScoreNormaliser(counted);
}

}  // namespace

f32 _LX5AWScoreNormaliser(u32 n) {
  return kPowersOfTen[n < kScoredPositions ? n : kScoredPositions];
}

u8 _LX5AWSearchAllowedEdits(const LX5AWEngineState *state, bool editsWanted, u32 countedLength) {
  if (!editsWanted) return 0;
  if (countedLength == 2 && endsOnTracedFunctionKey(state->pSymbInfo)) return 1;
  u32 cap = state->bNiceLatency ? kNiceLatencyEditCap : kEditCap;
  return (u8)(countedLength < 3 * cap ? countedLength / 3 : cap);
}

u16 _LX5AWSearchMinWordLength(bool hcActive, u32 countedLength, u8 edits) {
  if (hcActive || edits >= countedLength) return 1;
  return (u16)(countedLength - edits);
}

u16 _LX5AWSearchMaxWordLength(bool hcActive, u8 flags, u32 countedLength, u8 edits) {
  if (!hcActive && (flags & LX5AWSearchCompleteAfterEdits) != 0) return kNoLimitLength;
  return (u16)(countedLength + edits);
}

namespace {

// The lookups of the segment. While no other engine state shares the symbol buffer, only the
// character hashes this state filled before need clearing: the rest are empty.
void prepareLookup(LX5AWEngineState *state, u16 first, u16 length, u8 flags) {
  LX5WordSymbInfo *info = state->pSymbInfo;
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return;
  bool alone = true;
  for (void *module : info->moduleTable) alone = alone && (module == nullptr || module == state);
  const u8 emptyFrom = alone ? state->bCharHashesEmptyFrom : (u8)LX5MaxSymbs;
  _LX5PrepareSymbLookupFrom(info, first, length, flags, 0, emptyFrom);
  const u32 end = (u32)first + length;
  const u32 filled = end < info->symbCount ? end : info->symbCount;
  state->bCharHashesEmptyFrom = (u8)(first < filled ? filled : 0);
}

}  // namespace

LX5STATUS _LX5AWSearchSessionStart(LX5AWHandle *handle, u16 first, u16 length, u8 editAllowance,
                                   u8 flags) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  // The segment never reaches past the last symbol record, whatever the caller asks.
  if (first > LX5MaxSymbs) first = LX5MaxSymbs;
  if (length > LX5MaxSymbs - first) length = (u16)(LX5MaxSymbs - first);

  _LX5AWNoteLastSymbolKind(handle, length == 0 ? 255 : (u8)(first + length - 1));
  info->lookupExcludeFlagged = length < 2 ? 1 : 0;
  info->lookupAltLimit = _LX5AWKeyLookupOption(handle, length);
  prepareLookup(state, first, length, flags);

  LX5AWSearchSession &session = state->session;
  session.dwFirstPosition = first;
  session.pFirstSymbol = first < LX5MaxSymbs ? &info->symbs[first] : nullptr;
  if (flags == 0) {
    setEdits(state, editAllowance, length);
    session.dwInputLength = length;
    setLengthBounds(state, flags, length, state->bAllowedEdits);
    state->bSessionKind = LX5AWSessionTap;
  } else {
    startSpellSession(state, first, length, editAllowance, flags);
  }
  return LX5_OK;
}

void _LX5AWSearchSessionEnd(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  state->bSessionKind = LX5AWSessionNone;
  state->session.pFirstSymbol = nullptr;
  state->session.dwInputLength = 0;
}
