// Building a symbol from the candidate keys of a point: the keys' characters become the
// alternatives with the keys' weights, and the symbol is committed to the input.
#include <string.h>

#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"

namespace {

const u8 kStringCharWeight = 2;

// Spreads a string key's characters over one symbol each, from position p on.
void SpreadString(LX5WordSymbInfo *buffer, u8 p) {
  LX5Symb &symb = buffer->symbs[p];
  const u8 m = symb.alts[0].charCount;
  u16 chars[LX5MaxAltChars];
  memcpy(chars, symb.alts[0].lower, sizeof(chars));
  // The second keyboard's step of a press merges into the last character that the first
  // step spread; that character already carries the string's group, which all keep.
  const u16 group = symb.keyGroup != 0 ? symb.keyGroup
                    : p == 0           ? 1
                                       : (u16)(buffer->symbs[p - 1].keyGroup + 1);
  // Runs from the last character back to the first. With p = 4 and m = 3 it fills positions 6, 5
  // and 4 and raises symbCount by 3. Characters that would land past LX5MaxSymbs are dropped and
  // not counted, so a long string is cut at the end.
  for (u32 i = m; i >= 1; --i) {
    const u32 q = p + i - 1;
    if (q >= LX5MaxSymbs) continue;
    _LX5MarkSymbChanged(buffer, (u8)q);
    LX5Symb &target = buffer->symbs[q];
    // Position p keeps the fields the build gave it, apart from those set below. Later positions
    // may hold old data and are cleared first.
    if (q > p) {
      memset(&target, 0, sizeof(target));
      // Every position a string key fills is a string-key symbol, so readers of the kind
      // (exact word, case rules) treat the spread characters like the first.
      target.kind = LX5SymbKindString;
    }
    target.altCount = 1;
    // ReplaySymbol handles this mode as an explicit character rather than a key press, so a spread
    // character needs no key or tap position.
    target.inputMode = LX5InputModeStringChar;
    target.keyGroup = group;
    target.keyId = LX5NoTapPos;
    target.tapX = LX5NoTapPos;
    target.tapY = LX5NoTapPos;
    target.shiftState = 0;
    target.lowerCaseRequested = 0;
    target.exact = 1;
    target.traceWeight = 0;
    target.traceId = 0;
    target.fresh = 1;
    // A replayed record with both keyboard numbers 0 causes no keyboard switch.
    target.kdbNumber = 0;
    target.page = 0;
    target.secondaryKdbNumber = 0;
    target.secondaryPage = 0;
    LX5SymbAlt &alt = target.alts[0];
    alt.charCount = 1;
    alt.lower[0] = chars[i - 1];
    // Both case forms get the same character, and the shift state is zeroed to match: shift does
    // not alter a string key's text here.
    alt.upper[0] = chars[i - 1];
    alt.weight = kStringCharWeight;
    buffer->shiftState = 0;
    ++buffer->symbCount;
  }
  // The first symbol still holds the whole string in its alternative. With m = 3, entries 1 and 2
  // are cleared and entry 0 stays.
  for (u32 k = 1; k < m; ++k) {
    symb.alts[0].lower[k] = 0;
    symb.alts[0].upper[k] = 0;
  }
}

}  // namespace

// The symbol and the buffer get the same shift state, derived from the flags, so this must run
// before the shift flag is cleared.
void _LX5KDB_SetSymbolShift(LX5WordSymbInfo *buffer, LX5Symb *symbol) {
  symbol->shiftState = _LX5KDB_ShiftOfFlags(buffer->flags);
  buffer->shiftState = symbol->shiftState;
}

// The symbol has already been built in the slot just past the input, and raising symbCount makes
// it part of the input. The slot must exist, which _LX5KDB_BuildSymbol checks beforehand.
void _LX5KDB_CommitSymbol(LX5KDBInfo *kdb) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  const u8 p = buffer->symbCount;
  _LX5MarkSymbChanged(buffer, p);
  LX5Symb &symb = buffer->symbs[p];
  // SpreadString does its own counting and field setup, so the steps below must not run for a
  // string key.
  if (symb.kind == LX5SymbKindString) {
    SpreadString(buffer, p);
    return;
  }
  symb.traceWeight = 0;
  symb.traceId = 0;
  symb.fresh = 1;
  _LX5KDB_SetSymbolShift(buffer, &symb);
  ++buffer->symbCount;
  // Outside multitap, shift covers one symbol. In multitap it stays set so that further presses of
  // the cycle see it, until LX5KDB_TimeOut clears it.
  if (!(kdb->modeFlags & LX5KDBModeMultitap)) buffer->flags &= ~(u32)LX5SymbFlagShift;
}

LX5STATUS _LX5KDB_AddKeyChars(LX5KDBInfo *kdb, const LX5KDBKey *key, LX5Symb *symbol,
                              u8 *altsAdded, LX5LanguageId locale) {
  // A key without shifted characters uses its plain list even when shift is on.
  const bool shifted = kdb->shiftSelector != 0 && key->shiftedChars.count != 0;
  const LX5KDBCharList &list = shifted ? key->shiftedChars : key->chars;
  // Writing starts at the first unused alternative, so altCount must be below LX5MaxAlts on entry.
  // altCount itself is left for the caller to advance by *altsAdded.
  u32 index = symbol->altCount;
  symbol->alts[index].charCount = 0;
  *altsAdded = 1;
  for (u32 i = 0; i < list.count; ++i) {
    LX5SymbAlt *alt = &symbol->alts[index];
    // A full alternative continues in a new one. If an alternative held 4 characters, a list of 6
    // would fill one with 4 and a second with 2, and *altsAdded would be 2.
    if (alt->charCount == LX5MaxAltChars) {
      // A regional key keeps all its characters in one alternative.
      if (symbol->inputMode != LX5InputModeKey && symbol->kind != LX5SymbKindSymbol) {
        return LX5_ERR_SYMB_TOO_LONG;
      }
      if (index + 1 == LX5MaxAlts) return LX5_ERR_TOO_MANY_ALTS;
      alt = &symbol->alts[++index];
      alt->weight = 0;
      alt->charCount = 0;
      ++*altsAdded;
    }
    const u16 c = list.chars[i];
    const u16 other = _LX5_SymToOtherLocale(c, locale);
    // The listed character goes to the side that matches its list, and its counterpart goes to the
    // other. A shifted 'A' and a plain 'a' both end as lower 'a', upper 'A'.
    alt->lower[alt->charCount] = shifted ? other : c;
    alt->upper[alt->charCount] = shifted ? c : other;
    ++alt->charCount;
  }
  return LX5_OK;
}

LX5STATUS _LX5KDB_FillSymbol(LX5KDBInfo *kdb, LX5Symb *symbol, const LX5KDBTapPoint *point,
                             u16 *functionKeyChar, LX5KDBBuildMode mode, LX5LanguageId locale) {
  LX5KDBKeyCandidate list[LX5KDBCandidateCapacity];
  u32 count = 0;
  LX5STATUS status = _LX5KDB_GetKeysAtPoint(kdb, point, list, LX5KDBCandidateCapacity, &count);
  if (status != LX5_OK) return status;
  if (count == 0) return LX5_ERR_NO_KEY;
  const LX5KDBKey *best = list[0].key;
  // For a tap, a function key in first place ends the build with the symbol untouched, and the
  // non-zero character tells the caller so. A trace point carries on and uses the key like any
  // other.
  if (!point->trace && list[0].functionKey) {
    *functionKeyChar = best->chars.chars[0];
    return LX5_OK;
  }
  symbol->kind = (u8)best->kind;
  symbol->inputMode = best->regional != 0 ? LX5InputModeAmbiguous : LX5InputModeKey;
  // With a single candidate in discrete or multitap mode there is no ambiguity left. This must be
  // settled before _LX5KDB_AddKeyChars, which reads inputMode to decide whether a long list may
  // spill into another alternative.
  if (symbol->inputMode == LX5InputModeAmbiguous && count == 1 &&
      (kdb->modeFlags & (LX5KDBModeDiscrete | LX5KDBModeMultitap))) {
    symbol->inputMode = LX5InputModeKey;
  }
  // A merge keeps the existing alternatives and key and appends after them.
  if (mode != LX5KDBBuildMerge) {
    symbol->altCount = 0;
    symbol->key = best;
  }
  // Candidates left over once the alternatives are full are silently skipped. A key that runs out
  // of room partway through its own list is an error instead.
  for (u32 i = 0; i < count && symbol->altCount < LX5MaxAlts; ++i) {
    u8 added = 0;
    status = _LX5KDB_AddKeyChars(kdb, list[i].key, symbol, &added, locale);
    if (status != LX5_OK) return status;
    // Every alternative of one key gets that key's weight. With altCount 2 and added 2, entries 2
    // and 3 are set and altCount becomes 4.
    for (u32 a = symbol->altCount; a < (u32)symbol->altCount + added; ++a) {
      symbol->alts[a].weight = list[i].weight;
      symbol->alts[a].flag = list[i].kindDiffers;
    }
    symbol->altCount = (u8)(symbol->altCount + added);
  }
  return LX5_OK;
}

LX5STATUS _LX5KDB_BuildSymbol(LX5KDBInfo *kdb, const LX5KDBTapPoint *point,
                              u16 *functionKeyChar, LX5KDBBuildMode mode, LX5KDBCommitUndo *undo) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  // _LX5KDB_AddKeyChars reads this selector, so it has to be refreshed from the flags before the
  // symbol is filled.
  _LX5KDB_SetShiftSelector(kdb);
  if (mode == LX5KDBBuildReplace || mode == LX5KDBBuildMerge) {
    if (buffer->symbCount == 0) return LX5_ERR_FAIL;
    // Stepping back makes the last symbol the target. A count of 3 becomes 2, n is 3 and symbs[2]
    // is rebuilt, while an append at 3 gives n = 4 and symbs[3].
    --buffer->symbCount;
  }
  const u32 n = (u32)buffer->symbCount + 1;
  if (n > LX5MaxSymbs) return LX5_ERR_FULL;
  LX5Symb *symbol = &buffer->symbs[n - 1];
  LX5Symb replaced;
  if (mode == LX5KDBBuildReplace) replaced = *symbol;
  if (mode != LX5KDBBuildMerge) memset(symbol, 0, sizeof(*symbol));
  LX5STATUS status = _LX5KDB_FillSymbol(kdb, symbol, point, functionKeyChar, mode, buffer->locale);
  if (status == LX5_OK && *functionKeyChar != 0 && mode != LX5KDBBuildAppend) {
    // A function key changes nothing: the symbol being replaced or merged into stays.
    if (mode == LX5KDBBuildReplace) *symbol = replaced;
    ++buffer->symbCount;
  }
  // *functionKeyChar is tested even when no function key was hit, so the caller must set it to 0
  // before the call.
  if (status != LX5_OK || *functionKeyChar != 0) return status;
  // Recorded after the fill has succeeded and before the commit, which changes the count, flags
  // and shift state. The saved count is the one without this symbol.
  if (undo != nullptr) {
    undo->taken = 1;
    undo->symbCount = (u8)(n - 1);
    undo->flags = buffer->flags;
    undo->shiftState = buffer->shiftState;
  }
  _LX5KDB_CommitSymbol(kdb);
  return LX5_OK;
}
