// Chinese trace input through a bound alphabetic engine, until it is built: no engine is
// ever bound, traced symbols stay as they are and trace phrases keep their frequency.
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

// TODO(kv4): score the phrase against the traced words and their spelling.
u16 LX5_CP_Trace_ScorePhrase(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                             const LX5CPSearchRequest *request, const u16 *ids, u8 length,
                             u16 frequency, bool context, bool fromUdb, bool *skip) {
  (void)record;
  (void)filter;
  (void)request;
  (void)ids;
  (void)length;
  (void)context;
  (void)fromUdb;
  *skip = false;
  return frequency;
}
