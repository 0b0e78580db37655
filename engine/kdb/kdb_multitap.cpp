// Multitap: a key stands for one character at a time; the first press adds a symbol with
// the first character of the key's cycle, each further press steps it to the next one.
#include <string.h>

#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"

namespace {

const u8 kMultitapWeight = 255;
const u8 kFurtherAltWeight = 1;

struct Keyboard {
  u32 number;
  u16 page;
};

// Multitap works on one keyboard: the secondary one while the input is in its language.
Keyboard KeyboardOfPress(const LX5KDBInfo *kdb) {
  if (_LX5KDB_HasSecondary(kdb) && kdb->buffer->secondaryLangCurrent) {
    return {kdb->secondaryKdb, kdb->secondaryPage};
  }
  return {kdb->primaryKdb, kdb->primaryPage};
}

// Whether a press of the key with this identity steps the running cycle. The cycle's symbol
// must still be the last one: after a backspace the press would otherwise rewrite the
// symbol before it.
bool ContinuesCycle(const LX5KDBInfo *kdb, u16 identity) {
  const LX5WordSymbInfo *buffer = kdb->buffer;
  const LX5KDBMultitapState &mt = kdb->multitap;
  return (kdb->modeFlags & LX5KDBModeCycleRunning) && buffer->symbCount != 0 &&
         identity == mt.multitapKey && buffer->symbCount == mt.symbolPosition + 1 &&
         buffer->symbs[mt.symbolPosition].inputMode == LX5InputModeMultitap;
}

void EndCycle(LX5KDBInfo *kdb) {
  kdb->buffer->flags &= ~(u32)LX5SymbFlagShift;
  kdb->modeFlags &= ~(u32)LX5KDBModeCycleRunning;
}

// A further press of the cycle's key: a one-character key only ends its cycle.
void PressAgain(LX5KDBInfo *kdb, u16 identity) {
  if (kdb->multitap.cycleLength == 1) {
    EndCycle(kdb);
    return;
  }
  _LX5KDB_MultitapStep(kdb, 0, identity);
}

// What a key press and a tap share once the key is known: a further press of the cycle's
// key, or a first symbol (addFirst) that starts the key's cycle.
template <typename AddFirst>
LX5STATUS PressKey(LX5KDBInfo *kdb, u16 identity, u16 *functionKeyChar, AddFirst addFirst) {
  const bool newCycle = !ContinuesCycle(kdb, identity);
  if (kdb->lastPress.shiftAtPress) kdb->buffer->flags |= LX5SymbFlagShift;
  if (!newCycle) {
    PressAgain(kdb, identity);
    return LX5_OK;
  }
  const LX5STATUS status = addFirst();
  if (status != LX5_OK || *functionKeyChar != 0) return status;
  _LX5KDB_MultitapStep(kdb, 1, identity);
  return LX5_OK;
}

u16 Convert(const LX5KDBInfo *kdb, u16 character) {
  if (kdb->convertSymb != nullptr) kdb->convertSymb(kdb->convertSymbData, &character);
  return character;
}

u16 CaseOf(u32 shiftState, u16 character, LX5LanguageId locale) {
  return shiftState != 0 ? _LX5_SymToUpperLocale(character, locale)
                         : _LX5_SymToLowerLocale(character, locale);
}

void AppendToCycle(LX5KDBMultitapState *mt, u16 character) {
  for (u32 i = 0; i < mt->cycleLength; ++i) {
    if (mt->cycle[i] == character) return;
  }
  mt->cycle[mt->cycleLength++] = character;
}

// The distinct lower forms of the symbol's characters, in alternative and character order.
void TakeSources(LX5KDBMultitapState *mt, const LX5Symb &symbol) {
  mt->sourceCount = 0;
  for (u32 a = 0; a < _LX5SymbAltCount(symbol); ++a) {
    const LX5SymbAlt &alt = symbol.alts[a];
    for (u32 c = 0; c < _LX5AltCharCount(alt); ++c) {
      const u16 lower = alt.lower[c];
      bool known = false;
      for (u32 i = 0; i < mt->sourceCount && !known; ++i) known = mt->sourceChars[i] == lower;
      if (known) continue;
      if (mt->sourceCount == LX5KDBMultitapChars) return;
      mt->sourceChars[mt->sourceCount++] = lower;
    }
  }
}

void BuildCycle(LX5KDBInfo *kdb, u32 shiftState) {
  LX5KDBMultitapState &mt = kdb->multitap;
  const LX5LanguageId locale = kdb->buffer->locale;
  mt.cycleShiftState = shiftState;
  mt.cycleLength = 0;
  const LX5KDBKey *key = mt.key;
  if (key != nullptr && key->multitapChars.count != 0) {
    const bool ownShifted = key->shiftedMultitapChars.count != 0;
    const LX5KDBCharList &list =
        shiftState == 0 || !ownShifted ? key->multitapChars : key->shiftedMultitapChars;
    mt.sourceCount = 0;
    for (u32 i = 0; i < list.count && mt.sourceCount < LX5KDBMultitapChars; ++i) {
      const u16 x = ownShifted ? list.chars[i] : CaseOf(shiftState, list.chars[i], locale);
      const u16 m = Convert(kdb, x);
      AppendToCycle(&mt, m);
      mt.sourceChars[mt.sourceCount] = x;
      mt.mappedChars[mt.sourceCount] = m;
      ++mt.sourceCount;
    }
    return;
  }
  for (u32 i = 0; i < mt.sourceCount; ++i) {
    const u16 m = Convert(kdb, CaseOf(shiftState, mt.sourceChars[i], locale));
    mt.mappedChars[i] = m;
    AppendToCycle(&mt, m);
  }
}

// One more character in the symbol's last alternative, opening the next one when it is full.
void AppendChar(LX5Symb *symbol, u16 lower, u16 upper) {
  LX5SymbAlt *alt = &symbol->alts[symbol->altCount - 1];
  if (alt->charCount == LX5MaxAltChars) {
    if (symbol->altCount == LX5MaxAlts) return;
    alt = &symbol->alts[symbol->altCount++];
    alt->weight = kFurtherAltWeight;
  }
  alt->lower[alt->charCount] = lower;
  alt->upper[alt->charCount] = upper;
  ++alt->charCount;
}

}  // namespace

void _LX5KDB_MultitapStep(LX5KDBInfo *kdb, u8 newCycle, u16 multitapKey) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  LX5KDBMultitapState &mt = kdb->multitap;
  const LX5LanguageId locale = buffer->locale;
  const u8 p = (u8)(buffer->symbCount - 1);
  LX5Symb &symbol = buffer->symbs[p];
  if (newCycle) {
    mt.key = symbol.key;
    TakeSources(&mt, symbol);
  }
  _LX5MarkSymbChanged(buffer, p);
  _LX5KDB_SetSymbolShift(buffer, &symbol);
  if (newCycle || mt.cycleShiftState != symbol.shiftState) BuildCycle(kdb, symbol.shiftState);
  if (mt.cycleLength != 0) mt.position = newCycle ? 0 : (u8)((mt.position + 1) % mt.cycleLength);

  memset(&symbol, 0, sizeof(symbol));
  mt.multitapKey = multitapKey;
  mt.symbolPosition = p;
  if (kdb->lastPress.kind == 1) {
    symbol.keyId = kdb->lastPress.keyIdOrTapX;
    symbol.tapX = LX5NoTapPos;
    symbol.tapY = LX5NoTapPos;
  } else {
    symbol.keyId = LX5KDBNoKeyId;
    symbol.tapX = kdb->lastPress.keyIdOrTapX;
    symbol.tapY = kdb->lastPress.tapY;
  }
  // Still a key symbol: it keeps its key and that key's kind.
  symbol.key = mt.key;
  symbol.kind = mt.key != nullptr ? (u8)mt.key->kind : 0;
  symbol.exact = 1;
  symbol.inputMode = LX5InputModeMultitap;
  symbol.fresh = 1;
  _LX5KDB_SetSymbolShift(buffer, &symbol);
  symbol.altCount = 1;
  symbol.alts[0].weight = kMultitapWeight;
  if (mt.cycleLength == 0) return;

  const u16 ch = mt.cycle[mt.position];
  AppendChar(&symbol, ch, ch);
  AppendChar(&symbol, _LX5_SymToLowerLocale(ch, locale), _LX5_SymToUpperLocale(ch, locale));
  for (u32 i = 0; i < mt.sourceCount; ++i) {
    if (mt.mappedChars[i] != ch) continue;
    AppendChar(&symbol, _LX5_SymToLowerLocale(mt.sourceChars[i], locale),
               _LX5_SymToUpperLocale(mt.sourceChars[i], locale));
  }
  kdb->modeFlags |= LX5KDBModeCycleRunning;
  if (kdb->requestCallback != nullptr) _LX5KDB_RequestTimeout(kdb, multitapKey);
}

LX5STATUS _LX5KDB_MultitapKeyPress(LX5KDBInfo *kdb, u16 keyId, u16 *functionKeyChar,
                                   u8 lockIndex, LX5KDBBuildMode mode) {
  const Keyboard board = KeyboardOfPress(kdb);
  LX5STATUS status = _LX5KDB_SelectPage(kdb, board.number, board.page, nullptr);
  if (status != LX5_OK) return status;
  bool added = false;
  status = PressKey(kdb, keyId, functionKeyChar, [&] {
    added = true;
    return _LX5KDB_AddKeySymbol(kdb, keyId, lockIndex, functionKeyChar, mode);
  });
  if (status != LX5_OK || !added || *functionKeyChar != 0) return status;
  LX5Symb &symbol = kdb->buffer->symbs[kdb->buffer->symbCount - 1];
  symbol.kdbNumber = board.number;
  symbol.page = board.page;
  symbol.secondaryKdbNumber = 0;
  symbol.secondaryPage = 0;
  return LX5_OK;
}

LX5STATUS _LX5KDB_MultitapTap(LX5KDBInfo *kdb, const LX5KDBTapPoint *point,
                              u16 *functionKeyChar, u8 lockIndex, LX5KDBBuildMode mode) {
  const Keyboard board = KeyboardOfPress(kdb);
  LX5STATUS status = _LX5KDB_SelectPage(kdb, board.number, board.page, nullptr);
  if (status != LX5_OK) return status;
  const u32 at[2] = {point->x, point->y};
  u16 identity = 0;
  if (_LX5KDB_KeyCharAtPoint(kdb, at, &identity) != 0) return LX5_ERR_FAIL;
  if ((kdb->modeFlags & LX5KDBModeCycleRunning) && identity != kdb->multitap.multitapKey) {
    // As for key presses, a one-shot shift ends with the cycle of the key it came before.
    kdb->buffer->flags &= ~(u32)LX5SymbFlagShift;
    kdb->lastPress.shiftAtPress = 0;
  }
  return PressKey(kdb, identity, functionKeyChar, [&] {
    return _LX5KDB_AddTapSymbol(kdb, point, lockIndex, functionKeyChar, mode);
  });
}
