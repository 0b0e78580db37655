// The build-cache clear: everything built for the current input is dropped, so the next
// list query waits for a new build.
#include "chinese/cp_internal.h"
#include "chinese/methods/cs_internal.h"

void LX5_CP_ClearBuildCache(LX5CPEngineRecord *record) {
  record->strokeKeyCount = 0;
  record->builtLength = 0;
  record->spellingLength = 0;
  LX5_CP_SelListClear(&record->phraseList);
  record->strokeKeys.componentCode = 0;
  record->strokeKeys.componentStrokes = 0;
  record->failedStrokeBuildLength = 255;
  LX5_CP_StrokeKeysChangeInit(record);
  record->specialPhraseShiftMode = 0;
  LX5_CS_ResetSBI(record);
  LX5_CS_ClearSuffixBuf(record);
  LX5_CS_ClearPrefixBuf(record);
  record->trace.pending = 0;
}
