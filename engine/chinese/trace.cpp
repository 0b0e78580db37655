// Chinese trace input through a bound alphabetic engine, until it is built: no engine is
// ever bound, so traced symbols stay, trace phrases keep their frequency, a trace lists none.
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

// TODO(kv4): replace the traced symbols by the current spelling when taps follow the trace.
LX5STATUS LX5_CP_HandleTapAfterTrace(LX5CPEngineRecord *record) {
  (void)record;
  return LX5_ERR_INPUT_INVALID;
}

// TODO(kv4): build the bound engine's list and fill the phrases of its trace words.
LX5STATUS LX5_CP_Trace_BuildSelectionList(LX5CPEngineRecord *record, i16 *pending) {
  (void)record;
  (void)pending;
  return LX5_ERR_INPUT_INVALID;
}

// TODO(kv4): the phrases of each trace word of the bound engine's list.
void LX5_CP_Trace_FillSelList(LX5CPEngineRecord *record) { (void)record; }

// TODO(kv4): the item enters the selection history consuming the whole input.
LX5STATUS LX5_CP_Trace_SelectPhrase(LX5CPEngineRecord *record, u16 index, LX5CPSpell *spell) {
  (void)record;
  (void)index;
  (void)spell;
  return LX5_ERR_RANGE;
}

// TODO(kv4): the distinct first syllables of the trace candidates, longest first.
u8 LX5_CP_Trace_GetPrefixCount(LX5CPEngineRecord *record) {
  (void)record;
  return 0;
}

// TODO(kv4): the first syllable of trace candidates at that index.
LX5STATUS LX5_CP_Trace_GetPrefix(LX5CPEngineRecord *record, u8 index, LX5CPSpell *spell) {
  (void)record;
  (void)index;
  (void)spell;
  return LX5_ERR_RANGE;
}

// TODO(kv4): the trace state's active prefix.
LX5STATUS LX5_CP_Trace_GetActivePrefixIndex(LX5CPEngineRecord *record, u8 *index) {
  (void)record;
  *index = LX5CPNoIndex;
  return LX5_ERR_INPUT_EMPTY;
}

// TODO(kv4): store the index, refill the list and take its first item's spelling.
LX5STATUS LX5_CP_Trace_SetActivePrefix(LX5CPEngineRecord *record, u8 index) {
  (void)record;
  (void)index;
  return LX5_OK;
}

// TODO(kv4): forget the active trace prefix, refill the list and take its first spelling.
LX5STATUS LX5_CP_Trace_ClearActivePrefix(LX5CPEngineRecord *record) {
  (void)record;
  return LX5_OK;
}
