// The n-gram sentence model of the main database, until the model is built: its header is
// accepted, the model stays absent and predicts nothing.
#include "chinese/methods/cs_internal.h"

// TODO(kv4): read the widths and the section headers, set the present flag.
u8 LX5_CP_NLM_HeaderInit(LX5CPEngineRecord *record, u32 blockOffset) {
  (void)record;
  (void)blockOffset;
  return 1;
}

// TODO(kv4): the words the model predicts after the committed context.
void LX5_CP_NLM_GetNWP(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  (void)record;
  (void)list;
}

// TODO(kv4): raise the listed phrases the model predicts after the selections.
void LX5_CP_NLM_ContextPrediction(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  (void)record;
  (void)list;
}
