// The selection history: the phrases chosen so far for the current input, with the number
// of input symbols they consume together, and the selection read back as one phrase.
#include <string.h>

#include "chinese/cp_ids.h"
#include "chinese/cp_syllable.h"

namespace {

// An id the user phrase store can learn: a Chinese character of its slot (in the shape
// modes a SID of one, or of a further character).
bool IsLearnableId(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 id) {
  // In the phonetic modes the id is itself a PID, and characters lie below firstSymbolId. In the
  // other modes the id is a SID, judged by its first PID.
  if (_LX5_CP_IsPhoneticMode(record)) return id < slot->firstSymbolId;
  u16 pid = LX5CPNoId;
  if (LX5_CP_LookupID(slot, &pid, id, 1, LX5CPMapSidToPid) == 0) return false;
  return pid < slot->firstSymbolId || (pid >= slot->firstFurtherId && pid < slot->idSpaceEnd);
}

u32 StoredCharacters(const LX5CPSelectionHistory &history) {
  u32 total = 0;
  for (u8 k = 0; k < history.count; ++k) total += history.items[k].length;
  return total;
}

}  // namespace

// Resetting the count is enough, since no loop here reads an item at or past it.
void LX5_CP_SelectionHistInit(LX5CPSelectionHistory *history) { history->count = 0; }

u8 LX5_CP_SelectionHistUnselectedStart(const LX5CPSelectionHistory *history) {
  // A count beyond the limit is treated like an empty history, which keeps the index below inside
  // the array.
  if (history->count == 0 || history->count > LX5CPMaxSelections) return 0;
  return history->consumed[history->count - 1];
}

// Both checks for room come before any write, so a full history is left unchanged.
LX5STATUS LX5_CP_SelectionHistAdd(LX5CPEngineRecord *record, const LX5CPPhraseItem *item,
                                  u8 consumed) {
  LX5CPSelectionHistory &history = record->selections;
  if (history.count >= LX5CPMaxSelections) return LX5_ERR_FULL;
  u32 stored = StoredCharacters(history);
  if (stored >= LX5CPMaxPhraseLength) return LX5_ERR_FULL;
  LX5CPPhraseItem &added = history.items[history.count];
  added = *item;
  if (added.length > LX5CPMaxPhraseLength) added.length = LX5CPMaxPhraseLength;
  // A phrase of 5 characters with room for 2 keeps its first 2. Its source is then replaced, while
  // its database index is kept for the slot lookup below.
  if (stored + added.length > LX5CPMaxPhraseLength) {
    added.length = (u8)(LX5CPMaxPhraseLength - stored);
    added.source = LX5_CP_MakeSelListItemPhraseSource(LX5_CP_SelListItemGetDbIndex(&added),
                                                      LX5CPSourceUdbType1);
  }
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, LX5_CP_SelListItemGetDbIndex(&added));
  for (u8 i = 0; i < added.length; ++i) {
    // Only the id in the history's copy is blanked; the character stays, so the text still reads
    // back whole.
    if (!IsLearnableId(record, slot, added.ids[i])) added.ids[i] = LX5CPNoId;
  }
  // Must be read before the count goes up, because it takes the entry that is last at that moment.
  u8 before = LX5_CP_SelectionHistUnselectedStart(&history);
  // Stores running totals: selections that consume 2 and then 3 symbols are kept as 2 and 5, so
  // the last entry alone tells where the unselected input starts.
  history.consumed[history.count] = (u8)(before + consumed);
  ++history.count;
  return LX5_OK;
}

LX5STATUS LX5_CP_SelectionHistClear(LX5CPSelectionHistory *history) {
  if (history->count == 0) return LX5_ERR_INPUT_EMPTY;
  // Takes back only the latest selection; the total of the one before it applies again.
  --history->count;
  return LX5_OK;
}

// Each of the three outputs may be null and is then left out.
LX5STATUS LX5_CP_SelectionHistGet(const LX5CPEngineRecord *record, LX5CPPhrase *phrase, u16 *ids,
                                  LX5CPSpell *spell) {
  const LX5CPSelectionHistory &history = record->selections;
  if (history.count == 0) return LX5_ERR_INPUT_EMPTY;
  u32 total = 0;
  for (u8 k = 0; k < history.count; ++k) {
    const LX5CPPhraseItem &item = history.items[k];
    for (u8 i = 0; i < item.length && total < LX5CPMaxPhraseLength; ++i, ++total) {
      if (phrase != nullptr) phrase->chars[total] = item.chars[i];
      if (ids != nullptr) ids[total] = item.ids[i];
    }
  }
  if (phrase != nullptr) phrase->length = (u8)total;
  if (spell == nullptr) return LX5_OK;

  // The syllables of the selected characters, back to back.
  spell->length = 0;
  bool bpmf = record->inputMode == LX5CPModeBpmf;
  bool doublePinyin = record->inputMode == LX5CPModeDoublePinyin;
  u32 length = 0;
  for (u8 k = 0; k < history.count; ++k) {
    const LX5CPPhraseItem &item = history.items[k];
    const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, LX5_CP_SelListItemGetDbIndex(&item));
    for (u8 i = 0; i < item.length; ++i) {
      LX5CPSpelling syllable;
      // The length of the spelling stays 0 until the end, so an id without a syllable yields an
      // empty spelling, with LX5_OK and the text and ids already filled in.
      if (!LX5_CP_PidBidToSyllable(slot, item.ids[i], syllable.codes, &syllable.length, bpmf)) {
        return LX5_OK;
      }
      LX5CPSpelling keys;
      if (doublePinyin) {
        if (!LX5_CP_PinyinToDoublePinyinInternalSpell(&syllable, &keys)) return LX5_OK;
        syllable = keys;
      }
      // A spelling that would not fit is given up as a whole, never cut off in the middle.
      if (length + syllable.length > LX5CPMaxSpelling) return LX5_OK;
      for (u8 c = 0; c < syllable.length; ++c) {
        spell->units[length++] = LX5_CP_InternalSpellCodeToExternal(record, syllable.codes[c]);
      }
    }
  }
  spell->length = (u8)length;
  return LX5_OK;
}
