// Shape distances and rescoring: the first-pass score of a prototype during the cluster
// search, the second-pass score, and the rescoring of a symbol's best candidates.
#include <stdlib.h>

#include "hwr_core.h"

namespace {

const i32 kPointPenalty = 8;
const i32 kStrokePenalty = 20;
const i32 kRescoresPerPoll = 5;

// The point codes of a shape in writing order, components expanded; the number copied.
i32 ShapeCodes(const VarnekShapeRecord *shape, const VarnekBoundDatabase *db, u8 *codes) {
  i32 n = 0;
  VarnekShapeReader reader;
  for (beginShapeReader(shape->shape, &reader, db); reader.stroke != nullptr;
       nextShapeStroke(&reader, db)) {
    for (i32 i = 1; i <= reader.stroke[0] && n < HwrMaxCodedPoints; ++i) codes[n++] = reader.stroke[i];
  }
  return n;
}

}  // namespace

u32 scorePrototype(VarnekShapeRecord *input, VarnekShapeRecord *prototype, u32 limit,
                   VarnekRecognizerState *state) {
  // TODO(kv4): the elastic and stroke-order distances; until then a plain time warp of the
  // point codes in writing order.
  (void)limit;
  const i32 n = input->pointCount, m = prototype->pointCount;
  if (n <= 0 || m <= 0 || abs(n - m) > 8 || n > HwrMaxCodedPoints || m > HwrMaxCodedPoints)
    return HwrNoMatchScore;
  u8 in[HwrMaxCodedPoints], proto[HwrMaxCodedPoints];
  ShapeCodes(input, &state->db, in);
  ShapeCodes(prototype, &state->db, proto);
  u32 row[HwrMaxCodedPoints];
  for (i32 j = 0; j < m; ++j) row[j] = squaredGridDistance(in[0], proto[j]) + (j > 0 ? row[j - 1] : 0);
  for (i32 i = 1; i < n; ++i) {
    u32 diagonal = row[0];
    row[0] += squaredGridDistance(in[i], proto[0]);
    for (i32 j = 1; j < m; ++j) {
      const u32 above = row[j];
      u32 best = diagonal < above ? diagonal : above;
      if (row[j - 1] < best) best = row[j - 1];
      row[j] = best + squaredGridDistance(in[i], proto[j]);
      diagonal = above;
    }
  }
  const u32 sum = row[m - 1] + (u32)(kPointPenalty * abs(n - m) +
                                     kStrokePenalty * abs(input->strokeCount - prototype->strokeCount));
  const u32 score = sum * 100 / (u32)(n > m ? n : m);
  return score < HwrNoMatchScore ? score : HwrNoMatchScore;
}

u32 rescoreCandidate(VarnekShapeRecord *input, VarnekShapeRecord *prototype,
                     VarnekRecognizerState *state) {
  // TODO(kv4): the second-pass score with its size, position and rotation terms; the
  // first-pass score stands until then.
  return scorePrototype(input, prototype, HwrNoMatchScore, state);
}

int rescoreCandidateList(VarnekShapeRecord *input, VarnekRecognizerState *state) {
  VarnekSymbolCandidateList *list = currentCandidateList(state);
  VarnekSymbolCandidateList fresh;
  clearSymbolCandidates(&fresh);
  fresh.acceptDuplicates = 0;
  VarnekShapeRecord *prototype = &state->arcWork->candidateBuffer->scoring.prototype;
  i32 reached = 0;
  for (; reached < HwrListedCandidates && list->character[reached] != 0; ++reached) {
    const i32 index = list->prototypeIndex[reached];
    u32 score = list->score[reached];
    if (index >= 0 && (u32)index < state->db.prototypeCount) {
      loadPrototype(state, prototype, (u32)index);
      score = rescoreCandidate(input, prototype, state);
    }
    insertRankedCandidate(&fresh, list->character[reached], index, score, state);
    if (reached % kRescoresPerPoll == 0 && interruptRequested(state)) return VARNEK_ERR_INTERRUPTED;
  }
  for (i32 i = 0; i < reached; ++i) {
    list->prototypeIndex[i] = fresh.prototypeIndex[i];
    list->score[i] = fresh.score[i];
    list->character[i] = fresh.character[i];
  }
  return VARNEK_OK;
}
