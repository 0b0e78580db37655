// System start of the Chinese engine: the record starts from scratch on its symbol buffer
// and is entered in the buffer's module table.
#include <string.h>

#include "chinese/cp_internal.h"
#include "chinese/methods/cs_internal.h"
#include "core/lx5_symb_int.h"

LX5STATUS LX5CPSysInit(LX5CPEngineRecord *record, LX5WordSymbInfo *symbInfo, u32 callerData) {
  if (record == nullptr || symbInfo == nullptr) return LX5_ERR_PARAM;
  (void)_LX5WordSymbSetup(symbInfo);

  // Nothing of an earlier start survives; every member below starts from zero.
  memset(record, 0, sizeof(*record));
  record->symbInfo.set(symbInfo);
  record->changeFlags.contextChanged = 1;
  symbInfo->moduleTable[LX5ModuleSlotChinese] = record;

  record->callerData = callerData;
  for (u8 i = 0; i < LX5CPSlotCount; ++i) record->slotOrder[i] = i;
  record->activeSlotCount = 1;

  record->frequentCharThreshold = 255;
  record->failedStrokeBuildLength = 255;
  record->activeSuffix = LX5CPNoIndex;
  record->activePrefixGroup = LX5CPNoIndex;
  LX5_CP_SelListInit(&record->phraseList, LX5CPListCapacity);
  record->featureSwitches = LX5CPFeatureDefaults;

  record->systemMarker = LX5InitMarker;
  (void)LX5_CS_SysInit(record);

  LX5_CP_Trace_Clear(record);
  LX5_CP_ClearBuildCache(record);
  LX5_CP_SelectionHistInit(&record->selections);
  return LX5_OK;
}
