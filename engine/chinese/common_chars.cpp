// Common characters: the main database's characters offered with no input, from the
// context table while a context is set, else from the start table, in display order.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/cp_search.h"

void LX5_CP_GetCommonChar(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  if ((record->featureSwitches & LX5CPFeatureCommonChar) == 0) return;
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  u32 table = LX5_CP_HasContext(record) ? slot->contextCommonTable : slot->startCommonTable;
  if (table == 0) return;
  bool symbols = (record->featureSwitches & LX5CPFeatureSmartPunct) != 0;
  u16 count = LX5_CP_LdbReadWord(slot, table);
  for (u16 i = 0; i < count; ++i) {
    u16 id = LX5_CP_LdbReadWord(slot, table + 2 + 2u * i);
    bool symbol = id >= slot->firstSymbolId && id < slot->firstFurtherId;
    if (symbol && !symbols) continue;
    // The first entry scores highest.
    LX5CPPhraseItem item;
    _LX5_CP_MainCharItem(record, id, (u16)(count - i), LX5CPSourceMain, &item);
    LX5_CP_SelListAddItem(list, &item);
  }
}
