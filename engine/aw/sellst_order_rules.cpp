// The order-rule pass after the default word: entries that must not be shown, a completion-
// free default word, the leading run, auto-substitutions whose target is listed, typed words.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "aw/sellst_store.h"
#include "aw/stem_state.h"

namespace {

const u8 kDeletedRankClass = 5;
// Positions count from 0, so split words may stand in the first five places.
const u32 kSplitWordLastPosition = 4;

bool substitutionIs(const SelLstWord *entry, const SelLstWord *word) {
  return _LX5AWWordEquals(word, entry->info.wSubstitutionUnits, entry->info.wSubstitutionLen);
}

bool sameSubstitution(const SelLstWord *a, const SelLstWord *b) {
  if (a->info.wSubstitutionLen != b->info.wSubstitutionLen) return false;
  for (u16 i = 0; i < a->info.wSubstitutionLen && i < LX5AWWordCapacity; ++i) {
    if (a->info.wSubstitutionUnits[i] != b->info.wSubstitutionUnits[i]) return false;
  }
  return true;
}

// The assignment drops the flag bits too. With class 1 the substitution steps skip the entry from
// now on, and settleTypedWords counts it as weak.
void becomeTypedWord(SelLstWord *entry) {
  entry->bSourceCode = LX5AWSrcStem;
  entry->bRankClass = 1;
}

// Deleted, learned-only, tentatively typed, late split words and GDB entries leave.
void removeHidden(LX5AWEngineState *state) {
  // Runs from the end so that a removal does not shift positions still to be visited. The position
  // tests below therefore see places as they were before entries ahead were removed: a split word
  // at 5 leaves even if the entry at 2 goes later.
  for (u32 p = _LX5AWSelLstCount(state); p-- > 0;) {
    SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    const bool flagged = (e->bSourceCode & LX5AWSourceFlagBits) != 0;
    bool remove = false;
    if (e->bDeleted) {
      // An exact entry outlives its deletion but is reduced to the bare exact flag and a fixed
      // class.
      if (_LX5AWHasExactFlag(e)) {
        e->bSourceCode = LX5AWSourceExactFlag;
        e->bRankClass = kDeletedRankClass;
      } else {
        remove = true;
      }
    } else if (e->bDlmSourceFlag) {
      remove = !flagged;
    } else if (e->bDlmTentativeTyped) {
      // The tests form one chain, so the first mark that is set decides alone: a split word that
      // is also tentatively typed is judged here and not by its position.
      remove = !flagged && !(p == 0 && state->bTraceInput);
    } else if (e->bSplitWord) {
      remove = p > kSplitWordLastPosition;
    } else if (e->wGdbValue != 0) {
      remove = true;
    }
    if (remove) _LX5AWSelLstRemoveAt(state, p);
  }
}

// E is matched at least as well as D: fewer edits, then fewer strict edits, then no more
// free matches.
bool matchedAtLeastAsWell(const SelLstWord *e, const SelLstWord *d) {
  if (d->bEditCount != e->bEditCount) return d->bEditCount > e->bEditCount;
  if (d->bStrictEditCount != e->bStrictEditCount) return d->bStrictEditCount > e->bStrictEditCount;
  return d->bFreeMatchCount >= e->bFreeMatchCount;
}

// A completing default word gives way to the next complete word.
void completionFreeDefault(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const u32 d = state->dwDefaultIndex;
  if (!_LX5AWSelLstModeIs3or4(state) || state->eSelectionListMode == 0) return;
  // removeHidden may have shortened the list below the stored index.
  if (d >= _LX5AWSelLstCount(state)) return;
  const SelLstWord *def = _LX5AWSelLstEntryAt(state, d);
  if (!_LX5AWHasCompletion(def)) return;
  for (u32 p = d + 1; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (_LX5AWHasCompletion(e) || !_LX5AWIsWordEntry(e) || e->bDeleted) continue;
    // A traced input accepts the first complete word; otherwise a worse matched one is passed over
    // and the search goes on. dwDefaultIndex is not touched, so the same position then names the
    // word moved into it.
    if (state->bTraceInput || matchedAtLeastAsWell(e, def)) {
      _LX5AWSelLstBringUp(state, p, d);
      return;
    }
  }
}

bool isForeignOrHostWord(const SelLstWord *e) {
  return e->bDlmOtherLanguage || _LX5AWSourceInGroup(e->bSourceCode, LX5AWSrcMdb) ||
         _LX5AWSourceInGroup(e->bSourceCode, LX5AWSrcLdbAutoSubst);
}

bool isPunctCode(const SelLstWord *e) { return _LX5AWSourceIsPunctAfterWord(e->bSourceCode); }

// In the leading run, learned words of the other language, host words and database
// substitutions yield to the first native word of the run that is not worse spelled.
void runNativeFirst(LX5AWEngineState *state, u32 k, u32 j) {
  const SelLstWord *e = _LX5AWSelLstEntryAt(state, k);
  if (!isForeignOrHostWord(e) || _LX5AWIsSymbolTail(e)) return;
  if (_LX5AWSourceInGroup(e->bSourceCode, LX5AWSrcLdbAutoSubst) && e->bRankClass > 5) return;
  for (u32 h = k + 1; h <= j; ++h) {
    const SelLstWord *c = _LX5AWSelLstEntryAt(state, h);
    // A candidate passes if it is native, or a symbol tail, and has no more strict edits than e.
    // The nearest one wins, since the search ends with the first move.
    if ((isForeignOrHostWord(c) && !_LX5AWIsSymbolTail(c)) ||
        c->bStrictEditCount > e->bStrictEditCount) {
      continue;
    }
    _LX5AWSelLstBringUp(state, h, k);
    return;
  }
}

bool splitInsideInput(LX5AWEngineState *state) {
  const u16 n = state->pSymbInfo->symbCount;
  // The last symbol's split length is left out: with 3 symbols, entries 0 and 1 are looked at.
  // Fewer than two symbols give false.
  for (u16 i = 0; i + 1 < n && i < LX5MaxSymbs; ++i) {
    if (state->bSplitLen[i] != 0) return true;
  }
  return false;
}

// In the leading run, a corrected word yields to a better spelled one.
void runFewerEditsFirst(LX5AWEngineState *state, u32 k, u32 j) {
  const SelLstWord *e = _LX5AWSelLstEntryAt(state, k);
  if (!e->bHasEdits) return;
  const bool split = splitInsideInput(state);
  const bool eNotWordLike = !_LX5AWIsWordLike(e) && !isPunctCode(e);
  for (u32 h = k + 1; h <= j; ++h) {
    const SelLstWord *c = _LX5AWSelLstEntryAt(state, h);
    if (c->bHasEdits || c->bStrictEditCount >= e->bStrictEditCount || c->bDlmOtherLanguage ||
        _LX5AWSourceInGroup(c->bSourceCode, LX5AWSrcMdb) ||
        _LX5AWSourceInGroup(c->bSourceCode, LX5AWSrcLdbAutoSubst)) {
      continue;
    }
    // Without a split inside the input, a word-like or punctuation e yields only to a candidate of
    // those kinds.
    if (split || eNotWordLike || _LX5AWIsWordLike(c) || isPunctCode(c)) {
      _LX5AWSelLstBringUp(state, h, k);
      return;
    }
  }
}

// The first two entries of the leading run of words, in lists outside modes 3 and 4: a
// foreign or host word yields to a native one, then a corrected word to a better spelled one.
void orderLeadingRun(LX5AWEngineState *state) {
  const u32 count = _LX5AWSelLstCount(state);
  u32 i = 0;
  while (i < count) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, i);
    if (_LX5AWIsWordEntry(e) && !_LX5AWHasExactFlag(e)) break;
    ++i;
  }
  if (i >= count) return;
  const u8 completionFree = _LX5AWSelLstEntryAt(state, i)->info.bNoCompletion;
  u32 j = i;
  while (j + 1 < count) {
    const SelLstWord *next = _LX5AWSelLstEntryAt(state, j + 1);
    if (next->info.bNoCompletion != completionFree || !_LX5AWIsWordEntry(next)) break;
    ++j;
  }
  if (i >= j) return;
  for (u32 k = i; k <= i + 1 && k <= j; ++k) runNativeFirst(state, k, j);
  // This is a separate loop so that the edit rule works on the order the native rule has left and
  // has the last word.
  for (u32 k = i; k <= i + 1 && k <= j; ++k) runFewerEditsFirst(state, k, j);
}

// An auto-substitution whose target word is listed gives its place to the target.
void resolveSubstitutionTargets(LX5AWEngineState *state) {
  u32 k = 0;
  while (k < _LX5AWSelLstCount(state)) {
    SelLstWord *e = _LX5AWSelLstEntryAt(state, k);
    if (!_LX5AWHasSubstitution(e) || e->bRankClass <= 1) {
      ++k;
      continue;
    }
    u32 m = 0;
    const u32 count = _LX5AWSelLstCount(state);
    while (m < count && (m == k || _LX5AWSelLstEntryAt(state, m)->bRankClass <= 3 ||
                         !substitutionIs(e, _LX5AWSelLstEntryAt(state, m)))) {
      ++m;
    }
    if (m == count) {
      // Class 3 is given for a listed target; with none found now, the entry falls back to a typed
      // word.
      if (e->bRankClass == 3) becomeTypedWord(e);
      ++k;
      continue;
    }
    bool again = false;
    // An exact entry at the default position 0 stays there; the target goes to 1 and becomes the
    // default.
    if (k == 0 && state->dwDefaultIndex == 0 &&
        (_LX5AWHasExactFlag(e) || _LX5AWEntryCode(e) == LX5AWSrcExact)) {
      state->dwDefaultIndex = 1;
      _LX5AWSelLstBringUp(state, m, 1);
    } else if (m > k) {
      const SelLstWord *target = _LX5AWSelLstEntryAt(state, m);
      // A target with a substitution of its own is examined next at the same k. The chain ends
      // because each resolved entry loses its substitution text below.
      again = _LX5AWHasSubstitution(target);
      _LX5AWSelLstBringUp(state, m, k);
      // The default follows into place k if it lay in the moved stretch: k 2, target 5 and default
      // 4 give 2.
      if (state->dwDefaultIndex > k && state->dwDefaultIndex <= m) state->dwDefaultIndex = k;
    }
    if (e->bRankClass < 5) becomeTypedWord(e);
    e->info.wSubstitutionLen = 0;
    if (!again) ++k;
  }
}

// One substitution text is offered by one entry only.
void dropSharedSubstitutions(LX5AWEngineState *state) {
  const u32 count = _LX5AWSelLstCount(state);
  for (u32 p = 0; p < count; ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (!_LX5AWHasSubstitution(e) || e->bRankClass <= 1 || e->bSourceCode == LX5AWSrcStem) {
      continue;
    }
    for (u32 q = 0; q < count; ++q) {
      SelLstWord *o = _LX5AWSelLstEntryAt(state, q);
      if (q == p || o->bRankClass <= 3 || !sameSubstitution(e, o)) continue;
      // Clearing the length also makes the outer loop skip o when it gets there, so two entries
      // with the same text do not clear each other.
      o->info.wSubstitutionLen = 0;
      if (o->bRankClass < 5) becomeTypedWord(o);
    }
  }
}

// Typed-word entries lose their completion and leave when weak or shown already.
void settleTypedWords(LX5AWEngineState *state) {
  const u32 count = _LX5AWSelLstCount(state);
  u32 a = count;
  u32 b = 0;
  for (u32 p = 0; p < count; ++p) {
    if (_LX5AWSelLstEntryAt(state, p)->bSourceCode != LX5AWSrcStem) continue;
    if (a == count) a = p;
    b = p;
  }
  if (a == count) return;
  u32 n = 0;
  // Stays true only if the whole list consists of weak typed words; weakness then removes nothing,
  // since otherwise the list would end up empty.
  bool allTyped = true;
  for (u32 p = 0; p < count; ++p) {
    SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    const bool typed = e->bSourceCode == LX5AWSrcStem;
    if (!typed || !(e->bHasEdits || e->bRankClass <= 1)) allTyped = false;
    if (!typed || p < a || p > b) continue;
    // Cuts the completion off the word: 7 units with 3 completed leave 4. This has to precede the
    // duplicate test below, which then compares the shortened words.
    e->info.wWordLen = (u16)(e->info.wWordLen - e->info.wCompletionLen);
    e->info.wCompletionLen = 0;
    e->info.wSubstitutionLen = 0;
    ++n;
  }
  // Signed, because stepping back after a removal at position 0 brings k to -1 for a moment.
  i32 last = (i32)b;
  for (i32 d = 0; d < (i32)_LX5AWSelLstCount(state) && n > 0; ++d) {
    for (i32 k = (i32)a; k <= last && n > 0; ++k) {
      const SelLstWord *e = _LX5AWSelLstEntryAt(state, (u32)k);
      if (e->bSourceCode != LX5AWSrcStem) continue;
      const bool weak = (e->bHasEdits || e->bRankClass <= 1) && !allTyped;
      const bool shown = k != d && d < (i32)_LX5AWSelLstCount(state) &&
                         _LX5AWIsSameWord(_LX5AWSelLstEntryAt(state, (u32)d), e);
      if (!weak && !shown) continue;
      _LX5AWSelLstRemoveAt(state, (u32)k);
      --n;
      --last;
      // Removing an entry ahead of d moves d's entry up one place, so d follows.
      if (k < d) --d;
      --k;  // the entry that moved up is examined next
    }
  }
}

}  // namespace

void _LX5AWSelLstOrderRules(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  if (_LX5AWSelLstCount(state) == 0) return;
  removeHidden(state);
  if (_LX5AWSelLstCount(state) == 0) return;
  if (state->pSymbInfo->symbCount != 0) {
    completionFreeDefault(handle);
    if (!_LX5AWSelLstModeIs3or4(state)) orderLeadingRun(state);
    // The order matters: the two substitution steps can turn entries into typed words, and
    // settleTypedWords then trims or removes them.
    resolveSubstitutionTargets(state);
    dropSharedSubstitutions(state);
    settleTypedWords(state);
    if (state->bInputShrank) {
      for (u32 p = 0; p < _LX5AWSelLstCount(state); ++p) {
        _LX5AWSelLstEntryAt(state, p)->info.wSubstitutionLen = 0;
      }
    }
  }
  if (state->bPostSort) _LX5AWSelLstPostSort(handle, state->pSymbInfo);
}

void _LX5AWSelLstRankSubstitutions(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  for (u32 i = 0; i < header->dwCount; ++i) {
    SelLstWord *e = &header->pEntries[i];
    if (!_LX5AWHasSubstitution(e)) continue;
    for (u32 t = 0; t < header->dwCount; ++t) {
      const SelLstWord *target = &header->pEntries[t];
      // Entries of class 3 do not count as targets, so one that is set to 3 here can no longer be
      // the target of a later entry.
      if (t == i || target->bRankClass <= 3 || !substitutionIs(e, target)) continue;
      if (e->bRankClass < 5) {
        // The entry is out of the index while its class changes.
        _LX5AWSelLstIndexDetach(state, e, 0, 1);
        e->bRankClass = 3;
        _LX5AWSelLstIndexAttach(state, e, 0, 1);
      }
      break;
    }
  }
}
