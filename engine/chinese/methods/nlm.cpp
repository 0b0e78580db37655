// The n-gram sentence model of the main database, until the model is built: its header is
// accepted and the model stays absent.
#include "chinese/methods/cs_internal.h"

// TODO(kv4): read the widths and the section headers, set the present flag.
u8 LX5_CP_NLM_HeaderInit(LX5CPEngineRecord *record, u32 blockOffset) {
  (void)record;
  (void)blockOffset;
  return 1;
}
