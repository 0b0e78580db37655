// The elastic shape distance: banded time warping of all point codes of an input against a
// prototype laid out with every alternative of its components, or of the moves between them.
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hwr_core.h"

namespace {

enum { kCells = 9, kCentreCell = 4 };
const i32 kMaxPointDifference = 8;
const u32 kStrokeStartPenalty = 40;
const u32 kNearPoints = 3;     // input points closer than this join without a penalty
const i32 kPruneFrom = 3;      // pruning starts after this prototype position
const u8 kEndMarker = 255;

typedef VarnekCandidateBuffer Buffer;

inline u32 Smaller(u32 a, u32 b) { return a < b ? a : b; }

// The input's point codes in writing order and where its strokes start.
void LayOutInput(const VarnekShapeRecord *input, Buffer *buffer) {
  i32 n = 0;
  VarnekShapeReader reader;
  for (beginShapeReader(input->shape, &reader, nullptr); reader.stroke != nullptr;
       nextShapeStroke(&reader, nullptr)) {
    for (i32 i = 1; i <= reader.stroke[0] && n < HwrMaxCodedPoints; ++i, ++n) {
      buffer->scoring.inputCodes[n] = reader.stroke[i];
      buffer->scoring.inputStarts[n] = i == 1;
    }
  }
}

// Fills row from an alternative's strokes over span positions from pos, a shorter
// alternative repeating its last code and a longer one cut at the span.
void LayOutAlternative(const u8 *alternative, i32 pos, i32 span, u8 *codes, u8 *starts) {
  i32 filled = 0;
  const u8 *end = alternative + alternative[0];
  for (const u8 *stroke = alternative + 1; stroke < end && filled < span; stroke += 1 + stroke[0]) {
    for (i32 i = 1; i <= stroke[0] && filled < span; ++i, ++filled) {
      codes[pos + filled] = stroke[i];
      starts[pos + filled] = i == 1;
    }
  }
  for (; filled < span; ++filled) {
    codes[pos + filled] = filled > 0 ? codes[pos + filled - 1] : 0;
    starts[pos + filled] = 0;
  }
}

// Points in an alternative's strokes.
i32 AlternativePoints(const u8 *alternative) {
  i32 points = 0;
  const u8 *end = alternative + alternative[0];
  for (const u8 *stroke = alternative + 1; stroke < end; stroke += 1 + stroke[0]) points += stroke[0];
  return points;
}

// The prototype's m codes: plain strokes in row 0, alternative r of a component in row r,
// a marker at each run's first position (1 for plain strokes, the number of alternatives
// for a component) and the end marker after the last.
void LayOutPrototype(const VarnekShapeRecord *prototype, i32 m, const VarnekBoundDatabase *db,
                     Buffer *buffer) {
  u8(*codes)[HwrMaxCodedPoints] = buffer->scoring.prototypeCodes;
  u8(*starts)[HwrMaxCodedPoints] = buffer->scoring.prototypeStarts;
  u8 *markers = buffer->scoring.markers;
  memset(markers, 0, (size_t)m + 1);
  const u8 *shape = prototype->shape;
  const u8 *at = shape + 1, *end = shape + shape[0];
  i32 pos = 0;
  bool inPlainRun = false;
  while (at < end && pos < m) {
    if (*at < HdbFirstComponentCode) {
      if (!inPlainRun) markers[pos] = 1;
      inPlainRun = true;
      for (i32 i = 1; i <= at[0] && pos < m; ++i, ++pos) {
        codes[0][pos] = at[i];
        starts[0][pos] = i == 1;
      }
      at += 1 + at[0];
      continue;
    }
    inPlainRun = false;
    const u8 *record = componentRecord(at, db, &at);
    if (record == nullptr || record[0] == 0) continue;
    i32 span = AlternativePoints(record);
    if (span > m - pos) span = m - pos;
    if (span == 0) continue;
    i32 rows = 0;
    for (const u8 *alternative = record; alternative[0] != 0 && rows < HwrDistanceRows;
         alternative += alternative[0], ++rows)
      LayOutAlternative(alternative, pos, span, codes[rows], starts[rows]);
    markers[pos] = (u8)rows;
    pos += span;
  }
  markers[m] = kEndMarker;
}

// The first position after the run that starts at pos.
i32 RunEnd(const u8 *markers, i32 pos) {
  ++pos;
  while (markers[pos] == 0) ++pos;
  return pos;
}

// The run's rows; a run with no marker of its own (position 0 after the moves) is plain.
inline i32 RunRows(const u8 *markers, i32 pos) {
  const i32 rows = markers[pos];
  return rows == 0 ? 1 : rows < HwrDistanceRows ? rows : HwrDistanceRows;
}

// Replaces the codes by the moves between them; both sequences become one shorter. In the
// prototype each run's marker moves to the position before it, whose move leads into the
// run and starts from row 0's code there.
void TakeDirections(Buffer *buffer, i32 n, i32 m) {
  u8 *input = buffer->scoring.inputCodes;
  for (i32 i = 0; i + 1 < n; ++i) input[i] = directionCode(input[i], input[i + 1]);
  u8 *markers = buffer->scoring.markers;
  bool moved[HwrDistanceMarkers] = {};
  for (i32 i = 0; i < m; ++i) {
    if (markers[i + 1] != 0) {
      markers[i] = markers[i + 1];
      moved[i] = markers[i] != kEndMarker;
    } else if (i > 0) {
      markers[i] = 0;
    }
  }
  markers[m] = 0;
  u8(*codes)[HwrMaxCodedPoints] = buffer->scoring.prototypeCodes;
  for (i32 pos = 0; pos + 1 < m; pos = RunEnd(markers, pos)) {
    const i32 end = RunEnd(markers, pos), rows = RunRows(markers, pos);
    for (i32 i = pos; i < end && i + 1 < m; ++i) {
      const u8 base = codes[0][i];
      for (i32 r = rows - 1; r >= 0; --r)
        codes[r][i] = directionCode(moved[i] ? base : codes[r][i], codes[r][i + 1]);
    }
  }
}

// Turns the prototype rows in use by angle about centre.
void RotatePrototype(Buffer *buffer, i32 m, i32 angle, u8 centre) {
  const u8 *markers = buffer->scoring.markers;
  for (i32 pos = 0; pos < m; pos = RunEnd(markers, pos)) {
    const i32 end = RunEnd(markers, pos), rows = RunRows(markers, pos);
    for (i32 r = 0; r < rows; ++r) {
      for (i32 i = pos; i < end; ++i)
        buffer->scoring.prototypeCodes[r][i] =
            rotatePointCode(buffer->scoring.prototypeCodes[r][i], angle, centre);
    }
  }
}

// The band around the diagonal: at prototype position j cell k compares the prototype code
// with input code j + k - shift. Cells whose input code lies outside the input hold 9999.
struct Band {
  const u8 *input;
  const u8 *inputStarts;
  i32 n;
  i32 shift;
  i32 offset;
  bool penalties;

  u32 Cost(i32 i, u8 code) const { return gridDistanceAt((u32)input[i] - (u32)offset - code); }

  void FirstRow(u8 code, u32 *cells) const {
    u32 sum = 0;
    for (i32 k = 0; k < kCells; ++k) {
      const i32 i = k - shift;
      if (i < 0 || i >= n) {
        cells[k] = HwrNoMatchScore;
        continue;
      }
      sum += Cost(i, code);
      cells[k] = sum;
    }
  }

  // Cells outside the input hold 9999; the others take the cheapest way in. Without stroke
  // penalties (the first pass over a cluster) the row needs no look at the strokes.
  template <bool kPenalties>
  void NextRow(i32 j, u8 code, bool prototypeStart, u32 *cells) const {
    u32 old[kCells];
    memcpy(old, cells, sizeof(old));
    const i32 first = shift - j > 0 ? shift - j : 0;
    const i32 last = n - 1 - j + shift < kCells - 1 ? n - 1 - j + shift : kCells - 1;
    // input[i] - offset - code for i = j + k - shift, as a table index.
    const u8 *row = input + (j - shift);
    const u32 base = (u32)0 - (u32)offset - code;
    if (!kPenalties && first == 0 && last == kCells - 1) {
      // The rows between the ends: every cell inside the input, written out.
      u32 c = Smaller(old[0], old[1]) + gridDistanceAt(row[0] + base);
      cells[0] = c;
      for (i32 k = 1; k < kCells - 1; ++k) {
        c = Smaller(Smaller(old[k + 1], c), old[k]) + gridDistanceAt(row[k] + base);
        cells[k] = c;
      }
      // The last cell has no cell beyond it in the row before: 9999 stands for it.
      cells[kCells - 1] = Smaller(Smaller(HwrNoMatchScore, c), old[kCells - 1]) + gridDistanceAt(row[kCells - 1] + base);
      return;
    }
    for (i32 k = 0; k < first && k < kCells; ++k) cells[k] = HwrNoMatchScore;
    for (i32 k = first; k <= last; ++k) {
      u32 diagonal = old[k];
      u32 best = k < kCells - 1 ? old[k + 1] : HwrNoMatchScore;  // the prototype moves on
      if (k > 0) {
        u32 across = cells[k - 1];  // the input moves on
        if (kPenalties) {
          const i32 i = j + k - shift;
          if (i > 0 && inputStarts[i] != 0) {
            if (gridDistanceAt((u32)input[i] - input[i - 1]) >= kNearPoints) across += kStrokeStartPenalty;
            if (!prototypeStart) diagonal += kStrokeStartPenalty;
          }
        }
        best = Smaller(best, across);
      }
      cells[k] = Smaller(best, diagonal) + gridDistanceAt(row[k] + base);
    }
    for (i32 k = last + 1 > first ? last + 1 : first; k < kCells; ++k) cells[k] = HwrNoMatchScore;
  }

  void Step(i32 j, const u8 *codes, const u8 *starts, u32 *cells) const {
    if (j == 0) FirstRow(codes[0], cells);
    else if (penalties) NextRow<true>(j, codes[j], starts[j] != 0, cells);
    else NextRow<false>(j, codes[j], starts[j] != 0, cells);
  }
};

// The prototype's codes one by one from its strokes; a component reference met on the way
// ends them (component is set), as only plain strokes are read this way.
struct PlainCodes {
  const u8 *stroke;
  i32 left = 0;  // codes of the stroke at stroke still to come
  bool component = false;
  u8 Next() {
    while (left == 0) {
      if (*stroke >= HdbFirstComponentCode) {
        component = true;
        return 0;
      }
      left = *stroke;
      ++stroke;
    }
    --left;
    return *stroke++;
  }
};

const u32 kNotPlain = 0xFFFFFFFFu;  // the plain distance met a component

// least > bound (m + j + 1) / m / 2, the divisions truncating (unsigned 32 bits), holds
// exactly when bound (m + j + 1) < least 2m: the test without dividing.
inline bool Pruned(u32 least, u32 bound, i32 m, i32 j) {
  return (uint64_t)(bound * (u32)(m + j + 1)) < (uint64_t)least * (uint64_t)(2 * m);
}

#if defined(__SSE2__)

// The plain distance with the last eight cells of a row side by side. A cell of 9999 or
// more ends as 9999 whatever it holds (the row takes nothing below it from it, the pruning
// stops it, and the caller reads any such distance as no match), so cells are held at 9999
// at most and fit 16 bits. The way in across the row, min(this cell's way from the row
// before, the cell before + its cost), is a running minimum of (way - costs so far) plus
// the costs so far.
class WideRows {
 public:
  // The input (n of at most 120 codes, in an area of 128 or more) is copied sixteen codes at
  // a time, the codes after the last then cleared.
  WideRows(const u8 *input, i32 n, i32 shift, i32 offset) : n_(n), shift_(shift), offset_(offset) {
    static_assert(HwrDistanceInputCodes >= 128 && HwrMaxCodedPoints <= 120, "input copied in sixteens");
    _mm_storeu_si128((__m128i *)padded_, _mm_setzero_si128());
    for (i32 i = 0; i < n; i += 16)
      _mm_storeu_si128((__m128i *)(padded_ + kPad + i), _mm_loadu_si128((const __m128i *)(input + i)));
    _mm_storeu_si128((__m128i *)(padded_ + kPad + n), _mm_setzero_si128());
  }

  // Row 0 as the band lays it out: each cell inside the input the sum of the costs up to it.
  void First(u8 code) {
    const u8 *row = padded_ + kPad - shift_;  // row[k] is input code k - shift
    const u32 start = shift_ == 0 ? gridDistanceAt((u32)row[0] - (u32)offset_ - code) : 0;
    first_ = shift_ == 0 ? start : HwrNoMatchScore;
    __m128i cost = Costs(row + 1, code);
    // Lane t holds cell t + 1: before the input below lane shift - 1, beyond it from lane
    // n + shift - 1 on.
    const bool before = shift_ > 1, beyond = n_ + shift_ - 2 < kLanes - 1;
    if (before) cost = _mm_andnot_si128(Below(shift_ - 1), cost);
    cost = _mm_add_epi16(cost, _mm_slli_si128(cost, 2));
    cost = _mm_add_epi16(cost, _mm_slli_si128(cost, 4));
    cost = _mm_add_epi16(cost, _mm_slli_si128(cost, 8));
    __m128i cells = _mm_add_epi16(cost, _mm_set1_epi16((int16_t)start));
    const __m128i none = _mm_set1_epi16((int16_t)HwrNoMatchScore);
    if (before) cells = Blend(cells, none, Below(shift_ - 1));
    if (beyond) cells = Blend(cells, none, Above(n_ + shift_ - 2));
    cells_ = cells;
  }

  void Next(i32 j, u8 code) { Row<false>(j, code, false); }

  // Next with the stroke penalties: the diagonal step into a cell and the step across to it
  // carry the penalties of its input point; cell 0 never does. The across penalties join
  // the costs summed along the row.
  void NextPenalized(i32 j, u8 code, bool prototypeStart) { Row<true>(j, code, prototypeStart); }

  // The stroke penalties of the input: from a point that starts a stroke (not the first)
  // the input moving on costs 40 more unless that point lies near the one before it, and
  // the step from the cell before costs 40 more unless the prototype code starts a stroke.
  void Penalties(const u8 *starts) {
    memset(startPenalty_, 0, sizeof(startPenalty_));
    memset(acrossPenalty_, 0, sizeof(acrossPenalty_));
    const u8 *codes = padded_ + kPad;
    for (i32 i = 1; i < n_; ++i) {
      if (starts[i] == 0) continue;
      startPenalty_[kPad + i] = (int16_t)kStrokeStartPenalty;
      if (gridDistanceAt((u32)codes[i] - codes[i - 1]) >= kNearPoints)
        acrossPenalty_[kPad + i] = (int16_t)kStrokeStartPenalty;
    }
  }

  u32 Least() const {
    __m128i v = _mm_min_epi16(cells_, _mm_shuffle_epi32(cells_, 0x4E));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, 0xB1));
    v = _mm_min_epi16(v, _mm_shufflelo_epi16(v, 0xB1));
    const u32 wide = (u32)(uint16_t)_mm_cvtsi128_si32(v);
    return wide < first_ ? wide : first_;
  }

  // Whether every cell exceeds limit, as Least() > limit.
  bool AllAbove(u32 limit) const {
    if (first_ <= limit) return false;
    if (limit >= HwrNoMatchScore) return false;  // no cell is above 9999
    const __m128i above = _mm_cmpgt_epi16(cells_, _mm_set1_epi16((int16_t)limit));
    return _mm_movemask_epi8(above) == 0xFFFF;
  }

  u32 Cell(i32 k) const {
    if (k == 0) return first_;
    alignas(16) int16_t cells[kLanes];
    _mm_store_si128((__m128i *)cells, cells_);
    return (u32)(uint16_t)cells[k - 1];
  }

 private:
  enum { kLanes = 8, kPad = 16 };

  template <bool kPenalties>
  void Row(i32 j, u8 code, bool prototypeStart) {
    const i32 first = shift_ - j > 0 ? shift_ - j : 0;
    const i32 last = n_ - 1 - j + shift_ < kLanes ? n_ - 1 - j + shift_ : kLanes;
    const u8 *row = padded_ + kPad + (j - shift_);
    const __m128i none = _mm_set1_epi16((int16_t)HwrNoMatchScore);
    // Cell 0 has no cell before it in its row.
    u32 start = HwrNoMatchScore;
    if (first == 0) {
      const u32 next = (u32)(uint16_t)_mm_cvtsi128_si32(cells_);
      start = (first_ < next ? first_ : next) + gridDistanceAt((u32)row[0] - (u32)offset_ - code);
      if (start > HwrNoMatchScore) start = HwrNoMatchScore;
    }
    // Cells 1 .. 8: the prototype moves on from cell k or k + 1 of the row before (none
    // beyond the last), or the input moves on from cell k - 1.
    const __m128i cost = Costs(row + 1, code);
    const i32 lane0 = kPad + (j - shift_) + 1;  // penalty entry of the input point of cell 1
    __m128i diagonal = cells_;
    if (kPenalties && !prototypeStart)
      diagonal = _mm_add_epi16(diagonal, _mm_loadu_si128((const __m128i *)(startPenalty_ + lane0)));
    const __m128i beyond = _mm_or_si128(_mm_srli_si128(cells_, 2), _mm_slli_si128(none, 14));
    __m128i way = _mm_add_epi16(_mm_min_epi16(diagonal, beyond), cost);
    if (first > 1) way = Blend(way, none, Below(first - 1));
    __m128i sums = cost;
    if (kPenalties) sums = _mm_add_epi16(sums, _mm_loadu_si128((const __m128i *)(acrossPenalty_ + lane0)));
    sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 2));
    sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 4));
    sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 8));
    __m128i least = _mm_sub_epi16(way, sums);
    const __m128i top = _mm_set1_epi16(INT16_MAX);
    least = _mm_min_epi16(least, _mm_or_si128(_mm_slli_si128(least, 2), _mm_srli_si128(top, 14)));
    least = _mm_min_epi16(least, _mm_or_si128(_mm_slli_si128(least, 4), _mm_srli_si128(top, 12)));
    least = _mm_min_epi16(least, _mm_or_si128(_mm_slli_si128(least, 8), _mm_srli_si128(top, 8)));
    least = _mm_min_epi16(least, _mm_set1_epi16((int16_t)start));
    __m128i cells = _mm_min_epi16(_mm_add_epi16(least, sums), none);
    if (last < kLanes) cells = Blend(cells, none, Above(last - 1));
    first_ = start;
    cells_ = cells;
  }


  // The squared grid distances of the eight codes from row on against code, worked out as
  // the table is made: the 9-bit difference as a signed value, the nearest row to it (halves
  // towards zero), the column left over, capped at 255.
  __m128i Costs(const u8 *row, u8 code) const {
    const __m128i codes = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)row), _mm_setzero_si128());
    const __m128i v = _mm_srai_epi16(
        _mm_slli_epi16(_mm_sub_epi16(codes, _mm_set1_epi16((int16_t)(offset_ + code))), 7), 7);
    const __m128i sign = _mm_srai_epi16(v, 15);
    const __m128i size = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
    const __m128i rows = _mm_srli_epi16(_mm_add_epi16(size, _mm_set1_epi16(7)), 4);
    const __m128i dy = _mm_sub_epi16(_mm_xor_si128(rows, sign), sign);
    const __m128i dx = _mm_sub_epi16(v, _mm_slli_epi16(dy, 4));
    const __m128i squared = _mm_add_epi16(_mm_mullo_epi16(dx, dx), _mm_mullo_epi16(dy, dy));
    return _mm_min_epi16(squared, _mm_set1_epi16(255));
  }

  // Lanes below k, and lanes above k, all ones.
  static __m128i Below(i32 k) { return _mm_loadu_si128((const __m128i *)(kLaneMask + kLanes - k)); }
  static __m128i Above(i32 k) { return _mm_loadu_si128((const __m128i *)(kLaneMask + 2 * kLanes - 1 - k)); }
  static __m128i Blend(__m128i keep, __m128i with, __m128i where) {
    return _mm_or_si128(_mm_andnot_si128(where, keep), _mm_and_si128(where, with));
  }
  static const int16_t kLaneMask[3 * kLanes];

  u8 padded_[kPad + HwrMaxCodedPoints + kPad];
  int16_t startPenalty_[kPad + HwrMaxCodedPoints + kPad];   // filled by Penalties() alone
  int16_t acrossPenalty_[kPad + HwrMaxCodedPoints + kPad];
  i32 n_, shift_, offset_;
  u32 first_;      // cell 0
  __m128i cells_;  // cells 1 .. 8
};

// Eight entries from 8 - k on set the lanes below k; from 15 - k on, those above k.
const int16_t WideRows::kLaneMask[3 * kLanes] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0,
                                                 0,  0,  0,  0,  -1, -1, -1, -1, -1, -1, -1, -1};

// The distance of a prototype of plain strokes without stroke penalties, its m codes read
// straight from its strokes as the alignment reaches them instead of laid out first: the
// same band, rows and pruning as below.
u32 PlainDistance(const u8 *input, i32 n, const u8 *shape, i32 m, i32 offset, u32 bound) {
  const i32 d = n - m;
  WideRows rows(input, n, kCentreCell - d / 2, offset);
  PlainCodes codes = {shape + 1};
  rows.First(codes.Next());
  for (i32 j = 1; j < m && !codes.component; ++j) {
    const u8 code = codes.Next();
    if (codes.component) break;
    rows.Next(j, code);
    // Pruned(least, ...) holds exactly when least exceeds the truncated quotient.
    if (j > kPruneFrom && rows.AllAbove(bound * (u32)(m + j + 1) / (u32)(2 * m))) return HwrNoMatchScore;
  }
  return codes.component ? kNotPlain : rows.Cell(kCentreCell - d / 2 + d);
}

// The same with stroke penalties, read from where the input's strokes start and where the
// prototype's do. A distance of 9999 or more is answered as 9999.
u32 PenalizedDistance(const u8 *input, const u8 *starts, i32 n, const u8 *shape, i32 m, i32 offset, u32 bound) {
  const i32 d = n - m;
  WideRows rows(input, n, kCentreCell - d / 2, offset);
  rows.Penalties(starts);
  PlainCodes codes = {shape + 1};
  rows.First(codes.Next());
  for (i32 j = 1; j < m; ++j) {
    const bool prototypeStart = codes.left == 0;  // the next code opens a stroke
    const u8 code = codes.Next();
    if (codes.component) return kNotPlain;
    rows.NextPenalized(j, code, prototypeStart);
    if (j > kPruneFrom && rows.AllAbove(bound * (u32)(m + j + 1) / (u32)(2 * m))) return HwrNoMatchScore;
  }
  return codes.component ? kNotPlain : rows.Cell(kCentreCell - d / 2 + d);
}

// The distance of the moves between the codes, with stroke penalties, for a prototype of
// plain strokes: the input's and the prototype's moves (one fewer than their codes, each
// keeping the start flag of the code it leaves) in the band as above. A bound above 9999,
// a component, or a distance of 9999 or more, which the rows held at 9999 cannot tell
// apart, is left to the layout (kNotPlain); a band given up is 9999.
u32 MoveDistance(const u8 *input, const u8 *inputStarts, i32 n, const u8 *shape, i32 m, i32 offset, u32 bound) {
  if (bound > HwrNoMatchScore || n < 2 || m < 2) return kNotPlain;
  u8 codes[HwrMaxCodedPoints], starts[HwrMaxCodedPoints];
  PlainCodes plain = {shape + 1};
  for (i32 j = 0; j < m; ++j) {
    starts[j] = plain.left == 0;
    codes[j] = plain.Next();
    if (plain.component) return kNotPlain;
  }
  u8 moves[128] = {};
  for (i32 i = 0; i + 1 < n; ++i) moves[i] = directionCode(input[i], input[i + 1]);
  for (i32 j = 0; j + 1 < m; ++j) codes[j] = directionCode(codes[j], codes[j + 1]);
  --n;
  --m;
  const i32 d = n - m;
  WideRows rows(moves, n, kCentreCell - d / 2, offset);
  rows.Penalties(inputStarts);
  rows.First(codes[0]);
  for (i32 j = 1; j < m; ++j) {
    rows.NextPenalized(j, codes[j], starts[j] != 0);
    if (j > kPruneFrom && rows.AllAbove(bound * (u32)(m + j + 1) / (u32)(2 * m))) return HwrNoMatchScore;
  }
  const u32 distance = rows.Cell(kCentreCell - d / 2 + d);
  return distance < HwrNoMatchScore ? distance : kNotPlain;
}

#else

// The distance of a prototype of plain strokes, its m codes read straight from its strokes
// as the alignment reaches them instead of laid out first: the same band, rows and pruning
// as below, with stroke penalties when the input's starts are given.
template <bool kPenalties>
u32 StrokeRows(const u8 *input, const u8 *starts, i32 n, const u8 *shape, i32 m, i32 offset, u32 bound) {
  const i32 d = n - m;
  const Band band = {input, starts, n, kCentreCell - d / 2, offset, kPenalties};
  PlainCodes codes = {shape + 1};
  u32 cells[kCells];
  band.FirstRow(codes.Next(), cells);
  for (i32 j = 1; j < m; ++j) {
    const bool prototypeStart = codes.left == 0;  // the next code opens a stroke
    const u8 code = codes.Next();
    if (codes.component) return kNotPlain;
    band.NextRow<kPenalties>(j, code, prototypeStart, cells);
    if (j <= kPruneFrom) continue;
    u32 least = cells[0];
    for (i32 k = 1; k < kCells; ++k) least = Smaller(least, cells[k]);
    if (Pruned(least, bound, m, j)) return HwrNoMatchScore;
  }
  return codes.component ? kNotPlain : cells[band.shift + d];
}

u32 PlainDistance(const u8 *input, i32 n, const u8 *shape, i32 m, i32 offset, u32 bound) {
  return StrokeRows<false>(input, nullptr, n, shape, m, offset, bound);
}

u32 PenalizedDistance(const u8 *input, const u8 *starts, i32 n, const u8 *shape, i32 m, i32 offset, u32 bound) {
  return StrokeRows<true>(input, starts, n, shape, m, offset, bound);
}

// The moves are left to the layout.
u32 MoveDistance(const u8 *, const u8 *, i32, const u8 *, i32, i32, u32) { return kNotPlain; }

#endif

}  // namespace

i32 meanOffsetCode(const VarnekShapeRecord *a, const VarnekShapeRecord *b) {
  const i32 na = a->pointCount, nb = b->pointCount, n = na * nb;
  if (n <= 0) return 0;
  const i32 dx = (8 * n - na * b->sumX + nb * a->sumX + n / 2) / n;
  const i32 dy = (8 * n + nb * a->sumY - na * b->sumY + n / 2) / n;
  return dx + 16 * dy - 136;
}

u8 directionCode(u8 from, u8 to) {
  const i32 dx = pointCodeX(to) - pointCodeX(from);
  const i32 u = pointCodeY(from) - pointCodeY(to);  // upwards positive
  if (dx * dx <= 1 && u * u <= 1) return (u8)((dx + 2) | (u + 2) << 4);
  // Per quadrant: nearly vertical, nearly horizontal, steep, shallow.
  const u8 *codes;
  static const u8 kUpRight[4] = {0x42, 0x24, 0x43, 0x34};
  static const u8 kUpLeft[4] = {0x42, 0x20, 0x41, 0x30};
  static const u8 kDownLeft[4] = {0x02, 0x20, 0x01, 0x10};
  static const u8 kDownRight[4] = {0x02, 0x24, 0x03, 0x14};
  if (dx >= 1 && u >= 0) codes = kUpRight;
  else if (dx <= 0 && u > 0) codes = kUpLeft;
  else if (dx < 0 && u <= 0) codes = kDownLeft;
  else codes = kDownRight;
  const i32 x2 = dx * dx, u2 = u * u;
  if (u2 > 14 * x2) return codes[0];
  if (x2 > 14 * u2) return codes[1];
  return x2 < u2 ? codes[2] : codes[3];
}

u32 elasticShapeDistance(VarnekShapeRecord *input, const VarnekShapeRecord *prototype, i32 offset,
                         u32 bound, bool directions, bool strokePenalties, bool rotate,
                         VarnekRecognizerState *state) {
  i32 n = input->pointCount, m = prototype->pointCount;
  const i32 difference = n - m;
  if (difference > kMaxPointDifference || difference < -kMaxPointDifference ||
      n > HwrMaxCodedPoints || m > HwrMaxCodedPoints)
    return HwrNoMatchScore;
  if (n <= 0 || m <= 0 || prototype->shape == nullptr) return HwrNoMatchScore;
  Buffer *buffer = state->arcWork->candidateBuffer;
  if (directions || input->layoutTag == 0) {
    LayOutInput(input, buffer);
    input->layoutTag = (u8)m;
  }
  // The angle counts only when the prototype is turned.
  const i32 angle = rotate ? angleDifference(prototype->derotationMean, prototype->rotation) : 0;
  // Plain strokes are aligned straight from the shape; a component met on the way sends the
  // prototype to the layout (the rows before it, and so any pruning there, are the same).
  if (!directions && !(rotate && angle != 0)) {
    const u32 distance =
        strokePenalties ? PenalizedDistance(buffer->scoring.inputCodes, buffer->scoring.inputStarts, n,
                                            prototype->shape, m, offset, bound)
                        : PlainDistance(buffer->scoring.inputCodes, n, prototype->shape, m, offset, bound);
    if (distance != kNotPlain) return distance;
  }
  if (directions && strokePenalties && !(rotate && angle != 0)) {
    const u32 distance = MoveDistance(buffer->scoring.inputCodes, buffer->scoring.inputStarts, n,
                                      prototype->shape, m, offset, bound);
    if (distance != kNotPlain) {
      input->layoutTag = 0;
      return distance;
    }
  }
  LayOutPrototype(prototype, m, &state->db, buffer);
  if (rotate && angle != 0) {
    const i32 cx = prototype->sumX / m, cy = prototype->sumY / m;
    RotatePrototype(buffer, m, angle, (u8)((cx < 15 ? cx : 15) | (cy < 15 ? cy : 15) << 4));
  }
  if (directions) {
    TakeDirections(buffer, n, m);
    input->layoutTag = 0;
    --n;
    --m;
    // A single point has no move: it matches only another single point.
    if (n == 0 || m == 0) return n == m ? 0u : (u32)HwrNoMatchScore;
  }

  const i32 d = n - m;
  const Band band = {buffer->scoring.inputCodes, buffer->scoring.inputStarts, n,
                     kCentreCell - d / 2, offset, strokePenalties};
  const u8 *markers = buffer->scoring.markers;
  u32 cells[kCells];
  for (i32 pos = 0; pos < m;) {
    const i32 end = RunEnd(markers, pos), rows = RunRows(markers, pos);
    if (rows == 1) {
      for (i32 j = pos; j < end; ++j) {
        band.Step(j, buffer->scoring.prototypeCodes[0], buffer->scoring.prototypeStarts[0], cells);
        if (j <= kPruneFrom) continue;
        u32 least = cells[0];
        for (i32 k = 1; k < kCells; ++k) least = Smaller(least, cells[k]);
        // least > bound (m + j + 1) / m / 2, the divisions truncating (unsigned 32 bits),
        // holds exactly when bound (m + j + 1) < least 2m: the test without dividing.
        if ((uint64_t)(bound * (u32)(m + j + 1)) < (uint64_t)least * (uint64_t)(2 * m)) return HwrNoMatchScore;
      }
    } else {
      // Each alternative from the cells before the component; then the best of them.
      u32 saved[kCells], best[kCells];
      memcpy(saved, cells, sizeof(saved));
      for (i32 k = 0; k < kCells; ++k) best[k] = 0xFFFFFFFFu;
      for (i32 r = 0; r < rows; ++r) {
        memcpy(cells, saved, sizeof(cells));
        for (i32 j = pos; j < end; ++j)
          band.Step(j, buffer->scoring.prototypeCodes[r], buffer->scoring.prototypeStarts[r], cells);
        for (i32 k = 0; k < kCells; ++k) best[k] = Smaller(best[k], cells[k]);
      }
      memcpy(cells, best, sizeof(cells));
    }
    pos = end;
  }
  return cells[band.shift + d];
}
