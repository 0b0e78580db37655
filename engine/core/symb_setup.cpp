// Setting up and checking the symbol input buffer.
// A record is set up once; engines that share it find it set up and leave it as it is.
#include <string.h>

#include "core/lx5_base.h"
#include "core/lx5_core.h"
#include "core/lx5_history.h"
#include "core/lx5_symb_int.h"

namespace {

const u32 kDefaultFreeSymbols = 4;
const u32 kDefaultFreeDoubleLetters = 4;

}  // namespace

LX5STATUS _LX5CheckWordSymbInfo(const LX5WordSymbInfo *info) {
  if (info == nullptr) return LX5_ERR_NULL;
  if (info->marker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  return LX5_OK;
}

LX5STATUS _LX5WordSymbSetup(LX5WordSymbInfo *info) {
  if (info == nullptr) return LX5_ERR_NULL;
  if (info->marker == LX5InitMarker) return LX5_OK;
  memset(info, 0, sizeof(*info));
  LX5STATUS status = _LX5_CheckMath();
  if (status != LX5_OK) return status;
  info->marker = LX5InitMarker;
  info->postShiftMode = LX5PostShiftNone;
  info->blanksRefused = 1;
  info->freeSymbols = kDefaultFreeSymbols;
  info->freeDoubleLetters = kDefaultFreeDoubleLetters;
  info->history.newEntry = 1;
  info->history.head = 0;
  for (SelLstHistoryEntry &entry : info->history.ring) {
    // An empty entry: first record 0xFFFF (little-endian).
    entry.bytes[LX5HistFirstRecordAt] = 0xFF;
    entry.bytes[LX5HistFirstRecordAt + 1] = 0xFF;
  }
  info->locale = 0;
  info->localeFixed = 0;
  return LX5_OK;
}

LX5STATUS LX5WordSymbInit(LX5WordSymbInfo *info, u8 reset) {
  if (info == nullptr) return LX5_ERR_NULL;
  if (info->marker == LX5InitMarker) {
    if (reset == 0) return LX5_OK;
    for (void *state : info->moduleTable) {
      if (state != nullptr) return LX5_ERR_FAIL;
    }
  }
  info->marker = 0;
  return _LX5WordSymbSetup(info);
}
