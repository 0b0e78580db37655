// The score of a phrase found for a spelling of the segmentation, until it is built: the
// phrase keeps its frequency and none is dropped.
#include "chinese/methods/cs_internal.h"

// TODO(kv4): reward covering the spelling, the segment and the input; penalise partial
// syllables, corrections and longer phrases.
u16 LX5_CP_SBI_ScorePhrase(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                           const LX5CPSearchRequest *request, const u16 *ids, u8 length,
                           u16 frequency, bool context, bool userPhrase, bool *drop) {
  (void)record;
  (void)filter;
  (void)request;
  (void)ids;
  (void)length;
  (void)context;
  (void)userPhrase;
  *drop = false;
  return frequency;
}
