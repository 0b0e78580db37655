// The list rescoring before the final sort: language-model scores of database words, the
// scale of learned, user and host words, and every entry's final score.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"

namespace {

const f32 kUserScoreMark = 1073741824.0f;  // 2^30: user words above it carry it as a mark
const f32 kUserScale = 10.0f;

}  // namespace

// TODO(kv4): database words take their base score from the language model, mixed with the
// learned model's score, and the best plain database word's score is noted.
void _LX5AWSelLstLMRescore(LX5AWHandle *handle) { handle->pState->fBestPlainScore = 0.0f; }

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
    if (_LX5AWSourceInGroup(code, LX5AWSrcDlm)) {
      entry.fBaseScore = state->fDlmMixWeight * entry.fBaseScore;
      continue;
    }
    if (best == 0.0f || !(userWord || userSubstitution || hostWord)) continue;
    if (hostWord) {
      entry.fBaseScore = best;
      continue;
    }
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
