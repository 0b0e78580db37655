// Text learning of a finished text, word by word: reorder words for known words, the context
// database and context words for finished words, and new user words for unknown ones.
#include "aw/aw_internal.h"
#include "aw/aw_learning.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "core/lx5_symb_int.h"
#include "ldb/ldb_internal.h"
#include "userdata/asdb_sources.h"
#include "userdata/rudb_calls.h"
#include "userdata/ud_internal.h"

namespace {

// Splits a text at blanks and zero units and teaches each word to the user data.
// _LX5AWLearnTextBuffer drives it: per word it first runs the reorder step on a copy, through
// reorderForLanguages and _LX5AWLearnTextWordReorder for the primary and secondary language, then
// for finished text notes the word in the context database and lets learnNewUserWord add it if
// nothing knows it. The learning type decides which of these steps run.
const u16 kReorderFrequency = 54;
const u16 kUserWordFrequency = 160;
const u16 kPendingUserWordFrequency = 64010;
const u16 kMinUserWordLength = 2;
const u16 kBlank = 0x0020;

enum : u8 {
  RudbAnyKind = 0,
  RudbUserWord = 1,
};

// Only the low byte counts, so a number such as 0x0100 is treated as no secondary language.
bool secondaryIsSet(u32 secondary) { return secondary != 0 && (secondary & 0xFF) != 0; }

bool ldbHolds(LX5AWHandle *handle, u32 ldbNumber, SelLstWord *word, u8 *exact, u8 *lower,
              u8 bypassCache) {
  return _LX5AWLdbFindWordRecord(handle, ldbNumber, 1, word, exact, lower, bypassCache) ==
         LX5_FOUND;
}

bool rudbHolds(LX5AWHandle *handle, const SelLstWord *word, u8 slot, u8 kind, u8 bump) {
  return _LX5AWRUDBFindWord(handle, word->info.wUnits, word->info.wWordLen, slot, kind, bump, 1) !=
         0;
}

// The source code is written into the word passed in. The copy made in _LX5AWLearnTextBuffer keeps
// this away from the context and user word steps.
LX5STATUS addReorder(LX5AWHandle *handle, SelLstWord *word, u32 language, u8 exact, u8 lower) {
  word->bSourceCode = LX5AWSrcLdb;
  return _LX5AWRUDBAddReorderWord(handle, word, kReorderFrequency, (u8)language, exact, lower);
}

// Some database, host list or the user dictionary knows the word.
bool isKnownWord(LX5AWHandle *handle, SelLstWord *word, u8 slot) {
  const LX5AWEngineState *state = handle->pState;
  u8 exact = 0;
  u8 lower = 0;
  // The lookups stop at the first hit, and the secondary language is asked only when one is set.
  // The user dictionary comes last, for entries of either kind and with bump 0, as this is only a
  // question.
  return ldbHolds(handle, state->dwPrimaryLdb, word, &exact, &lower, 0) ||
         _LX5AWMDBFindWord(handle, word->info.wUnits, word->info.wWordLen, 0) == LX5_FOUND ||
         (secondaryIsSet(state->dwSecondaryLdb) &&
          ldbHolds(handle, state->dwSecondaryLdb, word, &exact, &lower, 0)) ||
         rudbHolds(handle, word, slot, RudbAnyKind, 0);
}

// The word becomes a new user word unless it is short, known (also once its punctuation is
// stripped) or traced. *tried tells whether the dictionary was asked and *added whether it
// took the word; its answer is returned, a word it refuses for its length or characters
// counting as success with nothing added.
LX5STATUS learnNewUserWord(LX5AWHandle *handle, SelLstWord *word, u8 slot, u8 traced,
                           bool *tried, bool *added) {
  LX5AWEngineState *state = handle->pState;
  *tried = false;
  *added = false;
  if (word->info.wWordLen < kMinUserWordLength || traced || isKnownWord(handle, word, slot)) {
    return LX5_OK;
  }
  // A successful strip changes the word itself, so the form stored below is the one without
  // punctuation. A word with nothing left after it is dropped.
  if (_LX5AWWordStripPunct(word) == LX5_OK &&
      (word->info.wWordLen == 0 || isKnownWord(handle, word, slot))) {
    return LX5_OK;
  }
  const bool delayed =
      state->bDelayedReorderInput != 0 && !_LX5IsReorderSuppressed(state->pSymbInfo);
  *tried = true;
  // The frequency marks the entry: 64010 while reordering is delayed and not suppressed, otherwise
  // 160.
  LX5STATUS status = _LX5AWRUDBAddUserWord(handle, word->info.wUnits, word->info.wWordLen,
                                           delayed ? kPendingUserWordFrequency
                                                   : kUserWordFrequency);
  *added = status == LX5_OK;
  return status == LX5_ERR_PARAM ? LX5_OK : status;
}

LX5STATUS reorderForLanguages(LX5AWHandle *handle, SelLstWord *word, u8 languageChoice) {
  const bool secondary = secondaryIsSet(handle->pState->dwSecondaryLdb);
  // A choice of 0 means the same as 3, both languages.
  switch (languageChoice == 0 ? 3 : languageChoice) {
    case 1:
      return _LX5AWLearnTextWordReorder(handle, word, 1, 0);
    case 2:
      // Asking for the secondary language alone fails when none is set, whereas choice 3 just
      // leaves it out.
      return secondary ? _LX5AWLearnTextWordReorder(handle, word, 0, 0) : LX5_ERR_FAIL;
    case 3: {
      LX5STATUS status = _LX5AWLearnTextWordReorder(handle, word, 1, 0);
      // The last argument marks the second pass, which skips the user word lookups with bump 1, so
      // they run once per word and not once per language.
      if (secondary) status = _LX5AWLearnTextWordReorder(handle, word, 0, 1);
      return status;
    }
    default:
      return LX5_ERR_FAIL;
  }
}

}  // namespace

LX5STATUS _LX5AWLearnTextWordReorder(LX5AWHandle *handle, SelLstWord *word, u8 primary,
                                     u8 secondPass) {
  const LX5AWEngineState *state = handle->pState;
  if (word->info.wWordLen < kMinUserWordLength) return LX5_OK;
  const u32 language = primary ? state->dwPrimaryLdb : state->dwSecondaryLdb;
  const u8 slot = primary ? 1 : 2;
  u8 code = word->bSourceCode;
  u8 exact = 0;
  u8 lower = 0;
  const bool found = ldbHolds(handle, language, word, &exact, &lower, 0);
  u16 *units = word->info.wUnits;
  const u16 length = word->info.wWordLen;

  // Words from an auto-substitution come in here even if the language database lacks them, since
  // their text may be a shortcut and not a word. On the second pass this holds only for the
  // language's own substitutions.
  if (found || code == LX5AWSrcLdbAutoSubst || (code == LX5AWSrcUserAutoSubst && !secondPass)) {
    if (exact || !found) {
      if (!found) {
        const u16 matched =
            code == LX5AWSrcUserAutoSubst ? _LX5AWASDBMatchShortcut(handle, units, length, 1, 0)
            : code == LX5AWSrcLdbAutoSubst
                ? _LX5AWLdbASMatchShortcut(handle, language, units, length, 1, 0)
                : 0;
        // A matching shortcut counts as an exact hit. Without a match exact stays 0 and nothing is
        // learned.
        if (matched != 0) exact = 1;
      }
      if (!exact) return LX5_OK;
      return addReorder(handle, word, language, exact, lower);
    }
    // From here the database holds the word, but not in this exact form. A user word of this form
    // takes precedence: it is bumped and no reorder word is added.
    if (!secondPass && rudbHolds(handle, word, slot, RudbUserWord, 1)) return LX5_OK;
    if (lower) return addReorder(handle, word, language, 0, lower);
    // Asks again with the bypass flag set, and the reorder word is added only if this lookup finds
    // it too. The flags it returns are not used; both are passed on as 0.
    if (ldbHolds(handle, language, word, &exact, &lower, 1)) {
      return addReorder(handle, word, language, 0, 0);
    }
    return LX5_OK;
  }

  // A user word that is also a shortcut: an existing dictionary entry of either kind is bumped,
  // and only if there is none is a reorder word added. The user's own shortcuts are checked on the
  // first pass only.
  if (code == LX5AWSrcUdb) {
    const bool shortcut =
        (!secondPass && _LX5AWASDBMatchShortcut(handle, units, length, 1, 0) != 0) ||
        _LX5AWLdbASMatchShortcut(handle, language, units, length, 1, 0) != 0;
    if (shortcut) {
      if (rudbHolds(handle, word, slot, RudbAnyKind, 1)) return LX5_OK;
      return addReorder(handle, word, language, 1, 0);
    }
  }
  if (!secondPass && rudbHolds(handle, word, slot, RudbUserWord, 1)) return LX5_OK;
  // Last attempt without punctuation: if the database lacks "house," but holds "house", the latter
  // becomes the reorder word. The local length dates from before the strip, so what follows must
  // go through word.
  if (_LX5AWWordStripPunct(word) != LX5_OK || word->info.wWordLen < kMinUserWordLength) {
    return LX5_OK;
  }
  if (!ldbHolds(handle, language, word, &exact, &lower, 0)) return LX5_OK;
  return addReorder(handle, word, language, exact, lower);
}

LX5STATUS _LX5AWLearnTextBuffer(LX5AWHandle *handle, const u16 *text, u16 length, u8 sourceCode,
                                u8 languageChoice, u32 learningType, u8 traced) {
  LX5AWEngineState *state = handle->pState;
  const bool finished =
      learningType == LX5AWLearnFinishedSeen || learningType == LX5AWLearnFinished;
  const bool reorders = learningType == LX5AWLearnSelected || learningType == LX5AWLearnFinished;
  const bool stores = state->pRUDB != nullptr || state->pCDB != nullptr;
  u32 active = state->dwPrimaryLdb;
  (void)LX5AWLdbGetActiveLanguage(handle, &active);
  const u8 slot = secondaryIsSet(state->dwSecondaryLdb) && active == state->dwSecondaryLdb ? 2 : 1;

  LX5STATUS result = LX5_OK;
  u16 i = 0;
  while (i < length) {
    u16 end = i;
    while (end < length && text[end] != kBlank && text[end] != 0) ++end;
    const u16 start = i;
    i = (u16)(end + 1);
    // Two separators in a row give an empty stretch. In "go  on" the words start at 0 and 4, and
    // position 3 ends up here.
    if (end == start) continue;

    LX5CountedWord units = {};
    // A longer word is cut to the capacity; its remaining units are skipped, because i already
    // points past the end of the word.
    units.length = (u16)(end - start) <= LX5AWWordCapacity ? (u16)(end - start)
                                                            : (u16)LX5AWWordCapacity;
    for (u16 u = 0; u < units.length; ++u) units.units[u] = text[start + u];
    SelLstWord word;
    _LX5AWInitSelLstWord(&units, &word);
    word.bSourceCode = sourceCode;

    // With neither dictionary nor context database there is nothing to learn into, but a finished
    // word is still reported as done.
    if (!stores) {
      result = finished ? _LX5AWCDBNoteWordDone(handle, &word) : LX5_OK;
      continue;
    }
    result = LX5_OK;
    if (reorders && word.info.wWordLen >= kMinUserWordLength) {
      SelLstWord reorder = word;
      result = reorderForLanguages(handle, &reorder, languageChoice);
    }
    if (!finished) continue;
    word.bLanguageSlot = slot;
    // Must come before learnNewUserWord, which may strip the punctuation from the same word: the
    // context step sees the word as typed.
    const LX5STATUS noted = _LX5AWCDBNoteWordDone(handle, &word);
    bool tried = false;
    bool added = false;
    const LX5STATUS learned = learnNewUserWord(handle, &word, slot, traced, &tried, &added);
    // If the dictionary was never asked, the status of the reorder step stands.
    if (tried) result = learned;
    // A write into the context database that failed is reported unless a later step failed.
    if (result == LX5_OK) result = noted;
    if (!added) _LX5AWRUDBCountUpdate(handle, 1);
  }
  return result;
}
