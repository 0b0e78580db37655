// Chinese trace input through a bound alphabetic engine: binding it, switching it to the
// syllable database of the Chinese one, its word source of CP UDB spellings, and the taps
// after a trace that turn the traced symbols into explicit letters.
#include "aw/aw_internal.h"
#include "chinese/cp_spelling.h"
#include "core/lx5_chars.h"
#include "core/lx5_symb_int.h"
#include "ldb/lx5_ldb.h"
#include "userdata/lx5_userdata.h"

namespace {

const u32 kChineseTraceSwitch = 0x4;
const u32 kPinyinSyllables = 0x500;
const u32 kBpmfSyllables = 0x600;
const u32 kDoublePinyinSyllables = 0x900;
const u16 kVersionCapacity = 100;
const u8 kComparedVersionUnits = 8;
const u16 kBpmfStartUnitsEnd = LX5CPUnitBpmfStart + LX5CPBpmfLetters;

// The units after the " V" of a version text's content-version field (the "V" of its
// leading "KV4" names no version); null when fewer than the compared ones follow.
const u16 *ContentVersion(const u16 *text, u16 length) {
  for (u16 i = 1; i < length; ++i) {
    if (text[i] != 'V' || text[i - 1] != ' ') continue;
    return length - i - 1 >= kComparedVersionUnits ? text + i + 1 : nullptr;
  }
  return nullptr;
}

// A syllable start of a public spelling: a pinyin capital or a bpmf letter that starts one.
bool IsStartUnit(u16 unit) {
  return (unit >= 'A' && unit <= 'Z') || (unit >= LX5CPSymbBpmfStartFirst &&
                                          unit <= LX5CPSymbBpmfStartLast) ||
         (unit >= LX5CPUnitBpmfStart && unit < kBpmfStartUnitsEnd);
}

// The record that shares the engine's symbol buffer, when it is started and has a database.
LX5CPEngineRecord *RecordOf(LX5AWHandle *handle) {
  if (handle == nullptr || handle->pState == nullptr || handle->pState->pSymbInfo == nullptr) {
    return nullptr;
  }
  auto *record = static_cast<LX5CPEngineRecord *>(
      handle->pState->pSymbInfo->moduleTable[LX5ModuleSlotChinese]);
  return _LX5_CP_CheckRecordFull(record) == LX5_OK ? record : nullptr;
}

// The word source of the bound engine: every CP UDB phrase's spelling, outside double
// pinyin first by its initials (even cursors) and then whole (odd cursors).
LX5STATUS TraceMDBCallback(LX5AWHandle *handle, u8 request, u16 minLength, u16 maxLength,
                           u16 *word, u16 *length, u32 *cursor) {
  LX5CPEngineRecord *record = RecordOf(handle);
  if (record == nullptr) return LX5_ERR_NOT_INITIALISED;
  bool doublePinyin = record->inputMode == LX5CPModeDoublePinyin;
  for (;;) {
    u32 index = doublePinyin ? *cursor : *cursor / 2;
    if (index > 0xFFFF) return LX5_ERR_RANGE;
    LX5CPPhrase phrase;
    LX5CPSpell spell;
    LX5STATUS status = LX5CPUdbGetPhrase(record, LX5CPUdbListAdded | LX5CPUdbListLearned,
                                         (u16)index, &phrase, &spell);
    // A store changed since the last call still hands out the entry.
    if (status != LX5_OK && status != LX5_CP_UDB_CHANGED) return status;
    u16 count = 0;
    bool whole = doublePinyin || (*cursor & 1) != 0;
    for (u8 i = 0; i < spell.length && count < LX5MaxWordLength; ++i) {
      if (whole || i == 0 || IsStartUnit(spell.units[i])) word[count++] = spell.units[i];
    }
    ++*cursor;
    bool fits = request == LX5AWMDBRequestExactLength
                    ? count == minLength
                    : count >= minLength && count <= maxLength;
    if (fits) {
      *length = count;
      return LX5_OK;
    }
  }
}

bool IsBlankUnit(u16 unit) {
  if (unit >= LX5CPUnitBpmfStart && unit < kBpmfStartUnitsEnd) return false;
  return _LX5_GetSymbolClass(unit) == LX5_SYMB_BLANK;
}

}  // namespace

void LX5_CP_Trace_Clear(LX5CPEngineRecord *record) {
  LX5CPTraceState &trace = record->trace;
  trace.engine.set(nullptr);
  trace.spellingLength = 0;
  trace.wordCount = 0;
  trace.activePrefix = LX5CPNoIndex;
  trace.synchronised = 0;
  trace.pending = 0;
}

LX5STATUS LX5CPTraceInit(LX5CPEngineRecord *record, LX5AWHandle *handle) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  LX5AWHandle *previous = record->trace.engine.get();
  if (handle == nullptr) {
    if (previous != nullptr && previous->pState != nullptr) {
      previous->pState->dwTraceFlags &= ~kChineseTraceSwitch;
    }
    LX5_CP_Trace_Clear(record);
  } else {
    if (_LX5AWCheckHandle(handle) != LX5_OK || handle->pLdbReadCallback == nullptr) {
      return LX5_ERR_PARAM;
    }
    if (previous != nullptr && previous != handle && previous->pState != nullptr) {
      previous->pState->dwTraceFlags &= ~kChineseTraceSwitch;
    }
    LX5_CP_Trace_Clear(record);
    handle->pState->dwTraceFlags |= kChineseTraceSwitch;
    (void)LX5ClearDownshiftDefault(handle);
    status = LX5AWRegisterMDB(handle, &TraceMDBCallback);
    if (status == LX5_OK) {
      record->trace.engine.set(handle);
      if (_LX5_CP_IsPhoneticMode(record)) status = LX5_CP_Trace_LdbSync(record, record->inputMode);
    }
  }
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
  return status;
}

LX5STATUS LX5_CP_Trace_LdbSync(LX5CPEngineRecord *record, u32 mode) {
  LX5CPTraceState &trace = record->trace;
  trace.synchronised = 0;
  LX5AWHandle *engine = trace.engine.get();
  if (engine == nullptr) return LX5_ERR_NOT_INITIALISED;
  u32 syllables = mode == LX5CPModeBpmf           ? kBpmfSyllables
                  : mode == LX5CPModeDoublePinyin ? kDoublePinyinSyllables
                                                  : kPinyinSyllables;
  LX5STATUS status = LX5AWLdbSetLanguage(engine, syllables | (record->ldbNumber & 0xFF), 0);
  if (status == LX5_ERR_LANGUAGE) return LX5_ERR_DB_KIND;
  if (status != LX5_OK) return status;

  u16 chinese[kVersionCapacity];
  u16 alphabetic[kVersionCapacity];
  u16 chineseLength = 0;
  u16 alphabeticLength = 0;
  status = LX5CPLdbGetVersion(record, 0, chinese, kVersionCapacity, &chineseLength);
  if (status != LX5_OK) return status;
  status = LX5AWLdbGetVersion(engine, alphabetic, kVersionCapacity, &alphabeticLength);
  if (status != LX5_OK) return status;
  const u16 *a = ContentVersion(chinese, chineseLength);
  const u16 *b = ContentVersion(alphabetic, alphabeticLength);
  if (a == nullptr || b == nullptr || LX5_CP_MemCmp(a, b, kComparedVersionUnits * 2) != 0) {
    return LX5_ERR_DB_KIND;
  }
  trace.synchronised = 1;
  return LX5_OK;
}

LX5STATUS LX5_CP_Trace_ReplaceByExplicitSymb(LX5WordSymbInfo *info, u8 tracedCount,
                                             const u16 *characters, u8 count) {
  if (tracedCount > info->symbCount) return LX5_ERR_PARAM;
  if ((u32)info->symbCount + count - tracedCount > LX5MaxSymbs) return LX5_ERR_FULL;
  if (info->blanksRefused != 0) {
    for (u8 i = 0; i < count; ++i) {
      if (IsBlankUnit(characters[i])) return LX5_ERR_INVALID_CHAR;
    }
  }
  LX5STATUS status = tracedCount != 0 ? LX5DeleteSymbs(info, 0, tracedCount) : LX5_OK;
  if (status != LX5_OK) return status;
  u8 kept = info->symbCount;
  for (u8 i = 0; i < count; ++i) {
    u16 c = characters[i];
    // The letters, not their syllable-start forms, are what a key types.
    if (c >= LX5CPUnitBpmfStart && c < kBpmfStartUnitsEnd) {
      c = (u16)(LX5CPUnitBpmf + (c - LX5CPUnitBpmfStart));
    }
    status = LX5AddExplicitSymb(info, c, 0, 0, 255);
    if (status != LX5_OK) return status;
  }
  return kept != 0 && count != 0 ? _LX5MoveSymbs(info, kept, 0, count) : LX5_OK;
}

LX5STATUS LX5_CP_HandleTapAfterTrace(LX5CPEngineRecord *record) {
  LX5WordSymbInfo *info = record->symbInfo.get();
  u8 count = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  u8 traceId = 0;
  bool tapped = false;
  u8 firstTap = count;
  for (u8 i = 0; i < count; ++i) {
    const LX5Symb &symbol = info->symbs[i];
    if (symbol.lockedChar >= LX5CPSymbToneSetFirst && symbol.lockedChar <= LX5CPSymbToneSetLast) {
      return LX5_ERR_INPUT_INVALID;
    }
    if (symbol.traceId != 0) {
      // One trace only, at the start of the input.
      if (tapped || (traceId != 0 && symbol.traceId != traceId)) return LX5_ERR_INPUT_INVALID;
      traceId = symbol.traceId;
    } else {
      if (!tapped && traceId != 0) firstTap = i;
      tapped = true;
    }
  }
  if (traceId == 0 || firstTap == count) return LX5_ERR_REBUILD_FIRST;
  if (record->spellingLength == 0) return LX5_ERR_INPUT_INVALID;
  u16 letters[LX5CPMaxSpelling];
  u8 length = record->spellingLength < LX5CPMaxSpelling ? record->spellingLength
                                                         : (u8)LX5CPMaxSpelling;
  for (u8 i = 0; i < length; ++i) {
    letters[i] = LX5_CP_InternalSpellCodeToExternal(record, record->spelling[i]);
  }
  if (LX5_CP_Trace_ReplaceByExplicitSymb(info, firstTap, letters, length) != LX5_OK) {
    return LX5_ERR_INPUT_INVALID;
  }
  return LX5_OK;
}
