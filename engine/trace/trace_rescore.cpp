// The word engine's trace hooks: a list built from one trace rescored against the path, per
// language, its distances turned into list scores, and the selection of a rescored word.
#include "aw/aw_internal.h"
#include "aw/sellst_store.h"
#include "core/lx5_base.h"
#include "trace/trace_run.h"

namespace {

const u8 kSecondaryLanguage = 2;
const f32 kBestScore = 1e9f;
const f32 kNoMatchScore = 1.17549435e-38f;  // the smallest normal single-precision value
const f32 kDistanceExponent = 3.6f;

// Scores, in list order, the words that belong to the language pass.
bool scorePass(LX5AWEngineState *state, TraceContext *c, bool secondary) {
  SelLstHeader *header = state->pActiveHeader;
  for (u32 p = 0; p < header->dwCount; ++p) {
    SelLstWord *word = &header->pEntries[header->pOrder[p]];
    // A slot value other than 2 falls to the primary pass, so a word is scored in just one of the
    // two passes.
    if ((word->bLanguageSlot == kSecondaryLanguage) != secondary) continue;
    _LX5AWTraceScoreWord(state, word);
    if (c->bRunFailed) return false;
  }
  return true;
}

}  // namespace

// Works in two sweeps over fTraceScore, which holds match distances on entry and list scores on
// exit: the first finds the smallest nonzero distance, the second overwrites each value. Run it
// once per scoring, as a second call would take scores for distances.
void _LX5AWTraceMapScores(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  f32 best = kBestScore;
  for (u32 p = 0; p < header->dwCount; ++p) {
    const f32 d = header->pEntries[header->pOrder[p]].fTraceScore;
    if (d != 0.0f && d < best) best = d;
  }
  for (u32 p = 0; p < header->dwCount; ++p) {
    SelLstWord &word = header->pEntries[header->pOrder[p]];
    if (word.fTraceScore == 0.0f) {
      word.fTraceScore = kNoMatchScore;
      continue;
    }
    // With a best distance of 40, a word at 40 has ratio 1 and gets 1e9, while one at 80 has ratio
    // 2 and gets 1e9 / 12.13, about 8.2e7.
    f32 v = kBestScore / _LX5_Pow(word.fTraceScore / best, kDistanceExponent);
    if (v == 0.0f) {
      word.fTraceScore = kNoMatchScore;
      continue;
    }
    word.fTraceScore = v < kBestScore ? v : kBestScore;
    if (word.info.bNoCompletion == 0) {
      _LX5AWSelLstCompletionAsEdits(handle, header, p);
      ++state->dwTraceCompletedWords;
    }
  }
}

u8 _LX5AWTraceRescoreSelLst(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  TraceContext *c = _KQContextOf(state);
  if (c == nullptr || c->bPoolExhausted) return 0;
  // Cleared before the replay, because _LX5AWTraceAddPoint drops samples while the flag is set.
  c->bRunFailed = 0;
  if (!_LX5AWTracePrepare(handle, state)) return 0;
  _LX5AWTraceSetTopMargin(state, (i16)state->pSymbInfo->published.page.shiftMarginTop);

  const u32 passes[2] = {state->dwPrimaryLdb, state->dwSecondaryLdb};
  for (u32 i = 0; i < 2; ++i) {
    // Set before the run, which prepares the matcher for this language; the stored trace is
    // replayed again for each nonzero language.
    c->dwLanguage = passes[i];
    if (passes[i] == 0) continue;
    if (!_LX5AWTraceRun(handle, state)) return 0;
    if (!scorePass(state, c, i == 1)) return 0;
  }
  // Mapped only after both passes, because the best distance is taken across the words of both
  // languages.
  _LX5AWTraceMapScores(handle);
  return 1;
}

void _LX5AWTraceSelLstSelWord(LX5AWHandle *handle, u8 position) {
  LX5AWEngineState *state = handle->pState;
  TraceContext *c = _KQContextOf(state);
  if (c == nullptr || c->bPoolExhausted) return;
  c->bRunFailed = 0;
  // Position 0 still brings the model up to date but teaches the matcher nothing.
  if (_LX5AWTracePrepare(handle, state) && position != 0) {
    _KQCSearchDB_LearnSelection(c->pSearchDB, handle, position, 0);
  }
}
