// The context that phrases are predicted from: the host's setter and clearer, and the
// context buffer that keeps the last committed pieces of text.
#include "chinese/cp_internal.h"
#include "chinese/cp_search.h"

namespace {

const u32 kHostContextUnits = 3;
const u32 kKeptPieces = LX5CPContextPieces - 1;

}  // namespace

void LX5_CP_ClrContextBuf(LX5CPEngineRecord *record) {
  record->context.lengths[0] = 0;
  record->context.hostSet = 0;
}

void LX5_CP_UpdateContextBuf(LX5CPEngineRecord *record, const u16 *units, u32 count) {
  LX5CPContextBuffer &context = record->context;
  if (context.hostSet) LX5_CP_ClrContextBuf(record);
  if (count == 0) return;
  if (count > LX5CPContextChars) {
    context.lengths[0] = 0;
    return;
  }
  u32 pieces = 0;
  u32 stored = 0;
  while (pieces < LX5CPContextPieces && context.lengths[pieces] != 0 &&
         stored + context.lengths[pieces] <= LX5CPContextChars) {
    stored += context.lengths[pieces++];
  }
  // The newest pieces stay, at most two, while they leave room below 15 with the new one.
  u32 kept = 0;
  u32 keptUnits = 0;
  while (kept < kKeptPieces && kept < pieces &&
         count + keptUnits + context.lengths[pieces - 1 - kept] < LX5CPContextChars) {
    keptUnits += context.lengths[pieces - 1 - kept];
    ++kept;
  }
  u32 first = pieces - kept;
  if (first != 0) {
    LX5_CP_ByteMove(context.chars, context.chars + (stored - keptUnits), 2 * keptUnits);
    for (u32 i = 0; i < kept; ++i) context.lengths[i] = context.lengths[first + i];
  }
  for (u32 i = 0; i < count; ++i) context.chars[keptUnits + i] = units[i];
  context.lengths[kept] = (u8)count;
  context.lengths[kept + 1] = 0;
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
