// Choosing from the phrase list: the selection of a phrase by input mode, undoing the last or
// every selection, and reading the selection back.
#include <string.h>

#include "chinese/cp_syllable.h"
#include "chinese/methods/cs_internal.h"

namespace {

// Limited to LX5MaxSymbs, so that the lengths derived from it never go past the symbol buffer.
u8 SymbolCount(const LX5CPEngineRecord *record) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  return info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
}

// The full spelling of the item's ids, in public units.
void IdSpelling(const LX5CPEngineRecord *record, const LX5CPPhraseItem &item, LX5CPSpell *spell) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, LX5_CP_SelListItemGetDbIndex(&item));
  LX5CPSpelling full;
  // Ids that cannot be spelled give an empty spelling instead of an error, so the selection itself
  // still succeeds.
  if (!LX5_CP_PidBidToSpelling(record, slot, item.ids, item.length, &full)) full.length = 0;
  LX5_CP_ToExternalSpellInfo(record, &full, spell);
}

// Uses the codes stored in the item rather than looking up its ids; SelectPhonetic needs this for
// double pinyin.
void ItemSpelling(const LX5CPEngineRecord *record, const LX5CPPhraseItem &item, LX5CPSpell *spell) {
  LX5CPSpelling own;
  own.length = item.spellingLength < LX5CPItemSpelling ? item.spellingLength
                                                       : (u8)LX5CPItemSpelling;
  memcpy(own.codes, item.spelling, own.length);
  LX5_CP_ToExternalSpellInfo(record, &own, spell);
}

// Takes one of three routes: trace input goes to the trace code, input with spelling candidates
// selects a segment, and abbreviated input is added to the history directly. The spelling is
// written only after the selection has succeeded.
LX5STATUS SelectPhonetic(LX5CPEngineRecord *record, u16 index, const LX5CPPhraseItem &item,
                         LX5CPSpell *spell) {
  if (LX5_CP_InputContainsTrace(record)) return LX5_CP_Trace_SelectPhrase(record, index, spell);
  bool doublePinyin = record->inputMode == LX5CPModeDoublePinyin;
  LX5STATUS status;
  // Abbreviated input is recognised by what remains: not double pinyin, a spelling in the record,
  // but no spelling candidates.
  if (doublePinyin || record->spellingLength == 0 || LX5_CS_GetCandidateCount(record) != 0) {
    status = LX5_CS_SelectSegment(record, &item);
    if (status == LX5_OK && spell != nullptr) {
      if (doublePinyin) {
        ItemSpelling(record, item, spell);
      } else {
        IdSpelling(record, item, spell);
      }
    }
    return status;
  }
  // An abbreviated-input phrase stands for the whole input.
  u8 unselected = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  // The phrase takes all symbols not yet selected: with five symbols and two already selected, it
  // consumes three.
  status = LX5_CP_SelectionHistAdd(record, &item, (u8)(SymbolCount(record) - unselected));
  if (status == LX5_OK && spell != nullptr) IdSpelling(record, item, spell);
  return status;
}

}  // namespace

LX5STATUS LX5CPSelectPhrase(LX5CPEngineRecord *record, u16 index, LX5CPSpell *spell) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  status = LX5_CP_CheckListStale(record);
  if (status != LX5_OK) return status;
  // Cleared early so that a failure leaves an empty spelling. The stroke and Cangjie branches
  // never fill it, so there it stays empty on success too.
  if (spell != nullptr) spell->length = 0;
  // A copy rather than a reference, so the item stays intact even if the selection code changes
  // the list.
  LX5CPPhraseItem item;
  if (!LX5_CP_SelListGetItem(&record->phraseList, &item, index)) return LX5_ERR_RANGE;

  u32 mode = record->inputMode;
  if (_LX5_CP_IsPhoneticMode(record)) {
    status = SelectPhonetic(record, index, item, spell);
  } else if (mode == LX5CPModeStroke) {
    LX5CPSpelling strokes;
    strokes.length = record->spellingLength;
    memcpy(strokes.codes, record->spelling, strokes.length);
    u8 consumed = 0;
    // The consumed count is not used here; the check below reads the progress from the selection
    // history instead.
    status = LX5_CP_StrokeSelectPhrase(record, index, &strokes, &consumed);
  } else {
    status = LX5_CP_CangJieSelectPhrase(record, index);
  }
  // LX5_CP_COMPONENT_SELECTED counts as success and reaches the caller unchanged. Only a plain
  // LX5_OK is raised to LX5_CP_INPUT_SELECTED, when the history covers the last symbol.
  if (status != LX5_OK && status != LX5_CP_COMPONENT_SELECTED) return status;
  if (status == LX5_OK &&
      LX5_CP_SelectionHistUnselectedStart(&record->selections) == SymbolCount(record)) {
    status = LX5_CP_INPUT_SELECTED;
  }
  // The list was built for the input before this selection, so it is dropped. Failed selections
  // return earlier and keep it.
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
  return status;
}

LX5STATUS LX5CPUnselectAll(LX5CPEngineRecord *record) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  // With nothing selected the record is left untouched, and the caller gets an error rather than a
  // silent success.
  if (record->selections.count == 0) return LX5_ERR_REBUILD_FIRST;
  LX5_CP_SelectionHistInit(&record->selections);
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
  LX5_CS_ResetSBI(record);
  return LX5_OK;
}

LX5STATUS LX5CPUnselectPhrase(LX5CPEngineRecord *record) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  LX5CPSelectionHistory &history = record->selections;
  if (history.count == 0) return LX5_ERR_REBUILD_FIRST;
  // Must be read before the last selection is cleared: the symbols between the new start and this
  // one are those being released.
  u8 to = LX5_CP_SelectionHistUnselectedStart(&history);
  (void)LX5_CP_SelectionHistClear(&history);
  u8 from = LX5_CP_SelectionHistUnselectedStart(&history);
  // If the start moves back from 5 to 3, symbols 3 and 4 are flagged. Flagging none before 3
  // matters: the next build drops every selection when a change lies inside the selected part, so
  // the earlier ones survive.
  for (u8 i = from; i < to && i < LX5MaxSymbs; ++i) record->changeFlags.symbChanged[i] = 1;
  record->changeFlags.listRebuild = 1;
  return LX5_OK;
}

// All three outputs are optional and are reset before the history is looked at, so an empty
// history leaves them empty rather than stale.
LX5STATUS LX5CPGetSelection(LX5CPEngineRecord *record, LX5CPPhrase *phrase, LX5CPSpell *spell,
                            u8 *consumed) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (phrase != nullptr) phrase->length = 0;
  if (spell != nullptr) spell->length = 0;
  if (consumed != nullptr) *consumed = 0;
  if (record->selections.count == 0) return LX5_ERR_INPUT_EMPTY;
  bool phonetic = _LX5_CP_IsPhoneticMode(record);
  (void)LX5_CP_SelectionHistGet(record, phrase, nullptr, phonetic ? spell : nullptr);
  // A joined double pinyin spelling that fails the validity check is returned as empty, while the
  // phrase and consumed count are still given.
  if (phonetic && spell != nullptr && record->inputMode == LX5CPModeDoublePinyin &&
      !LX5_CP_DoublePinyinIsValidExternalSpell(spell->units, spell->length, false)) {
    spell->length = 0;
  }
  // The unselected start equals the number of leading symbols that the selections cover.
  if (consumed != nullptr) *consumed = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  return LX5_OK;
}
