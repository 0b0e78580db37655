// Stroke and component input, until it is built: no code is a component and there are no
// incremental store searches to forget.
#include "chinese/methods/cs_internal.h"

// TODO(kv4): the code lies in the slot's component range and has a data block.
LX5Bool LX5_CP_IsComponent(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 code) {
  (void)record;
  (void)slot;
  (void)code;
  return 0;
}

// TODO(kv4): forget the stores' incremental stroke search positions.
void LX5_CP_StrokeKeysChangeInit(LX5CPEngineRecord *record) { (void)record; }
