// Cangjie and quick Cangjie input, until they are built: typed codes yield no candidates.
#include "chinese/methods/cs_internal.h"

// TODO(kv4): the characters whose full code starts with the typed letters.
LX5STATUS LX5_CP_CangJieBuildSpellings(LX5CPEngineRecord *record) {
  (void)record;
  return LX5_ERR_INPUT_INVALID;
}

// TODO(kv4): the characters whose code has the typed first and last letters.
LX5STATUS LX5_CP_QuickCangJieBuildSpellings(LX5CPEngineRecord *record) {
  (void)record;
  return LX5_ERR_INPUT_INVALID;
}

// TODO(kv4): score the matched characters once and list them.
LX5STATUS LX5_CP_CangJieFillSelList(LX5CPEngineRecord *record) {
  (void)record;
  return LX5_OK;
}

// TODO(kv4): the item enters the selection history consuming the whole input.
LX5STATUS LX5_CP_CangJieSelectPhrase(LX5CPEngineRecord *record, u16 index) {
  (void)record;
  (void)index;
  return LX5_ERR_RANGE;
}
