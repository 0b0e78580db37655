// Name input over the main database's name table, until it is built: no character is a
// common name character and no name character joins a search.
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
