// The feature switches: one bit each, set and cleared by a pair of calls; a real change
// makes the phrase list stale, except where a switch only matters in some modes.
#include "chinese/cp_internal.h"

namespace {

enum class Stale {
  Always,        // clear the build cache and mark the context changed
  InStrokeMode,  // only while stroke input is on
  Never,         // only empty the phrase list in the phonetic modes
};

LX5STATUS Switch(LX5CPEngineRecord *record, u8 bit, bool on, Stale stale) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  bool isOn = (record->featureSwitches & bit) != 0;
  if (isOn == on) return LX5_OK;
  record->featureSwitches =
      (u8)(on ? record->featureSwitches | bit : record->featureSwitches & ~bit);
  if (stale == Stale::Never) {
    if (_LX5_CP_IsPhoneticMode(record)) LX5_CP_SelListClear(&record->phraseList);
    return LX5_OK;
  }
  if (stale == Stale::InStrokeMode && record->inputMode != LX5CPModeStroke) return LX5_OK;
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
  return LX5_OK;
}

// The bit of partial spelling in the current mode: its own one in bpmf.
u8 PartialSpellBit(const LX5CPEngineRecord *record) {
  return record->inputMode == LX5CPModeBpmf ? LX5CPFeaturePartialSpellBpmf
                                            : LX5CPFeaturePartialSpell;
}

// Partial spelling does not exist in double pinyin.
LX5STATUS PartialSpell(LX5CPEngineRecord *record, bool on) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (record->inputMode == LX5CPModeDoublePinyin) return LX5_OK;
  return Switch(record, PartialSpellBit(record), on, Stale::Always);
}

// A switch that needs a table of the main database.
LX5STATUS SetWithTable(LX5CPEngineRecord *record, u8 bit, bool hasTable) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (!hasTable) return LX5_ERR_CP_NO_BLOCK;
  return Switch(record, bit, true, Stale::Always);
}

}  // namespace

LX5STATUS LX5CPSetComponent(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureComponent, true, Stale::InStrokeMode);
}
LX5STATUS LX5CPClearComponent(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureComponent, false, Stale::InStrokeMode);
}
LX5STATUS LX5CPSetSmartPunct(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureSmartPunct, true, Stale::Always);
}
LX5STATUS LX5CPClearSmartPunct(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureSmartPunct, false, Stale::Always);
}
LX5STATUS LX5CPSetNameInput(LX5CPEngineRecord *record) {
  bool hasTable = record != nullptr && _LX5_CP_Slot(record, 0)->nameTable != 0;
  return SetWithTable(record, LX5CPFeatureNameInput, hasTable);
}
LX5STATUS LX5CPClearNameInput(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureNameInput, false, Stale::Always);
}
LX5STATUS LX5CPSetPartialSpell(LX5CPEngineRecord *record) { return PartialSpell(record, true); }
LX5STATUS LX5CPClearPartialSpell(LX5CPEngineRecord *record) { return PartialSpell(record, false); }
LX5STATUS LX5CPSetCommonChar(LX5CPEngineRecord *record) {
  bool hasTable = record != nullptr && _LX5_CP_Slot(record, 0)->contextCommonTable != 0;
  return SetWithTable(record, LX5CPFeatureCommonChar, hasTable);
}
LX5STATUS LX5CPClearCommonChar(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureCommonChar, false, Stale::Always);
}
LX5STATUS LX5CPSetFullSentence(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureFullSentence, true, Stale::Never);
}
LX5STATUS LX5CPClearFullSentence(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureFullSentence, false, Stale::Never);
}
LX5STATUS LX5CPSetALM(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureALM, true, Stale::Always);
}
LX5STATUS LX5CPClearALM(LX5CPEngineRecord *record) {
  return Switch(record, LX5CPFeatureALM, false, Stale::Always);
}

bool _LX5_CP_PartialSpellActive(const LX5CPEngineRecord *record) {
  return record->inputMode != LX5CPModeDoublePinyin &&
         (record->featureSwitches & PartialSpellBit(record)) != 0;
}
