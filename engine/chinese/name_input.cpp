// Name input over the main database's name table, until it is built: no character is a
// common name character and no name character joins a search or the no-input list.
#include "chinese/cp_internal.h"

// TODO(kv4): search the first name table for the id.
bool IsCommonNameCharacter(const LX5CPEngineRecord *record, u16 id) {
  (void)record;
  (void)id;
  return false;
}

// TODO(kv4): add the name-table characters of the filter's first syllable, boosted.
void LX5_CP_FindNameMatch(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                          const LX5CPSearchRequest *request, const u8 *tones,
                          LX5CPPhraseList *list) {
  (void)record;
  (void)filter;
  (void)request;
  (void)tones;
  (void)list;
}

// TODO(kv4): every character of the first name table, scored by its frequency.
void LX5_CP_GetCommonNameChar(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  (void)record;
  (void)list;
}
