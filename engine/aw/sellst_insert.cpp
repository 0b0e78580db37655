// Candidate insertion into the active list: fitting the word to the list (substitution,
// locked stem, length caps, stem entries, case of the completion), then merge, append, or
// the displacement of the weakest entry of a full list.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_rank_order.h"
#include "aw/sellst_store.h"
#include "core/lx5_base.h"
#include "core/lx5_char_services.h"

namespace {

const u16 kMaxWordLength = LX5AWWordCapacity;
const f32 kStemMatchScore = 1e-10f;
const LX5STATUS kConvertRefused = 40;

bool hasLearnedDoubt(const SelLstWord *word) {
  return word->bDeleted || word->bDlmSourceFlag || word->bDlmTentativeTyped ||
         word->bDlmTentative || word->bDlmOtherLanguage;
}

bool inFirstAlternative(const LX5Symb &symb, u16 unit) {
  const LX5SymbAlt &alt = symb.alts[0];
  u8 count = _LX5AltCharCount(alt);
  for (u8 c = 0; c < count; ++c) {
    if (alt.lower[c] == unit || alt.upper[c] == unit) return true;
  }
  return false;
}

// Short words that do not spell the typed keys rank as typed characters (code 53).
void markShortMistyped(LX5AWHandle *handle, SelLstWord *word) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const LX5AWWordInfo &w = word->info;
  if (w.wWordLen > 2 || info->symbCount > 2 || word->bGdbPairFlag || word->wGdbValue != 0 ||
      !_LX5AWWordLangIsNot17(handle, word)) {
    return;
  }
  u8 code = word->bSourceCode;
  if ((code & LX5AWSourceExactFlag) || code == 1 || !w.bNoCompletion) return;
  if (info->symbCount == 1 && w.wWordLen == 1) {
    const LX5Symb &symb = info->symbs[0];
    if (!state->bAmbiguousInput || symb.kind == LX5SymbKindSymbol) return;
    bool rare = word->dwLdbWordNumber == 0 || word->dwLdbWordNumber > 100;
    if (rare && w.wUnits[0] != symb.alts[0].lower[0] && w.wUnits[0] != symb.alts[0].upper[0]) {
      word->bSourceCode = LX5AWSrcShortTyped;
    }
  } else if (info->symbCount == 2 && w.wWordLen == 2) {
    if (word->bLdbCommonWord || !_LX5AWSelLstModeIs3or4(state)) return;
    if (!inFirstAlternative(info->symbs[0], w.wUnits[0]) ||
        !inFirstAlternative(info->symbs[1], w.wUnits[1])) {
      word->bSourceCode = LX5AWSrcShortTyped;
    }
  }
}

// The case of the completion follows a latched or locked shift of the input.
void caseCompletion(LX5AWHandle *handle, SelLstWord *word) {
  LX5AWEngineState *state = handle->pState;
  LX5AWWordInfo &w = word->info;
  // Without a latched or locked shift nothing changes: the language is not asked.
  const u32 shift = state->pSymbInfo->shiftState;
  if (w.wCompletionLen == 0 || (shift != LX5ShiftOnce && shift != LX5ShiftCapsLock) ||
      !_LX5AWWordLangHasCase(handle, word)) {
    return;
  }
  u32 language = word->bLanguageSlot == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb;
  u16 length = w.wWordLen;
  u16 completion = w.wCompletionLen < length ? w.wCompletionLen : length;
  bool changed = false;
  if (shift == LX5ShiftOnce && completion == length && length != 0) {
    u16 upper = _LX5_SymToUpperLocale(w.wUnits[0], language);
    changed = upper != w.wUnits[0];
    w.wUnits[0] = upper;
  } else if (shift == LX5ShiftCapsLock) {
    for (u16 i = length; i > length - completion; --i) {
      u16 upper = _LX5_SymToUpperLocale(w.wUnits[i - 1], language);
      changed = changed || upper != w.wUnits[i - 1];
      w.wUnits[i - 1] = upper;
    }
  }
  if (!changed) return;
  u8 base = _LX5AWSourceBase(word->bSourceCode);
  if (base == LX5AWSrcLdb) word->bLdbCaseUnchanged = 0;
  if (base == LX5AWSrcDlm) word->bDlmCaseUnchanged = 0;
}

// The stem of a completion word enters the list beside it (or lifts the class of the entry
// that already holds it).
void addStemEntry(LX5AWHandle *handle, SelLstWord *stem, u16 stemLength, const SelLstWord *word,
                  u32 compoundType) {
  LX5AWEngineState *state = handle->pState;
  memcpy(stem->info.wUnits, word->info.wUnits, stemLength * sizeof(u16));
  stem->info.wWordLen = stemLength;
  stem->dwWordHash = _LX5_HashSymbs(stem->info.wUnits, stemLength);
  bool plainStem = stem->bSourceCode == LX5AWSrcStem;
  stem->bRankClass = plainStem ? (state->bStemsAllowed ? 2 : 1) : 5;

  SelLstTreeNode *node = _LX5AWSelLstFindIdentity(state, stem);
  if (node == &state->sentinel) {
    (void)_LX5AWSelLstInsertWord(handle, stem, compoundType, 1);
    return;
  }
  SelLstWord *held = node->pEntry;
  if (held->bRankClass >= 2 || (plainStem && !state->bStemsAllowed)) return;
  // The class takes part in the ranking: the entry moves in the ranking tree.
  _LX5AWSelLstIndexDetach(state, held, 0, 1);
  held->bRankClass = 2;
  _LX5AWSelLstIndexAttach(state, held, 0, 1);
}

// The entry a full list gives up first: its weakest ordinary entry, else its weakest entry.
SelLstWord *findWeakest(LX5AWEngineState *state) {
  SelLstWord *weakest = _LX5AWSelLstFindWeakest(state, _LX5AWSelLstIsOrdinaryEntry);
  return weakest != nullptr ? weakest : _LX5AWSelLstFindWeakest(state, _LX5AWSelLstAnyEntry);
}

// The entry a full list gives up for the word; null when the word is refused.
SelLstWord *chooseVictim(LX5AWEngineState *state, const SelLstWord *word, bool *failed) {
  SelLstHeader *header = state->pActiveHeader;
  *failed = false;
  if (header->pWeakest == nullptr) {
    header->pWeakest = findWeakest(state);
    if (header->pWeakest == nullptr) {
      *failed = true;
      return nullptr;
    }
  }
  SelLstWord *cached = header->pWeakest;
  if (_LX5AWSourceIsSpecial(word->bSourceCode)) {
    if (_LX5AWSelLstIsOrdinaryEntry(state, cached)) {
      if (word->bSourceCode == LX5AWSrcStemEntry) {
        return _LX5AWSelLstFindWeakest(state, _LX5AWSelLstHasCompletion);
      }
      return cached;
    }
  }
  if (compareWords(state, cached, word, LX5AWCompareTree) >= 1) return nullptr;
  return cached;
}

// The scorer leaves every score finite but the match score, whose penalty may overflow.
void scrubScores(SelLstWord *word, bool scored) {
  word->fMatchScore = _LX5AWFiniteScore(word->fMatchScore);
  if (scored) return;
  word->fScore = _LX5AWFiniteScore(word->fScore);
  word->fBaseScore = _LX5AWFiniteScore(word->fBaseScore);
  word->fMatchScoreRaw = _LX5AWFiniteScore(word->fMatchScoreRaw);
  word->fMatchExtra = _LX5AWFiniteScore(word->fMatchExtra);
}

// An auto-substitution typed as it stands replaces the word; one of a completion or of an
// edited word is dropped instead.
void expandSubstitution(const LX5AWEngineState *state, SelLstWord *word, bool hasEdits) {
  LX5AWWordInfo &w = word->info;
  if ((w.wCompletionLen != 0 || hasEdits) && state->pSymbInfo->symbCount != 0) {
    w.wSubstitutionLen = 0;
    return;
  }
  u16 length = w.wSubstitutionLen < kMaxWordLength ? w.wSubstitutionLen : kMaxWordLength;
  memcpy(w.wUnits, w.wSubstitutionUnits, length * sizeof(u16));
  w.wWordLen = length;
  w.wCompletionLen = 0;
  w.wSubstitutionLen = 0;
  if (length > state->wCompletionLimit && !word->bHasEdits && word->bFreeMatchCount == 0) {
    word->bFreeMatchCount = 1;
  }
}

// The stem entry a completion brings: the typed part of the word, without completion; its
// length behind the locked stem is returned.
u32 prepareStemEntry(const LX5AWEngineState *state, const SelLstWord *word, u16 lockedStem,
                     SelLstWord *stem) {
  *stem = *word;
  stem->info.wCompletionLen = 0;
  stem->info.wSubstitutionLen = 0;
  stem->info.bNoCompletion = 0;
  stem->bGroupMember = 0;
  stem->bGroupCount = 0;
  stem->fMatchScore = kStemMatchScore;
  bool strictFree = word->bStrictEditCount == 0;
  stem->bSourceCode = state->bStemsAllowed && strictFree ? LX5AWSrcStemEntry : LX5AWSrcStem;
  return (u32)lockedStem + word->info.wWordLen - word->info.wCompletionLen;
}

// After the merge: a deleted word, a corrected word ending on punctuation after a typed
// symbol or punctuation, and a partly completed word of the other language stay out.
bool refusedAfterMerge(const LX5AWEngineState *state, const SelLstWord *word, bool hasEdits) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const LX5AWWordInfo &w = word->info;
  if (word->bDeleted != 0) return true;
  if (info->symbCount != 0 && hasEdits && w.wWordLen != 0 &&
      _LX5_IsPunctSymb(w.wUnits[w.wWordLen - 1])) {
    u8 lastKind = info->symbs[info->symbCount - 1].kind;
    if (lastKind == LX5SymbKindSymbol || lastKind == LX5SymbKindPunct) return true;
  }
  return w.wCompletionLen >= 1 && w.wCompletionLen < w.wWordLen &&
         word->bLanguageSlot == state->bOtherSlot;
}

// Puts the word into a free entry, else over the victim a full list gives up.
LX5STATUS storeWord(LX5AWEngineState *state, const SelLstWord *word, u32 key) {
  SelLstHeader *header = state->pActiveHeader;
  if (header->dwCount < header->dwCapacity) {
    SelLstWord *entry = &header->pEntries[header->dwCount];
    *entry = *word;
    ++header->dwCount;
    _LX5AWSelLstIndexAdd(state, entry, key);
    return LX5_OK;
  }
  bool failed;
  SelLstWord *victim = chooseVictim(state, word, &failed);
  if (failed) return LX5_ERR_FAIL;
  if (victim == nullptr) return LX5_OK;
  _LX5AWSelLstIndexDetach(state, victim, 1, 1);
  if (header->pWeakest == victim) header->pWeakest = nullptr;
  *victim = *word;
  _LX5AWSelLstIndexAttach(state, victim, 1, 1, key);
  return LX5_OK;
}

}  // namespace

u8 _LX5AWSelLstPrefixStem(SelLstWord *word, const SelLstWord *stemWord, u16 stemLength) {
  if (stemWord->info.wWordLen >= kMaxWordLength || stemWord->info.wWordLen < stemLength) return 0;
  LX5AWWordInfo &w = word->info;
  u16 kept = w.wWordLen < kMaxWordLength ? w.wWordLen : kMaxWordLength;
  if (stemLength + kept > kMaxWordLength) {
    u16 overflow = (u16)(stemLength + kept - kMaxWordLength);
    kept = (u16)(kMaxWordLength - stemLength);
    w.wCompletionLen = overflow < w.wCompletionLen ? (u16)(w.wCompletionLen - overflow) : 0;
  }
  memmove(w.wUnits + stemLength, w.wUnits, kept * sizeof(u16));
  memcpy(w.wUnits, stemWord->info.wUnits, stemLength * sizeof(u16));
  w.wWordLen = (u16)(stemLength + kept);
  word->bEditCount = (u8)(word->bEditCount + stemWord->bEditCount);
  word->bStrictEditCount = (u8)(word->bStrictEditCount + stemWord->bStrictEditCount);
  word->wStemLen = stemLength;
  return 1;
}

namespace {

LX5STATUS insertWord(LX5AWHandle *handle, SelLstWord *word, u32 compoundType, u8 internal,
                     bool scored) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  LX5AWWordInfo &w = word->info;
  const u16 lockedStem = header->bLockedStemWord.info.wWordLen;
  if (w.wWordLen > kMaxWordLength) w.wWordLen = kMaxWordLength;
  scrubScores(word, scored);

  bool hasEdits = word->bEditCount != 0;
  if (state->bStrictSpellMode && (hasEdits || word->bFreeMatchCount >= 2)) return LX5_OK;

  if (w.wSubstitutionLen != 0 && state->bExpandAutoSubstitutions) {
    expandSubstitution(state, word, hasEdits);
  }

  if (hasEdits || word->bFreeMatchCount != 0) state->bEditsSeen = 1;
  if (header->iInsertionCounter != -1) ++header->iInsertionCounter;
  if (_LX5AWSourceBase(word->bSourceCode) == LX5AWSrcLdb) header->bLdbWordInserted = 1;
  word->bHasEdits = hasEdits ? 1 : 0;

  if (lockedStem != 0) {
    if (lockedStem > kMaxWordLength - 1) return LX5_ERR_FAIL;
    u16 room = (u16)(kMaxWordLength - lockedStem);
    if (w.wWordLen > room) {
      if (hasEdits) return LX5_OK;
      w.bNoCompletion = 0;
    }
  }

  if (!internal && !hasEdits && word->bFreeMatchCount == 0 && w.wWordLen > state->wCompletionLimit) {
    w.wWordLen = state->wCompletionLimit;
    w.wCompletionLen = 0;
    w.bNoCompletion = 0;
  }

  if ((u32)lockedStem + w.wWordLen < state->wLockedPrefixLen && !header->bCollecting) {
    return LX5_OK;
  }

  if (!w.bNoCompletion && w.wCompletionLen == 0) {
    if (!state->bStemsAllowed) {
      word->bSourceCode = LX5AWSrcStem;
      if (hasLearnedDoubt(word)) return LX5_OK;
    }
    w.wSubstitutionLen = 0;
  }

  markShortMistyped(handle, word);

  // A stem entry is added only while the list holds no database word or stems are allowed,
  // and neither changes before then: the copy of the word is left out otherwise.
  SelLstWord stem;
  u32 stemLength = 0;
  bool stemPrepared =
      w.wCompletionLen != 0 && (!header->bLdbWordInserted || state->bStemsAllowed);
  if (stemPrepared) stemLength = prepareStemEntry(state, word, lockedStem, &stem);

  if (!internal) {
    u8 code = word->bSourceCode;
    if (code >= 6 && code <= 17) {
      if (compoundType == 2) word->bSourceCode = (u8)(code + LX5AWCompound2Offset);
      if (compoundType == 3) word->bSourceCode = (u8)(code + LX5AWCompound3Offset);
    }
  }
  word->bCompoundType = (u8)compoundType;
  word->wStemLen = 0;

  if (lockedStem != 0 && !internal && !word->bSplitWord) {
    if (!_LX5AWSelLstPrefixStem(word, &header->bLockedStemWord, lockedStem)) return LX5_ERR_FAIL;
  }

  word->info.bSpellCorrected = hasEdits ? 1 : 0;
  caseCompletion(handle, word);

  if (handle->pConvertSymb != nullptr && !internal) {
    LX5STATUS converted = _LX5AWApplyConvertSymb(handle, word);
    if ((converted == kConvertRefused || converted == LX5_ERR_FAIL) &&
        !(word->bSourceCode & LX5AWSourceExactFlag)) {
      return LX5_ERR_FAIL;
    }
  }

  word->dwWordHash = _LX5_HashSymbs(w.wUnits, w.wWordLen);

  if (stemPrepared && w.wCompletionLen != 0 &&
      (!header->bLdbWordInserted || state->bStemsAllowed) &&
      (stem.bSourceCode == LX5AWSrcStemEntry || header->dwCount < header->dwCapacity) &&
      stemLength >= 1 && stemLength <= kMaxWordLength && stemLength <= w.wWordLen) {
    addStemEntry(handle, &stem, (u16)stemLength, word, compoundType);
  }

  if (w.wSubstitutionLen != 0 && w.wSubstitutionLen == w.wWordLen &&
      memcmp(w.wSubstitutionUnits, w.wUnits, w.wWordLen * sizeof(u16)) == 0) {
    return LX5_OK;
  }

  // The units stay as they are from here on. The word is stored under its key unless it
  // merges or a full list refuses it, so the key is worked out here and spares the merge its
  // search where no entry holds the key (which costs more than the key a refusal wastes).
  const u32 key = _LX5AWSelLstWordKey(w.wUnits, w.wWordLen);
  if (!internal) {
    LX5STATUS merged = _LX5AWSelLstClassifyAndMerge(handle, word, key);
    if (merged != LX5_OK) return merged;
  }

  if (refusedAfterMerge(state, word, hasEdits)) {
    if (header->iInsertionCounter != -1) --header->iInsertionCounter;
    return LX5_OK;
  }

  if (hasEdits && w.wCompletionLen != 0) state->bSpellCompletionStored = 1;

  return storeWord(state, word, key);
}

}  // namespace

LX5STATUS _LX5AWSelLstInsertWord(LX5AWHandle *handle, SelLstWord *word, u32 compoundType,
                                 u8 internal) {
  return insertWord(handle, word, compoundType, internal, false);
}

LX5STATUS _LX5AWSelLstInsertScoredWord(LX5AWHandle *handle, SelLstWord *word,
                                       u32 compoundType) {
  return insertWord(handle, word, compoundType, 0, true);
}

namespace {

// Whether the list refuses early at all: full, and nothing that would fit a word to it
// otherwise (a callback, a locked stem or prefix, a stem entry beside it).
bool refusesEarly(const LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  const SelLstHeader *header = state->pActiveHeader;
  return !state->bNoEarlyRefusal && header->dwCount >= header->dwCapacity &&
         handle->pConvertSymb == nullptr && header->bLockedStemWord.info.wWordLen == 0 &&
         state->wLockedPrefixLen == 0 && !state->bStemsAllowed;
}

// The weakest entry as the insertion would use it next: the one it keeps, else the one it
// would find.
SelLstWord *weakestInUse(LX5AWEngineState *state) {
  SelLstHeader *header = state->pActiveHeader;
  return header->pWeakest != nullptr ? header->pWeakest : findWeakest(state);
}

// Whether that entry outranks the scored word, with nothing in the list changing before: kept
// only with a refusal, as the insertion keeps it when it refuses the word.
bool weakestOutranks(LX5AWEngineState *state, const SelLstWord *word) {
  SelLstWord *weakest = weakestInUse(state);
  if (weakest == nullptr) return false;
  if (compareWords(state, weakest, word, LX5AWCompareTree) < 1) return false;
  state->pActiveHeader->pWeakest = weakest;
  return true;
}

}  // namespace

void _LX5AWSelLstKeepWeakest(LX5AWEngineState *state) {
  state->pActiveHeader->pWeakest = weakestInUse(state);
}

bool _LX5AWSelLstCopyWeakest(LX5AWHandle *handle, SelLstWord *copy) {
  if (!refusesEarly(handle)) return false;
  const SelLstWord *weakest = weakestInUse(handle->pState);
  if (weakest == nullptr) return false;
  *copy = *weakest;
  return true;
}

bool _LX5AWSelLstWeakestRanksNoLower(LX5AWHandle *handle, const SelLstWord *before) {
  if (!refusesEarly(handle)) return false;
  LX5AWEngineState *state = handle->pState;
  const SelLstWord *weakest = weakestInUse(state);
  return weakest != nullptr &&
         compareWords(state, weakest, before, LX5AWCompareTree) >= 0;
}

bool _LX5AWSelLstRefusesPlainWord(LX5AWHandle *handle, SelLstWord *word, u16 inputLength,
                                  u32 key) {
  LX5AWEngineState *state = handle->pState;
  // A cut to the completion limit would fit the word to the list as well.
  const LX5AWWordInfo &w = word->info;
  if (!refusesEarly(handle) || w.wWordLen > state->wCompletionLimit) return false;
  if (word->bSourceCode != LX5AWSrcLdb || w.wSubstitutionLen != 0 || word->bEditCount != 0 ||
      word->bFreeMatchCount != 0 || word->bDeleted || word->bLanguageSlot == state->bOtherSlot) {
    return false;
  }
  _LX5AWSelLstScoreWord(state, word, inputLength);
  // A stem would take another code; a word the list holds would merge.
  if (w.wCompletionLen == 0) return false;
  if (key == LX5AWNoWordKey) key = _LX5AWSelLstWordKey(w.wUnits, w.wWordLen);
  if (_LX5AWSelLstMayHoldKey(state, key)) {
    return false;
  }
  if (!weakestOutranks(state, word)) return false;
  _LX5AWSelLstCountRefusedWord(state);
  return true;
}
