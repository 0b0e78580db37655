// The list rescoring before the final sort: language-model scores of database words, the
// scale of learned, user and host words, and every entry's final score.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_base.h"

namespace {

// Settles the entry scores in three steps that depend on their order. The language-model step
// rewrites the base scores of database words and leaves the best plain one in the engine state.
// The normalising step reads that value to bring entries without a database number onto the same
// scale. The final step multiplies each base score by its rank or trace score, so it must come
// last.
const f32 kUserScale = 10.0f;

// The database words of one language pass: slot 1 primary, 2 secondary; even passes
// the entries without a locked stem, odd passes those with one.
void rescorePass(LX5AWHandle *handle, u32 pass, bool modelOn) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  const u8 slot = pass < 2 ? 1 : 2;
  const u32 language = slot == 1 ? state->dwPrimaryLdb : state->dwSecondaryLdb;
  const bool withStem = pass % 2 == 1;
  const bool typed = state->pSymbInfo->symbCount != 0;
  bool contextSet = false;
  u32 stemHash = 0;
  LMScoreCache cache;
  for (u32 p = 0; p < header->dwCount; ++p) {
    SelLstWord &entry = header->pEntries[header->pOrder[p]];
    const u8 base = _LX5AWSourceBase(entry.bSourceCode);
    if (entry.dwLdbWordNumber == 0 || base == LX5AWSrcPunctAfterWord ||
        base == LX5AWSrcPunctAfterWordAlt || base == LX5AWSrcTraceSymbolTail) {
      continue;
    }
    if ((entry.wStemLen != 0) != withStem) continue;
    // Entries of slot 3 are scored in the pass whose language is the active one.
    if (entry.bLanguageSlot != slot &&
        !(entry.bLanguageSlot == 3 && language == state->dwActiveLanguage)) {
      continue;
    }
    if (modelOn) {
      if (typed || entry.bLMOrder != 0) {
        if (entry.wStemLen != 0) {
          const u16 length = entry.wStemLen < LX5AWWordCapacity ? entry.wStemLen : LX5AWWordCapacity;
          const u32 hash = _LX5_HashSymbs(entry.info.wUnits, length);
          // Neighbouring entries with the same stem share one loaded context and its score cache;
          // a different stem hash forces a reload. In a pass without stems the context is set once
          // and kept.
          if (hash != stemHash) contextSet = false;
          stemHash = hash;
        }
        if (!contextSet) {
          (void)_LX5AWLdbSetLMContext(handle, language, &entry);
          contextSet = true;
          cache = {};
        }
        // Read before the base score is overwritten below. With mix weights 0.8 and 0.2, a model
        // score of 0.5 and a learned score of 0.1 give 0.42.
        const f32 learned = _LX5AWSourceInGroup(entry.bSourceCode, LX5AWSrcDlm) ? entry.fBaseScore : 0.0f;
        LMEntryScore scored;
        _LX5AWLdbLMScoreOf(handle, language, entry, &cache, &scored);
        entry.fBaseScore = state->fLdbMixWeight * scored.fBaseScore + state->fDlmMixWeight * learned;
        if (scored.bLMOrder > entry.bLMOrder) entry.bLMOrder = scored.bLMOrder;
      } else {
        entry.fBaseScore = 1.0f;
      }
      // Runs after bLMOrder has been raised, because the damping starts its search at that order.
      _LX5AWSelLstDampContextWord(state, &entry);
    }
    const bool plain = entry.bLMOrder == 0 && entry.info.wCompletionLen == 0 &&
                       (entry.bEditCount == entry.bTranspositionCount || state->bTraceInput);
    if (plain && entry.fBaseScore > state->fBestPlainScore) state->fBestPlainScore = entry.fBaseScore;
  }
}

}  // namespace

void _LX5AWSelLstLMRescore(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  // The passes only ever raise this maximum, so it has to start from zero for each list.
  state->fBestPlainScore = 0.0f;
  const bool learnedModel = state->pDLMImage != nullptr && state->bDLMEnabled;
  const bool modelOn = learnedModel || _LX5AWContextPredictionAvailable(handle);
  const u32 secondary = state->dwSecondaryLdb;
  // The low byte must be set as well: a secondary of 0x0200 still gets only the two primary
  // passes.
  const u32 passes = secondary != 0 && (secondary & 0xFF) != 0 ? 4 : 2;
  for (u32 pass = 0; pass < passes; ++pass) rescorePass(handle, pass, modelOn);
}

// Holds back a word that repeats one of the context, while nothing is typed. The search starts at
// slot bLMOrder - 1, so order 2 skips slot 0, and a context id of 41 matches word number 42. It
// stops at the first match, so the scores are divided only once.
void _LX5AWSelLstDampContextWord(LX5AWEngineState *state, SelLstWord *entry) {
  if (state->pSymbInfo->symbCount != 0) return;
  const LdbLMContext &context = state->lmContext;
  for (u32 s = entry->bLMOrder > 0 ? entry->bLMOrder - 1u : 0u; s < LMContextSlots; ++s) {
    if (context.contextSlots[s].wLength == 0 || context.dwIds[s] + 1 != entry->dwLdbWordNumber) {
      continue;
    }
    entry->fMatchScore /= 10.0f;
    entry->fRankScore /= 10.0f;
    if (entry->fMatchScore == 0.0f) entry->fMatchScore = 1.0f;
    if (entry->fRankScore == 0.0f) entry->fRankScore = 1.0f;
    return;
  }
}

void _LX5AWSelLstNormaliseScores(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  if (!_LX5AWSelLstModeIs3or4(state)) return;
  SelLstHeader *header = state->pActiveHeader;
  const f32 best = state->fBestPlainScore;
  for (u32 p = 0; p < header->dwCount; ++p) {
    SelLstWord &entry = header->pEntries[header->pOrder[p]];
    if (entry.dwLdbWordNumber != 0) continue;
    const u8 code = entry.bSourceCode;
    const bool userWord = _LX5AWSourceInGroup(code, LX5AWSrcUdb) && entry.bUserWord;
    const bool userSubstitution = _LX5AWSourceInGroup(code, LX5AWSrcUserAutoSubst);
    const bool hostWord = _LX5AWSourceInGroup(code, LX5AWSrcMdb);
    // Learned words get their mix weight even when no plain word set a best score, hence the place
    // before that test.
    if (_LX5AWSourceInGroup(code, LX5AWSrcDlm)) {
      entry.fBaseScore = state->fDlmMixWeight * entry.fBaseScore;
      continue;
    }
    if (best == 0.0f || !(userWord || userSubstitution || hostWord)) continue;
    if (hostWord) {
      entry.fBaseScore = best;
      continue;
    }
    // The mark is taken off first, and a score not above it counts as 1. A user word at the mark
    // plus 3, with a best score of 0.5, ends at (3 + 0.5) / 10 = 0.35.
    entry.fBaseScore = entry.fBaseScore > kUserScoreMark ? entry.fBaseScore - kUserScoreMark : 1.0f;
    entry.fBaseScore = (entry.fBaseScore + best) / kUserScale;
  }
}

void _LX5AWSelLstFinalScores(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  for (u32 p = 0; p < header->dwCount; ++p) {
    SelLstWord &entry = header->pEntries[header->pOrder[p]];
    const f32 rank = state->bTraceRescored ? entry.fTraceScore : entry.fRankScore;
    entry.fScore = _LX5AWFiniteScore(entry.fBaseScore * rank);
  }
}
