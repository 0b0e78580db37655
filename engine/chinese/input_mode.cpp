// The input mode: each mode needs its block in the main database; Cangjie modes cache the
// Cangjie block's header, phonetic modes start the segmentation data of every slot.
#include "chinese/cp_ldb.h"
#include "chinese/methods/cs_internal.h"

namespace {

const u32 kMaxMode = LX5CPModeQuickCangjie;

// Gives the offset of the block a mode depends on, 0 meaning absent. Modes without a case fall
// through to the Cangjie block, so a new mode needs a case of its own.
u32 ModeBlock(const LX5CPLdbSlot *slot, u32 mode) {
  switch (mode) {
    case LX5CPModePinyin:
    case LX5CPModeDoublePinyin:
      return slot->pinyinBlock;
    case LX5CPModeBpmf:
      return slot->bpmfBlock;
    case LX5CPModeStroke:
      return slot->strokeBlock;
    default:
      return slot->cangjieBlock;
  }
}

// Reads the two leading bytes, the record count at offset 4 and the 16-bit letter index from
// offset 8. The caller must have made sure that the block exists.
void CacheCangjieHeader(LX5CPEngineRecord *record, const LX5CPLdbSlot *slot) {
  u32 block = slot->cangjieBlock;
  LX5CPCangjieCache &cache = record->cangjie;
  cache.firstByte = LX5_CP_LdbReadByte(slot, block);
  cache.secondByte = LX5_CP_LdbReadByte(slot, block + 1);
  cache.recordCount = LX5_CP_LdbReadDWord(slot, block + 4);
  for (u32 k = 0; k < LX5CPCangjieLetters; ++k) {
    cache.letterIndex[k] = LX5_CP_LdbReadWord(slot, block + 8 + 2 * k);
  }
  // Both bounds count from the start of the block, not of the image; with 3 records the end lies
  // three record sizes after the header.
  cache.recordsOffset = LX5CPCangjieHeaderBytes;
  cache.recordsEnd = LX5CPCangjieHeaderBytes + LX5CPCangjieRecordBytes * cache.recordCount;
}

}  // namespace

LX5STATUS LX5CPSetInputMode(LX5CPEngineRecord *record, u32 mode) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  // An unknown mode number is refused before anything in the record changes.
  if (mode > kMaxMode) return LX5_ERR_PARAM;

  // The old list is dropped even when the mode is refused.
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
  LX5_CP_SelectionHistInit(&record->selections);

  const LX5CPLdbSlot *main = _LX5_CP_Slot(record, 0);
  // After this refusal inputMode still holds the old mode, but the list and the selections are
  // already gone.
  if (ModeBlock(main, mode) == 0) return LX5_ERR_MODE;
  if (mode == LX5CPModeStroke) {
    record->strokeKeys.componentCode = 0;
    record->strokeKeys.componentStrokes = 0;
  }
  if (mode == LX5CPModeCangjie || mode == LX5CPModeQuickCangjie) {
    CacheCangjieHeader(record, main);
  }
  (void)LX5CPClearContext(record);

  if (mode == LX5CPModePinyin || mode == LX5CPModeBpmf || mode == LX5CPModeDoublePinyin) {
    for (u8 position = 0; position < record->activeSlotCount; ++position) {
      // A slot without segmentation data is skipped and does not refuse the mode.
      if (_LX5_CP_Slot(record, position)->sbiBlock == 0) continue;
      status = LX5_CS_SBIInit(record, mode, position);
      if (status != LX5_OK) return status;
    }
    if (record->trace.engine.get() != nullptr) (void)LX5_CP_Trace_LdbSync(record, mode);
  }
  // Set last, so a failed segmentation start leaves the old mode in place; that is why
  // LX5_CS_SBIInit takes the new mode as an argument.
  record->inputMode = mode;
  return LX5_OK;
}
