// Chinese trace input through a bound alphabetic engine, until it is built: no engine is
// ever bound.
#include "chinese/cp_internal.h"

// TODO(kv4): no engine, no spelling, no words, no active prefix, not synchronised.
void LX5_CP_Trace_Clear(LX5CPEngineRecord *record) { (void)record; }

// TODO(kv4): switch the bound engine to the syllable database of the mode and compare versions.
LX5STATUS LX5_CP_Trace_LdbSync(LX5CPEngineRecord *record, u32 mode) {
  (void)record;
  (void)mode;
  return LX5_OK;
}
