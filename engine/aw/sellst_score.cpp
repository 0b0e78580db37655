// Candidate scoring: the match penalties of list modes 3 and 4, the ranking score of an
// entry, and _LX5AWSelLstAddWord, through which every word source hands in its candidates.
#include <float.h>
#include <math.h>
#include <stdint.h>

#include "aw/aw_internal.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"

namespace {

// 1.3 to the power k for k = -128 .. 128, to six significant digits.
const f32 kRankPowers[257] = {
  2.60166e-15f, 3.38216e-15f, 4.39681e-15f, 5.71585e-15f, 7.43061e-15f, 9.65979e-15f, 1.25577e-14f,
  1.6325e-14f, 2.12226e-14f, 2.75893e-14f, 3.58661e-14f, 4.6626e-14f, 6.06137e-14f, 7.87979e-14f,
  1.02437e-13f, 1.33168e-13f, 1.73119e-13f, 2.25055e-13f, 2.92571e-13f, 3.80342e-13f, 4.94445e-13f,
  6.42778e-13f, 8.35612e-13f, 1.0863e-12f, 1.41218e-12f, 1.83584e-12f, 2.38659e-12f, 3.10257e-12f,
  4.03334e-12f, 5.24334e-12f, 6.81634e-12f, 8.86125e-12f, 1.15196e-11f, 1.49755e-11f, 1.94682e-11f,
  2.53086e-11f, 3.29012e-11f, 4.27715e-11f, 5.5603e-11f, 7.22839e-11f, 9.39691e-11f, 1.2216e-10f,
  1.58808e-10f, 2.0645e-10f, 2.68385e-10f, 3.48901e-10f, 4.53571e-10f, 5.89642e-10f, 7.66535e-10f,
  9.96495e-10f, 1.29544e-09f, 1.68408e-09f, 2.1893e-09f, 2.84609e-09f, 3.69992e-09f, 4.80989e-09f,
  6.25286e-09f, 8.12872e-09f, 1.05673e-08f, 1.37375e-08f, 1.78588e-08f, 2.32164e-08f, 3.01814e-08f,
  3.92358e-08f, 5.10065e-08f, 6.63084e-08f, 8.6201e-08f, 1.12061e-07f, 1.4568e-07f, 1.89384e-07f,
  2.46199e-07f, 3.20058e-07f, 4.16076e-07f, 5.40898e-07f, 7.03168e-07f, 9.14118e-07f, 1.18835e-06f,
  1.54486e-06f, 2.00832e-06f, 2.61081e-06f, 3.39406e-06f, 4.41227e-06f, 5.73596e-06f, 7.45674e-06f,
  9.69377e-06f, 1.26019e-05f, 1.63825e-05f, 2.12972e-05f, 2.76864e-05f, 3.59923e-05f, 4.679e-05f,
  6.08269e-05f, 7.9075e-05f, 0.000102798f, 0.000133637f, 0.000173728f, 0.000225846f, 0.0002936f,
  0.00038168f, 0.000496184f, 0.000645039f, 0.000838551f, 0.00109012f, 0.00141715f, 0.0018423f,
  0.00239499f, 0.00311348f, 0.00404753f, 0.00526178f, 0.00684032f, 0.00889241f, 0.0115601f,
  0.0150282f, 0.0195366f, 0.0253976f, 0.0330169f, 0.042922f, 0.0557986f, 0.0725382f, 0.0942996f,
  0.122589f, 0.159366f, 0.207176f, 0.269329f, 0.350128f, 0.455166f, 0.591716f, 0.769231f, 1.0f,
  1.3f, 1.69f, 2.197f, 2.8561f, 3.71293f, 4.82681f, 6.27485f, 8.15731f, 10.6045f, 13.7858f,
  17.9216f, 23.2981f, 30.2875f, 39.3738f, 51.1859f, 66.5417f, 86.5042f, 112.455f, 146.192f,
  190.05f, 247.065f, 321.184f, 417.539f, 542.801f, 705.641f, 917.333f, 1192.53f, 1550.29f,
  2015.38f, 2620.0f, 3405.99f, 4427.79f, 5756.13f, 7482.97f, 9727.86f, 12646.2f, 16440.1f,
  21372.1f, 27783.7f, 36118.9f, 46954.5f, 61040.9f, 79353.1f, 103159.0f, 134107.0f, 174339.0f,
  226641.0f, 294633.0f, 383022.0f, 497929.0f, 647308.0f, 841500.0f, 1.09395e06f, 1.42214e06f,
  1.84878e06f, 2.40341e06f, 3.12443e06f, 4.06176e06f, 5.28029e06f, 6.86438e06f, 8.92369e06f,
  1.16008e07f, 1.5081e07f, 1.96053e07f, 2.5487e07f, 3.3133e07f, 4.30729e07f, 5.59948e07f,
  7.27933e07f, 9.46313e07f, 1.23021e08f, 1.59927e08f, 2.07905e08f, 2.70276e08f, 3.51359e08f,
  4.56767e08f, 5.93797e08f, 7.71936e08f, 1.00352e09f, 1.30457e09f, 1.69594e09f, 2.20473e09f,
  2.86615e09f, 3.72599e09f, 4.84379e09f, 6.29692e09f, 8.186e09f, 1.06418e10f, 1.38343e10f,
  1.79846e10f, 2.338e10f, 3.0394e10f, 3.95123e10f, 5.13659e10f, 6.67757e10f, 8.68084e10f,
  1.12851e11f, 1.46706e11f, 1.90718e11f, 2.47934e11f, 3.22314e11f, 4.19008e11f, 5.4471e11f,
  7.08123e11f, 9.2056e11f, 1.19673e12f, 1.55575e12f, 2.02247e12f, 2.62921e12f, 3.41797e12f,
  4.44337e12f, 5.77638e12f, 7.50929e12f, 9.76208e12f, 1.26907e13f, 1.64979e13f, 2.14473e13f,
  2.78815e13f, 3.62459e13f, 4.71197e13f, 6.12556e13f, 7.96322e13f, 1.03522e14f, 1.34579e14f,
  1.74952e14f, 2.27438e14f, 2.95669e14f, 3.8437e14f,
};
// Index of 1.3 to the power 0 in the table, and also the largest exponent it holds in either
// direction.
const i32 kRankPowerZero = 128;
// Rank counter at which the table factor is 1. Each count above it divides the score by 1.3, each
// below multiplies it; a counter of 0 gives 1.3 to the 64th, about 1.96e7.
const i32 kRankCounterNeutral = 64;
// Stands in for a zero base score, which would otherwise wipe out the product and with it the
// order by match quality.
const f32 kMinimalBaseScore = 1e-10f;
const u16 kMaxCompletion = 64;

bool isTrace(const LX5AWEngineState *state) { return state->bTraceInput != 0; }

// Completion length from the source, or derived from the input length n.
void deriveCompletion(SelLstWord *word, u16 n) {
  LX5AWWordInfo &info = word->info;
  // An oversized length counts as not given and is derived below.
  if (info.wCompletionLen > kMaxCompletion) info.wCompletionLen = 0;
  if (info.wCompletionLen == 0 || info.wCompletionLen >= info.wWordLen) {
    // A usable length from the source is kept, even for an edited word. Otherwise 3 units of input
    // and a word of 8 give a completion of 5, while an edited word or one shorter than the input
    // gets none.
    bool none = word->bEditCount != 0 || n > info.wWordLen;
    info.wCompletionLen = none ? 0 : (u16)(info.wWordLen - n);
  }
  info.bNoCompletion = info.wCompletionLen == 0 ? 1 : 0;
}

// The match penalties of list modes 3 and 4: divisor D, count R, multiplier M, discount A.
void penaliseMatch(const LX5AWEngineState *state, SelLstWord *word, u16 n) {
  const bool trace = isTrace(state);
  const u8 base = _LX5AWSourceBase(word->bSourceCode);
  const u16 length = word->info.wWordLen;
  // Two penalties build up side by side: the divisor lowers fMatchScore, the count lowers the
  // table exponent in entryScore. Since entryScore reads the raw match score, only the count
  // reaches fScore, so a change to one usually needs a look at the other.
  f32 divisor = 1.0f;
  i32 count = 0;
  f32 multiplier = 1.0f;
  i32 discount = 0;

  if (word->bStrictEditCount != 0) {
    // Substitutions weigh double. One strict edit that is a substitution gives k = 3, so with
    // typed input the divisor is 31 and the count 9.
    u8 k = (u8)(word->bStrictEditCount + word->bTranspositionCount + 2 * word->bSubstitutionCount);
    divisor = 1.0f + 10.0f * k;
    count = k * (trace ? 4 : 3);
  }
  if (word->bEditCount != 0) {
    // The edit allowance affects only the divisors; the counts depend on trace input alone. These
    // add to the strict penalty: the substitution above, if also in bEditCount, brings a typed
    // word to divisor 131 and count 16 without the heavy weights.
    bool heavy = state->bEditAllowance == 2 || trace;
    divisor += word->bSubstitutionCount * (heavy ? 400.0f : 100.0f);
    count += word->bSubstitutionCount * (trace ? 18 : 7);
    divisor += word->bTranspositionCount * (heavy ? 100.0f : 25.0f);
    count += word->bTranspositionCount * (trace ? 4 : 10);
    divisor += word->bInsertionCount * (heavy ? 200.0f : 50.0f);
    count += word->bInsertionCount * (trace ? 12 : 10);
    divisor += word->bDeletionCount * (heavy ? 200.0f : 50.0f);
    count += word->bDeletionCount * (trace ? 6 : 3);
  }
  const u8 free = word->bFreeMatchCount;
  if (free != 0) {
    if (trace) {
      divisor += 1.0f;
      count += 1;
    }
    if (_LX5AWSourceInGroup(word->bSourceCode, LX5AWSrcCdb)) {
      divisor += 200.0f;
      count += 9;
    }
    bool doubtful = word->bDlmOtherLanguage || word->bDlmTentativeTyped || word->bDlmTentative;
    if (doubtful || base == LX5AWSrcPendingUser || (base == LX5AWSrcUdb && word->bUserWord)) {
      divisor += 2.0f * free;
      count += free;
    }
    // Applies when free matches cover more than half the word, rounded down: a word of 7 needs 4
    // of them, a word of 5 needs 3.
    if (free > 2 && free > length / 2) {
      divisor += 200.0f;
      count += 109;
    }
  }
  const u16 completion = word->info.wCompletionLen;
  if (word->bKeepsOwnCapitals && completion != length) count += trace ? 8 : 4;
  if (completion != 0 && completion != length) {
    // Without a prediction source the cost grows with the completion: 5 units on an unedited word
    // add 6 to the divisor and 3 to the count. With one, the cost is flat whatever the length.
    if (!state->bContextLM && !state->bDlmPredictionReady) {
      divisor += ((completion + 1) / 2.0f) * (word->bEditCount == 0 ? 2.0f : 3.0f);
      count += (completion + 1) / 2;
    } else if (state->eSelectionListMode != 0) {
      divisor += word->bEditCount == 0 ? 20.0f : 30.0f;
      count += word->bEditCount == 0 ? 20 : 10;
    }
    // A count this large drives the exponent to its floor of -128, so smaller penalties no longer
    // separate such words in fScore.
    if (trace && !(state->dwTraceFlags & 0x4)) {
      divisor += 1000.0f;
      count += 1000;
    }
  }
  if (word->bLanguageSlot == state->bOtherSlot) {
    divisor += 50.0f;
    count += 5;
  }
  const bool autoSubstitution = base == LX5AWSrcUserAutoSubst || base == LX5AWSrcLdbAutoSubst;
  if (trace) {
    if (length == 1 && autoSubstitution) {
      multiplier = 2.0f;
      discount = 2;
    }
  } else {
    // Without search flags the segment is the input length itself, so the test below holds; with
    // them, only a candidate spanning the whole session input can earn a bonus.
    u32 segment = state->bBuildSearchFlags != 0 ? state->session.dwInputLength : n;
    if (n == segment) {
      if (autoSubstitution && length == 1) {
        multiplier = 10.0f;
        // The units not matched freely number exactly the input, as with 5 units typed for a word
        // of 5. The discount of 9 is worth 1.3 to the 9th, about 10.6, close to the tenfold
        // multiplier.
        discount = 3;
      } else if ((u32)(length - free) == segment) {
        multiplier = 10.0f;
        discount = 9;
      }
    }
  }
  word->fMatchScore = word->fMatchScore * multiplier / divisor;
  // Can go negative: an unpenalised word with the full discount gets -9, which becomes exponent
  // 73.
  word->iRankCounter = count - discount;
}

// Inline here: every candidate is scored through it.
inline __attribute__((always_inline)) f32 entryScore(const LX5AWEngineState *state,
                                                     const SelLstWord *entry) {
  // With no input there is no match to weigh, so the base score alone decides.
  if (state->pSymbInfo->symbCount == 0) return _LX5AWFiniteScore(entry->fBaseScore);
  // Widened to 64 bits so that the subtraction cannot overflow before the clamp to the table's
  // range.
  int64_t index = (int64_t)kRankCounterNeutral - entry->iRankCounter;
  if (index < -kRankPowerZero) index = -kRankPowerZero;
  if (index > kRankPowerZero) index = kRankPowerZero;
  // Full words and next-word candidates use a fixed probability, so their base score does not
  // affect the result; only completions are ordered by it.
  bool fullWord = entry->info.bNoCompletion != 0 || entry->bNextWordRank != 0;
  // Worked in double so that a large match score keeps its order until the final clamp.
  f64 raw = entry->fMatchScoreRaw;
  f64 factor = fullWord ? (f64)kLMFullProbability : (f64)entry->fBaseScore;
  f64 score = raw * raw * kRankPowers[index + kRankPowerZero] * factor;
  // Tested first because a NaN fails both range comparisons and would pass through.
  if (isnan(score)) return 0.0f;
  if (score > FLT_MAX) return FLT_MAX;
  if (score < -FLT_MAX) return -FLT_MAX;
  return (f32)score;
}

}  // namespace

// Relies on the raw match score, rank counter and completion flag already being set, as
// _LX5AWSelLstScoreWord does.
f32 _LX5AWSelLstEntryScore(const LX5AWEngineState *state, const SelLstWord *entry) {
  return entryScore(state, entry);
}

// Meant to run once per entry: the match score is divided in place, so a second run would penalise
// it again.
void _LX5AWSelLstScoreWord(const LX5AWEngineState *state, SelLstWord *word, u16 inputLength) {
  word->fBaseScore = _LX5AWFiniteScore(word->fBaseScore);
  word->fMatchScore = _LX5AWFiniteScore(word->fMatchScore);
  word->fMatchExtra = _LX5AWFiniteScore(word->fMatchExtra);
  if (word->fBaseScore == 0.0f) word->fBaseScore = kMinimalBaseScore;
  // Keeps the source's own score, as rescoring later overwrites fBaseScore.
  word->fSourceScore = word->fBaseScore;

  // Must precede the penalties and the final score, which read the completion length and flag it
  // sets.
  deriveCompletion(word, inputLength);
  // Saved before any penalty; a zero counts as 1 so that the squared factor does not cancel the
  // score.
  word->fMatchScoreRaw = word->fMatchScore != 0.0f ? word->fMatchScore : 1.0f;

  if (_LX5AWSelLstModeIs3or4(state)) {
    penaliseMatch(state, word, inputLength);
  } else if (isTrace(state)) {
    // Any number of free matches counts as one more strict edit. With 1 edit and some free matches
    // the match score is divided by 3 and the counter is 2.
    if (word->bFreeMatchCount != 0) ++word->bStrictEditCount;
    word->fMatchScore = word->fMatchScore / (f32)(word->bStrictEditCount + 1);
    word->iRankCounter = word->bStrictEditCount;
  }
  if (word->fMatchScore == 0.0f) word->fMatchScore = 1.0f;

  word->fScore = entryScore(state, word);
}

LX5STATUS _LX5AWSelLstAddWord(LX5AWHandle *handle, SelLstWord *word, u16 inputLength,
                              u32 compoundType) {
  // Scoring comes first because insertion expects a scored word; the scores are written into the
  // caller's word.
  _LX5AWSelLstScoreWord(handle->pState, word, inputLength);
  return _LX5AWSelLstInsertScoredWord(handle, word, compoundType);
}
