// The context that phrases are predicted from: the host's setter and clearer, and the
// emptying of the context buffer.
#include "chinese/cp_internal.h"

namespace {

const u32 kHostContextUnits = 3;

}  // namespace

void LX5_CP_ClrContextBuf(LX5CPEngineRecord *record) {
  record->context.lengths[0] = 0;
  record->context.hostSet = 0;
}

LX5STATUS LX5CPClearContext(LX5CPEngineRecord *record) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
  LX5_CP_ClrContextBuf(record);
  return LX5_OK;
}

LX5STATUS LX5CPSetContext(LX5CPEngineRecord *record, const u16 *text, u32 length) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (text == nullptr && length != 0) return LX5_ERR_PARAM;
  (void)LX5CPClearContext(record);
  if (length != 0) {
    // The host's text counts as single characters: the last three units.
    LX5CPContextBuffer &context = record->context;
    context.hostSet = 1;
    u32 kept = length < kHostContextUnits ? length : kHostContextUnits;
    const u16 *from = text + (length - kept);
    for (u32 i = 0; i < kept; ++i) {
      context.chars[i] = from[i];
      context.lengths[i] = 1;
    }
    context.lengths[kept] = 0;
  }
  LX5_CP_ClearBuildCache(record);
  record->changeFlags.contextChanged = 1;
  return LX5_OK;
}
