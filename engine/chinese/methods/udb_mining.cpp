// Readings from the phrases of a user phrase store: each stored phrase whose first letter
// fits the first typed symbol is spelled from its ids and matched against the input.
#include "chinese/methods/cs_walk.h"

// TODO(kv4): walk the zones of the first typed letter, spell each entry from its ids (in
// double pinyin as codes), score it and match it against the input from node offset 0.
LX5STATUS _LX5_CS_MineUdbPrefixes(LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                                  const LX5Symb *first, u8 count) {
  (void)first;
  (void)count;
  if (record->systemMarker != LX5InitMarker || record->ldbMarker != LX5InitMarker) {
    return LX5_ERR_NOT_INITIALISED;
  }
  if (descriptor->image.get() == nullptr) return LX5_ERR_NO_UDB;
  return LX5_OK;
}
