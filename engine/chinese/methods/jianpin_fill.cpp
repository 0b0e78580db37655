// The list of abbreviated input, one typed letter per syllable: the phrases whose syllables
// start with the typed initials, each given the spelling of those initials.
#include "chinese/cp_search.h"
#include "chinese/methods/cs_internal.h"

// Builds one filter per active slot from the typed initials, gathers matching phrases from the
// databases, sorts them and writes a spelling into each item. The list is cleared before the first
// check, so both error returns leave it empty and record->spelling untouched.
LX5STATUS LX5_CP_JianpinFillSelList(LX5CPEngineRecord *record) {
  LX5CPPhraseList *list = &record->phraseList;
  LX5_CP_SelListClear(list);
  // Initials are read from the start of the input only.
  if (LX5_CP_SelectionHistUnselectedStart(&record->selections) != 0) return LX5_ERR_INPUT_INVALID;
  LX5CPSearchRequest request;
  _LX5_CP_InitSearchRequest(&request, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 0, 0);
  for (u8 position = 0; position < record->activeSlotCount; ++position) {
    LX5CPSyllableFilter filter;
    if (!LX5_CP_JianpinWSIToFilter(record, position, &filter)) continue;
    // The udb and mdb do not depend on the slot, so they are searched in the first pass only, with
    // the filter of slot 0. If that slot gives no filter, they are skipped.
    if (position == 0) {
      LX5_CP_GetUdbPhrases(record, &record->udb, &filter, &request, nullptr, nullptr, list);
      LX5_CP_GetUdbPhrases(record, &record->mdb, &filter, &request, nullptr, nullptr, list);
    }
    LX5_CP_GetLdbPhrases(record, &filter, &request, nullptr, nullptr, list);
  }
  u16 count = LX5_CP_SelListGetItemCount(list);
  LX5_CP_SelListSort(list, 0, count);
  if (count == 0) return LX5_ERR_INPUT_INVALID;

  u8 symbols = record->symbInfo.get()->symbCount;
  for (u16 position = 0; position < count; ++position) {
    LX5CPPhraseItem &item = *_LX5_CP_SelListItemAt(list, position);
    // A phrase may be longer than the input: four characters against two typed symbols get a
    // spelling for two.
    u8 characters = item.length < symbols ? item.length : symbols;
    LX5CPSpelling spelling;
    LX5_CP_MakeInternalJianpinSpell(record, LX5_CP_SelListItemGetDbIndex(&item), item.ids,
                                    characters, &spelling);
    u8 length = spelling.length < LX5CPItemSpelling ? spelling.length : (u8)LX5CPItemSpelling;
    for (u8 i = 0; i < length; ++i) item.spelling[i] = spelling.codes[i];
    item.spellingLength = length;
  }
  // The count is not zero here, so item 0 exists, and after the sort it leads the list.
  const LX5CPPhraseItem &best = *_LX5_CP_SelListItemAt(list, 0);
  for (u8 i = 0; i < best.spellingLength; ++i) record->spelling[i] = best.spelling[i];
  record->spellingLength = best.spellingLength;
  return LX5_OK;
}
