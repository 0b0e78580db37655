// Prefix groups and suffixes for the host, until they are built: the collected prefixes form
// no groups and no suffix is ever made active.
#include "chinese/cp_internal.h"

// TODO(kv4): group the prefixes by their first syllable and order the groups.
void LX5_CP_SortPrefixGrp(LX5CPEngineRecord *record) {
  record->activePrefixGroup = LX5CPNoIndex;
  record->prefixGroupCount = 0;
}

// TODO(kv4): lock the symbols after the last tone to the suffix's letters.
LX5STATUS LX5CPSetActiveSuffix(LX5CPEngineRecord *record, u8 index) {
  (void)record;
  (void)index;
  return LX5_OK;
}
