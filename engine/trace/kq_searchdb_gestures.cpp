// Shift and caps gestures on the matched word: capitals where the path left the keyboard
// upward over a letter (or on every letter after a caps gesture), with the penalty for
// unusual capital patterns; and the end of a word whose match failed.
#include "aw/aw_internal.h"
#include "aw/aw_lang_rules.h"
#include "core/lx5_char_services.h"
#include "trace/kq_wordkeys.h"

// The caller must set *penalty beforehand: many paths return without writing it, and some add to
// it.
void _KQCSearchDB_ApplyShiftGestures(KQCSearchDB *searchDB, KQWordKeys *word, f32 *penalty) {
  TraceContext *context = searchDB->searchContext;
  LX5AWHandle *handle = context->pHandle;
  LX5AWEngineState *state = context->pArena;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const LX5LanguageId language = context->dwLanguage;
  if (!_LX5AWWordLangHasCase(handle, word->pWord)) return;
  if (!info->capsGesture && !info->shiftGesture) return;

  const i32 n = word->unitCount < KQMaxWordUnits - 1 ? (i32)word->unitCount : KQMaxWordUnits - 1;
  u16 *letters = word->units;
  const bool oneLetterWord =
      n == 1 && _LX5AWIsOneLetterWord(handle, state->dwLdbNumberLoading, letters[0]);
  // With caps on, the whole word is raised, but only in the second pass, and no penalty is given.
  // A single letter is raised only if it is a word by itself.
  if (searchDB->capsGestureOn) {
    if (info->capsGesture && searchDB->secondPassOn && (n > 1 || oneLetterWord)) {
      for (i32 i = 0; i < n; ++i) letters[i] = _LX5_SymToUpperLocale(letters[i], language);
    }
    return;
  }

  if (!info->shiftGesture || searchDB->exitRecordCount <= 0 || n < 1 || (n == 1 && !oneLetterWord)) return;
  state->bTraceCapsGesture = 1;
  // An index of 0 after the last group means an open end, so that group's stretch runs to the end
  // of the path.
  if (word->keyCount < KQMaxWordGroups) word->keyPathIndex[word->keyCount] = 0;

  // Each exit capitalises the letter of the group whose stretch of the path it lies in.
  const i16 exits = searchDB->exitRecordCount < KQMaxExits ? searchDB->exitRecordCount : (i16)KQMaxExits;
  const i16 groups = searchDB->wordKeyCount < KQMaxWordGroups ? searchDB->wordKeyCount : (i16)KQMaxWordGroups;
  const i16 removals = searchDB->groupsRemoved < 4 ? searchDB->groupsRemoved : (i16)4;
  i16 e = 0, removed = 0;
  i32 u = 0, inner = 0, lastCapital = -1;
  bool firstCapital = false;
  for (i16 i = 0; i < groups && e < exits; ++i) {
    bool afterRemoval = false;
    while (removed < removals && searchDB->removedGroupPos[removed] == i) {
      // u tracks the position in the word, so letters of groups removed before this one must be
      // stepped over first.
      u += searchDB->removedGroupLetters[removed];
      ++removed;
      afterRemoval = true;
    }
    const i16 from = word->keyPathIndex[i];
    const i16 to = i + 1 < KQMaxWordGroups ? word->keyPathIndex[i + 1] : 0;
    const i16 exitAt = searchDB->exitPathIndex[e];
    // The stretch is half open: with groups at 10 and 25, an exit at 25 belongs to the second. A
    // group takes at most one exit.
    if (from <= exitAt && (exitAt < to || to == 0)) {
      i32 p = _KQCSearchDB_PairOffset(searchDB, i, groups) + u;
      // The first pass leaves the letters alone but still counts the capitals.
      if (searchDB->secondPassOn) {
        if (p > n - 1) p = n - 1;
        if (p >= 0) letters[p] = _LX5_SymToUpperLocale(letters[p], language);
      }
      if (p == 0) {
        firstCapital = true;
      } else if (!afterRemoval) {
        // The first letter and a letter right after a removal do not count as inner capitals.
        ++inner;
      }
      lastCapital = p;
      ++e;
    }
    // A repeated letter fills several places: a repeat of 1 moves u by 2.
    u += searchDB->letterRepeat[i] + 1;
  }

  // A first capital alone from a straight exit is the ordinary case and costs nothing.
  if (inner == 0 && (!firstCapital || searchDB->straightExit)) return;
  auto isUpper = [&](i32 i) { return _LX5_SymIsUpperLocale(letters[i], language) != 0; };
  auto isLower = [&](i32 i) { return _LX5_SymIsLowerLocale(letters[i], language) != 0; };
  if (!firstCapital) {
    word->capitalised = 1;
    // Without a first capital, a single inner one is judged by its place; several cost 3.5 if they
    // cover every later letter and 4.5 otherwise.
    if (inner == 1) {
      if (lastCapital == n - 1) {
        *penalty = 2.5f;
      } else if (searchDB->straightExit) {
        *penalty = 7.0f;
      } else if (n > 1 && letters[0] == u'i' && isUpper(1)) {
        // "iPhone" and the like.
        *penalty = 0.25f;
        word->capitalised = 0;
      } else {
        *penalty = 3.5f;
      }
    } else {
      *penalty = inner == n - 1 ? 3.5f : 4.5f;
    }
    return;
  }
  // The first letter and all later ones are capitals, so the word is plainly in capitals and has
  // no penalty.
  if (inner >= n - 1) return;
  if (!searchDB->straightExit) {
    word->capitalised = 1;
    *penalty = 2.0f;
  }
  // Exactly one letter was left out. With five letters and only the last in lower case, the
  // penalty is 1.25, or 3.25 when the exit was not straight.
  if (inner == n - 2) {
    if (isLower(n - 1)) {
      *penalty += 1.25f;
    } else if (n > 4 && isLower(1)) {
      *penalty += 5.5f;
    } else {
      word->capitalised = 1;
      *penalty += 8.0f;
    }
  } else if (inner == 1) {
    if (n > 4 && isUpper(2)) {
      *penalty += 2.5f;
    } else {
      word->capitalised = 1;
      *penalty += 8.0f;
    }
  } else {
    word->capitalised = 1;
    *penalty += 8.0f;
  }
}

// Still applies the capitals, which can change the record's letters in the second pass, but
// discards their penalty. Both flags are set, so loops testing either one stop.
void _KQCSearchDB_AbandonWord(KQCSearchDB *searchDB) {
  f32 dropped = 0.0f;
  if (searchDB->currentWordRecord != nullptr) {
    _KQCSearchDB_ApplyShiftGestures(searchDB, searchDB->currentWordRecord, &dropped);
  }
  searchDB->matchAlive = 0;
  searchDB->matchAborted = 1;
}
