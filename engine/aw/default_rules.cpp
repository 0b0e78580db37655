// The default-word promotions after the order rules (lower-case twins, loosely spelled
// database words, own capitals, the downshifted copy, completions, the other language, user
// words spread over the list, a foreign default) and the reselected word as default word.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_text_classify.h"

namespace {

const u8 kTopRankClass = 6;
// One below the top class, so a downshifted copy no longer passes isTopPlainWord and later
// promotions pass it over.
const u8 kCopyRankClass = 5;

// Reads the flags writeFacts stored for this step. A trace by itself does not count as predicting
// here.
bool predictsInThisBuild(const LX5AWEngineState *state) {
  return state->bContextLM || state->bDlmPredictionReady;
}

bool isTopPlainWord(const SelLstWord *e) {
  return _LX5AWIsWordLike(e) && _LX5AWIsPlainEntry(e) && e->bRankClass == kTopRankClass;
}

// Every unit of a equals the lower-case form of b's unit (b's slot language).
bool isLowerTwin(const LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b) {
  if (a->info.wWordLen != b->info.wWordLen) return false;
  const u32 language = _LX5AWEntryLanguage(state, b);
  for (u16 i = 0; i < a->info.wWordLen && i < LX5AWWordCapacity; ++i) {
    if (a->info.wUnits[i] != _LX5_SymToLowerLocale(b->info.wUnits[i], language)) return false;
  }
  return true;
}

// The entry at `from` becomes the default word: the index follows it when it stands before
// the default position, else it moves up there.
void takeDefault(LX5AWEngineState *state, u32 from) {
  const u32 d = state->dwDefaultIndex;
  if (from < d) {
    state->dwDefaultIndex = from;
  } else {
    _LX5AWSelLstBringUp(state, from, d);
  }
}

// A replacement of the default word; a default exact input at 0 keeps its place and the
// replacement takes position 1 as default word.
void replaceDefault(LX5AWEngineState *state, u32 from, bool followEarlier) {
  const SelLstWord *d = _LX5AWSelLstEntryAt(state, state->dwDefaultIndex);
  if (state->dwDefaultIndex == 0 && _LX5AWHasExactFlag(d)) {
    _LX5AWSelLstBringUp(state, from, 1);
    state->dwDefaultIndex = 1;
  } else if (followEarlier) {
    takeDefault(state, from);
  } else {
    _LX5AWSelLstBringUp(state, from, state->dwDefaultIndex);
  }
}

// Prefers the lower-case form of a default word that was capitalised though typed in lower case. A
// locked prefix or a predicting build keeps the capitals.
void lowerCaseTwin(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const u32 d = state->dwDefaultIndex;
  const SelLstWord *def = _LX5AWSelLstEntryAt(state, d);
  if (state->wLockedPrefixLen != 0 || !def->bCapitalisedTypedLower || predictsInThisBuild(state) ||
      !_LX5AWWordLangAllowsDownshift(handle, def)) {
    return;
  }
  for (u32 p = 0; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *t = _LX5AWSelLstEntryAt(state, p);
    if (p == d || !isLowerTwin(state, t, def)) continue;
    // The first twin settles the matter: if it is not a top plain word, the search ends without a
    // change.
    if (isTopPlainWord(t)) takeDefault(state, p);
    return;
  }
}

// User database entries qualify only when marked as user words; the other listed sources qualify
// by their base code alone.
bool isLooseDefaultSource(const SelLstWord *d) {
  const u8 base = _LX5AWSourcePlainBase(d->bSourceCode);
  return base == LX5AWSrcExact || base == LX5AWSrcDlm || base == LX5AWSrcCdb ||
         base == LX5AWSrcMdb || base == LX5AWSrcUserAutoSubst || base == LX5AWSrcPendingUser ||
         (base == LX5AWSrcUdb && d->bUserWord);
}

// Lets a database word replace a default that has no database number when both are loosely the
// same word. It takes the first numbered entry as the only candidate, so a mismatch there ends the
// rule and later entries are not tried.
void looselySpelledLdbWord(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const u32 d = state->dwDefaultIndex;
  const SelLstWord *def = _LX5AWSelLstEntryAt(state, d);
  if (def->dwLdbWordNumber != 0 || def->bSplitWord || !isLooseDefaultSource(def)) return;
  if (_LX5FollowsTracedWords(state->pSymbInfo) || !_LX5AWActiveLangHasCase(handle)) return;
  for (u32 p = 0; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *t = _LX5AWSelLstEntryAt(state, p);
    if (p == d || t->dwLdbWordNumber == 0) continue;
    if (_LX5AWWordsMatchLoosely(handle, def, t)) replaceDefault(state, p, true);
    return;
  }
}

// Puts an ordinary word in front of an entry that carries capitals of its own and matched only
// with edits. Entries matched without edits, exact input and those with a bLMOrder of 3 or more
// hold their place.
void demoteOwnCapitals(LX5AWHandle *handle, u32 position) {
  LX5AWEngineState *state = handle->pState;
  // The rule is also asked for position 1, which a one-word list does not have.
  if (position >= _LX5AWSelLstCount(state)) return;
  const SelLstWord *e = _LX5AWSelLstEntryAt(state, position);
  const bool edited = e->bEditCount != 0 || e->bStrictEditCount != 0 || e->bFreeMatchCount != 0;
  if (state->pSymbInfo->traceResultFlags[1] != 0 || state->wLockedPrefixLen != 0 ||
      !e->bKeepsOwnCapitals || e->bLMOrder >= 3 || _LX5AWHasExactFlag(e) || !edited ||
      !_LX5AWWordLangHasCaseAlt(handle, e)) {
    return;
  }
  for (u32 p = position + 1; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *c = _LX5AWSelLstEntryAt(state, p);
    // The replacement must not bring capitals of either kind, or the change would gain nothing.
    if (!isTopPlainWord(c) || c->bKeepsOwnCapitals || c->bCapitalisedTypedLower) continue;
    _LX5AWSelLstBringUp(state, p, position);
    return;
  }
}

// A full list gives up its last ordinary entry (else its last stem entry, else its last).
void makeRoom(LX5AWEngineState *state) {
  const u32 count = _LX5AWSelLstCount(state);
  for (u32 p = count - 1; p >= 1; --p) {
    if (_LX5AWSourceIsSpecial(_LX5AWSelLstEntryAt(state, p)->bSourceCode)) continue;
    _LX5AWSelLstRemoveAt(state, p);
    return;
  }
  for (u32 p = count - 1; p >= 1; --p) {
    if (_LX5AWEntryCode(_LX5AWSelLstEntryAt(state, p)) != LX5AWSrcStemEntry) continue;
    _LX5AWSelLstRemoveAt(state, p);
    return;
  }
  _LX5AWSelLstRemoveAt(state, count - 1);
}

// A new entry at the end of the list in the lowest pool slot the list does not use.
SelLstWord *appendSlot(LX5AWEngineState *state) {
  SelLstHeader *header = state->pActiveHeader;
  const u32 count = header->dwCount;
  u32 lowest = count;
  for (u32 p = count + 1; p < header->dwCapacity; ++p) {
    if (header->pOrder[p] < header->pOrder[lowest]) lowest = p;
  }
  const u32 slot = header->pOrder[lowest];
  // A swap rather than an overwrite, so pOrder keeps naming each slot once and the passed-over
  // slot stays available.
  header->pOrder[lowest] = header->pOrder[count];
  header->pOrder[count] = slot;
  header->dwCount = count + 1;
  _LX5AWSelLstNoteFilled(state, slot, slot + 1);
  return &header->pEntries[slot];
}

// Offers the lower-case form directly behind a capitalised default when the first symbol was typed
// without shift. The default itself is not changed. symbs[0] is read without a count check, which
// _LX5AWSelLstDefaultRules makes beforehand.
void downshiftedCopy(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u32 d = state->dwDefaultIndex;
  const SelLstWord *def = _LX5AWSelLstEntryAt(state, d);
  if (!state->bDownshiftDefault || state->wLockedPrefixLen != 0 ||
      info->symbs[0].shiftState != LX5ShiftNone || def->info.wWordLen == 0 ||
      !_LX5_SymIsUpperLocale(def->info.wUnits[0], info->locale) ||
      _LX5AWEntryCode(def) == LX5AWSrcDiagnostic) {
    return;
  }
  const u32 language = _LX5AWEntryLanguage(state, def);
  SelLstWord lowered = *def;
  _LX5_WordToLowerLocale(lowered.info.wUnits, lowered.info.wWordLen, language);
  for (u32 v = 0; v < _LX5AWSelLstCount(state); ++v) {
    if (!_LX5AWIsSameWord(_LX5AWSelLstEntryAt(state, v), &lowered)) continue;
    // An existing lower-case form is reused instead of copied. With the default at 0 and the form
    // at 4 it moves to 1; a form already next to the default, or before it, stays where it is.
    if (v > d + 1 && _LX5AWSelLstCount(state) - d >= 3) _LX5AWSelLstBringUp(state, v, d + 1);
    return;
  }

  SelLstHeader *header = state->pActiveHeader;
  if (header->dwCount >= header->dwCapacity) makeRoom(state);
  // Read again after makeRoom, which may have shifted positions, and taken by value so that the
  // reordering below cannot affect it.
  const SelLstWord source = *_LX5AWSelLstEntryAt(state, state->dwDefaultIndex);
  SelLstWord *copy = appendSlot(state);
  const u32 behind = state->dwDefaultIndex + 1;
  // If the default was last, the new entry already stands behind it and no move is needed. Writing
  // through copy after the move relies on the order list being rearranged while entries stay in
  // their slots.
  if (behind + 1 < header->dwCount) _LX5AWSelLstBringUp(state, header->dwCount - 1, behind);
  *copy = source;
  if (copy->bRankClass == kTopRankClass) copy->bRankClass = kCopyRankClass;
  _LX5_WordToLowerLocale(copy->info.wUnits, copy->info.wWordLen, language);
  // The substitution text is lowered along with the word, so the two stay in the same case.
  _LX5_WordToLowerLocale(copy->info.wSubstitutionUnits, copy->info.wSubstitutionLen, language);
}

// Brings a completion to position start - 1, searching from start onwards. With start 3, the word
// now at position 2 gives way to the first suitable completion at 3 or later. start must be at
// least 1.
void promoteCompletion(LX5AWHandle *handle, u32 start) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  if (!predictsInThisBuild(state) || state->eSelectionListMode == 0 || n == 0) return;
  const LX5Symb &last = info->symbs[n - 1];
  if (last.traceId != 0 || last.kind == LX5SymbKindSymbol) return;
  if (start >= _LX5AWSelLstCount(state) || _LX5IsUnambiguousInput(info) ||
      state->wLockedPrefixLen != 0) {
    return;
  }
  const SelLstWord *s = _LX5AWSelLstEntryAt(state, start - 1);
  // A completion or a best-flagged word already in that place is left alone.
  if (_LX5AWHasCompletion(s) || (s->bSourceCode & LX5AWSourceBestFlag) != 0 ||
      !_LX5AWWordLangIsNot17Alt(handle, s)) {
    return;
  }
  for (u32 p = start; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (!isTopPlainWord(e)) continue;
    if (!_LX5AWSourceInGroup(e->bSourceCode, LX5AWSrcLdb) && e->dwLdbWordNumber == 0) continue;
    if (!_LX5AWHasCompletion(e) || e->bKeepsOwnCapitals) continue;
    // An uncommon completion may not displace a word whose number is 99 or less, and 0, meaning no
    // database number, falls under that too.
    if (!e->bLdbCommonWord && s->dwLdbWordNumber <= 99) continue;
    // A completion with more strict edits than the present word needs a bLMOrder of at least 3: 2
    // edits against 1 with order 2 is passed over.
    if (e->bStrictEditCount > s->bStrictEditCount && e->bLMOrder <= 2) continue;
    if (!_LX5AWSameWordLanguage(s, e)) continue;
    _LX5AWSelLstBringUp(state, p, start - 1);
    return;
  }
}

// Makes sure the other language shows up early in a two-language list. With start 4, if none of
// positions 0 to 3 belongs to the other slot, one such word moves to position 3.
void promoteOtherLanguage(LX5AWHandle *handle, u32 start) {
  LX5AWEngineState *state = handle->pState;
  const u32 count = _LX5AWSelLstCount(state);
  if (!_LX5AWSecondaryIsSet(state->dwSecondaryLdb) || state->pSymbInfo->symbCount == 0 ||
      !_LX5AWSelLstModeIs3or4(state) || start >= count) {
    return;
  }
  const u8 other = state->bOtherSlot;
  for (u32 p = 0; p < start; ++p) {
    if (_LX5AWSelLstEntryAt(state, p)->info.bWordLanguage == other) return;
  }
  // count stands for "none found". The first word of the other language is remembered, but one
  // that matches the typing exactly is preferred, even further down.
  u32 first = count;
  for (u32 p = start; p < count; ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (e->info.bWordLanguage != other) continue;
    if (first == count) first = p;
    if (_LX5AWWordIsTypedExactly(handle, e, 1)) {
      first = p;
      break;
    }
  }
  if (first < count) _LX5AWSelLstBringUp(state, first, start - 1);
}

// Thins out user words: one is admitted in positions 0 to 4, a second from 5, a third from 10.
// With user words at 0 and 1, the next ordinary word is brought to 1, and the displaced user word
// is looked at again at 2, and so on until position 5.
void spreadUserWords(LX5AWEngineState *state) {
  const u32 count = _LX5AWSelLstCount(state);
  if (count < 6) return;
  u32 admitted = 0;
  for (u32 p = 0; p < count; ++p) {
    if (!_LX5AWIsUserSourceEntry(_LX5AWSelLstEntryAt(state, p))) continue;
    if (admitted < p / 5 + 1) {
      ++admitted;
      continue;
    }
    u32 q = p + 1;
    while (q < count) {
      const SelLstWord *e = _LX5AWSelLstEntryAt(state, q);
      if (!_LX5AWIsUserSourceEntry(e) && !_LX5AWSourceIsSpecial(e->bSourceCode)) break;
      ++q;
    }
    // No ordinary word is left to fill the gap, so the rest stays as sorted.
    if (q == count) return;
    _LX5AWSelLstBringUp(state, q, p);
  }
}

// Replaces a default flagged as another language by the first acceptable word behind it. Without
// one, the index falls back to position 0, provided that entry is not flagged as well.
void demoteForeignDefault(LX5AWEngineState *state) {
  const u32 d = state->dwDefaultIndex;
  if (state->wLockedPrefixLen != 0 || !_LX5AWSelLstEntryAt(state, d)->bDlmOtherLanguage) return;
  for (u32 p = d + 1; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (e->bDeleted || e->bDlmOtherLanguage || e->bDlmTentative ||
        e->bSourceCode == LX5AWSrcPendingUser) {
      continue;
    }
    replaceDefault(state, p, false);
    return;
  }
  if (d != 0 && !_LX5AWSelLstEntryAt(state, 0)->bDlmOtherLanguage) state->dwDefaultIndex = 0;
}

// One unit of a word as the loose comparison walks it: free characters and, for a trace,
// the first of two equal letters are passed over.
u16 looseStep(const SelLstWord *w, u16 i, bool trace, u32 language) {
  const u16 length = w->info.wWordLen;
  while (i < length) {
    const u16 u = w->info.wUnits[i];
    if (_LX5_IsFreeChar(u)) {
      ++i;
      continue;
    }
    if (trace && i + 1 < length &&
        _LX5_SymToLowerLocale(u, language) ==
            _LX5_SymToLowerLocale(w->info.wUnits[i + 1], language)) {
      ++i;
      continue;
    }
    break;
  }
  return i;
}

const u16 *letterFamily(u16 unit) {
  const u16 *family = _LX5_GetLetterFamilyLower(unit);
  return family != nullptr ? family : _LX5_GetLetterFamilyUpper(unit);
}

bool looseUnitsMatch(u16 a, u16 b, u32 language) {
  if (a == b || _LX5_SymToLowerLocale(a, language) == _LX5_SymToLowerLocale(b, language)) {
    return true;
  }
  const u16 *family = letterFamily(a);
  // Families are compared by table pointer, so two letters match when the lookup returns the same
  // table for both. A unit without a family matches only through equality or lower case.
  return family != nullptr && family == letterFamily(b);
}

}  // namespace

// The rules run in a fixed order, each working on the default index and positions the previous one
// left. The guards at the top carry preconditions for all of them: a list with entries, at least
// one symbol and an index inside the list.
void _LX5AWSelLstDefaultRules(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  if (_LX5AWSelLstCount(state) == 0 || state->pSymbInfo->symbCount == 0) return;
  if (state->dwDefaultIndex >= _LX5AWSelLstCount(state)) return;
  lowerCaseTwin(handle);
  looselySpelledLdbWord(handle);
  demoteOwnCapitals(handle, 0);
  demoteOwnCapitals(handle, 1);
  downshiftedCopy(handle);
  // A single symbol gives completions two chances: first for position 1, then for position 2 like
  // longer input.
  if (state->pSymbInfo->symbCount == 1) promoteCompletion(handle, 2);
  promoteCompletion(handle, 3);
  promoteOtherLanguage(handle, 4);
  spreadUserWords(state);
  if (state->dwDefaultIndex < _LX5AWSelLstCount(state)) demoteForeignDefault(state);
}

// Applies only when the input starts at segment 0, as the reselected word covers the whole input.
// With an exact entry at 0, a match at 4 moves to 1 and becomes default; a match at 0 or 1 just
// takes the index.
void _LX5AWSelLstFindReselected(LX5AWHandle *handle, u16 segmentStart) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  if (!info->reselLoaded || segmentStart != 0 || _LX5AWSelLstCount(state) == 0) return;
  const LX5CountedWord &word = info->reselectedWord;
  for (u32 p = 0; p < _LX5AWSelLstCount(state); ++p) {
    SelLstWord *e = _LX5AWSelLstEntryAt(state, p);
    if (!_LX5AWWordEquals(e, word.units, word.length)) continue;
    state->bReselectedInList = 1;
    const u32 a = _LX5AWHasExactFlag(_LX5AWSelLstEntryAt(state, 0)) ? 1 : 0;
    if (a < p) {
      _LX5AWSelLstBringUp(state, p, a);
      state->dwDefaultIndex = a;
    } else {
      state->dwDefaultIndex = p;
    }
    // e still names the matched entry after the move, since positions change and pool slots do
    // not.
    e->info.wSubstitutionLen = 0;
    return;
  }
}

// 0 and 3 are compatible with every language; only two different values outside these, such as 1
// and 2, fail.
bool _LX5AWSameWordLanguage(const SelLstWord *a, const SelLstWord *b) {
  const u8 la = a->info.bWordLanguage;
  const u8 lb = b->info.bWordLanguage;
  return la == lb || la == 3 || lb == 3 || la == 0 || lb == 0;
}

bool _LX5AWIsUserSourceEntry(const SelLstWord *e) {
  // A database number rules an entry out first, even if its DLM flags are set.
  if (e->dwLdbWordNumber != 0) return false;
  if (e->bDlmOtherLanguage || e->bDlmTentativeTyped || e->bDlmTentative) return true;
  const u8 code = _LX5AWEntryCode(e);
  return code == LX5AWSrcCdb || code == LX5AWSrcMdb || code == LX5AWSrcUserAutoSubst ||
         code == LX5AWSrcPendingUser || (code == LX5AWSrcUdb && e->bUserWord);
}

bool _LX5AWWordsMatchLoosely(LX5AWHandle *handle, const SelLstWord *d, const SelLstWord *e) {
  LX5AWEngineState *state = handle->pState;
  const u16 n = state->pSymbInfo->symbCount;
  const bool trace = state->bTraceInput != 0;
  if (!_LX5AWSelLstModeIs3or4(state)) return false;
  // A default with the higher base score is not challenged, and a single typed symbol is too
  // little to compare.
  if ((n < 2 && !trace) || d->fBaseScore > e->fBaseScore) return false;
  // For two or three symbols equal length is enough; the letters are not compared.
  if ((n == 2 || n == 3) && e->info.wWordLen == n) return true;
  const u32 language = state->dwActiveLanguage;
  u16 i = 0;
  u16 j = 0;
  bool compared = false;
  for (;;) {
    i = looseStep(d, i, trace, language);
    j = looseStep(e, j, trace, language);
    const bool dEnds = i >= d->info.wWordLen || i >= LX5AWWordCapacity;
    const bool eEnds = j >= e->info.wWordLen || j >= LX5AWWordCapacity;
    // Both words must end together, and at least one pair must have matched, so two words made of
    // free characters alone do not count as equal.
    if (dEnds || eEnds) return dEnds && eEnds && compared;
    if (!looseUnitsMatch(d->info.wUnits[i], e->info.wUnits[j], language)) return false;
    compared = true;
    ++i;
    ++j;
  }
}
