// Homophones: the phrases whose characters read like those of a given phrase, every reading
// of each character counting, from the user phrase stores and the databases.
#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"
#include "chinese/cp_syllable.h"
#include "chinese/methods/cs_internal.h"

namespace {

const u8 kStorePhraseLimit = LX5CPFilterSyllables;
const u8 kDatabasePhraseLimit = LX5CPMaxDbPhrase;

// Per character the ranges of every reading of it, exact syllables only; no filter when a
// character has no id, a reading no syllable, or the readings more than 48 ranges.
bool HomophoneFilter(const LX5CPEngineRecord *record, const LX5CPPhrase *phrase, u8 position,
                     LX5CPSyllableFilter *filter) {
  _LX5_CP_StartFilter(filter, position, false);
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  bool bpmf = record->inputMode == LX5CPModeBpmf;
  bool bothBlocks = slot->pinyinBlock != 0 && slot->bpmfBlock != 0;
  u16 mohuMask = LX5_CP_SpellingMohuMask(record);
  for (u8 i = 0; i < phrase->length; ++i) {
    LX5CPSyllableEntry &entry = filter->entries[i];
    entry.count = 0;
    LX5CPPidLookupCache cache;
    if (!LX5_CP_UnicodeToPID(record, slot, phrase->chars[i], &cache)) return false;
    for (u8 k = 0; k < cache.count; ++k) {
      u8 syllable[LX5CPMaxSyllableLetters + 1];
      u8 length = 0;
      if (!LX5_CP_PidBidToSyllable(slot, cache.ids[k], syllable, &length, bpmf)) return false;
      LX5CPSyllableEntry reading;
      if (!LX5_CP_SylToFilter(record, syllable, length, slot, mohuMask,
                              LX5_CP_IsPinyinStart(syllable[0]), bothBlocks, false, &reading)) {
        return false;
      }
      for (u8 r = 0; r < reading.count; ++r) {
        const LX5CPIdRange &range = reading.ranges[r];
        if (!_LX5_CP_AddRange(&entry, range.start, range.partialStart, range.end)) return false;
      }
    }
  }
  filter->syllableCount = phrase->length;
  return true;
}

}  // namespace

void LX5_CP_GetHomophone(LX5CPEngineRecord *record, const LX5CPPhrase *phrase,
                         LX5CPPhraseList *list) {
  u8 length = phrase->length;
  if (length == 0) return;
  LX5CPSyllableFilter filter;
  if (length <= kStorePhraseLimit && HomophoneFilter(record, phrase, 0, &filter)) {
    LX5_CP_GetUdbPhrases(record, &record->udb, &filter, nullptr, nullptr, nullptr, list);
    LX5_CP_GetUdbPhrases(record, &record->mdb, &filter, nullptr, nullptr, nullptr, list);
  }
  if (length > kDatabasePhraseLimit) return;
  for (u8 position = 0; position < record->activeSlotCount; ++position) {
    if (HomophoneFilter(record, phrase, position, &filter)) {
      LX5_CP_GetLdbPhrases(record, &filter, nullptr, nullptr, nullptr, list);
    }
  }
}
