// The public spelling of one reading of a character: its syllable in the mode's system, its
// tones when asked for, and in double pinyin its keys.
#include "chinese/cp_ids.h"
#include "chinese/cp_syllable.h"

namespace {

const u8 kTones = 5;
// The tone byte holds the main tone's number in its top three bits and one flag for each tone 1 to
// 5 in the low five, tone t at bit t - 1.
const u8 kMainToneShift = 5;

// While name input is on, readings that are common name characters come first.
void NameReadingsFirst(const LX5CPEngineRecord *record, LX5CPPidLookupCache *cache) {
  if ((record->featureSwitches & LX5CPFeatureNameInput) == 0) return;
  u16 ordered[LX5CPMaxIdsPerUnit];
  u8 count = 0;
  // Two passes keep the existing order within each group: pass 0 takes the name readings, pass 1
  // the rest, so each id is copied exactly once.
  for (int pass = 0; pass < 2; ++pass) {
    for (u8 i = 0; i < cache->count; ++i) {
      bool name = IsCommonNameCharacter(record, cache->ids[i]);
      if (name == (pass == 0)) ordered[count++] = cache->ids[i];
    }
  }
  for (u8 i = 0; i < count; ++i) cache->ids[i] = ordered[i];
}

}  // namespace

// readingIndex counts from 0 after the name reordering, so switching name input can make the same
// index mean another reading. Only the main database in slot 0 is consulted.
LX5STATUS LX5CPGetCharSpell(LX5CPEngineRecord *record, u16 character, u16 readingIndex,
                            u8 withTones, LX5CPSpell *spell) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (!_LX5_CP_IsPhoneticMode(record)) return LX5_ERR_MODE;
  bool doublePinyin = record->inputMode == LX5CPModeDoublePinyin;
  if (spell == nullptr || (withTones && doublePinyin)) return LX5_ERR_PARAM;

  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  LX5CPPidLookupCache cache;
  if (!LX5_CP_UnicodeToPID(record, slot, character, &cache)) return LX5_ERR_CHANGED;
  NameReadingsFirst(record, &cache);
  if (readingIndex >= cache.count) return LX5_ERR_CHANGED;
  u16 pid = cache.ids[readingIndex];
  if (pid >= slot->firstSymbolId) return LX5_ERR_CHANGED;

  LX5CPSpelling spelling;
  if (!LX5_CP_PidBidToSyllable(slot, pid, spelling.codes, &spelling.length,
                               record->inputMode == LX5CPModeBpmf)) {
    return LX5_ERR_CHANGED;
  }
  if (withTones) {
    u8 tone = LX5_CP_LookupTone(slot, pid);
    u8 main = (u8)(tone >> kMainToneShift);
    // The main tone goes first and the loop skips it so it isn't repeated: 0x4A has main tone 2
    // and flags for 2 and 4, giving tone 2, then 4.
    spelling.codes[spelling.length++] = (u8)(LX5CPSymbToneBase + main);
    for (u8 t = 1; t <= kTones; ++t) {
      if (t != main && (tone & (1u << (t - 1))) != 0) {
        spelling.codes[spelling.length++] = (u8)(LX5CPSymbToneBase + t);
      }
    }
  }
  if (doublePinyin) {
    LX5CPSpelling keys;
    if (!LX5_CP_PinyinToDoublePinyinInternalSpell(&spelling, &keys)) return LX5_ERR_CHANGED;
    spelling = keys;
  }
  // The caller's spell is first touched here, so every error return leaves it unchanged.
  LX5_CP_ToExternalSpellInfo(record, &spelling, spell);
  return LX5_OK;
}
