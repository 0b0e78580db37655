// Committing the selection: the context takes the selected text and the user phrase store
// learns it (short selections joined, long ones one by one); the input is marked changed.
#include <string.h>

#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"
#include "chinese/cp_syllable.h"
#include "chinese/methods/cs_matching.h"

namespace {

// Committing runs in a fixed order: the context buffer takes the selected text, the phrases to
// learn are planned and passed to the user phrase store if one is attached, and only then is the
// selection history emptied. The earlier steps all read that history, so the reset has to stay
// behind them. Planning works on main-database ids, so selections from other slots are converted
// first, and one that can't be converted is left out without failing the commit.
const u32 kJoinedLimit = 9;   // fewer selected characters together are learned as one phrase
const u8 kWholeLimit = 8;     // a longer single selection is learned in its segments
const u8 kSystemPinyin = 0;
const u8 kSystemBpmf = 1;
const u8 kSystemStroke = 2;

bool NotLearned(u8 source) {
  return source == LX5CPSourceUdbPartial || source == LX5CPSourcePartial;
}

// The item's characters as ids of the main database.
bool ToMainIds(const LX5CPEngineRecord *record, const LX5CPPhraseItem &item, u16 *ids) {
  // Position 0 is the main database, so these ids need no conversion, only the check that none is
  // 0xFFFF.
  if (LX5_CP_SelListItemGetDbIndex(&item) == 0) {
    if (!_LX5_CP_AllIdsValid(item.ids, item.length)) return false;
    memcpy(ids, item.ids, 2u * item.length);
    return true;
  }
  if (_LX5_CP_IsPhoneticMode(record)) return LX5_CP_ConvertToLdbPID(record, &item, ids);
  return LX5_CP_ConvertToLdbSID(record, &item, ids);
}

// Collects phrases in the caller's array; empty ones and those beyond capacity are dropped
// silently, so callers needn't test for either.
struct Plan {
  LX5CPLearnedPhrase *phrases;
  u8 capacity;
  u8 count;

  void Learn(const u16 *ids, u8 length, u8 source) {
    if (length == 0 || count >= capacity) return;
    LX5CPLearnedPhrase &phrase = phrases[count++];
    memcpy(phrase.ids, ids, 2u * length);
    phrase.length = length;
    phrase.source = source;
  }
};

// The "~"-separated segments of a long selection, each as many characters as it has syllable
// starts (the last one the rest).
void LearnInParts(const LX5CPEngineRecord *record, const LX5CPPhraseItem &item, const u16 *ids,
                  Plan *plan) {
  u8 spelled = item.spellingLength < LX5CPItemSpelling ? item.spellingLength
                                                       : (u8)LX5CPItemSpelling;
  if (spelled == 0) {
    plan->Learn(ids, item.length, LX5CPSourceUdb);
    return;
  }
  u8 start = 0;
  u8 begin = 0;
  // The pass at i == spelled treats the end of the spelling as a last separator.
  for (u8 i = 0; i <= spelled && start < item.length; ++i) {
    if (i < spelled && item.spelling[i] != LX5CPSymbTilde) continue;
    u8 starts = _LX5_CS_SyllableStartCount(record->inputMode, item.spelling + begin,
                                           (u8)(i - begin));
    bool last = i == spelled;
    // A segment never runs past the item. With 10 characters and segments of 4 and 6 starts, ids
    // 0-3 and 4-9 are learned; if the first segment counted 12 starts, it would take all 10 and
    // the loop would end.
    u8 length = last || start + starts > item.length ? (u8)(item.length - start) : starts;
    plan->Learn(ids + start, length, LX5CPSourceUdb);
    start = (u8)(start + length);
    begin = (u8)(i + 1);
  }
}

}  // namespace

// Goes through the reading: the id gives a syllable in its own database, and character plus
// syllable then select the main database's id, which keeps the reading of a character that has
// several. On false, ids may be partly written.
bool LX5_CP_ConvertToLdbPID(const LX5CPEngineRecord *record, const LX5CPPhraseItem *item,
                            u16 *ids) {
  const LX5CPLdbSlot *source = _LX5_CP_Slot(record, LX5_CP_SelListItemGetDbIndex(item));
  bool bpmf = record->inputMode == LX5CPModeBpmf;
  for (u8 i = 0; i < item->length; ++i) {
    u8 syllable[LX5CPMaxSyllableLetters + 1];
    u8 length = 0;
    if (!LX5_CP_PidBidToSyllable(source, item->ids[i], syllable, &length, bpmf)) return false;
    ids[i] = LX5_CP_UnicodeSylToPid(record, item->chars[i], syllable, length);
    if (ids[i] == LX5CPNoId) return false;
  }
  return true;
}

bool LX5_CP_ConvertToLdbSID(const LX5CPEngineRecord *record, const LX5CPPhraseItem *item,
                            u16 *ids) {
  const LX5CPLdbSlot *main = _LX5_CP_Slot(record, 0);
  for (u8 i = 0; i < item->length; ++i) {
    LX5CPPidLookupCache cache;
    if (!LX5_CP_UnicodeToPID(record, main, item->chars[i], &cache) || cache.count == 0) {
      return false;
    }
    // Strokes carry no reading to choose by, so the first id found for the character is used; ids
    // in the symbol range are refused.
    u16 pid = cache.ids[0];
    if (pid >= main->firstSymbolId && pid < main->firstFurtherId) return false;
    if (LX5_CP_LookupID(main, &ids[i], pid, 1, LX5CPMapPidToSid) == 0) return false;
  }
  return true;
}

u8 _LX5_CP_CommitPhrases(const LX5CPEngineRecord *record, LX5CPLearnedPhrase *phrases,
                         u8 capacity) {
  const LX5CPSelectionHistory &history = record->selections;
  Plan plan = {phrases, capacity, 0};
  u32 total = 0;
  for (u8 k = 0; k < history.count; ++k) total += history.items[k].length;

  if (total < kJoinedLimit) {
    // A lone selection keeps its own source, while several together are learned as joined.
    u8 source = history.count == 1 ? LX5_CP_SelListItemGetPhraseSource(&history.items[0])
                                   : (u8)LX5CPSourceJoined;
    if (NotLearned(source)) return 0;
    u16 ids[LX5CPMaxPhraseLength];
    u8 length = 0;
    for (u8 k = 0; k < history.count; ++k) {
      const LX5CPPhraseItem &item = history.items[k];
      // A selection without main-database ids ends the phrase before it.
      if (!ToMainIds(record, item, ids + length)) {
        // Selections of 2, 1 and 3 characters whose middle one doesn't convert give two phrases,
        // of 2 and 3 ids. Resetting the length lets the next selection overwrite anything the
        // failed conversion wrote.
        plan.Learn(ids, length, source);
        length = 0;
        continue;
      }
      length = (u8)(length + item.length);
    }
    plan.Learn(ids, length, source);
    return plan.count;
  }

  for (u8 k = 0; k < history.count; ++k) {
    const LX5CPPhraseItem &item = history.items[k];
    u8 source = LX5_CP_SelListItemGetPhraseSource(&item);
    u16 ids[LX5CPMaxPhraseLength];
    if (NotLearned(source) || !ToMainIds(record, item, ids)) continue;
    if (item.length > kWholeLimit) {
      LearnInParts(record, item, ids, &plan);
    } else {
      plan.Learn(ids, item.length, source);
    }
  }
  return plan.count;
}

LX5STATUS LX5CPCommitSelection(LX5CPEngineRecord *record) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  LX5CPSelectionHistory &history = record->selections;
  if (history.count == 0) return LX5_ERR_INPUT_EMPTY;

  LX5CPPhrase joined;
  (void)LX5_CP_SelectionHistGet(record, &joined, nullptr, nullptr);
  // Short text enters the context as one piece, longer text as one piece per selection, using the
  // same limit as the learning.
  if (joined.length < kJoinedLimit) {
    LX5_CP_UpdateContextBuf(record, joined.chars, joined.length);
  } else {
    for (u8 k = 0; k < history.count; ++k) {
      LX5_CP_UpdateContextBuf(record, history.items[k].chars, history.items[k].length);
    }
  }
  if (record->udb.image.get() != nullptr) {
    // The phonetic system follows the main database, not the input mode: one with a bpmf block
    // gives bpmf ids even while pinyin is typed.
    u8 system = !_LX5_CP_IsPhoneticMode(record)            ? kSystemStroke
                : _LX5_CP_Slot(record, 0)->bpmfBlock != 0 ? kSystemBpmf
                                                          : kSystemPinyin;
    LX5CPLearnedPhrase phrases[LX5CPMaxSelections];
    u8 count = _LX5_CP_CommitPhrases(record, phrases, LX5CPMaxSelections);
    for (u8 i = 0; i < count; ++i) {
      (void)LX5_CP_UdbUsePhrase_Base(record, &record->udb, phrases[i].ids, phrases[i].length,
                                     system, phrases[i].source, 0, false);
    }
  }

  LX5_CP_SelectionHistInit(&history);
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 symbols = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  // Marking each current symbol as changed keeps the next build from reusing results made for the
  // input before the commit.
  for (u8 i = 0; i < symbols; ++i) record->changeFlags.symbChanged[i] = 1;
  record->changeFlags.listRebuild = 1;
  return LX5_OK;
}
