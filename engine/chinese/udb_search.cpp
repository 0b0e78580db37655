// The phrase search of a user phrase store (CP UDB or CP MDB), until the stores are built:
// a store holds nothing to find.
#include "chinese/cp_search.h"

// TODO(kv4): walk the zones of the filter's first syllable and add the matching entries.
void LX5_CP_GetUdbPhrases(LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                          const LX5CPSyllableFilter *filter, const LX5CPSearchRequest *request,
                          const u8 *tones, u8 *probe, LX5CPPhraseList *list) {
  (void)record;
  (void)descriptor;
  (void)filter;
  (void)request;
  (void)tones;
  (void)list;
  if (probe != nullptr) *probe = LX5CPProbeNone;
}
