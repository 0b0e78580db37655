// The host's side of multitap: switching between multitap and ambiguous input, ending a
// cycle on timeout, reading the last cycle, mapping cycle characters, diacritic requests.
#include <string.h>

#include "kdb/lx5_kdb_int.h"

namespace {

// Selects the pages, then sets one input mode flag and clears the other.
LX5STATUS SwitchMode(LX5KDBInfo *kdb, u16 primaryPage, u16 secondaryPage, u32 on, u32 off) {
  // The page change comes first and may fail. The mode flags are written only after it succeeds,
  // so a refused page leaves the input mode as it was.
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  status = LX5KDB_SetPageNum(kdb, primaryPage, secondaryPage);
  if (status != LX5_OK) return status;
  // Clearing off before setting on keeps the two modes exclusive, while unrelated bits such as
  // LX5KDBModeDiscrete survive the switch.
  kdb->modeFlags = (kdb->modeFlags & ~off) | on;
  return LX5_OK;
}

}  // namespace

LX5STATUS LX5KDB_SetMultiTapMode(LX5KDBInfo *kdb, u16 primaryPage, u16 secondaryPage) {
  return SwitchMode(kdb, primaryPage, secondaryPage, LX5KDBModeMultitap, LX5KDBModeAmbiguous);
}

LX5STATUS LX5KDB_SetAmbigMode(LX5KDBInfo *kdb, u16 primaryPage, u16 secondaryPage) {
  return SwitchMode(kdb, primaryPage, secondaryPage, LX5KDBModeAmbiguous, LX5KDBModeMultitap);
}

// Outside multitap, _LX5KDB_CommitSymbol drops the shift flag after each ordinary symbol. In
// multitap it leaves the flag set, and this call clears it together with the running cycle.
LX5STATUS LX5KDB_TimeOut(LX5KDBInfo *kdb) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  kdb->buffer->flags &= ~(u32)LX5SymbFlagShift;
  kdb->modeFlags &= ~(u32)LX5KDBModeCycleRunning;
  return LX5_OK;
}

LX5STATUS LX5KDB_GetMultiTapSequence(LX5KDBInfo *kdb, u16 *buffer, u16 capacity, u16 *count,
                                     u8 *position) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (buffer == nullptr || count == nullptr || position == nullptr) return LX5_ERR_NULL;
  // Capacity is held against the largest possible cycle, not the current one, so a buffer that is
  // accepted once is accepted for every later cycle. A short cycle does not excuse a smaller
  // buffer.
  if (capacity < LX5KDBMultitapChars) return LX5_ERR_OUTPUT_SMALL;
  const LX5KDBMultitapState &mt = kdb->multitap;
  *count = mt.cycleLength;
  memcpy(buffer, mt.cycle, mt.cycleLength * sizeof(u16));
  *position = mt.position;
  return LX5_OK;
}

// Both pointers replace the earlier pair together. Nothing is called here.
LX5STATUS LX5KDB_SetConvertSymb(LX5KDBInfo *kdb, ConvertSymb callback, void *userData) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  kdb->convertSymb = callback;
  kdb->convertSymbData = userData;
  return LX5_OK;
}

LX5STATUS LX5KDB_NextDiacritic(LX5KDBInfo *kdb) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  // With no symbols the call succeeds and leaves the cycle flag alone.
  if (kdb->buffer->symbCount == 0) return LX5_OK;
  kdb->modeFlags &= ~(u32)LX5KDBModeCycleRunning;
  return LX5_ERR_FAIL;
}
