// Database start: the main database is checked and cached in slot 0, the frequent-character
// threshold derived, the default input mode chosen from the blocks present, and the phrase
// stores checked against the new database.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/methods/cs_internal.h"
#include "core/lx5_symb_int.h"

namespace {

const u16 kManyCharacters = 2560;
const u32 kFrequentTargetMany = 20;
const u16 kCharactersPerFrequent = 128;

// The frequency byte of the target-th most frequent Chinese character of slot 0.
u8 FrequentCharThreshold(const LX5CPLdbSlot *slot) {
  u16 characters = slot->firstSymbolId;
  u32 counts[256] = {};
  for (u16 id = 0; id < characters; ++id) ++counts[LX5_CP_FreqLookup(slot, id)];
  u32 target =
      characters >= kManyCharacters ? kFrequentTargetMany : characters / kCharactersPerFrequent;
  u32 sum = 0;
  for (int value = 255; value >= 0; --value) {
    sum += counts[value];
    if (sum >= target) return (u8)value;
  }
  return 0;
}

// The last present block among stroke, pinyin and bpmf decides.
LX5STATUS ChooseDefaultMode(LX5CPEngineRecord *record) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  LX5STATUS status = LX5_ERR_DB_KIND;
  const struct {
    u32 block;
    u32 mode;
  } kinds[] = {
      {slot->strokeBlock, LX5CPModeStroke},
      {slot->pinyinBlock, LX5CPModePinyin},
      {slot->bpmfBlock, LX5CPModeBpmf},
  };
  for (const auto &kind : kinds) {
    if (kind.block == 0) continue;
    status = LX5CPSetInputMode(record, kind.mode);
    if (status != LX5_OK) return status;
  }
  return status;
}

}  // namespace

LX5STATUS LX5CPLdbInit(LX5CPEngineRecord *record, u32 ldbNumber, LX5CPLdbReadCallback callback) {
  LX5STATUS status = _LX5_CP_CheckRecord(record);
  if (status != LX5_OK) return status;
  if (ldbNumber < LX5CPLdbFirst || ldbNumber > LX5CPLdbTraditional) return LX5_ERR_DB_KIND;
  if (callback == nullptr) return LX5_ERR_PARAM;

  record->readCallback.set(callback);
  if (record->ldbNumber != ldbNumber) {
    LX5_CP_FreeCategoryDBs(record);
    record->activeSlotCount = 1;
  }
  record->ldbNumber = ldbNumber;

  status = LX5_CP_CheckLdb(record, 0, 0);
  if (status == LX5_OK) status = LX5_CP_CacheLdbData(record, 0);
  if (status != LX5_OK) {
    record->ldbMarker = 0;
    LX5_CS_ResetSBI(record);
    record->cs.marker = 0;
    return status;
  }
  record->ldbMarker = LX5InitMarker;
  record->frequentCharThreshold = FrequentCharThreshold(_LX5_CP_Slot(record, 0));

  status = ChooseDefaultMode(record);
  if (status != LX5_OK) {
    record->ldbMarker = 0;
    return status;
  }
  (void)_LX5SetDefaultLocale(record->symbInfo.get(), ldbNumber);

  LX5STATUS udb = LX5_CP_CheckUdbCompat(record, &record->udb);
  LX5STATUS mdb = LX5_CP_CheckUdbCompat(record, &record->mdb);
  return udb != LX5_OK ? udb : mdb;
}
