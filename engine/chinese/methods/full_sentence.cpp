// The full-sentence candidate, until it is built: no sentence is offered.
#include "chinese/methods/cs_internal.h"

// TODO(kv4): the best sentence of the segments, by the n-gram model or the phrases joined.
void LX5_CP_AddFullSentence(LX5CPEngineRecord *record, LX5CPPhraseList *list,
                            const LX5CPSpelling *spelling, const LX5CPSpelling *internal,
                            bool partialLastSyllable) {
  (void)record;
  (void)list;
  (void)spelling;
  (void)internal;
  (void)partialLastSyllable;
}
