// Stroke alignment costs: one prototype stroke against one input stroke inside a diagonal
// band, and the pairing of the strokes of two shapes in any order by full time warping.
#include "hwr_core.h"

namespace {

const i32 kMaxBand = 18;
const i32 kStrokeCodes = HwrMaxCodedPoints;  // a stroke's count byte holds at most 120 codes
const i32 kMaxPairedStrokes = 121;

// The local cost of input code u against prototype code v after the shape offset.
inline u32 CodeCost(u8 u, i32 offset, u8 v) { return gridDistanceAt((u32)u - (u32)offset - v); }

inline u32 Smaller(u32 a, u32 b) { return a < b ? a : b; }

// Full time warping of two strokes without a band; a's codes play the input. Every warp
// passes each row, so once a whole row costs enough or more the warp stops with that row's
// least cost, which is then no more than what the warp would have cost.
u32 WarpStrokes(const u8 *a, const u8 *b, i32 offset, u32 enough) {
  const i32 na = a[0], nb = b[0];
  if (na > kStrokeCodes || nb > kStrokeCodes || na == 0 || nb == 0) return HwrNoMatchScore;
  if (na == 2 && nb == 2) return CodeCost(a[1], offset, b[1]) + CodeCost(a[2], offset, b[2]);
  u32 row[kStrokeCodes + 1];
  row[0] = 0;
  for (i32 q = 1; q <= nb; ++q) row[q] = row[q - 1] + CodeCost(a[1], offset, b[q]);
  for (i32 p = 2; p <= na; ++p) {
    u32 diagonal = row[1];
    row[1] += CodeCost(a[p], offset, b[1]);
    u32 least = row[1];
    for (i32 q = 2; q <= nb; ++q) {
      const u32 above = row[q];
      row[q] = Smaller(Smaller(diagonal, above), row[q - 1]) + CodeCost(a[p], offset, b[q]);
      least = Smaller(least, row[q]);
      diagonal = above;
    }
    if (least >= enough) return least;
  }
  return row[nb];
}

// What every warp of the two strokes costs at least: their first codes and their last
// codes paired (one pair for two one-code strokes); 0 for strokes a warp refuses.
u32 WarpFloor(const u8 *a, const u8 *b, i32 offset) {
  const i32 na = a[0], nb = b[0];
  if (na > kStrokeCodes || nb > kStrokeCodes || na == 0 || nb == 0) return 0;
  const u32 first = CodeCost(a[1], offset, b[1]);
  return na == 1 && nb == 1 ? first : first + CodeCost(a[na], offset, b[nb]);
}

// The alignment in a band of a width the compiler knows (the two widths the matchers use)
// or of any other width.
template <i32 kBand>
i32 AlignInBand(const u8 *prototypeStroke, const u8 *inputStroke, i32 offset, u32 *prefixCost,
                u8 *prefixEnd, u8 previousCode, i32 start, i32 *done, i32 anyBand, bool rotate,
                i32 angle, u8 centre) {
  const i32 band = kBand > 0 ? kBand : anyBand;
  const i32 m = prototypeStroke[0];
  const i32 h = band / 2;
  const i32 from = start > 0 ? start : 0;
  const i32 length = inputStroke[0] - from;  // input codes considered
  if (m - length > h) {
    *prefixCost = HwrNoMatchScore;
    *prefixEnd = 0;
    return HwrStrokeRefused;
  }
  *done = 1;
  // The prototype's codes, turned when asked: v[1] .. v[m].
  u8 turned[kStrokeCodes + 1];
  const u8 *v = prototypeStroke;
  if (rotate && angle != 0) {
    for (i32 j = 1; j <= m; ++j) turned[j] = rotatePointCode(prototypeStroke[j], angle, centre);
    v = turned;
  }
  const u8 *u = inputStroke + 1 + from;

  // Cell k of row j stands for input code i = k + j - 1 - h; cells never written hold 9999.
  // Two rows take turns: the one just filled becomes the previous one. Each row has a cell
  // before its first and one after its last that no minimum ever takes, so the band's edges
  // need no test.
  u32 rows[2][kMaxBand + 2];
  for (i32 r = 0; r < 2; ++r) rows[r][0] = rows[r][band + 1] = 0xFFFFFFFFu;
  u32 *row = rows[0] + 1, *next = rows[1] + 1;
  for (i32 k = 0; k < band; ++k) row[k] = HwrNoMatchScore;
  if (start >= 0) {
    // Code start is already matched with the previous prototype code, which may absorb a
    // few more input codes.
    row[h + 1] = 0;
    for (i32 i = 1; i <= band - 2 - h; ++i)
      row[i + 1 + h] = i < length ? row[i + h] + CodeCost(u[i], offset, previousCode) : HwrNoMatchScore;
  }
  for (i32 j = 1; j <= m; ++j) {
    for (i32 k = 0; k < band; ++k) next[k] = HwrNoMatchScore;
    i32 first = j - 1 - h > 0 ? j - 1 - h : 0;
    i32 end = length < h + j ? length : h + j;
    // Cells past the band are never written: the row stops at the band's last cell.
    if (end > band + j - 1 - h) end = band + j - 1 - h;
    // u[i] - offset - v[j] as a table index.
    const u32 base = (u32)0 - (u32)offset - v[j];
    if (j == 1 && first == 0 && first < end) {
      next[h] = gridDistanceAt(u[0] + base);  // the first codes pair up
      first = 1;
    }
    for (i32 i = first; i < end; ++i) {
      const i32 k = i - j + 1 + h;
      next[k] = Smaller(Smaller(row[k], next[k - 1]), row[k + 1]) + gridDistanceAt(u[i] + base);
    }
    u32 *filled = next;
    next = row;
    row = filled;
  }

  // The best alignment of the whole prototype stroke with a beginning of the input.
  // Cell k ends at input code k + m - 1 - h, the last one at length - 1.
  u32 prefix = row[0];
  i32 endAt = m - 1 - h > 0 ? m - 1 - h : 0;
  const i32 lastCell = length - m + h < band - 1 ? length - m + h : band - 1;
  for (i32 k = 1; k <= lastCell; ++k) {
    if (row[k] < prefix) {
      prefix = row[k];
      endAt = k + m - 1 - h;
    }
  }
  *prefixCost = prefix;
  *prefixEnd = (u8)(from + endAt);
  return length - m < h ? (i32)row[length - m + h] : (i32)HwrNoMatchScore;
}


}  // namespace

i32 bandedStrokeAlignment(const u8 *prototypeStroke, const u8 *inputStroke, i32 offset,
                          u32 *prefixCost, u8 *prefixEnd, u8 previousCode, i32 start, i32 *done,
                          i32 band, bool rotate, i32 angle, u8 centre) {
  if (band == 9)
    return AlignInBand<9>(prototypeStroke, inputStroke, offset, prefixCost, prefixEnd, previousCode, start, done,
                          band, rotate, angle, centre);
  if (band == kMaxBand)
    return AlignInBand<kMaxBand>(prototypeStroke, inputStroke, offset, prefixCost, prefixEnd, previousCode, start,
                                 done, band, rotate, angle, centre);
  return AlignInBand<0>(prototypeStroke, inputStroke, offset, prefixCost, prefixEnd, previousCode, start, done,
                        band, rotate, angle, centre);
}

u32 shapeAlignmentCost(const VarnekShapeRecord *a, i32 strokesA, const VarnekShapeRecord *b,
                       i32 strokesB, i32 offset, u32 bound, const VarnekBoundDatabase *db) {
  if (strokesA != strokesB || strokesA <= 0 || strokesB > kMaxPairedStrokes) return HwrNoMatchScore;
  const u8 *strokes[kMaxPairedStrokes];
  bool taken[kMaxPairedStrokes] = {};
  i32 count = 0;
  VarnekShapeReader reader;
  for (beginShapeReader(b->shape, &reader, db); reader.stroke != nullptr && count < strokesB;
       nextShapeStroke(&reader, db))
    strokes[count++] = reader.stroke;

  u32 sum = 0;
  i32 paired = 0;
  for (beginShapeReader(a->shape, &reader, db); reader.stroke != nullptr && paired < strokesA;
       nextShapeStroke(&reader, db), ++paired) {
    const u8 *stroke = reader.stroke;
    const u32 left = bound - sum;
    i32 chosen = -1;
    u32 best = 0;
    for (i32 q = 0; q < count; ++q) {
      if (taken[q]) continue;
      // Only a cost below the best so far, and below what the bound leaves, can change the
      // result. A warp pairs the first codes and the last: a stroke whose two pairs alone
      // cost that much is passed over, and a warp stops once it cannot come below it.
      const u32 enough = chosen >= 0 && best < left ? best : left;
      if (WarpFloor(stroke, strokes[q], offset) >= enough) continue;
      const u32 cost = WarpStrokes(stroke, strokes[q], offset, enough);
      if (chosen < 0 || cost < best) {
        chosen = q;
        best = cost;
      }
    }
    if (chosen < 0) return HwrNoMatchScore;
    taken[chosen] = true;
    sum += best;
    if (sum >= bound) return HwrNoMatchScore;
  }
  return sum;
}
