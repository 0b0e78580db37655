// Prefixes and candidate readings from a user phrase store: each phrase whose first letter
// fits the first typed symbol is spelled from its ids and matched against the input.
#include "chinese/methods/cs_walk.h"

namespace {

// Both record markers and an attached image: 0, else 2 or 32.
LX5STATUS StoreReady(const LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor) {
  if (record->systemMarker != LX5InitMarker || record->ldbMarker != LX5InitMarker) {
    return LX5_ERR_NOT_INITIALISED;
  }
  return descriptor->image.get() == nullptr ? LX5_ERR_NO_UDB : LX5_OK;
}

}  // namespace

// TODO(kv4): walk the zones of the first typed letter, spell each entry from its ids (in
// double pinyin as codes), score it and match it against the input from node offset 0.
LX5STATUS _LX5_CS_MineUdbPrefixes(LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                                  const LX5Symb *first, u8 count) {
  (void)first;
  (void)count;
  return StoreReady(record, descriptor);
}

// TODO(kv4): as the prefixes, with candidate scores (1,024 for the CP MDB, the frequency and
// 512 for type 1, else the frequency and 224) and the first-position flag, into the slot.
LX5STATUS _LX5_CS_MineUdbSegments(LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                                  u8 first, u8 count, LX5CSSlotLists readings) {
  (void)first;
  (void)count;
  (void)readings;
  return StoreReady(record, descriptor);
}
