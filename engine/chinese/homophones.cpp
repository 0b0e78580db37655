// The homophone queries: the phrases that read like a given phrase, from a private list built
// anew on every call.
#include "chinese/cp_syllable.h"
#include "chinese/methods/cs_internal.h"

namespace {

// Checks the record before the phrase, so a bad record decides the status when both are wrong; a
// phrase needs 1 to LX5CPMaxPhraseLength characters.
LX5STATUS CheckQuery(const LX5CPEngineRecord *record, const LX5CPPhrase *phrase) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (phrase == nullptr || phrase->length == 0 || phrase->length > LX5CPMaxPhraseLength) {
    return LX5_ERR_PARAM;
  }
  return LX5_OK;
}

bool HomophoneMode(const LX5CPEngineRecord *record) {
  return record->inputMode == LX5CPModePinyin || record->inputMode == LX5CPModeBpmf;
}

// A list of the record's capacity, held by the caller's stack for the one query.
struct HomophoneList {
  LX5CPPhraseList list;
  // The list has to be initialised before the query fills it. Item pointers taken from it are
  // valid only while this object lives.
  HomophoneList(LX5CPEngineRecord *record, const LX5CPPhrase *phrase) {
    LX5_CP_SelListInit(&list, LX5CPListCapacity);
    LX5_CP_GetHomophone(record, phrase, &list);
  }
};

}  // namespace

LX5STATUS LX5CPGetHomophonePhraseCount(LX5CPEngineRecord *record, const LX5CPPhrase *phrase,
                                       u16 *count) {
  LX5STATUS status = CheckQuery(record, phrase);
  if (status != LX5_OK) return status;
  if (count == nullptr) return LX5_ERR_PARAM;
  if (!HomophoneMode(record)) return LX5_ERR_MODE;
  HomophoneList homophones(record, phrase);
  *count = LX5_CP_SelListGetItemCount(&homophones.list);
  return LX5_OK;
}

// Each call repeats the whole query, so an index matches an earlier count only while the record's
// state is unchanged.
LX5STATUS LX5CPGetHomophonePhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase, u16 index,
                                  LX5CPPhrase *homophone, LX5CPSpell *spell) {
  LX5STATUS status = CheckQuery(record, phrase);
  if (status != LX5_OK) return status;
  const LX5CPLdbSlot *main = _LX5_CP_Slot(record, 0);
  // The main database must offer at least one phonetic block, whichever mode is set.
  if (homophone == nullptr || (main->pinyinBlock == 0 && main->bpmfBlock == 0)) {
    return LX5_ERR_PARAM;
  }
  if (!HomophoneMode(record)) return LX5_ERR_MODE;
  HomophoneList homophones(record, phrase);
  const LX5CPPhraseItem *item = nullptr;
  // An index past the list ends here, before homophone is written.
  if (!LX5_CP_SelListGetItemRef(&homophones.list, &item, index)) return LX5_ERR_RANGE;
  // Copied out, since the item belongs to the list that disappears on return.
  homophone->length = item->length;
  for (u8 i = 0; i < item->length; ++i) homophone->chars[i] = item->chars[i];
  // The spelling is optional. The item's ids are looked up in the slot of the database it came
  // from, as ids belong to their own database; if they cannot be spelled, spell gets an empty
  // spelling and the call still succeeds.
  if (spell != nullptr) {
    LX5CPSpelling full;
    const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, LX5_CP_SelListItemGetDbIndex(item));
    if (!LX5_CP_PidBidToSpelling(record, slot, item->ids, item->length, &full)) full.length = 0;
    LX5_CP_ToExternalSpellInfo(record, &full, spell);
  }
  return LX5_OK;
}
