// Suffixes of toned input: the phrases of a slot that read exactly the input after its last
// tone, collected in the suffix buffer, and one of them handed out.
#include <string.h>

#include "chinese/cp_spelling.h"
#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"
#include "chinese/methods/sbi_trie.h"

void LX5_CS_PhrasalSuffix(LX5CPEngineRecord *record, u8 position) {
  if (record->cs.marker != LX5InitMarker) return;
  LX5WordSymbInfo *info = record->symbInfo.get();
  if (info == nullptr || info->symbCount > LX5CSSegmentSlots) return;
  u8 count = info->symbCount;
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  if (u >= count) return;
  // The region starts after the last tone before the last symbol.
  u8 s = u;
  for (int p = count - 2; p > u; --p) {
    if (_LX5_CS_IsToneSymb(info->symbs[p])) {
      s = (u8)(p + 1);
      break;
    }
  }
  u8 n = (u8)(count - s);
  _LX5_CS_SetSymbolWeightTotals(record->symbWeightTotals, info->symbs + s, n);
  _LX5_CS_WalkFromTop(record, position, s, n, LX5CSWalkTones | LX5CSWalkSuffix, {});
}

LX5STATUS LX5_CS_GetSuffix(const LX5CPEngineRecord *record, u16 index, LX5CPSpelling *suffix) {
  const LX5CSState &cs = record->cs;
  if (cs.marker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  const LX5CSSpellingBuffer &buffer = cs.suffixBuffer;
  suffix->length = 0;
  if (index >= buffer.entryCount) return LX5_ERR_RANGE;
  u32 at = 0;
  for (u16 i = 0; i < index; ++i) at += LX5CSEntryHeaderBytes + buffer.bytes[at];
  suffix->length = buffer.bytes[at];
  memcpy(suffix->codes, buffer.bytes + at + LX5CSEntryHeaderBytes, suffix->length);
  return LX5_OK;
}
