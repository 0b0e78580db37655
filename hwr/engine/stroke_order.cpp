// Stroke-by-stroke distances: strokes paired in writing order, and strokes in any order with
// one input stroke allowed to cover consecutive prototype strokes, by three hypotheses.
#include <string.h>

#include "hwr_core.h"

namespace {

enum {
  kMaxInputStrokes = 63,
  kMaxPrototypeStrokes = 55,
  kKeptHypotheses = 3,
  kWholeStrokeBand = 18,
  kAnyOrderBand = 9,
};

// One way of matching the prototype strokes so far with input strokes.
typedef struct StrokeHypothesis {
  u32 sortKey;
  i32 prefixSum;   // costs up to the end of the last alignment's best prefix
  u8 alignedLength;
  i32 total;
  u8 strokeLengthSum;
  u8 used[8];  // input strokes already left behind, bit n of byte n / 8
  u8 inputOf[kMaxPrototypeStrokes];  // 1-based input stroke of each prototype stroke
  u8 endPosition;  // where the last alignment ended inside its input stroke
  u8 lastCode;     // last point code of the last prototype stroke
  i32 freeStrokes;
} StrokeHypothesis;
static_assert(sizeof(StrokeHypothesis) == 88, "a stroke hypothesis is 88 bytes");

bool Used(const StrokeHypothesis &h, i32 u) { return (h.used[u / 8] & (1u << (u % 8))) != 0; }
void MarkUsed(StrokeHypothesis *h, i32 u) { h->used[u / 8] |= (u8)(1u << (u % 8)); }

// The prototype's rotation and the centre it turns about.
void PrototypeTurn(const VarnekShapeRecord *prototype, i32 *angle, u8 *centre) {
  *angle = angleDifference(prototype->derotationMean, prototype->rotation);
  const i32 m = prototype->pointCount;
  i32 x = m > 0 ? prototype->sumX / m : 0, y = m > 0 ? prototype->sumY / m : 0;
  if (x > 15) x = 15;
  if (y > 15) y = 15;
  *centre = (u8)(x | y << 4);
}

inline u32 FullCost(i32 cost) { return cost < 0 ? HwrNoMatchScore : (u32)cost; }

// The place among the kept hypotheses for one with sortKey, before the first one with a
// larger key, the ones after it moved down; null when it would not be kept.
StrokeHypothesis *Place(StrokeHypothesis *kept, i32 *count, u32 sortKey) {
  i32 at = 0;
  while (at < *count && kept[at].sortKey <= sortKey) ++at;
  if (at >= kKeptHypotheses) return nullptr;
  const i32 last = *count < kKeptHypotheses ? *count : kKeptHypotheses - 1;
  for (i32 i = last; i > at; --i) kept[i] = kept[i - 1];
  if (*count < kKeptHypotheses) ++*count;
  return &kept[at];
}

// The prototype's turn, when its strokes are turned at all.
void Turn(const VarnekShapeRecord *prototype, bool rotate, i32 *angle, u8 *centre) {
  *angle = 0;
  *centre = 0;
  if (rotate) PrototypeTurn(prototype, angle, centre);
}

// What the alignment of a prototype stroke with the whole input stroke costs at least: it
// pairs their first codes and their last codes (one pair for two one-code strokes).
u32 WholeFloor(const u8 *prototypeStroke, const u8 *inputStroke, i32 offset) {
  const i32 m = prototypeStroke[0], n = inputStroke[0];
  if (m == 0 || n == 0) return 0;
  const u32 first = gridDistanceAt((u32)inputStroke[1] - (u32)offset - prototypeStroke[1]);
  return m == 1 && n == 1 ? first : first + gridDistanceAt((u32)inputStroke[n] - (u32)offset - prototypeStroke[m]);
}

// The same for the rest of the input stroke after the code at start: its last codes paired.
u32 EndFloor(const u8 *prototypeStroke, const u8 *inputStroke, i32 start, i32 offset) {
  const i32 m = prototypeStroke[0], n = inputStroke[0];
  if (m == 0 || n - (start > 0 ? start : 0) <= 0) return 0;
  return gridDistanceAt((u32)inputStroke[n] - (u32)offset - prototypeStroke[m]);
}

}  // namespace

u32 matchStrokesInOrder(const VarnekShapeRecord *input, const VarnekShapeRecord *prototype,
                        i32 offset, bool rotate, const VarnekBoundDatabase *db, u32 bound) {
  if (input->strokeCount != prototype->strokeCount) return HwrNoMatchScore;
  i32 angle;
  u8 centre;
  Turn(prototype, rotate, &angle, &centre);
  // With a bound, the pairs are taken first: each pairing costs at least its floor, so once
  // the sum with the floors still to come reaches the bound, so would the sum itself.
  const u8 *pairs[kMaxInputStrokes + 1][2];
  u32 floors[kMaxInputStrokes + 2];
  i32 count = 0;
  VarnekShapeReader in, proto;
  beginShapeReader(input->shape, &in, nullptr);
  beginShapeReader(prototype->shape, &proto, db);
  const bool floored = bound < HwrNoMatchScore && !rotate && input->strokeCount <= kMaxInputStrokes;
  if (floored) {
    for (; in.stroke != nullptr && proto.stroke != nullptr && count <= kMaxInputStrokes;
         nextShapeStroke(&in, nullptr), nextShapeStroke(&proto, db), ++count) {
      pairs[count][0] = proto.stroke;
      pairs[count][1] = in.stroke;
    }
    floors[count] = 0;
    for (i32 k = count - 1; k >= 0; --k) floors[k] = floors[k + 1] + WholeFloor(pairs[k][0], pairs[k][1], offset);
    if (floors[0] >= bound) return HwrNoMatchScore;
  }
  u32 sum = 0;
  for (i32 k = 0;; ++k) {
    const u8 *prototypeStroke, *inputStroke;
    if (floored) {
      if (k == count) break;
      prototypeStroke = pairs[k][0];
      inputStroke = pairs[k][1];
    } else {
      if (k > 0) nextShapeStroke(&in, nullptr), nextShapeStroke(&proto, db);
      if (in.stroke == nullptr || proto.stroke == nullptr) break;
      prototypeStroke = proto.stroke;
      inputStroke = in.stroke;
    }
    u32 prefixCost;
    u8 prefixEnd;
    i32 done = 0;
    sum += FullCost(bandedStrokeAlignment(prototypeStroke, inputStroke, offset, &prefixCost, &prefixEnd, 0,
                                          -1, &done, kWholeStrokeBand, rotate, angle, centre));
    if (bound < HwrNoMatchScore && (uint64_t)sum + (floored ? floors[k + 1] : 0) >= bound) return HwrNoMatchScore;
  }
  return sum;
}

u32 matchStrokesAnyOrder(const VarnekShapeRecord *input, i32 inputStrokes,
                         const VarnekShapeRecord *prototype, i32 offset, u32 bound, u8 *order,
                         bool rotate, const VarnekBoundDatabase *db, bool onlyBelowBound) {
  if (inputStrokes > kMaxInputStrokes) return HwrNoMatchScore;
  const i32 prototypeStrokes = prototype->strokeCount;
  if (prototypeStrokes > kMaxPrototypeStrokes) return HwrNoMatchScore;
  const u8 *strokes[kMaxInputStrokes + 1];
  i32 n = 0;
  VarnekShapeReader reader;
  for (beginShapeReader(input->shape, &reader, nullptr); reader.stroke != nullptr && n < inputStrokes;
       nextShapeStroke(&reader, nullptr))
    strokes[++n] = reader.stroke;
  if (n == 0 || prototypeStrokes == 0) return HwrNoMatchScore;
  i32 angle;
  u8 centre;
  Turn(prototype, rotate, &angle, &centre);

  // The kept hypotheses and those of the next step take turns.
  StrokeHypothesis hypotheses[2][kKeptHypotheses];
  StrokeHypothesis *kept = hypotheses[0], *next = hypotheses[1];
  memset(&kept[0], 0, sizeof(kept[0]));
  kept[0].freeStrokes = n - 1;
  i32 keptCount = 1;
  VarnekShapeReader proto;
  beginShapeReader(prototype->shape, &proto, db);
  for (i32 j = 1; j <= prototypeStrokes && proto.stroke != nullptr; ++j, nextShapeStroke(&proto, db)) {
    if ((int64_t)bound < kept[0].prefixSum) return HwrNoMatchScore;
    const u8 *stroke = proto.stroke;
    const i32 length = stroke[0];
    // The alignments with whole input strokes, shared by the hypotheses.
    i32 wholeCost[kMaxInputStrokes + 1];
    u32 wholePrefix[kMaxInputStrokes + 1];
    u8 wholeEnd[kMaxInputStrokes + 1];
    bool aligned[kMaxInputStrokes + 1];
    for (i32 u = 1; u <= n; ++u) aligned[u] = false;
    // At the last stroke the totals are the keys and only the first kept one answers: one
    // that cannot come below the bound, nor below the first kept so far (an equal total
    // enters behind it), is left out.
    const bool last = onlyBelowBound && j == prototypeStrokes && !rotate;
    i32 nextCount = 0;
    auto useless = [&](i32 base, u32 floor) {
      const int64_t useful = nextCount > 0 && next[0].sortKey < bound ? next[0].sortKey : bound;
      return (int64_t)base + floor >= useful;
    };
    for (i32 u = 1; u <= n; ++u) {
      for (i32 hi = 0; hi < keptCount; ++hi) {
        const StrokeHypothesis &h = kept[hi];
        if (Used(h, u)) continue;
        const i32 previous = j > 1 ? h.inputOf[j - 2] : 0;
        const i32 inputLength = strokes[u][0];
        const bool newStroke = j == 1 || u != previous;
        i32 total, prefixSum;
        u8 alignedLength, strokeLengthSum, endPosition;
        if (newStroke) {
          if (h.freeStrokes < 0) continue;
          if (last && useless(h.total, WholeFloor(stroke, strokes[u], offset))) continue;
          if (!aligned[u]) {
            i32 done = 0;
            wholeCost[u] = bandedStrokeAlignment(stroke, strokes[u], offset, &wholePrefix[u], &wholeEnd[u],
                                                 h.lastCode, -1, &done, kAnyOrderBand, rotate, angle, centre);
            aligned[u] = true;
          }
          total = h.total + (i32)FullCost(wholeCost[u]);
          prefixSum = h.total + (i32)wholePrefix[u];
          alignedLength = (u8)(length + wholeEnd[u] + h.strokeLengthSum + 1);
          strokeLengthSum = (u8)(h.strokeLengthSum + length + inputLength);
          endPosition = wholeEnd[u];
        } else {
          if (prototypeStrokes - j < h.freeStrokes) continue;
          if (last && useless(h.prefixSum, EndFloor(stroke, strokes[u], h.endPosition, offset))) continue;
          u32 prefixCost;
          u8 prefixEnd;
          i32 done = 0;
          const i32 cost = bandedStrokeAlignment(stroke, strokes[u], offset, &prefixCost, &prefixEnd,
                                                 h.lastCode, h.endPosition, &done, kAnyOrderBand,
                                                 rotate, angle, centre);
          total = h.prefixSum + (i32)FullCost(cost);
          prefixSum = h.prefixSum + (i32)prefixCost;
          alignedLength = (u8)(h.alignedLength + prefixEnd + length - h.endPosition);
          strokeLengthSum = (u8)(h.alignedLength + length + inputLength - h.endPosition - 1);
          endPosition = prefixEnd;
        }
        // A hypothesis that would not enter the three kept ones is never made: its sort key
        // would be no less than the last one's (key <= x / length exactly when
        // key * length <= x, so the division waits for those that enter).
        const u32 scaled = (u32)prefixSum * 100;
        if (nextCount == kKeptHypotheses) {
          const u32 last = next[kKeptHypotheses - 1].sortKey;
          if (j == prototypeStrokes ? last <= (u32)total
                                    : alignedLength == 0 || (uint64_t)last * alignedLength <= scaled)
            continue;
        }
        const u32 sortKey = j == prototypeStrokes ? (u32)total
                            : alignedLength == 0  ? 0xFFFFFFFFu
                                                  : scaled / alignedLength;
        // Made in its place among the kept ones (h belongs to the other step).
        StrokeHypothesis *e = Place(next, &nextCount, sortKey);
        if (e == nullptr) continue;
        *e = h;
        e->total = total;
        e->prefixSum = prefixSum;
        e->alignedLength = alignedLength;
        e->strokeLengthSum = strokeLengthSum;
        e->endPosition = endPosition;
        if (newStroke && j > 1) {
          MarkUsed(e, previous);
          e->freeStrokes = h.freeStrokes - 1;
        }
        e->inputOf[j - 1] = (u8)u;
        e->lastCode = length > 0 ? stroke[length] : 0;
        e->sortKey = sortKey;
      }
    }
    if (nextCount == 0) return HwrNoMatchScore;
    StrokeHypothesis *made = next;
    next = kept;
    kept = made;
    keptCount = nextCount;
  }
  memcpy(order, kept[0].inputOf, (size_t)prototypeStrokes);
  return (u32)kept[0].total;
}
