// The next-character hints: the characters that the current list words expect next, merged,
// ranked and normalised, kept in the symbol buffer for the tap that lengthens the input.
#include "core/lx5_symb_int.h"
#include "kdb/lx5_tapmemo_int.h"

namespace {

enum { kMaxHintInput = 128 };

// Stable insertion sort of the work list by the given order.
template <typename Before>
void SortList(u8 *list, u32 n, Before before) {
  for (u32 i = 1; i < n; ++i) {
    const u8 item = list[i];
    u32 j = i;
    while (j > 0 && before(item, list[j - 1])) {
      list[j] = list[j - 1];
      --j;
    }
    list[j] = item;
  }
}

}  // namespace

void _LX5TapmemoClearHints(LX5WordSymbInfo *info) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return;
  info->tapmemo.hints.inputLength = LX5TapmemoNoHints;
  info->tapmemo.hints.count = 0;
}

void _LX5TapmemoNextCharHints(LX5WordSymbInfo *info, u32 count, u16 *characters,
                              f64 *probabilities) {
  if (characters == nullptr || probabilities == nullptr || !_LX5TapmemoIsActive(info)) return;
  const u32 n = count < (u32)kMaxHintInput ? count : (u32)kMaxHintInput;
  u8 list[kMaxHintInput];
  for (u32 i = 0; i < n; ++i) list[i] = (u8)i;
  SortList(list, n, [&](u8 a, u8 b) { return characters[a] < characters[b]; });

  // Each run of one character is summed and written where the run's rank points: the k-th
  // entry of the list lies at or before the k-th run, so it has been read already.
  u32 distinct = 0;
  for (u32 i = 0; i < n;) {
    const u16 character = characters[list[i]];
    f64 sum = 0.0;
    for (; i < n && characters[list[i]] == character; ++i) sum += probabilities[list[i]];
    characters[list[distinct]] = character;
    probabilities[list[distinct]] = sum;
    ++distinct;
  }

  SortList(list, distinct, [&](u8 a, u8 b) { return probabilities[a] > probabilities[b]; });
  const u32 kept = distinct < LX5TapmemoHintCount ? distinct : (u32)LX5TapmemoHintCount;
  f64 total = 0.0;
  for (u32 i = 0; i < kept; ++i) total += probabilities[list[i]];
  LX5TapmemoHints &hints = info->tapmemo.hints;
  for (u32 i = 0; i < kept; ++i) {
    f64 p = probabilities[list[i]];
    if (kept == 1) {
      p = 1.0;
    } else if (total != 0.0) {
      p /= total;
    }
    hints.chars[i] = characters[list[i]];
    hints.probabilities[i] = (f32)p;
  }
  hints.count = kept;
  hints.inputLength = (u8)(info->symbCount + 1);
}
