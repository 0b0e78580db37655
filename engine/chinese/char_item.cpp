// One-character items of the main database's ids, as the no-input candidates carry them:
// the character, its PID (its first SID in the shape modes), no spelling.
#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"

void _LX5_CP_MainCharItem(const LX5CPEngineRecord *record, u16 id, u16 score, u8 source,
                          LX5CPPhraseItem *item) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  _LX5_CP_ClearItem(item);
  item->score = score;
  item->chars[0] = LX5_CP_LookupUnicode(record, slot, id);
  item->ids[0] = id;
  if (!_LX5_CP_IsPhoneticMode(record)) {
    item->ids[0] = LX5CPNoId;
    LX5_CP_LookupID(slot, &item->ids[0], id, 1, LX5CPMapPidToSid);
  }
  item->length = 1;
  item->source = LX5_CP_MakeSelListItemPhraseSource(0, source);
}
