// The list rules after the order-rule pass: the language fences that keep a bilingual list's
// exactly typed words of both languages near the top, and the symbols after a traced word.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "aw/sellst_store.h"

namespace {

// Reorders the finished list from the default entry on. The fences step over the leading typed
// words of the active language and then pull typed words of the other language up behind them,
// each up to its own limit. The symbol step brings one symbol tail to the default position and
// removes the later ones.
bool typedWholeWord(const SelLstWord *e) {
  return _LX5AWIsWordEntry(e) && e->bStrictEditCount == 0 && !_LX5AWHasCompletion(e);
}

bool ofLanguage(const SelLstWord *e, u8 slot) {
  return e->info.bWordLanguage == slot || e->info.bWordLanguage == 3;
}

}  // namespace

void _LX5AWSelLstApplyFences(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  if (!_LX5AWSecondaryIsSet(state->dwSecondaryLdb) || state->pSymbInfo->symbCount == 0 ||
      _LX5AWSelLstModeIs3or4(state)) {
    return;
  }
  const u32 count = _LX5AWSelLstCount(state);
  const u32 d = state->dwDefaultIndex;
  if (count < 2 || d >= count) return;
  u32 i = d;
  while (i < count - 1 && i < d + state->bPrimaryFence) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, i);
    if (!ofLanguage(e, state->bActiveSlot) || !typedWholeWord(e)) break;
    ++i;
  }
  u32 pulled = 0;
  for (u32 j = i; j < count - 1 && pulled < state->bSecondaryFence; ++j) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, j);
    if (!ofLanguage(e, state->bOtherSlot) || !typedWholeWord(e) ||
        _LX5AWSourceIsPunctAfterWord(e->bSourceCode)) {
      continue;
    }
    // If i is 2, the first word found goes to 2 and the next to 3, which keeps their order. Only
    // entries already passed slide down, so the scan skips none.
    _LX5AWSelLstBringUp(state, j, i + pulled);
    ++pulled;
  }
}

void _LX5AWSelLstPlaceSymbolTail(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const u32 d = state->dwDefaultIndex;
  if (d >= _LX5AWSelLstCount(state)) return;
  if (!_LX5AWIsSymbolTail(_LX5AWSelLstEntryAt(state, d))) {
    for (u32 p = d + 1; p < _LX5AWSelLstCount(state); ++p) {
      if (!_LX5AWIsSymbolTail(_LX5AWSelLstEntryAt(state, p))) continue;
      _LX5AWSelLstBringUp(state, p, d);
      break;
    }
  }
  if (!_LX5AWIsSymbolTail(_LX5AWSelLstEntryAt(state, d))) return;
  // Running backwards keeps the positions still to be tested unchanged by a removal; the entry at
  // d itself stays.
  for (u32 p = _LX5AWSelLstCount(state); p-- > d + 1;) {
    if (_LX5AWIsSymbolTail(_LX5AWSelLstEntryAt(state, p))) _LX5AWSelLstRemoveAt(state, p);
  }
}
