// Deleting and moving ranges of symbols; a range may not cut a key group, and a move may not
// carry symbols into a locked word.
#include <string.h>

#include <algorithm>

#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

namespace {

// The number of symbols up to and including the last one with a lock end (0 when none).
u8 LockedPrefix(const LX5WordSymbInfo *info) {
  for (u8 i = info->symbCount; i > 0; --i) {
    if (info->symbs[i - 1].lockEnd != 0) return i;
  }
  return 0;
}

// An edit of an empty input drops the hints the context gave for the next word.
void DropContextHints(LX5WordSymbInfo *info) {
  info->autoCapState = 0;
  info->lowerAfterContext = 0;
}

bool CutsKeyGroup(const LX5WordSymbInfo *info, u8 first, u8 count) {
  const LX5Symb *s = info->symbs;
  if (first > 0 && s[first].keyGroup != 0 && s[first].keyGroup == s[first - 1].keyGroup) {
    return true;
  }
  const u32 next = (u32)first + count;
  return next < info->symbCount && s[next - 1].keyGroup != 0 &&
         s[next - 1].keyGroup == s[next].keyGroup;
}

}  // namespace

LX5STATUS LX5DeleteSymbs(LX5WordSymbInfo *info, u8 first, u8 count) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  const u8 n = info->symbCount;
  if (n == 0) {
    DropContextHints(info);
    _LX5ResetWordState(info, 1);
    return LX5_ERR_INPUT_EMPTY;
  }
  if (first >= n || (u32)first + count > n) return LX5_ERR_PARAM;
  if (count == 0) return LX5_OK;
  if (count < n && info->reselUnchanged) return LX5_ERR_LIST_UNAVAILABLE;
  if (CutsKeyGroup(info, first, count)) return LX5_ERR_PARAM;
  if (first == 0 && count == n) return LX5ClearAllSymbs(info);
  for (u8 i = first + count; i < n; ++i) {
    info->symbs[i - count] = info->symbs[i];
    _LX5MarkSymbChanged(info, i - count);
  }
  // The freed records are cleared so that nothing of them leaks into a later symbol.
  for (u8 i = n - count; i < n; ++i) memset(&info->symbs[i], 0, sizeof(LX5Symb));
  info->symbCount = n - count;
  _LX5MarkListRebuild(info);
  info->symbsEdited = 1;
  return LX5_OK;
}

LX5STATUS _LX5MoveSymbs(LX5WordSymbInfo *info, u8 from, u8 to, u8 count) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  const u8 n = info->symbCount;
  if (n == 0) {
    DropContextHints(info);
    return LX5_ERR_INPUT_EMPTY;
  }
  if (from >= n || to >= n || (u32)from + count > n || (u32)to + count > n) return LX5_ERR_PARAM;
  if (count == 0 || from == to) return LX5_OK;
  if (info->reselUnchanged) return LX5_ERR_LIST_UNAVAILABLE;
  const u8 locked = LockedPrefix(info);
  if (locked > 0 && to < locked && (u32)from + count > locked) return LX5_ERR_FAIL;
  LX5Symb *s = info->symbs;
  if (from < to) {
    std::rotate(s + from, s + from + count, s + to + count);
  } else {
    std::rotate(s + to, s + from, s + from + count);
  }
  for (u8 i = std::min(from, to); i < n; ++i) _LX5MarkSymbChanged(info, i);
  _LX5MarkListRebuild(info);
  info->symbsEdited = 1;
  return LX5_OK;
}
