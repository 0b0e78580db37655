// The context database as a word source: the words that followed the current context word
// in the remembered text, offered as next words or as completions of the typed keys.
#include <stdio.h>
#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"
#include "core/lx5_chars.h"
#include "core/lx5_text_classify.h"
#include "userdata/cdb_ring.h"
#include "userdata/lx5_userdata.h"
#include "userdata/ud_internal.h"

namespace {

// List modes 3 and 4 put these words far above the database's words, a context match higher.
constexpr f32 kBaseScoreStart = 256.0f;
constexpr f32 kModeScoreScale = 100.0f;
constexpr f32 kModeScoreBase = 1073741824.0f;
constexpr f32 kContextMatchBonus = 1048576.0f;

// A word of the ring: `newest` is how many units before the write index its last unit lies.
struct RingWord {
  u32 newest;
  u32 length;
};

// What one call reads of the engine: the ring, its newest unit, and the case languages of
// its comparisons.
struct Scan {
  const u8 *cdb;
  u32 ring;
  u32 newest;
  LX5LanguageId languages[2];
  u32 languageCount;
};

// The unit `back` units before the newest (back below the ring length).
u16 unitBack(const Scan &scan, u32 back) {
  return _LX5AWCDBUnitAt(scan.cdb, (scan.newest + scan.ring - back) % scan.ring);
}

// Unit i of the word in text order.
u16 wordUnit(const Scan &scan, const RingWord &word, u32 i) {
  return unitBack(scan, word.newest + word.length - 1 - i);
}

bool sameLowered(const Scan &scan, u16 a, u16 b) {
  for (u32 l = 0; l < scan.languageCount; ++l) {
    if (_LX5_SymToLowerLocale(a, scan.languages[l]) ==
        _LX5_SymToLowerLocale(b, scan.languages[l])) {
      return true;
    }
  }
  return false;
}

// A context word stands for the ring word when the lengths agree, the first units agree in
// either case and the others exactly: a word typed at the start of a sentence still counts.
bool matchesContext(const Scan &scan, const RingWord &word, const LX5AWContextWord &context) {
  if (word.length != context.wLength) return false;
  if (!sameLowered(scan, wordUnit(scan, word, 0), context.wUnits[0])) return false;
  for (u32 i = 1; i < word.length; ++i) {
    if (wordUnit(scan, word, i) != context.wUnits[i]) return false;
  }
  return true;
}

// Context word 1 is the word just before x, one blank between (a break separates them).
bool previousMatches(const Scan &scan, const RingWord &x, const LX5AWContextWord &context) {
  u32 back = x.newest + x.length;
  if (back >= scan.ring || unitBack(scan, back) != CdbBlank) return false;
  RingWord before = {back + 1, 0};
  while (before.newest + before.length < scan.ring && before.length <= context.wLength &&
         unitBack(scan, before.newest + before.length) != CdbBlank) {
    ++before.length;
  }
  return before.length != 0 && matchesContext(scan, before, context);
}

bool beginsWithLowered(const Scan &scan, const u16 *text, u16 length,
                       const LX5CountedWord &prefix) {
  if (length < prefix.length) return false;
  for (u16 i = 0; i < prefix.length; ++i) {
    if (!sameLowered(scan, text[i], prefix.units[i])) return false;
  }
  return true;
}

// Fills the candidate from the following word and applies the punctuation and completion
// filters; false when the word is not offered.
bool buildCandidate(LX5AWHandle *handle, const Scan &scan, const RingWord &next, u16 inputLength,
                    SelLstWord *candidate) {
  const LX5AWEngineState *state = handle->pState;
  // A run longer than a word is no word the engine wrote; it is not offered.
  if (next.newest == 0 || next.length > LX5AWWordCapacity) return false;
  LX5CountedWord text = {};
  text.length = (u16)next.length;
  for (u32 i = 0; i < next.length; ++i) text.units[i] = wordUnit(scan, next, i);

  u32 leading = 0;
  u32 trailing = 0;
  u32 digits = 0;
  bool inLeadingRun = inputLength == 0;
  for (u32 i = inputLength; i < text.length; ++i) {
    const u16 unit = text.units[i];
    const bool punct = _LX5_IsPunctSymb(unit);
    if (!punct) inLeadingRun = false;
    if (inLeadingRun) ++leading;
    trailing = punct ? trailing + 1 : 0;
    if (_LX5_GetSymbolClass(unit) == LX5_SYMB_DIGIT) ++digits;
  }
  u32 n = text.length;
  const u32 others = 2 * (leading + trailing + digits);
  if (others < n && n != inputLength) {
    if (leading != 0) return false;
    n -= trailing;
    if (n < state->wMinWordLength) return false;
  } else if (others >= n && n == 1 && _LX5_IsPunctSymb(text.units[0])) {
    return false;
  }
  if (!state->bDBCompletion && inputLength != 0 && n != inputLength) return false;
  text.length = (u16)n;
  _LX5AWInitSelLstWord(&text, candidate);
  return true;
}

void scoreCandidate(const LX5AWEngineState *state, bool contextMatch, SelLstWord *candidate) {
  candidate->bSourceCode = LX5AWSrcCdb;
  candidate->bLanguageSlot = (state->dwSecondaryLdb & 0xFF) != 0 ? 3 : 1;
  candidate->bPreferred = contextMatch ? 1 : 0;
  candidate->bEditCount = 0;
  candidate->bStrictEditCount = 0;
  candidate->fMatchScore = 1.0f;
  f32 base = kBaseScoreStart - (f32)state->pActiveHeader->dwCount;
  if (_LX5AWSelLstModeIs3or4(state)) {
    base = base * kModeScoreScale + kModeScoreBase;
    if (contextMatch) base = base + kContextMatchBonus;
  }
  candidate->fBaseScore = base;
}

bool upperFirstWouldBeDefault(const LX5AWEngineState *state, const SelLstWord &word) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u32 shiftFlags = LX5SymbFlagShift | LX5SymbFlagCapsLock;
  return state->pActiveHeader->dwCount == 1 && state->bDownshiftDefault &&
         (info->flags & shiftFlags) == 0 && word.info.wWordLen != 0 &&
         LX5SymIsUpper(word.info.wUnits[0], info->locale);
}

// A next word for empty input. A shortcut whose substitution was just offered (its text
// starts with the word added last) is left out; another shortcut is offered as a plain word.
// The status of the insertion is kept when the word is added.
void offerNextWord(LX5AWHandle *handle, const Scan &scan, SelLstWord *candidate,
                   LX5CountedWord *lastAdded, u32 option, LX5STATUS *addStatus) {
  LX5AWEngineState *state = handle->pState;
  LX5AWWordInfo &info = candidate->info;
  const LX5STATUS lookup =
      LX5AWASDBFindEntry(handle, info.wUnits, info.wWordLen, info.wSubstitutionUnits,
                         LX5AWWordCapacity, &info.wSubstitutionLen);
  if (lookup == LX5_ERR_NO_MORE_ENTRIES) {
    info.wSubstitutionLen = 0;
    SelLstWord again = *candidate;
    _LX5AWCopyWordInfoToWord(&info, lastAdded);
    *addStatus = _LX5AWSelLstAddWord(handle, candidate, 0, option);
    if (upperFirstWouldBeDefault(state, again)) {
      _LX5_WordToLowerLocale(again.info.wUnits, again.info.wWordLen, state->pSymbInfo->locale);
      *addStatus = _LX5AWSelLstAddWord(handle, &again, 0, option);
    }
    return;
  }
  // A failed lookup writes no substitution, and there is then nothing the word repeats.
  if (info.wSubstitutionLen != 0 &&
      beginsWithLowered(scan, info.wSubstitutionUnits, info.wSubstitutionLen, *lastAdded)) {
    return;
  }
  info.wSubstitutionLen = 0;
  _LX5AWCopyWordInfoToWord(&info, lastAdded);
  *addStatus = _LX5AWSelLstAddWord(handle, candidate, 0, option);
}

bool sourceOff(const LX5AWEngineState *state, u16 inputStart, u16 inputLength) {
  const LX5AWContextWord &c0 = state->contextWords[0];
  if (state->pCDB == nullptr || !state->bCDBEnabled || !state->bContextBasedPrediction ||
      c0.wLength == 0 || c0.wLength > LX5AWWordCapacity || inputStart != 0) {
    return true;
  }
  if (inputLength == 0 && !state->bNextWordPrediction) return true;
  // After the end of a sentence the word before says nothing of the next one.
  return _LX5_IsPunctSymb(c0.wUnits[c0.wLength - 1]) && !_LX5_IsEmoticon(c0.wUnits, c0.wLength);
}

}  // namespace

LX5STATUS _LX5AWCDBAddCandidates(LX5AWHandle *handle, u16 inputStart, u16 inputLength, u32 option) {
  LX5AWEngineState *state = handle->pState;
  if (sourceOff(state, inputStart, inputLength)) return LX5_OK;
  const LX5AWContextWord &c0 = state->contextWords[0];
  const LX5AWContextWord &c1 = state->contextWords[1];

  Scan scan;
  scan.cdb = state->pCDB;
  scan.ring = _LX5AWCDBRingLength(scan.cdb);
  scan.newest = (_LX5AWCDBWriteIndex(scan.cdb) + scan.ring - 1) % scan.ring;
  scan.languageCount = _LX5AWCDBCaseLanguages(state, scan.languages);

  // One pass from the newest unit to the oldest: each word met is compared with context
  // word 0, and the word after it in the text (met just before) is the candidate.
  LX5STATUS result = LX5_OK;
  LX5CountedWord lastAdded = {};
  RingWord next = {0, 0};
  u32 words = 0;
  u32 blanks = 0;
  u32 run = 0;
  for (u32 back = 0; back <= scan.ring; ++back) {
    const bool atEnd = back == scan.ring;
    if (!atEnd && unitBack(scan, back) != CdbBlank) {
      ++run;
      continue;
    }
    if (run != 0) {
      const RingWord x = {back - run, run};
      ++words;
      if (words >= 2 && blanks == 1 && next.length >= state->wMinWordLength &&
          matchesContext(scan, x, c0)) {
        const bool contextMatch =
            c1.wLength != 0 && c1.wLength <= LX5AWWordCapacity && previousMatches(scan, x, c1);
        SelLstWord candidate;
        if (buildCandidate(handle, scan, next, inputLength, &candidate)) {
          scoreCandidate(state, contextMatch, &candidate);
          if (inputLength == 0) {
            offerNextWord(handle, scan, &candidate, &lastAdded, option, &result);
          } else {
            LX5STATUS status =
                _LX5AWSelLstCheckAndAddWord(handle, &candidate, 0, (u8)inputLength, option);
            if (status != LX5_OK) return status;
          }
        }
      }
      next = x;
      blanks = 0;
      run = 0;
    }
    if (!atEnd) ++blanks;
  }
  return result;
}
