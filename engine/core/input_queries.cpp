// Queries about the kind of input typed, used by the editing operations, the keyboard layer
// and the engines.
#include "core/lx5_symb_int.h"

bool _LX5HasTraceInput(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    if (info->symbs[i].traceId != 0) return true;
  }
  return false;
}

bool _LX5HasAmbiguousInput(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    const LX5Symb &symb = info->symbs[i];
    if (symb.inputMode == LX5InputModeAmbiguous) return true;
    for (u8 a = 1; a < symb.altCount && a < LX5MaxAlts; ++a) {
      if (symb.alts[a].flag == 0 && symb.alts[a].weight != symb.alts[0].weight) return true;
    }
  }
  return false;
}

bool _LX5IsUnambiguousInput(const LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    if (info->symbs[i].traceId != 0 || info->symbs[i].inputMode != LX5InputModeKey) return false;
  }
  return true;
}
