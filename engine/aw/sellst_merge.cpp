// Classification of a candidate (its rank class and public language) and the merge of a
// duplicate into the entry that already holds the same word, field by field.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"

namespace {


bool languageIsSet(u32 ldb) { return ldb != 0 && (ldb & 0xFF) != 0; }
bool sameLanguage(u32 a, u32 b) { return (a & 0xFF) == (b & 0xFF); }

// The stored flag is inverted, so 0 means a completion is present and a larger raw value means a
// more complete word.
bool hasCompletion(const SelLstWord *x) { return x->info.bNoCompletion == 0; }

bool isDoubtful(const SelLstWord *x) {
  return x->bDlmOtherLanguage || x->bDlmTentative || x->bDlmTentativeTyped;
}

bool inLearnedGroup(const SelLstWord *x) {
  return (_LX5AWSourceInGroup(x->bSourceCode, LX5AWSrcDlm) ||
          _LX5AWSourceInGroup(x->bSourceCode, LX5AWSrcUdb)) &&
         x->wCategory < 256;
}

// Sets the rank class from the plain base code. The first matching test decides, so the earlier
// range test wins over later tests for a single code.
void classify(LX5AWHandle *handle, SelLstWord *w) {
  const LX5AWEngineState *state = handle->pState;
  w->info.bWordLanguage = w->bLanguageSlot;
  u8 base = _LX5AWSourcePlainBase(w->bSourceCode);
  if (base == LX5AWSrcUdb && !w->bUserWord) {
    w->bRankClass = 1;
    // The incoming base score is saved before 1.0 overwrites it. With context prediction the pair
    // stays split that way; without it both scores end equal, less kUserScoreMark when the saved
    // score is above that mark. With a mark of 10, for example, 12 becomes 2 in both fields and 10
    // stays 10.
    w->fReorderScore = w->fBaseScore;
    w->fBaseScore = 1.0f;
    if (!state->bContextPrediction) {
      if (w->fReorderScore > kUserScoreMark) w->fReorderScore -= kUserScoreMark;
      w->fBaseScore = w->fReorderScore;
    }
  } else if (base == LX5AWSrcUserAutoSubst || base == LX5AWSrcLdbAutoSubst) {
    // With something typed, a substitution that has a completion or edits becomes a stem, and the
    // assignment below replaces the whole code, flag bits included.
    bool offeredAsTyped = hasCompletion(w) || w->bHasEdits;
    if (offeredAsTyped && state->pSymbInfo->symbCount != 0) {
      w->bRankClass = 2;
      w->bSourceCode = LX5AWSrcStem;
    } else {
      w->bRankClass = w->info.wSubstitutionLen != 0 ? 4 : 6;
    }
  } else if (base >= 14 && base <= 49) {
    w->bRankClass = 5;
  } else if (base == LX5AWSrcStem) {
    w->bRankClass = state->bStemsAllowed ? 2 : 1;
  } else if ((base >= 6 && base <= 10) || base == LX5AWSrcLdb || base == LX5AWSrcGdb) {
    w->bRankClass = 6;
  } else {
    w->bRankClass = 5;
  }
}

// The merge uses this in both directions: r's figures go to w when only w has edits, and w's go to
// r when w ranks ahead. The flags travel along so that they keep matching the counts.
void copyEditFigures(SelLstWord *to, const SelLstWord *from) {
  to->bEditCount = from->bEditCount;
  to->bStrictEditCount = from->bStrictEditCount;
  to->bFreeMatchCount = from->bFreeMatchCount;
  to->bSubstitutionCount = from->bSubstitutionCount;
  to->bTranspositionCount = from->bTranspositionCount;
  to->bInsertionCount = from->bInsertionCount;
  to->bDeletionCount = from->bDeletionCount;
  to->bHasEdits = from->bHasEdits;
  to->info.bSpellCorrected = from->info.bSpellCorrected;
}

// Whether r takes w's LDB word number, source score and stem length; also settles
// r's language slot.
bool takeLdbWord(const LX5AWEngineState *state, SelLstWord *r, const SelLstWord *w) {
  u8 wl = w->info.bNoCompletion;
  u8 rl = r->info.bNoCompletion;
  u8 wc = w->bRankClass;
  u8 rc = r->bRankClass;
  u8 wt = w->bCompoundType;
  u8 rt = r->bCompoundType;
  if (hasCompletion(w) && !hasCompletion(r)) return false;
  // A complete w beats a completing r unless w has class 5. With equal completeness the higher
  // class wins, then the lower compound type: if both are complete, r of class 5 yields to w of
  // class 6. r's class must still be its own here, so the caller raises it only later.
  if ((rl < wl && wc != 5) || (wl == rl && rc < wc) || (wl == rl && wc == rc && wt < rt)) {
    r->bLanguageSlot = w->bLanguageSlot;
    return true;
  }
  if (wl == rl && wc == rc && wt == rt && _LX5AWSourceIsOrdinary(w->bSourceCode) &&
      !_LX5AWSourceIsOrdinary(r->bSourceCode)) {
    r->bLanguageSlot = w->bLanguageSlot;
    return true;
  }
  if (r->dwLdbWordNumber == 0 && w->dwLdbWordNumber != 0) {
    r->bLanguageSlot = w->bLanguageSlot;
    return true;
  }
  bool bothOrNeither = (r->dwLdbWordNumber != 0) == (w->dwLdbWordNumber != 0);
  if (!bothOrNeither || r->bLanguageSlot == w->bLanguageSlot ||
      !languageIsSet(state->dwSecondaryLdb)) {
    return false;
  }
  if (r->bLanguageSlot == 0) {
    r->bLanguageSlot = w->bLanguageSlot;
    return true;
  }
  if (r->bLanguageSlot == 1 && w->bLanguageSlot == 2) {
    // Slots 1 and 2 combine to 3 whatever is returned. The result only tells whether w's word
    // number is taken too, which happens when the active language is the secondary one.
    r->bLanguageSlot = 3;
    return sameLanguage(state->dwActiveLanguage, state->dwSecondaryLdb);
  }
  if (r->bLanguageSlot == 2 && w->bLanguageSlot == 1) {
    r->bLanguageSlot = 3;
    return sameLanguage(state->dwActiveLanguage, state->dwPrimaryLdb);
  }
  return false;
}

// The public language byte; rc is r's class before the merge.
void mergeWordLanguage(SelLstWord *r, const SelLstWord *w, u8 rc) {
  u8 wc = w->bRankClass;
  u8 &language = r->info.bWordLanguage;
  if (rc < wc) {
    language = w->info.bWordLanguage;
    return;
  }
  if (rc != wc) return;
  if (hasCompletion(r) && !hasCompletion(w)) {
    language = w->info.bWordLanguage;
    return;
  }
  if (r->info.bNoCompletion != w->info.bNoCompletion) return;
  if (w->bCompoundType < r->bCompoundType) {
    language = w->info.bWordLanguage;
    return;
  }
  if (w->bCompoundType != r->bCompoundType) return;
  // r's code is read before the merge replaces it, so this function has to run ahead of the code
  // merge.
  bool ordinaryR = _LX5AWSourceIsOrdinary(r->bSourceCode);
  bool ordinaryW = _LX5AWSourceIsOrdinary(w->bSourceCode);
  if (!ordinaryR && ordinaryW) {
    language = w->info.bWordLanguage;
  } else if (ordinaryR == ordinaryW) {
    // With codes of the same kind the languages combine: 0 takes w's value, 1 and 2 give 3, and a
    // w value of 0 changes nothing.
    if (language == 0) {
      language = w->info.bWordLanguage;
    } else if (w->info.bWordLanguage != 0 && w->info.bWordLanguage != language) {
      language = 3;
    }
  }
}

// The first symbol's unflagged alternatives hold only digits, and at least two of them.
bool firstSymbolIsDigitKey(const LX5WordSymbInfo *info) {
  const LX5Symb &symb = info->symbs[0];
  u8 alternatives = 0;
  for (u8 a = 0; a < _LX5SymbAltCount(symb); ++a) {
    const LX5SymbAlt &alt = symb.alts[a];
    if (alt.flag != 0) break;
    for (u8 c = 0; c < _LX5AltCharCount(alt); ++c) {
      if (!_LX5_IsDigitSymb(alt.lower[c]) || !_LX5_IsDigitSymb(alt.upper[c])) return false;
    }
    ++alternatives;
  }
  return alternatives >= 2;
}

// For an entry that stands for the exact input: whether it takes w's code.
bool exactEntryTakesCode(LX5AWHandle *handle, SelLstWord *r, const SelLstWord *w, bool up) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  if (hasCompletion(w)) return false;
  // The header learns of a complete regular word even when a later test refuses its code.
  if (_LX5AWSourceIsRegular(w->bSourceCode)) state->pActiveHeader->dwFlags |= LX5AWHeaderKnownWord;
  u8 wBase = _LX5AWSourceBase(w->bSourceCode);
  u8 rBase = _LX5AWSourceBase(r->bSourceCode);
  // Unless it was reselected, a one-digit word needs a first symbol with several digits and trace
  // id 0. The empty-input test comes first because the other two read symbs[0].
  if (w->info.wWordLen == 1 && _LX5_IsDigitSymb(w->info.wUnits[0]) &&
      wBase != LX5AWSrcReselected) {
    if (info->symbCount == 0 || info->symbs[0].traceId != 0 || !firstSymbolIsDigitKey(info)) {
      return false;
    }
  }
  if (wBase == LX5AWSrcExact || _LX5AWSourceIsSpecial(wBase)) return false;
  if (_LX5AWSourceIsPunctAfterWord(wBase)) {
    u16 last = w->info.wWordLen != 0 ? w->info.wUnits[w->info.wWordLen - 1] : 0;
    if (last != _LX5AWGetTermPunct(handle, state->dwActiveLanguage, 0)) return false;
  }
  // w's code is refused unless r still has the plain exact code or w ranks ahead, and an r with
  // the Dlm code does not give way to an LDB code even then.
  if (!(rBase == LX5AWSrcExact || up) || (rBase == LX5AWSrcDlm && wBase == LX5AWSrcLdb)) {
    return false;
  }
  // The exact flag is set again on the new code, which keeps the later code merge from touching
  // this entry.
  r->bSourceCode = (u8)(wBase | LX5AWSourceExactFlag);
  return true;
}

// bDlmSourceFlag and bDeleted follow one rule.
void mergeLearnedFlag(u8 *rFlag, u8 wFlag, bool rLearned, bool wLearned, bool wDoubtful) {
  if (*rFlag == 0 && wFlag == 0) return;
  // Entries of equal standing keep any set flag. A learned w overrules r, but clears its flag only
  // when w is not doubtful: r 1 and w 0 give 0 for a certain w and 1 for a doubtful one. A learned
  // r facing an unlearned w keeps its flag.
  if (rLearned == wLearned) {
    if (wFlag) *rFlag = wFlag;
  } else if (wLearned) {
    if (wFlag || !wDoubtful) *rFlag = wFlag;
  }
}

template <typename T>
void takeLarger(T *r, T w) {
  if (w > *r) *r = w;
}

// The code the merged entry keeps: the better base code of the two, and the higher flags;
// with nothing typed only a word that ranks higher brings its code.
void mergeSourceCode(SelLstWord *r, const SelLstWord *w, bool inputEmpty, bool up) {
  u8 rBase = _LX5AWSourceBase(r->bSourceCode);
  u8 wBase = _LX5AWSourceBase(w->bSourceCode);
  u8 code = rBase;
  // The lower base code is the better one: 12 against 9 gives 9. A stem code from w is never
  // taken, while r's stem or exact code gives way to any other code. A one-unit punctuation word
  // brings its code even when its number is higher.
  if (wBase != LX5AWSrcStem &&
      (rBase == LX5AWSrcStem || rBase == LX5AWSrcExact || rBase >= wBase ||
       (_LX5AWSourceIsPunctAfterWord(wBase) && w->info.wWordLen == 1))) {
    code = wBase;
  }
  if (!inputEmpty || up) {
    u8 rFlags = r->bSourceCode & LX5AWSourceFlagBits;
    u8 wFlags = w->bSourceCode & LX5AWSourceFlagBits;
    r->bSourceCode = (u8)(code + (rFlags > wFlags ? rFlags : wFlags));
  }
}

// w is at least as good a form of the word as r: the same class, and complete where r has a
// completion, or as complete and of no higher compound type (an ordinary code on a tie
// unless r's code is not ordinary either).
bool atLeastAsGood(const SelLstWord *r, const SelLstWord *w, bool ordinaryW, bool ordinaryR) {
  // r's class is already the larger of the two when this runs, so equality means that w's class
  // was at least r's old one.
  if (w->bRankClass != r->bRankClass) return false;
  if (!hasCompletion(w) && hasCompletion(r)) return true;
  if (w->info.bNoCompletion != r->info.bNoCompletion) return false;
  return w->bCompoundType < r->bCompoundType ||
         (w->bCompoundType == r->bCompoundType && (ordinaryW || !ordinaryR));
}

// w's substitution replaces r's unless only r has one; an entry of a special code has none.
void mergeSubstitution(SelLstWord *r, const SelLstWord *w) {
  if (!(w->info.wSubstitutionLen == 0 && r->info.wSubstitutionLen != 0)) {
    u16 length = w->info.wSubstitutionLen < LX5AWWordCapacity ? w->info.wSubstitutionLen
                                                                : LX5AWWordCapacity;
    r->info.wSubstitutionLen = length;
    memcpy(r->info.wSubstitutionUnits, w->info.wSubstitutionUnits, length * sizeof(u16));
  }
  // This is judged by the merged code, so the code merge has to come first.
  if (!_LX5AWSourceIsOrdinary(r->bSourceCode)) r->info.wSubstitutionLen = 0;
}

// What the merge needs to know of the two entries as they came in.
struct MergeBefore {
  // Saved because r's own bLMOrder is raised to the larger value before the scores are merged, and
  // would no longer show whether w's was higher.
  u8 lmOrder;  // r's
  u8 slot;     // r's language slot
  bool rWasDlm;
  bool wWasDlm;
  bool changed;  // r took w's edit figures or code
};

// The scores of the merged entry: a learned word's base score, w's scores when r took its
// place, or a reorder score added to a user-dictionary entry.
void mergeScores(LX5AWEngineState *state, SelLstWord *r, const SelLstWord *w,
                 const MergeBefore &before, bool sameOrdinariness) {
  if (before.rWasDlm || before.wWasDlm) {
    if (before.wWasDlm && !before.rWasDlm) {
      r->fBaseScore = w->fBaseScore;
    } else if (before.wWasDlm && before.rWasDlm) {
      // The higher LM order wins before the score counts: r with order 2 and score 0.5 takes 0.1
      // from a w with order 3. At equal order the higher base score stays.
      if (w->bLMOrder > before.lmOrder ||
          (w->bLMOrder == before.lmOrder && w->fBaseScore > r->fBaseScore)) {
        r->fBaseScore = w->fBaseScore;
      }
    }
    // The match scores of r were raised to the larger values earlier; an r that took w's figures
    // gets w's own scores back, even though that lowers them.
    if (before.changed &&
        (r->fMatchScore != w->fMatchScore || r->fMatchScoreRaw != w->fMatchScoreRaw)) {
      r->fMatchScore = w->fMatchScore;
      r->fMatchScoreRaw = w->fMatchScoreRaw;
      r->fMatchExtra = w->fMatchExtra;
    }
    r->fScore = _LX5AWSelLstEntryScore(state, r);
  } else if (before.changed) {
    r->fMatchScore = w->fMatchScore;
    r->fMatchScoreRaw = w->fMatchScoreRaw;
    r->fScore = w->fScore;
    r->fBaseScore = w->fBaseScore;
    r->fReorderScore = w->fReorderScore;
    r->fMatchExtra = w->fMatchExtra;
  } else if (!state->bContextPrediction && _LX5AWSelLstModeIs3or4(state) &&
             w->bLanguageSlot == before.slot &&
             _LX5AWSourceInGroup(r->bSourceCode, LX5AWSrcUdb) && !r->bUserWord) {
    if (_LX5AWSourceBase(w->bSourceCode) == LX5AWSrcLdb || sameOrdinariness) {
      r->fBaseScore = _LX5AWFiniteScore(w->fBaseScore + r->fReorderScore);
      r->fScore = _LX5AWSelLstEntryScore(state, r);
    }
  }
}

}  // namespace

// Returns LX5_OK when no entry holds the word; w is then classified but not stored here.
// LX5_ERR_ALREADY_PRESENT means that r absorbed w. The merge also writes to w on the way.
LX5STATUS _LX5AWSelLstClassifyAndMerge(LX5AWHandle *handle, SelLstWord *w, u32 key) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  const bool inputEmpty = state->pSymbInfo->symbCount == 0;
  const bool wWasDlm = _LX5AWSourceInGroup(w->bSourceCode, LX5AWSrcDlm);
  classify(handle, w);

  // The same units give the same key: without an entry of the key no entry holds the word.
  if (key != LX5AWNoWordKey && !_LX5AWSelLstMayHoldKey(state, key)) return LX5_OK;
  SelLstTreeNode *node = _LX5AWSelLstFindIdentity(state, w);
  if (node == &state->sentinel) return LX5_OK;
  SelLstWord *r = node->pEntry;

  const u8 lmOrderBefore = r->bLMOrder;
  const u8 slotBefore = r->bLanguageSlot;
  const u8 classBefore = r->bRankClass;
  const bool rWasDlm = _LX5AWSourceInGroup(r->bSourceCode, LX5AWSrcDlm);
  // r is detached before its fields change and attached again at the very end. An early return
  // between the two calls would leave it out of the index.
  _LX5AWSelLstIndexDetach(state, r, 0, 1);

  // These three adjustments keep some differences out of the comparison below: a completing w
  // takes r's strict edit count, an edited w takes the figures of an unedited r, and r's exact
  // flag carries over.
  if (hasCompletion(w) && w->bStrictEditCount != r->bStrictEditCount) {
    w->bStrictEditCount = r->bStrictEditCount;
  }
  if (!r->bHasEdits && w->bHasEdits) copyEditFigures(w, r);
  if (r->bSourceCode & LX5AWSourceExactFlag) w->bSourceCode |= LX5AWSourceExactFlag;
  // True when w compares ahead of r; a tie leaves r in place. It is computed once, before r
  // changes, and steers the steps below.
  const bool up = _LX5AWSelLstCompareWords(state, w, r, LX5AWCompareTree) > 0;

  takeLarger(&r->fMatchScore, w->fMatchScore);
  takeLarger(&r->fMatchScoreRaw, w->fMatchScoreRaw);
  if (w->iRankCounter < r->iRankCounter) r->iRankCounter = w->iRankCounter;
  if (w->fMatchExtra < r->fMatchExtra) r->fMatchExtra = w->fMatchExtra;

  if (takeLdbWord(state, r, w)) {
    r->dwLdbWordNumber = w->dwLdbWordNumber;
    r->fSourceScore = w->fSourceScore;
    r->wStemLen = w->wStemLen;
    if (_LX5AWSourceBase(w->bSourceCode) == LX5AWSrcLdb) r->bLdbCaseUnchanged = w->bLdbCaseUnchanged;
  }
  mergeWordLanguage(r, w, classBefore);

  bool changed = false;
  if (r->bSourceCode & LX5AWSourceExactFlag) {
    changed = exactEntryTakesCode(handle, r, w, up);
  } else if (up) {
    // The shorter completion survives: r 2 and w 5 give 2, and a complete r clears w's completion.
    // Adjusting w first lets the copy below carry the result into r.
    if (!hasCompletion(r)) {
      w->info.wCompletionLen = 0;
      w->info.bNoCompletion = 1;
    } else if (r->info.wCompletionLen < w->info.wCompletionLen) {
      w->info.wCompletionLen = r->info.wCompletionLen;
    }
    if (header->pWeakest == r) header->pWeakest = nullptr;
    copyEditFigures(r, w);
    r->info.bNoCompletion = w->info.bNoCompletion;
    r->info.wCompletionLen = w->info.wCompletionLen;
    changed = true;
  }

  // For an exact entry that has just taken w's code this looks at the new code; otherwise r still
  // has its own.
  const bool rLearned = inLearnedGroup(r);
  const bool wLearned = inLearnedGroup(w);
  mergeLearnedFlag(&r->bDlmSourceFlag, w->bDlmSourceFlag, rLearned, wLearned, isDoubtful(w));
  mergeLearnedFlag(&r->bDeleted, w->bDeleted, rLearned, wLearned, isDoubtful(w));

  // This must precede the code merge, which can replace a stem code and so hide the case.
  if (r->bSourceCode == LX5AWSrcStem && w->bSourceCode != LX5AWSrcStem) r->wStemLen = w->wStemLen;

  if (!(r->bSourceCode & LX5AWSourceExactFlag)) mergeSourceCode(r, w, inputEmpty, up);

  takeLarger(&r->bRankClass, w->bRankClass);

  if (w->bUserWord) r->bUserWord = 1;
  takeLarger(&r->bLMOrder, w->bLMOrder);
  takeLarger(&r->bBestLMOrder, w->bBestLMOrder);
  takeLarger(&r->bPreferred, w->bPreferred);
  takeLarger(&r->bNextWordRank, w->bNextWordRank);
  if (w->bLdbCommonWord) r->bLdbCommonWord = 1;

  bool ordinaryW = _LX5AWSourceIsOrdinary(w->bSourceCode);
  bool ordinaryR = _LX5AWSourceIsOrdinary(r->bSourceCode);
  if (atLeastAsGood(r, w, ordinaryW, ordinaryR)) {
    if (!w->bDlmOtherLanguage) r->bDlmOtherLanguage = 0;
    if (!w->bDlmTentativeTyped) r->bDlmTentativeTyped = 0;
    if (!w->bDlmTentative) r->bDlmTentative = 0;
  }
  if ((r->bSourceCode & LX5AWSourceExactFlag) && w->bDlmTentative) r->bDlmTentative = 1;
  if (w->bExactWord) r->bExactWord = 1;

  mergeSubstitution(r, w);

  const MergeBefore before = {lmOrderBefore, slotBefore, rWasDlm, wWasDlm, changed};
  mergeScores(state, r, w, before, ordinaryW == ordinaryR);

  _LX5AWSelLstIndexAttach(state, r, 0, 1);
  return LX5_ERR_ALREADY_PRESENT;
}
