// Chinese trace input through a bound alphabetic engine, until it is built: no engine is
// ever bound and traced symbols stay as they are.
#include "chinese/cp_internal.h"

// TODO(kv4): no engine, no spelling, no words, no active prefix, not synchronised.
void LX5_CP_Trace_Clear(LX5CPEngineRecord *record) { (void)record; }

// TODO(kv4): switch the bound engine to the syllable database of the mode and compare versions.
LX5STATUS LX5_CP_Trace_LdbSync(LX5CPEngineRecord *record, u32 mode) {
  (void)record;
  (void)mode;
  return LX5_OK;
}

// TODO(kv4): delete the traced symbols, append the characters as explicit symbols and move
// them to the front.
LX5STATUS LX5_CP_Trace_ReplaceByExplicitSymb(LX5WordSymbInfo *info, u8 tracedCount,
                                             const u16 *characters, u8 count) {
  (void)info;
  (void)tracedCount;
  (void)characters;
  (void)count;
  return LX5_OK;
}
