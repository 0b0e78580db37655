// The build step's candidates at word boundaries inside the input: the boundary search,
// compounds, punctuation after a word, auto-append characters and the symbols after a trace.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/stem_state.h"
#include "core/lx5_char_services.h"
#include "core/lx5_chars.h"
#include "ldb/ldb_internal.h"
#include "userdata/asdb_sources.h"
#include "userdata/ud_internal.h"

namespace {

// Equal to the word capacity of 64, so a completion limit set to this excludes no word that fits a
// record.
const u16 kNoLimit = LX5AWWordCapacity;
const u32 kInputModeFour = 4;
const u8 kMaxAppendUnits = 16;
// addAutoAppend stops at 16 accepted characters, or earlier when the list is small: with a
// capacity of 10 it stops after 7, because 7 + 3 reaches 10.
const u8 kAppendReserve = 3;
const f32 kPunctScoreStep = 1000.0f;
// Single precision is spaced 256 apart just below this value, so a step of 1000 for each code unit
// still gives neighbouring characters different scores.
const f32 kAppendScoreTop = 4294967295.0f;
const f32 kAppendScoreStep = 1000.0f;
const u16 kBlank = 0x0020;

// The low byte names the language, so a number such as 0x0100 counts as no secondary language.
bool secondaryIsSet(u32 secondary) { return secondary != 0 && (secondary & 0xFF) != 0; }

bool isTraced(const LX5Symb &symb) { return symb.traceId != 0; }

// A two-character alternative passes when both entries are the same mark; two different marks, or
// three or more characters, do not.
bool holdsOneMark(const LX5SymbAlt &alt) {
  if (alt.charCount == 1) return _LX5_IsPunctOrDigitSymb(alt.lower[0]);
  if (alt.charCount == 2) return alt.lower[0] == alt.lower[1] && _LX5_IsPunctOrDigitSymb(alt.lower[0]);
  return false;
}

bool isUntracedLoneMark(const LX5Symb &symb) {
  return !isTraced(symb) && _LX5AWIsLoneMarkKey(symb);
}

// The character typed at a 0-based index: the locked one inside the locked prefix, else the
// first of the first alternative in the case of the symbol's shift.
u16 typedChar(const LX5AWEngineState *state, u16 index) {
  // The index must be below the symbol count. Past the locked prefix the first alternative is read
  // directly, and every shift state other than none selects its upper-case form.
  const LX5Symb &symb = state->pSymbInfo->symbs[index];
  if (index < state->wLockedPrefixLen) return symb.lockedChar;
  return symb.shiftState != LX5ShiftNone ? symb.alts[0].upper[0] : symb.alts[0].lower[0];
}

// Compares the whole LDB number, not just its low byte. A number that is not the set secondary one
// gets slot 1.
u8 slotOf(const LX5AWEngineState *state, u32 language) {
  return secondaryIsSet(state->dwSecondaryLdb) && language == state->dwSecondaryLdb ? 2 : 1;
}

// A unit that would exceed the 64-unit capacity is dropped silently, leaving the word unchanged.
void append(SelLstWord *word, u16 unit) {
  if (word->info.wWordLen < LX5AWWordCapacity) word->info.wUnits[word->info.wWordLen++] = unit;
}

// Compounds around a boundary inside the segment: the first part of the kinds the boundary
// allows, each tried only while the earlier ones added nothing.
void addCompounds(LX5AWHandle *handle, u16 s, u16 m, u32 k, u16 d, u8 spellMode) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  SelLstWord *locked = &header->bLockedStemWord;
  // Tries one compound type. The counter is read before the call because the split text is stored
  // just for the first insertion; a counter of -1, which means not counting, stores nothing.
  auto attempt = [&](u32 type, u16 unit) {
    const i32 before = header->iInsertionCounter;
    const u8 added =
        _LX5AWSelLstCompound(handle, s, m, k, locked, &state->stemWork, type, unit, spellMode);
    if (added && before == 0 && locked->info.wWordLen != 0) {
      // Type 1 stores the split one position earlier than the other types: with s = 0 and m = 4 it
      // goes to position 3 instead of 4.
      _LX5AWStemSaveSplitText(handle, (u16)(type == 1 ? s + m - 1 : s + m), locked);
    }
    return added != 0;
  };
  // m counts the symbols up to and including the boundary. In a segment of 6, a boundary at m = 3
  // has symbols on both sides, while m = 1 has no word before it.
  const bool inside = m > 1 && m < d;
  bool added = false;
  // A locked end is tried as type 3 even when it is the segment's first symbol; other boundaries
  // need to lie inside.
  if (inside || k == LX5AWBoundaryLocked) added = attempt(k == LX5AWBoundaryLocked ? 3 : 0, 0);
  if (!added && inside) added = attempt(1, 0);
  if (added || k == LX5AWBoundaryLocked) return;
  const u16 index = (u16)(s + m - 1);
  const LX5Symb &symb = state->pSymbInfo->symbs[index];
  const bool singleUnit = _LX5SymbAltCount(symb) == 1 && symb.alts[0].charCount == 1;
  // Type 2 needs one definite character to join the parts. A punctuation key with several possible
  // characters has none and is left out, unless it counts as a lone mark.
  if (_LX5AWIsLoneMarkKey(symb) || symb.kind == LX5SymbKindSymbol ||
      (symb.kind == LX5SymbKindPunct && singleUnit)) {
    const u16 unit = symb.kind == LX5SymbKindSymbol
                         ? _LX5AWDefaultEmbeddedPunct(handle, state->dwActiveLanguage)
                         : typedChar(state, index);
    attempt(2, unit);
  }
}

// Punctuation after the word before the last symbol, for the language of that word.
void addPunctAfterWord(LX5AWHandle *handle, u16 d, bool symbolEnding, u8 spellMode) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  SelLstHeader *header = state->pActiveHeader;
  SelLstWord *locked = &header->bLockedStemWord;
  // With d = 1 the segment is the last symbol alone, so the header's locked word is kept.
  // Otherwise it is rebuilt from the working stem, cut to the stem length without completion, and
  // scored over all symbols but the last.
  if (d > 1) {
    *locked = state->stemWork;
    const u16 c = _LX5AWStemWordLength(handle, n);
    if (locked->info.wWordLen > c) locked->info.wWordLen = c;
    locked->info.wCompletionLen = 0;
    _LX5AWSelLstScoreSegment(handle, locked, 0, (u16)(n - 1), spellMode);
    if (header->iInsertionCounter == 0) _LX5AWStemSaveSplitText(handle, (u16)(n - 1), locked);
  }
  state->bStemsAllowed = 1;
  state->wCompletionLimit = kNoLimit;

  u32 languages[2];
  u32 count = 0;
  // The word's own language decides alone only for a word marked as having no completion and
  // belonging to one slot. In the other cases both languages are used, the active one first so
  // that its punctuation gets the higher scores.
  const bool whole = locked->info.bNoCompletion != 0;
  if (whole && locked->bLanguageSlot == 1) {
    languages[count++] = state->dwPrimaryLdb;
  } else if (whole && locked->bLanguageSlot == 2) {
    languages[count++] = state->dwSecondaryLdb;
  } else {
    languages[count++] = state->dwActiveLanguage;
    if (secondaryIsSet(state->dwSecondaryLdb)) {
      languages[count++] = state->dwActiveLanguage == state->dwPrimaryLdb ? state->dwSecondaryLdb
                                                                           : state->dwPrimaryLdb;
    }
  }
  // Counts across both languages, so scores keep falling: if the first language offers 5 marks,
  // the second starts 6000 below full probability.
  u32 made = 0;
  for (u32 l = 0; l < count; ++l) {
    const u32 language = languages[l];
    // A symbol key stands for every terminating mark of the language, whereas a punctuation key
    // offers just its own first character.
    const u32 units = symbolEnding ? _LX5AWTermPunctCount(handle, language) : 1;
    for (u32 i = 0; i < units; ++i) {
      const u16 unit = symbolEnding ? _LX5AWGetTermPunct(handle, language, i)
                                    : info->symbs[n - 1].alts[0].lower[0];
      ++made;
      const SelLstWord word = _LX5AWUnitCandidate(unit, LX5AWSrcPunctAfterWord,
                                       kLMFullProbability - kPunctScoreStep * (f32)made,
                                       slotOf(state, language));
      (void)_LX5AWOfferCandidate(handle, word, (u16)(n - 1), 1, spellMode);
    }
  }
}

// The candidate holds only the last symbol's character. The word before it must already be in the
// header's locked stem word, which addTypedAfterWord fills before each call.
void offerTypedAfterWord(LX5AWHandle *handle, u8 spellMode) {
  LX5AWEngineState *state = handle->pState;
  const u16 n = state->pSymbInfo->symbCount;
  const u16 unit = typedChar(state, (u16)(n - 1));
  const u8 code = _LX5_IsPunctSymb(unit) ? LX5AWSrcTypedAfterWord : LX5AWSrcTypedAfterWordAlt;
  const SelLstWord word = _LX5AWUnitCandidate(unit, code, 1.0f, state->bActiveSlot);
  (void)_LX5AWOfferCandidate(handle, word, (u16)(n - 1), 1, spellMode);
}

// A punctuation or digit key typed after a word: the key's character after the word before
// it, and after the run of such keys before it.
void addTypedAfterWord(LX5AWHandle *handle, u8 spellMode) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  const u16 lockedPrefix = state->wLockedPrefixLen;
  SelLstWord *locked = &state->pActiveHeader->bLockedStemWord;
  // First attempt, from the working stem. The second attempt below overwrites the locked word with
  // one rebuilt from the typed marks, so this offer has to come first.
  if (_LX5IsUnambiguousInput(info) && lockedPrefix < n &&
      _LX5AWStemClipWord(handle, (u8)n, locked, &state->stemWork)) {
    state->bStemsAllowed = 1;
    state->wCompletionLimit = kNoLimit;
    offerTypedAfterWord(handle, spellMode);
  }
  if (lockedPrefix >= n) return;

  // p: the 1-based position where the run of marks before the last symbol begins.
  u16 p = (u16)(n - 1);
  while (p > 1 && p > lockedPrefix && isUntracedLoneMark(info->symbs[p - 1])) --p;
  // The word before position p, then the typed characters from p on.
  SelLstWord base;
  bool found = false;
  // When the walk reaches the first symbol no stem is needed: the base starts empty and every
  // character is taken as typed.
  if (p == 1) {
    _LX5AWInitEmptySelLstWord(&base);
    found = true;
  } else if (p == lockedPrefix) {
    // Inside the locked prefix the text comes from the exact word, cut to the p - 1 characters
    // before p. If the exact word is shorter than that, nothing is offered.
    LX5CountedWord exact = {};
    if (LX5GetExactWord(state->pSymbInfo, &exact, handle->pConvertSymb,
                        handle->pConvertSymbInfo) == LX5_OK &&
        exact.length >= p - 1) {
      exact.length = (u16)(p - 1);
      exact.completionLength = 0;
      _LX5AWInitSelLstWord(&exact, &base);
      found = true;
    }
  } else if (_LX5AWStemGetWord(handle, &base, p)) {
    // Completion units were never typed, so they have to go before typed characters can follow.
    base.info.wWordLen = (u16)(base.info.wWordLen - base.info.wCompletionLen);
    base.info.wCompletionLen = 0;
    found = true;
  }
  if (!found) return;
  // For the keys a, b, '.', '.' the walk stops at p = 2, on b. The base is the word before
  // position 2, and this loop adds b and the first '.'; the last '.' is left to the offer.
  for (u16 position = p; position <= n - 1; ++position) append(&base, typedChar(state, (u16)(position - 1)));
  *locked = base;
  offerTypedAfterWord(handle, spellMode);
}

// The characters of the last key after the word before it, when the key was typed exactly.
void addAutoAppend(LX5AWHandle *handle, u8 spellMode) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  const LX5Symb &last = info->symbs[n - 1];
  if (state->wLockedPrefixLen >= n || last.inputMode == LX5InputModeMultitap || isTraced(last)) {
    return;
  }
  SelLstWord *locked = &state->pActiveHeader->bLockedStemWord;
  if (!_LX5AWStemClipWord(handle, (u8)n, locked, &state->stemWork)) return;
  state->bStemsAllowed = 1;
  state->wCompletionLimit = kNoLimit;
  // A word stored with a capital is lowered to match an unshifted first letter, unless part of the
  // input is locked. A word of both languages is lowered by the primary language's rules.
  const LX5Symb &first = info->symbs[0];
  if (state->wLockedPrefixLen == 0 && first.kind == LX5SymbKindLetter &&
      first.shiftState == LX5ShiftNone && locked->info.wWordLen != 0 &&
      LX5SymIsUpper(locked->info.wUnits[0], info->locale)) {
    const u32 language = locked->bLanguageSlot == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb;
    locked->info.wUnits[0] = _LX5_SymToLowerLocale(locked->info.wUnits[0], language);
  }

  const bool everyAlternative = last.inputMode == LX5InputModeKey ||
                                last.inputMode == LX5InputModeMultitap ||
                                last.inputMode == kInputModeFour;
  const u8 alternatives = everyAlternative ? _LX5SymbAltCount(last) : (u8)1;
  const bool secondary = secondaryIsSet(state->dwSecondaryLdb);
  const u32 capacity = state->pActiveHeader->dwCapacity;
  u32 met = 0;
  for (u8 a = 0; a < alternatives; ++a) {
    const LX5SymbAlt &alt = last.alts[a];
    for (u8 c = 0; c < _LX5AltCharCount(alt); ++c) {
      // Only accepted characters count towards the limits; those that neither database knows are
      // skipped without using up room.
      if (met >= kMaxAppendUnits || met + kAppendReserve >= capacity) return;
      const u16 unit = alt.lower[c];
      if (!_LX5AWLdbHasChar(handle, state->dwPrimaryLdb, unit) &&
          !(secondary && _LX5AWLdbHasChar(handle, state->dwSecondaryLdb, unit))) {
        continue;
      }
      ++met;
      const u16 shown = last.shiftState != LX5ShiftNone ? alt.upper[c] : unit;
      // Digits score their own code unit, so '5' gets 53, far below any other character. The
      // others start near the top and lose 1000 per code unit, so 'a' (97) scores above 'b' (98).
      const f32 score = _LX5_IsDigitSymb(shown) ? (f32)shown
                                                : kAppendScoreTop - kAppendScoreStep * (f32)shown;
      const SelLstWord word = _LX5AWUnitCandidate(shown, LX5AWSrcAutoAppend, score, state->bActiveSlot);
      (void)_LX5AWOfferCandidate(handle, word, (u16)(n - 1), 1, spellMode);
    }
  }
}

// The symbols typed after a traced word become one candidate behind the word and a blank.
void addAutoSpace(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  u16 t = 0;
  // Finds the last symbol that is or was traced; t becomes the index of the symbol after it. With
  // symbols 0 to 4 traced and two typed after them, t is 5 and the tail is 2.
  for (u16 i = n; i-- > 0;) {
    if (isTraced(info->symbs[i]) || info->symbs[i].wasTraced) {
      t = (u16)(i + 1);
      break;
    }
  }
  if (t == 0 || t >= n) return;
  const u8 firstKind = info->symbs[t].kind;
  if (firstKind != LX5SymbKindLetter && firstKind != LX5SymbKindDigit &&
      firstKind != LX5SymbKindUnassigned) {
    return;
  }
  // Only the first tail symbol may be a letter, so a letter followed by a comma passes, while two
  // letters end the attempt.
  for (u16 i = (u16)(t + 1); i < n; ++i) {
    if (info->symbs[i].kind != LX5SymbKindPunct && info->symbs[i].kind != LX5SymbKindDigit) return;
  }
  SelLstWord traced;
  if (!_LX5AWStemGetWord(handle, &traced, (u16)(t + 1))) return;

  SelLstWord *locked = &state->pActiveHeader->bLockedStemWord;
  *locked = traced;
  locked->info.wWordLen = (u16)(locked->info.wWordLen - locked->info.wCompletionLen);
  locked->info.wCompletionLen = 0;
  const u16 tail = (u16)(n - t);
  // The blank is added only if word, blank and tail fit 64 units together: 60 + 1 + 3 fits, 61 + 1
  // + 3 does not. The candidate is offered either way.
  if (locked->info.wWordLen + 1 + tail <= LX5AWWordCapacity) append(locked, kBlank);

  LX5CountedWord text = {};
  for (u16 i = t; i < n; ++i) text.units[text.length++] = typedChar(state, i);
  u16 substitution[LX5AWWordCapacity];
  u16 substitutionLength = 0;
  u16 index = 0;
  // Looks up the first tail character alone. Only a one-unit substitution is taken, which keeps
  // the text as long as the symbols it covers.
  if (_LX5AWLdbASFindEntry(handle, state->dwActiveLanguage, text.units, 1, substitution,
                           &substitutionLength, &index) == LX5_OK &&
      substitutionLength == 1) {
    text.units[0] = substitution[0];
  }
  SelLstWord word;
  _LX5AWInitSelLstWord(&text, &word);
  word.bSourceCode = LX5AWSrcTraceSymbolTail;
  word.fBaseScore = kLMFullProbability;
  word.bLanguageSlot = state->dwActiveLanguage == state->dwSecondaryLdb &&
                               secondaryIsSet(state->dwSecondaryLdb)
                           ? 2
                           : 1;
  (void)_LX5AWOfferCandidate(handle, word, t, tail, 0);
}

}  // namespace

bool _LX5AWIsLoneMarkKey(const LX5Symb &symb) {
  if (symb.exact && _LX5_IsPunctOrDigitSymb(symb.alts[0].lower[0])) return true;
  // Flagged alternatives are dropped from the end only, so a flagged one before an unflagged one
  // still counts. Exactly one must remain; a key with nothing but flagged alternatives is no lone
  // mark.
  u8 count = _LX5SymbAltCount(symb);
  while (count > 0 && symb.alts[count - 1].flag != 0) --count;
  return count == 1 && holdsOneMark(symb.alts[0]);
}

void _LX5AWFindSegmentBoundary(LX5AWHandle *handle, u16 first, u16 *length, u32 *kind) {
  const LX5WordSymbInfo *info = handle->pState->pSymbInfo;
  const u16 n = info->symbCount;
  *length = 0;
  *kind = LX5AWBoundaryNone;
  // Scans backwards, so the boundary nearest the end wins. For a, '.', b, '.' from first = 0 the
  // final mark is passed over and the one at index 1 gives length 2.
  for (u16 i = n; i-- > first;) {
    const LX5Symb &symb = info->symbs[i];
    u32 found = LX5AWBoundaryNone;
    // Tested before the trace and mark rules, so the end of a lock is a boundary even on a traced
    // symbol or a final mark.
    if (symb.lockEnd != 0) {
      found = LX5AWBoundaryLocked;
    } else if (isTraced(symb) && (i == first || info->symbs[i - 1].traceId == symb.traceId)) {
      continue;  // inside a trace only its first symbol can end a word
    } else if (i + 1 == n && isUntracedLoneMark(symb)) {
      continue;
    } else if (_LX5AWIsLoneMarkKey(symb)) {
      found = LX5AWBoundaryLoneMark;
    } else if (symb.kind == LX5SymbKindPunct) {
      found = LX5AWBoundaryPunctKey;
    } else if (symb.kind == LX5SymbKindSymbol) {
      found = LX5AWBoundarySymbolKey;
    }
    if (found != LX5AWBoundaryNone) {
      *kind = found;
      *length = (u16)(i + 1 - first);
      return;
    }
  }
}

// Needs at least one symbol from s on. The result says whether a boundary exists, not whether a
// candidate was added. The steps share the header's locked stem word and overwrite it, so each
// prepares its own before offering.
bool _LX5AWAddBoundaryCandidates(LX5AWHandle *handle, u16 s, u8 spellMode, bool stemFound) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  const u16 d = (u16)(n - s);
  const LX5Symb &last = info->symbs[n - 1];

  u16 m = 0;
  u32 k = LX5AWBoundaryNone;
  _LX5AWFindSegmentBoundary(handle, s, &m, &k);
  bool symbolEnding = false;
  bool punctEnding = false;
  // The boundary is the last symbol itself, so there is no second part to compound and only
  // punctuation after the word is possible.
  if (m == d) {
    symbolEnding = k == LX5AWBoundarySymbolKey;
    punctEnding = k == LX5AWBoundaryPunctKey ||
                  ((k == LX5AWBoundaryLoneMark || k == LX5AWBoundaryLocked) &&
                   isUntracedLoneMark(last) && _LX5_IsPunctSymb(last.alts[0].lower[0]));
  } else if (k != LX5AWBoundaryNone && (!state->bTraceInput || !info->reselLoaded)) {
    addCompounds(handle, s, m, k, d, spellMode);
  }
  if ((punctEnding || symbolEnding) && stemFound && state->wLockedPrefixLen < n) {
    addPunctAfterWord(handle, d, symbolEnding, spellMode);
  }
  // Does not depend on the boundary found, because the search passes over a lone mark typed last.
  // At least one symbol must stand before it.
  if (n > 1 && isUntracedLoneMark(last)) addTypedAfterWord(handle, spellMode);
  if (n > 1 && state->bAutoAppendInList && _LX5IsUnambiguousInput(info)) {
    addAutoAppend(handle, spellMode);
  }
  if (n > 1 && state->bAutoSpace && state->stemWork.info.wWordLen != 0 && !state->bInputShrank &&
      !info->reselLoaded) {
    addAutoSpace(handle);
  }
  return k != LX5AWBoundaryNone;
}
