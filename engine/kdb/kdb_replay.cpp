// The replay of a history entry's saved input: its key presses, taps, explicit characters and
// traces sent through the ordinary input calls, each symbol then given its saved fields.
#include "core/lx5_byte_io.h"
#include "core/lx5_char_services.h"
#include "core/lx5_core.h"
#include "core/lx5_history.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_reselect_int.h"

namespace {

const u8 kLockIndexNone = LX5NoLockIndex;

// The fields of a type-2 record.
struct SavedSymbol {
  u32 inputMode;
  u8 lockEnd;
  u32 shiftState;
  u16 keyGroup;
  u8 lowerCaseRequested;
  u8 traceWeight;
  u8 traceId;
  u16 keyId;
  u16 tapX;
  u16 tapY;
  u32 kdbNumber;
  u32 secondaryKdbNumber;
  u16 page;
  u16 secondaryPage;
  u16 certainChar;
  u16 lockedChar;
};

SavedSymbol ReadSavedSymbol(const SelLstHistoryRecord &record) {
  const u8 *b = record.bytes;
  SavedSymbol s = {};
  _LX5_ReadU32LE(b, 4, &s.inputMode);
  s.lockEnd = b[8];
  _LX5_ReadU32LE(b, 9, &s.shiftState);
  _LX5_ReadU16LE(b, 13, &s.keyGroup);
  s.lowerCaseRequested = b[15];
  s.traceWeight = b[16];
  s.traceId = b[17];
  _LX5_ReadU16LE(b, 18, &s.keyId);
  _LX5_ReadU16LE(b, 20, &s.tapX);
  _LX5_ReadU16LE(b, 22, &s.tapY);
  _LX5_ReadU32LE(b, 24, &s.kdbNumber);
  _LX5_ReadU32LE(b, 28, &s.secondaryKdbNumber);
  _LX5_ReadU16LE(b, 32, &s.page);
  _LX5_ReadU16LE(b, 34, &s.secondaryPage);
  _LX5_ReadU16LE(b, 36, &s.certainChar);
  _LX5_ReadU16LE(b, 38, &s.lockedChar);
  return s;
}

// The keyboards in the shape of a keyboard order: primary first, then secondary.
using Keyboards = LX5KDBKeyboardOrder;

Keyboards CurrentKeyboards(const LX5KDBInfo *kdb) {
  return {kdb->primaryKdb, kdb->primaryPage, kdb->secondaryKdb, kdb->secondaryPage};
}

bool SameKeyboards(const Keyboards &a, const Keyboards &b) {
  return a.first == b.first && a.firstPage == b.firstPage && a.second == b.second &&
         a.secondPage == b.secondPage;
}

LX5STATUS SwitchTo(LX5KDBInfo *kdb, const Keyboards &target) {
  if (SameKeyboards(CurrentKeyboards(kdb), target)) return LX5_OK;
  return LX5KDB_SetKdbNum(kdb, target.first, target.firstPage, target.second, target.secondPage);
}

// A press or tap that wrote no symbol, gave a function key's character or ended in a function
// key symbol did not replay the record.
bool PressReplayed(const LX5WordSymbInfo *buffer, LX5STATUS status, u16 functionKeyChar,
                   u8 before) {
  return status == LX5_OK && functionKeyChar == 0 && buffer->symbCount > before &&
         buffer->symbs[buffer->symbCount - 1].kind != LX5SymbKindFunction;
}

// A trace run: the points of the type-3 records that follow its first symbol's record (a
// record whose point count is out of range gives none). *next gets the record after them.
LX5STATUS ReplayTrace(LX5KDBInfo *kdb, const SelLstHistory &history, u32 record, u32 end,
                      const SavedSymbol &saved, u32 *next) {
  LX5KDBTraceSample points[LX5MaxTracePoints];
  u32 count = 0;
  u32 r = record + 1;
  for (; r < end && _LX5HistoryRecordType(history.pool[r]) == LX5HistTracePoints; ++r) {
    const u8 *b = history.pool[r].bytes;
    const u8 inRecord = b[4];
    if (inRecord == 0 || inRecord > LX5HistPointsPerRecord) continue;
    for (u8 k = 0; k < inRecord && count < LX5MaxTracePoints; ++k) {
      u16 x = 0;
      u16 y = 0;
      _LX5_ReadU16LE(b, 5 + 2u * k, &x);
      _LX5_ReadU16LE(b, 25 + 2u * k, &y);
      points[count++] = {x, y};
    }
  }
  *next = r;
  LX5WordSymbInfo *buffer = kdb->buffer;
  const u8 before = buffer->symbCount;
  _LX5KDB_ApplyShift(kdb, saved.shiftState);
  u16 functionKeyChar = 0;
  const LX5STATUS status =
      LX5KDB_ProcessTrace(kdb, points, count, nullptr, kLockIndexNone, &functionKeyChar);
  if (!PressReplayed(buffer, status, functionKeyChar, before)) return LX5_ERR_FAIL;
  LX5Symb &first = buffer->symbs[before];
  first.lockEnd = saved.lockEnd;
  first.shiftState = saved.shiftState;
  first.lowerCaseRequested = saved.lowerCaseRequested;
  return LX5_OK;
}

// An explicit character keeps the saved character first and, unless it stood for a string
// key's character, its plain lower and upper forms beside it.
void KeepCertainChar(LX5Symb *symb, const SavedSymbol &saved, LX5LanguageId locale) {
  LX5SymbAlt &alt = symb->alts[0];
  alt.lower[0] = saved.certainChar;
  if (saved.inputMode == LX5InputModeStringChar || alt.charCount >= LX5MaxAltChars) return;
  const u8 k = alt.charCount;
  const u16 lower = _LX5_SymToLowerLocale(alt.lower[0], locale);
  const u16 upper = _LX5_SymToUpperLocale(alt.upper[0], locale);
  if (lower == alt.lower[0] && upper == alt.upper[0]) return;
  alt.lower[k] = lower;
  alt.upper[k] = upper;
  alt.charCount = (u8)(k + 1);
}

void TakeSavedFields(LX5Symb *symb, const SavedSymbol &saved) {
  symb->tapX = saved.tapX;
  symb->tapY = saved.tapY;
  symb->keyId = saved.keyId;
  symb->keyGroup = saved.keyGroup;
  symb->lockEnd = saved.lockEnd;
  symb->inputMode = saved.inputMode;
  symb->shiftState = saved.shiftState;
  symb->lowerCaseRequested = saved.lowerCaseRequested;
  symb->traceWeight = saved.traceWeight;
  symb->traceId = saved.traceId;
  symb->kdbNumber = saved.kdbNumber;
  symb->page = saved.page;
  symb->secondaryKdbNumber = saved.secondaryKdbNumber;
  symb->secondaryPage = saved.secondaryPage;
  symb->lockedChar = saved.lockedChar;
}

// One key press, tap or explicit character.
LX5STATUS ReplaySymbol(LX5KDBInfo *kdb, const SavedSymbol &saved) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  const u8 before = buffer->symbCount;
  const bool keyed = saved.inputMode == LX5InputModeKey || saved.inputMode == LX5InputModeAmbiguous;
  if (keyed) {
    _LX5KDB_ApplyShift(kdb, saved.shiftState);
    u16 functionKeyChar = 0;
    LX5STATUS status;
    if (saved.tapX != LX5NoTapPos && saved.tapY != LX5NoTapPos) {
      status = LX5KDB_ProcessTap(kdb, saved.tapX, saved.tapY, 0, kLockIndexNone, &functionKeyChar);
    } else {
      status = LX5KDB_ProcessKey(kdb, saved.keyId, 0, kLockIndexNone, &functionKeyChar);
    }
    if (!PressReplayed(buffer, status, functionKeyChar, before)) return LX5_ERR_FAIL;
  } else {
    const LX5STATUS status =
        LX5AddExplicitSymb(buffer, saved.certainChar, 0, saved.shiftState, kLockIndexNone);
    if (status != LX5_OK) return status;
    if (buffer->symbCount <= before) return LX5_ERR_FAIL;
  }
  LX5Symb &symb = buffer->symbs[before];
  TakeSavedFields(&symb, saved);
  if (!keyed) KeepCertainChar(&symb, saved, buffer->locale);
  return LX5_OK;
}

}  // namespace

void _LX5KDB_ApplyShift(LX5KDBInfo *kdb, u32 shiftState) {
  if (shiftState != LX5ShiftNone) {
    (void)LX5SetShift(kdb->buffer);
  } else {
    (void)LX5SetUnShift(kdb->buffer);
  }
}

LX5STATUS _LX5KDB_ReplayInput(LX5KDBInfo *kdb, const SelLstHistoryEntry *entry) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  const SelLstHistory &history = buffer->history;
  const Keyboards saved = CurrentKeyboards(kdb);
  const u16 offsetX = kdb->offsetX;
  const u16 offsetY = kdb->offsetY;
  const u16 width = kdb->keyboardWidth;
  const u16 height = kdb->keyboardHeight;

  (void)LX5ClearAllSymbs(buffer);
  buffer->secondaryLangCurrent = entry->bytes[LX5HistSecondaryAt];
  // Screen units equal layout units while the saved layout positions are replayed.
  LX5STATUS status = LX5KDB_SetKeyboardSize(kdb, 0, 0);
  if (status == LX5_OK) status = LX5KDB_SetKeyboardOffset(kdb, 0, 0);
  if (status != LX5_OK) return status;

  // A damaged entry never leads the walk past the pool.
  const u32 first = _LX5HistoryFirstRecord(*entry);
  u32 end = first + _LX5HistoryRecordCount(*entry);
  if (end > LX5HistoryRecords) end = LX5HistoryRecords;
  bool failed = false;
  u32 r = first;
  while (r < end) {
    const SelLstHistoryRecord &record = history.pool[r];
    // Only symbol records are replayed: list words, reserved places, trace points without
    // their symbol and records of no known type are passed over.
    if (_LX5HistoryRecordType(record) != LX5HistSymbol) {
      ++r;
      continue;
    }
    const SavedSymbol symbol = ReadSavedSymbol(record);
    if (symbol.kdbNumber != 0 || symbol.secondaryKdbNumber != 0) {
      status = SwitchTo(
          kdb, {symbol.kdbNumber, symbol.page, symbol.secondaryKdbNumber, symbol.secondaryPage});
      if (status != LX5_OK) {
        (void)LX5KDB_SetKeyboardOffset(kdb, offsetX, offsetY);
        (void)LX5KDB_SetKeyboardSize(kdb, width, height);
        (void)SwitchTo(kdb, saved);
        return status;
      }
    }
    if (symbol.traceId != 0) {
      failed = ReplayTrace(kdb, history, r, end, symbol, &r) != LX5_OK;
    } else {
      failed = ReplaySymbol(kdb, symbol) != LX5_OK;
      ++r;
    }
    if (failed) break;
  }

  (void)LX5KDB_SetKeyboardOffset(kdb, offsetX, offsetY);
  (void)LX5KDB_SetKeyboardSize(kdb, width, height);
  if (saved.first != 0 || saved.second != 0) {
    status = SwitchTo(kdb, saved);
    if (status != LX5_OK) return status;
  }
  if (failed) return LX5_ERR_FAIL;
  u32 shiftState = 0;
  _LX5_ReadU32LE(entry->bytes, LX5HistShiftStateAt, &shiftState);
  buffer->shiftState = shiftState;
  buffer->reselShiftState = shiftState;
  return LX5_OK;
}
