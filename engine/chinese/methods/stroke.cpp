// Stroke and component input: the build of the stroke keys with its memo of the last
// failed input, the selection of a phrase (or the learning of a chosen component), the
// stroke spelling cut to a phrase, and the public stroke and component queries.
#include "chinese/cp_ids.h"
#include "chinese/cp_udb.h"
#include "chinese/methods/stroke_internal.h"

namespace {

const u8 kNoFailedBuild = 255;
const u8 kComponentSource = LX5CPSourceCategory;  // what a chosen component is learned as

u8 InputLength(const LX5CPEngineRecord *record) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  return info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
}

// The typed symbols a phrase of that many characters takes from the keys after the
// component's strokes: up to and including the delimiter that ends its last character.
u8 TypedKeysOf(const LX5CPSpelling *spelling, u8 characters) {
  u8 from = (u8)(LX5CPStrokeSpellHeader + spelling->codes[0]);
  u8 seen = 0;
  for (u8 i = from; i < spelling->length; ++i) {
    if (spelling->codes[i] == LX5CPStrokeDelimiter && ++seen == characters) {
      return (u8)(i + 1 - from);
    }
  }
  return spelling->length > from ? (u8)(spelling->length - from) : 0;
}

}  // namespace

void LX5_CP_StrokeKeysChangeInit(LX5CPEngineRecord *record) {
  LX5CPUdbDescriptor *stores[2] = {&record->udb, &record->mdb};
  for (LX5CPUdbDescriptor *store : stores) {
    store->searchRangeEnd = LX5CPNoId;
    store->searchEntriesLeft = 0;
  }
}

LX5STATUS LX5_CP_StrokeBuildSpellings(LX5CPEngineRecord *record) {
  u8 length = InputLength(record);
  u8 failed = record->failedStrokeBuildLength;
  if (failed != kNoFailedBuild && LX5_CP_WSIValidLen(record, record->symbInfo.get()) >= failed) {
    return LX5_ERR_INPUT_INVALID;
  }
  u8 componentAt = 0;
  LX5STATUS status = _LX5_CP_StrokeReadKeys(record, &componentAt);
  if (status == LX5_OK) status = _LX5_CP_StrokeFillAll(record, componentAt);
  record->failedStrokeBuildLength = status == LX5_OK ? kNoFailedBuild : length;
  // The symbols of a failed build count as seen, so that the same start fails at once.
  if (status != LX5_OK) {
    for (u8 i = 0; i < length; ++i) record->changeFlags.symbChanged[i] = 0;
  }
  return status;
}

LX5STATUS LX5_CP_StrokeSelectPhrase(LX5CPEngineRecord *record, u16 index,
                                    const LX5CPSpelling *spelling, u8 *consumed) {
  *consumed = 0;
  LX5CPPhraseItem item;
  if (!LX5_CP_SelListGetItem(&record->phraseList, &item, index)) return LX5_ERR_RANGE;
  const LX5CPLdbSlot *main = _LX5_CP_Slot(record, 0);
  if (item.length == 1 && item.chars[0] >= main->firstComponent &&
      item.chars[0] <= main->lastComponent && item.ids[0] != LX5CPNoId) {
    // A chosen component is learned as a component use; the input stays as it is.
    if (LX5_CP_IsComponent(record, main, item.chars[0]) &&
        LX5_CP_SelListItemGetDbIndex(&item) == 0) {
      (void)LX5_CP_UdbUsePhrase_Base(record, &record->udb, item.ids, 1, LX5CPUdbSystemShape,
                                     kComponentSource, 0, false);
      LX5_CP_RememberStoreCounters(record);
    }
    return LX5_CP_COMPONENT_SELECTED;
  }
  u8 characters = item.length;
  u8 count = spelling->length >= LX5CPStrokeSpellHeader ? TypedKeysOf(spelling, characters) : 0;
  if (spelling->length >= LX5CPStrokeSpellHeader && spelling->codes[1] | spelling->codes[2]) {
    count = (u8)(count + spelling->codes[3] + 1);
  }
  *consumed = count;
  record->strokeKeyCount = 0;
  record->builtLength = 0;
  record->failedStrokeBuildLength = kNoFailedBuild;
  LX5_CP_StrokeKeysChangeInit(record);
  record->strokeKeys.componentCode = 0;
  record->strokeKeys.componentStrokes = 0;
  return LX5_CP_SelectionHistAdd(record, &item, count);
}

u8 LX5_CP_TrimStrokeSpellLength(const LX5CPSpelling *spelling, u8 characters) {
  if (spelling->length < LX5CPStrokeSpellHeader) return spelling->length;
  u8 seen = 0;
  for (u8 i = (u8)(LX5CPStrokeSpellHeader + spelling->codes[0]); i < spelling->length; ++i) {
    if (spelling->codes[i] != LX5CPStrokeDelimiter || ++seen != characters) continue;
    return i + 1 == spelling->length ? spelling->length : i;
  }
  return spelling->length;
}

LX5STATUS LX5CPGetCharStrokes(LX5CPEngineRecord *record, u16 character, u8 *strokes, u8 *count,
                              u16 readingIndex) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (strokes == nullptr || count == nullptr || *count == 0) return LX5_ERR_PARAM;
  if (record->inputMode != LX5CPModeStroke) return LX5_ERR_MODE;
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  LX5CPPidLookupCache cache;
  if (!LX5_CP_UnicodeToPID(record, slot, character, &cache) || cache.count == 0) {
    return LX5_ERR_CHANGED;
  }
  u16 sids[LX5CPMaxIdsPerUnit];
  u8 shapes = LX5_CP_LookupID(slot, sids, cache.ids[0], LX5CPMaxIdsPerUnit, LX5CPMapPidToSid);
  if (readingIndex >= shapes) return LX5_ERR_CHANGED;
  *count = LX5_CP_StrokeLookup(record, slot, sids[readingIndex], strokes, *count);
  return *count != 0 ? LX5_OK : LX5_ERR_CHANGED;
}

LX5STATUS LX5CPGetFirstComponent(LX5CPEngineRecord *record, u16 *code) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (code == nullptr) return LX5_ERR_PARAM;
  *code = _LX5_CP_Slot(record, 0)->firstComponent;
  return LX5_OK;
}

LX5STATUS LX5CPGetLastComponent(LX5CPEngineRecord *record, u16 *code) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (code == nullptr) return LX5_ERR_PARAM;
  *code = _LX5_CP_Slot(record, 0)->lastComponent;
  return LX5_OK;
}
