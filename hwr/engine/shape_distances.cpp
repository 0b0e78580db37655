// Prototype scores: the first-pass score of a prototype during the cluster search, the
// second-pass score with its size, position and rotation terms, and the rescoring of a list.
#include "hwr_core.h"

namespace {

const u32 kPointPenalty = 8;    // per input point beyond the prototype's
const u32 kStrokePenalty = 20;  // fewer prototype strokes, or a stroke matched out of order
const i32 kRescoresPerPoll = 5;
const i32 kMaxOrderedStrokes = 55;
const i32 kFewStrokes = 5;       // prototypes matched in any stroke order
const i32 kManyStrokes = 6;      // inputs always compared by the elastic distance
const i32 kPairedStrokesFrom = 4, kPairedStrokesTo = 8;
const u32 kLargestScore = 0xFFFFFFFEu;  // below the score of an empty slot

bool IsChineseCharacter(u16 c) {
  return (c >= 0x4E00 && c <= 0x9FA5) || c == 0x3007 || c == 0x25CB || c == 0x3005;
}

bool IsHangulSyllable(u16 c) { return c >= 0xAC00 && c <= 0xD7A3; }

// 永 and 冰 keep the any-order stroke match however many strokes they have.
bool MatchedInAnyOrder(u16 c, i32 strokes) { return strokes <= kFewStrokes || c == 0x6C38 || c == 0x51B0; }

u32 PointPenalty(i32 inputPoints, i32 prototypePoints) {
  return prototypePoints <= inputPoints ? kPointPenalty * (u32)(inputPoints - prototypePoints) : 0;
}

inline u32 Smaller(u32 a, u32 b) { return a < b ? a : b; }

// The penalties for prototype strokes matched out of writing order.
u32 OrderPenalty(const u8 *order, i32 strokes) {
  u32 penalty = order[0] != 1 ? kStrokePenalty : 0;
  for (i32 j = 1; j < strokes; ++j) {
    if (order[j] < order[j - 1] || order[j] > order[j - 1] + 1) penalty += kStrokePenalty;
  }
  return penalty;
}

// The distance part of the second-pass score.
u32 RescoreDistance(VarnekShapeRecord *input, VarnekShapeRecord *prototype, bool rotate,
                    const VarnekBox &box, VarnekRecognizerState *state) {
  const VarnekBoundDatabase *db = &state->db;
  const i32 N = input->strokeCount, M = prototype->strokeCount;
  const i32 offset = meanOffsetCode(input, prototype);
  const u16 c = prototype->character;
  u8 order[kMaxOrderedStrokes];
  u32 g;
  if ((input->styleFlags & HwrRawStyle) != 0) {
    if (N != M) return HwrNoMatchScore;
    g = N >= 2 && N <= kFewStrokes
            ? matchStrokesAnyOrder(input, N, prototype, offset, HwrNoMatchScore, order, rotate, db)
            : matchStrokesInOrder(input, prototype, offset, rotate, db);
    // A dot tells itself apart by size and position, not by its moves.
    const i32 inkWidth = input->inkMaxX - input->inkMinX, inkHeight = input->inkMaxY - input->inkMinY;
    const bool smallInk = inkWidth * 10 <= box.width && inkHeight * 15 <= box.height;
    if (!smallInk)
      g += elasticShapeDistance(input, prototype, offset, HwrNoMatchScore, true, true, rotate, state);
    return g;
  }
  const u32 p = PointPenalty(input->pointCount, prototype->pointCount) + (M < N ? kStrokePenalty : 0);
  g = HwrNoMatchScore;
  if (prototype->prototypeIndex == 0 || IsChineseCharacter(c) || IsHangulSyllable(c) || N > kManyStrokes)
    g = elasticShapeDistance(input, prototype, offset, HwrNoMatchScore, false, true, rotate, state) + p;
  if (N >= 2 && N <= M && IsChineseCharacter(c) && MatchedInAnyOrder(c, M)) {
    g = Smaller(g, p + kStrokePenalty +
                       matchStrokesAnyOrder(input, N, prototype, offset, HwrNoMatchScore, order, rotate, db));
  } else if (N == M) {
    if (N <= kPairedStrokesTo)
      g = Smaller(g, p + kStrokePenalty +
                         matchStrokesAnyOrder(input, N, prototype, offset, HwrNoMatchScore, order, rotate, db));
    g = Smaller(g, matchStrokesInOrder(input, prototype, offset, rotate, db) + p);
  }
  return g + elasticShapeDistance(input, prototype, offset, HwrNoMatchScore, true, true, rotate, state) / 2;
}

// How far the ink's place and size in the box lie from what the prototype's size class
// expects; 0 without a box, for ink outside it, and for user allographs. The size counts
// unless sizeCounts is false: for a small mark written small, whose size says nothing.
uint64_t PositionTerm(const VarnekShapeRecord *prototype, const VarnekBox &box, const VarnekBox &ink,
                      bool sizeCounts) {
  const i32 H = box.height;
  if (H == 0 || prototype->prototypeIndex >= HwrPrototypeIndexLimit) return 0;
  if (ink.x < box.x || ink.y < box.y || ink.x + ink.width > box.x + box.width ||
      ink.y + ink.height > box.y + H)
    return 0;
  const i32 B = H == 1 ? 1 : H / 5;
  i32 top, height;
  // Classes without an extent, and boxes too low for one, leave the term at 0.
  if (!classExtent(prototype->boxClass, (u32)B, (2 * ink.y + ink.height) / 2, &top, &height)) return 0;
  const int64_t shift = (int64_t)(top - (box.y + H / 10)) * 32 / B;
  uint64_t o = (uint64_t)(shift * shift);
  if (sizeCounts) {
    const int64_t size = ink.width > 3 * ink.height ? ink.width : ink.height;
    o += (uint64_t)((size - height) * (size - height) * 64 / ((int64_t)B * B)) * 2;
  }
  return o;
}

// Per mille added to a score for writing turned away from the prototype's own angle.
uint64_t RotationWeight(i32 measured, i32 derotationMean, u32 maxRotation, uint64_t score) {
  const i32 v = angleDifference(measured, derotationMean);
  const i32 a = v < 0 ? -v : v;
  if ((u32)a > maxRotation) return score <= 20 ? 400000 : 8000000 / score;
  if (a < 13) return 0;
  if (a <= 89) return (uint64_t)((800 * a - 10400) / 77);
  return (uint64_t)((800 * a - 72000) / 90 + 800);
}

}  // namespace

u32 scorePrototype(VarnekShapeRecord *input, VarnekShapeRecord *prototype, u32 limit,
                   VarnekRecognizerState *state) {
  const VarnekBoundDatabase *db = &state->db;
  if (limit > HwrNoMatchScore) limit = HwrNoMatchScore;
  const i32 N = input->strokeCount, n = input->pointCount;
  const i32 M = prototype->strokeCount, m = prototype->pointCount;
  const u16 c = prototype->character;
  const bool raw = (input->styleFlags & HwrRawStyle) != 0;
  const i32 offset = meanOffsetCode(input, prototype);
  u32 e;
  if (N < 2 || M < N || !IsChineseCharacter(c) || !MatchedInAnyOrder(c, M)) {
    // A score of the limit or more changes nothing in the list: the sums stop there.
    if (raw) return Smaller(matchStrokesInOrder(input, prototype, offset, false, db, limit), HwrNoMatchScore);
    if (N > M + 2) return HwrNoMatchScore;
    const u32 p = PointPenalty(n, m) + (M < N ? kStrokePenalty : 0);
    // Every distance below adds p: such a prototype cannot enter the list.
    if (p >= limit) return HwrNoMatchScore;
    e = HwrNoMatchScore;
    if (IsChineseCharacter(c) || IsHangulSyllable(c) || N > kManyStrokes)
      e = elasticShapeDistance(input, prototype, offset, limit - p, false, false, false, state) + p;
    if (M == N) {
      // The stroke routes count only below the distance and the limit.
      const u32 below = Smaller(e, limit);
      u32 g = HwrNoMatchScore;
      if (N >= kPairedStrokesFrom && N <= kPairedStrokesTo) {
        if (below > kStrokePenalty + p) {
          // Only the smaller of the two pairings counts: the second needs to come below the first.
          const u32 bound = below - kStrokePenalty - p;
          const u32 forward = shapeAlignmentCost(input, N, prototype, M, offset, bound, db);
          g = p + kStrokePenalty +
              Smaller(forward, shapeAlignmentCost(prototype, M, input, N, -offset, Smaller(bound, forward), db));
        }
      } else if (below > p) {
        g = matchStrokesInOrder(input, prototype, offset, false, db, below - p) + p;
      }
      e = Smaller(e, g);
    }
  } else {
    // Several input strokes against a Chinese prototype of at least as many, in any order.
    const u32 p = PointPenalty(n, m);
    if (p > limit) return HwrNoMatchScore;
    u8 order[kMaxOrderedStrokes];
    // A distance of limit - p or more cannot enter the list (raw style adds no p).
    e = matchStrokesAnyOrder(input, N, prototype, offset, limit - p, order, false, db, !raw);
    if (e >= HwrNoMatchScore) return HwrNoMatchScore;
    if (!raw) e += p;
    e += OrderPenalty(order, M);
  }
  return Smaller(e, HwrNoMatchScore);
}

u32 rescoreCandidate(VarnekShapeRecord *input, VarnekShapeRecord *prototype,
                     VarnekRecognizerState *state) {
  const VarnekArcWorkArea *work = state->arcWork;
  const i32 symbol = state->recognisedSymbols < HwrMaxSymbols ? state->recognisedSymbols : 0;
  VarnekBox box;
  boxInUseAt(work->boxes, (u32)work->boxIndex[symbol], &box);
  const bool rotate = state->rotationLimit > 0;

  u32 g = Smaller(RescoreDistance(input, prototype, rotate, box, state), HwrNoMatchScore);
  // A small mark written small matches on a tenth of its distance and whatever its size;
  // written large (a line across the box) it is judged by its size like any character.
  bool smallMarkWrittenSmall = false;
  if ((prototype->styleFlags & HwrSmallMark) != 0) {
    const i32 inkWidth = input->inkMaxX - input->inkMinX, inkHeight = input->inkMaxY - input->inkMinY;
    const i32 extent = inkWidth > inkHeight ? inkWidth : inkHeight;
    smallMarkWrittenSmall = extent <= work->minInkHeight || 45 * extent / 4 < box.height;
    if (smallMarkWrittenSmall) g /= 10;
  }
  const uint64_t o = PositionTerm(prototype, box, work->inkBoxes[symbol], !smallMarkWrittenSmall);
  if (input->pointCount < 1) return HwrNoMatchScore;
  uint64_t score = (g + o) * 100 / (uint64_t)input->pointCount;
  if (state->rotationLimit >= 1) {
    const uint64_t w = RotationWeight(work->rotationMeasures[symbol] + work->pageAngle,
                                      prototype->derotationMean, state->rotationLimit, score);
    if (w != 0) score += score < 20 ? w / 50 : score * w / 1000;
  }
  return score < kLargestScore ? (u32)score : kLargestScore;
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
