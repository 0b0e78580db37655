// The keyboard's input modes: regional (the keys around a press become alternatives) or
// discrete (only the best key).
#include "kdb/lx5_kdb_int.h"

LX5STATUS LX5KDB_SetRegionalMode(LX5KDBInfo *kdb) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  kdb->modeFlags &= ~(u32)LX5KDBModeDiscrete;
  return LX5_OK;
}

LX5STATUS LX5KDB_SetDiscreteMode(LX5KDBInfo *kdb) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  kdb->modeFlags |= LX5KDBModeDiscrete;
  return LX5_OK;
}
