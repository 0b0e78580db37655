// Smart punctuation: the symbols the main database offers after the last context
// character, each scored by its frequency.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/cp_search.h"

namespace {

const u32 kRecordBytes = 6;
const u32 kSymbolsPerRecord = 4;
const u8 kEndIndex = 15;

// The last unit of the context buffer.
u16 LastContextUnit(const LX5CPContextBuffer &context) {
  u32 units = 0;
  for (u32 i = 0; i < LX5CPContextPieces && context.lengths[i] != 0; ++i) {
    units += context.lengths[i];
  }
  if (units > LX5CPContextChars) units = LX5CPContextChars;
  return context.chars[units - 1];
}

}  // namespace

void LX5_CP_GetSmartPuncts(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  if ((record->featureSwitches & LX5CPFeatureSmartPunct) == 0 || !LX5_CP_HasContext(record)) {
    return;
  }
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  u32 table = slot->smartPunctTable;
  if (table == 0) return;
  u16 key = LastContextUnit(record->context);
  u16 count = LX5_CP_LdbReadWord(slot, table);
  u16 entry = 0;
  while (entry < count && LX5_CP_LdbReadWord(slot, table + 2 + 2u * entry) != key) ++entry;
  if (entry == count) return;

  u32 at = table + 2 + 2u * count + kRecordBytes * entry;
  u16 indexes = LX5_CP_LdbReadWord(slot, at);
  for (u32 k = 0; k < kSymbolsPerRecord; ++k) {
    u8 index = (u8)((indexes >> (12 - 4 * k)) & 0x0F);
    if (index == kEndIndex) break;
    u16 id = (u16)(slot->firstSymbolId + index);
    // An index past the symbols names no symbol.
    if (id >= slot->firstFurtherId) continue;
    u8 frequency = LX5_CP_LdbReadByte(slot, at + 2 + k);
    LX5CPPhraseItem item;
    u16 score = LX5_CP_ScorePhrase(frequency, 0, false, 1, 1, 0, LX5CPPriorityCached);
    _LX5_CP_MainCharItem(record, id, score, LX5CPSourcePartial, &item);
    LX5_CP_SelListAddItem(list, &item);
  }
}
