// The diagnostic input sequences: typing 32 symbols of two letters asks the engines to show
// their version texts or the learning model's information instead of words.
#include "core/lx5_symb_int.h"

namespace {

const u8 kDiagSequenceLength = 32;
const u8 kVersionRequestHead = 5;
const u8 kDlmInfoRequestHead = 7;

}  // namespace

bool _LX5IsDiagSequence(const LX5WordSymbInfo *info, u8 n) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return false;
  if (info->symbCount != kDiagSequenceLength || n == 0 || n >= kDiagSequenceLength) return false;
  const u16 head = info->symbs[0].alts[0].lower[0];
  const u16 tail = info->symbs[n].alts[0].lower[0];
  if (head == tail) return false;
  for (u8 i = 0; i < kDiagSequenceLength; ++i) {
    if (info->symbs[i].alts[0].lower[0] != (i < n ? head : tail)) return false;
  }
  return true;
}

bool _LX5IsVersionRequest(const LX5WordSymbInfo *info) {
  return _LX5IsDiagSequence(info, kVersionRequestHead);
}

bool _LX5IsDlmInfoRequest(const LX5WordSymbInfo *info) {
  return _LX5IsDiagSequence(info, kDlmInfoRequestHead);
}
