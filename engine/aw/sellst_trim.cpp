// The end of a build step: a traced GDB entry taken instead of the list, the cut to the
// list size with its protected entries, the weak entries dropped, and what the next build
// and the next tap keep of the list (database word numbers, next-character hints).
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "core/lx5_base.h"
#include "kdb/lx5_tapmemo_int.h"

namespace {

const u32 kChineseListSize = 250;
const u32 kMaxWeakExponent = 10;

// The exact entry is recognised by storage, not by score: the recorded index must lie inside the
// list and its order slot must point at pool entry 0. An index at or past the count reads as no
// exact entry.
bool isExactEntry(const LX5AWEngineState *state, u32 position) {
  const SelLstHeader *header = state->pActiveHeader;
  return position == state->dwExactEntryIndex && position < header->dwCount &&
         header->pOrder[position] == 0;
}

// With no symbols typed the next-word size applies whatever the language; afterwards an alphabetic
// primary language uses the configured size and others the fixed one.
u32 listSize(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  if (state->pSymbInfo->symbCount == 0) return state->bNextWordListSize;
  return _LX5AWPrimaryLangIsAlphabetic(handle) ? state->dwListSize : kChineseListSize;
}

}  // namespace

u8 _LX5AWSelLstTakeGdbValue(LX5AWHandle *handle, u16 *gdbValue) {
  LX5AWEngineState *state = handle->pState;
  *gdbValue = 0;
  const u32 count = _LX5AWSelLstCount(state);
  if (count == 0 || !state->bTraceInput || state->pSymbInfo->symbCount == 0) return 0;
  const SelLstWord *best = nullptr;
  // Starting at 0 with a strict comparison leaves entries scoring 0 or less out and lets the
  // earlier of two equal scores win. best stays null when nothing scores above 0.
  f32 bestScore = 0.0f;
  for (u32 p = 0; p < count; ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    const f32 score = state->bTraceRescored ? e->fTraceScore : e->fRankScore;
    if (score > bestScore) {
      bestScore = score;
      best = e;
    }
  }
  // A GDB entry has to beat the whole list to be taken. One with the pair flag stays listed, where
  // _LX5AWSelLstTopHasGdbPair can find it.
  if (best == nullptr || best->bSourceCode != LX5AWSrcGdb || best->bGdbPairFlag) return 0;
  *gdbValue = (u16)best->wGdbValue;
  // The value replaces the list, so the default position is reset along with the count.
  state->dwDefaultIndex = 0;
  state->pActiveHeader->dwCount = 0;
  return 1;
}

bool _LX5AWSelLstTopHasGdbPair(LX5AWEngineState *state) {
  // Fewer than three entries give false even if one carries the pair flag, which keeps the three
  // fixed reads below inside the list.
  const u32 count = _LX5AWSelLstCount(state);
  if (count <= 2 || !state->bTraceInput || state->pSymbInfo->symbCount == 0) return false;
  for (u32 p = 0; p < 3; ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (e->bSourceCode == LX5AWSrcGdb && e->bGdbPairFlag) return true;
  }
  return false;
}

// A short word that does not spell the typed keys (code 53) ranks as a word and is cut as
// one: protected, two-letter neighbour-key strings ("Tb", "Rh" for t-h) would fill the
// whole list and push every completion out.
bool _LX5AWSelLstIsTrimProtected(LX5AWHandle *handle, const SelLstWord *entry) {
  const LX5AWEngineState *state = handle->pState;
  const SelLstHeader *header = state->pActiveHeader;
  const u8 code = entry->bSourceCode;
  const bool special = _LX5AWSourceIsSpecial(code) && code != LX5AWSrcShortTyped;
  if (special || _LX5AWSourceBase(code) == LX5AWSrcReselected ||
      (code & LX5AWSourceExactFlag) != 0) {
    return true;
  }
  // The exact entry sits in pool slot 0 wherever the order places it, hence the comparison by
  // address. Slot 0 gets no protection from this test when the exact index lies outside the list.
  return state->dwExactEntryIndex < header->dwCount && entry == &header->pEntries[0];
}

void _LX5AWSelLstTrim(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  const u32 size = listSize(handle);
  const u32 count = header->dwCount;
  if (count <= size || size == 0) return;
  u32 *order = header->pOrder;

  // Position 0 stays without a test, so size - 1 places are shared out. Counting first reserves
  // room for protected entries far down: with size 5, count 8 and protected positions 6 and 7,
  // free is 2 and positions 0, 1, 2, 6 and 7 stay.
  u32 protectedCount = 0;
  for (u32 p = 1; p < count && protectedCount < size - 1; ++p) {
    if (_LX5AWSelLstIsTrimProtected(handle, _LX5AWSelLstEntryAt(state, p))) ++protectedCount;
  }
  u32 free = size - 1 - protectedCount;
  const u32 exactBefore = state->dwExactEntryIndex;
  const bool exactListed = isExactEntry(state, exactBefore);
  u32 j = 1;
  u32 q = 1;
  bool exactKept = exactBefore == 0;
  bool defaultKept = state->dwDefaultIndex == 0;
  for (; q < count && j < size; ++q) {
    if (!_LX5AWSelLstIsTrimProtected(handle, _LX5AWSelLstEntryAt(state, q))) {
      if (free == 0) continue;
      --free;
    }
    if (q == exactBefore && exactListed) {
      state->dwExactEntryIndex = j;
      exactKept = true;
    }
    if (q == state->dwDefaultIndex && !defaultKept) {
      state->dwDefaultIndex = j;
      defaultKept = true;
    }
    // Swapping keeps every pool slot in pOrder exactly once. As j never passes q, kept entries
    // retain their relative order, and a displaced slot lands at a position already examined.
    const u32 slot = order[q];
    order[q] = order[j];
    order[j] = slot;
    ++j;
  }
  // Entries beyond the last examined position that must stay take the last kept places.
  if (exactListed && !exactKept && exactBefore >= q) {
    // The loop stops once size places are filled, so the exact entry may still lie at q or beyond.
    // The default is compared before the move because both indices can name the same entry.
    const bool exactIsDefault = state->dwDefaultIndex == exactBefore;
    const u32 slot = order[exactBefore];
    order[exactBefore] = order[j - 1];
    order[j - 1] = slot;
    state->dwExactEntryIndex = j - 1;
    if (exactIsDefault) {
      state->dwDefaultIndex = j - 1;
      defaultKept = true;
    }
  }
  if (!defaultKept && state->dwDefaultIndex >= q && state->dwDefaultIndex < count) {
    if (j < 2) {
      state->dwDefaultIndex = 0;
    } else {
      // The default must not displace an exact entry standing last: with j = 5 and the exact entry
      // at 4, it takes place 3.
      const u32 to = state->dwExactEntryIndex == j - 1 ? j - 2 : j - 1;
      const u32 slot = order[state->dwDefaultIndex];
      order[state->dwDefaultIndex] = order[to];
      order[to] = slot;
      state->dwDefaultIndex = to;
    }
  }
  header->dwCount = j;
}

void _LX5AWSelLstDropWeak(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const u32 count = _LX5AWSelLstCount(state);
  if (count < 2) return;
  u32 exponent = state->dwWeakWordExponent > 9 ? kMaxWeakExponent : state->dwWeakWordExponent;
  // A GDB pair near the top sets the widest margin, even when the setting is 0 and would otherwise
  // skip this step.
  if (_LX5AWSelLstTopHasGdbPair(state)) exponent = kMaxWeakExponent;
  if (exponent == 0) return;
  f32 best = 0.0f;
  for (u32 p = 0; p < count; ++p) {
    const f32 score = _LX5AWSelLstEntryAt(state, p)->fScore;
    if (score > best) best = score;
  }
  // With a best score of 2000 and exponent 3 the threshold is 2, so an entry scoring 1.5 goes
  // unless it is exact or special.
  const f32 threshold = best / _LX5_Pow(10.0f, (f32)exponent);
  // Walking from the end means a removal does not disturb the positions still to be visited.
  // Position 0 is not examined, so the list cannot become empty here.
  for (u32 p = count; p-- > 1;) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (_LX5AWHasExactFlag(e) || _LX5AWSourceIsSpecial(e->bSourceCode) || e->fScore >= threshold) {
      continue;
    }
    _LX5AWSelLstRemoveAt(state, p);
  }
}

void _LX5AWSelLstCollectWordNumbers(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  u32 kept = 0;
  for (u32 p = 0; p < _LX5AWSelLstCount(state) && kept < LX5AWListWordNumberCapacity; ++p) {
    const u32 number = _LX5AWSelLstEntryAt(state, p)->dwLdbWordNumber;
    // Entries hold the number plus one, with 0 for none: 8, 0, 3 are stored as 7, 2 and sorted
    // below to 2, 7. Duplicates are kept.
    if (number != 0) state->dwListWordNumbers[kept++] = number - 1;
  }
  state->dwListWordCount = kept;
  bool exchanged = kept >= 2;
  while (exchanged) {
    exchanged = false;
    for (u32 i = 0; i + 1 < kept; ++i) {
      u32 &a = state->dwListWordNumbers[i];
      u32 &b = state->dwListWordNumbers[i + 1];
      if (a <= b) continue;
      const u32 t = a;
      a = b;
      b = t;
      exchanged = true;
    }
  }
}

void _LX5AWSelLstTapmemoHints(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  if (state->bTraceInput || !_LX5TapmemoIsActive(info)) return;
  const u16 n = info->symbCount;
  u16 units[LX5AWPoolSize];
  f64 scores[LX5AWPoolSize];
  u32 hints = 0;
  for (u32 p = 0; p < _LX5AWSelLstCount(state) && hints < LX5AWPoolSize; ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    // Index n is the unit just after the typed symbols: with n = 3, "there" gives "r". Words no
    // longer than n have no such unit, and the capacity test keeps the read inside wUnits.
    if (e->bStrictEditCount != 0 || e->info.wWordLen <= n || n >= LX5AWWordCapacity) continue;
    units[hints] = e->info.wUnits[n];
    scores[hints] = (f64)e->fScore;
    ++hints;
  }
  _LX5TapmemoNextCharHints(info, hints, units, scores);
}
