// The tap matcher: a banded edit distance with adjacent transpositions between a candidate
// word and the typed keys, with early rejection, its edit counts by kind and a match score;
// the database's key search scores its hits with it over the segment's allowed sets.
#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"

namespace {

// Diagonals d = word position - input position, -4..4; the band stays within -3..3 (at most
// 3 edits) and -4 and 4 hold the sentinels.
const int kReach = 4;
const int kDiagonals = 2 * kReach + 1;
const int kStrictReach = 3;
const int kUnreachable = 255;
const int kNoCharge = 254;
const int kMaxEdits = 3;
// A substitution on an exact or locked position exceeds every allowance.
const int kFixedPositionCost = 4;
const f32 kSubstitutionFactor = 5.0f;

struct Input {
  LX5AWHandle *handle;
  const u16 *units;
  int len;  // word units
  int v;    // input positions
  int a;    // first input index
  bool strict;
  // The database's hit scoring: the word's character indices are looked up in the allowed
  // sets of the segment, and its own rules apply where they differ (see hitRules below).
  const LdbAllowedSets *sets;
  const u8 *indices;
  // By word letter, the input positions whose position, exact and flagged sets hold it: the
  // letters below `masked` (the exact pass reads the masks of the sets itself; the letters
  // are looked up when a test needs them).
  int masked;
  uint64_t positions[LdbMaxStreams];
  uint64_t exact[LdbMaxStreams];
  uint64_t flagged[LdbMaxStreams];
  // The same letters' cell tests as masks moved up kReach bits, so that a position below the
  // segment reads a clear bit as well: bit i + kReach of hit[k] when letter k matches at
  // input position i under the cell rule (its certain alternative where that is strict),
  // of sure[k] when it is the certain alternative there.
  uint64_t hit[LdbMaxStreams];
  uint64_t sure[LdbMaxStreams];
  // Bit i: input position i takes no substitution or deletion (set before the detail pass).
  uint64_t fixed;
};

// Looks up the letter masks of the word's letters up to `count`.
void maskLetters(Input &in, int count) {
  const LdbAllowedSets &sets = *in.sets;
  // Only called with a segment that leaves the moved masks room (at most the word's length
  // plus the edits, or one position).
  const uint64_t inside = in.v < 64 - kReach ? (1ull << in.v) - 1 : (~0ull >> kReach);
  for (int k = in.masked; k < count; ++k) {
    const u16 index = in.indices[k];
    const bool known = index < LdbMaxChars;
    in.positions[k] = known ? sets.qwPositionsOf[index] : 0;
    in.exact[k] = known ? sets.qwExactOf[index] : 0;
    in.flagged[k] = known ? sets.qwFlaggedOf[index] : 0;
    const uint64_t sure = in.positions[k] & in.exact[k] & inside;
    in.sure[k] = sure << kReach;
    in.hit[k] = (in.strict ? sure : in.positions[k] & inside) << kReach;
  }
  if (count > in.masked) in.masked = count;
}

struct Lookup {
  u8 match;
  u8 weight;
  u8 flag;
};

// Letter k of a database word at segment position i: class 0 outside the position set,
// certain when the exact set holds it too.
inline Lookup lookUpSets(const Input &in, int k, int i, bool strict) {
  const uint64_t bit = 1ull << i;
  Lookup l = {LX5AWNoMatch, 0, 0};
  if ((in.positions[k] & bit) == 0) return l;
  l.weight = in.sets->bWeight[i][in.indices[k]];
  l.flag = (in.flagged[k] & bit) != 0 ? 1 : 0;
  if ((in.exact[k] & bit) != 0) {
    l.match = LX5AWCertainMatch;
  } else {
    l.match = strict ? LX5AWNoMatch : LX5AWUncertainMatch;
  }
  return l;
}

// Unit k of the word at input index a + i, as the input's symbols give it.
Lookup lookUpSymbols(const Input &in, int k, int i, bool strict) {
  Lookup l = {LX5AWNoMatch, LX5AWOutsideWeight, 0};
  u8 cls;
  _LX5AWGetPositionMatch(in.handle, in.a + i, in.units[k], strict, &l.match, &l.weight, &cls,
                         &l.flag);
  return l;
}

// Unit k of the word at segment position i; positions outside the segment never match.
inline Lookup lookUp(const Input &in, int k, int i, bool strict) {
  if (k < 0 || k >= in.len || i < 0 || i >= in.v) return {LX5AWNoMatch, LX5AWOutsideWeight, 0};
  return in.sets != nullptr ? lookUpSets(in, k, i, strict) : lookUpSymbols(in, k, i, strict);
}

u8 classAt(const Input &in, int i) {
  if (i < 0 || i >= in.v) return LX5AWPositionCorrectable;
  if (in.sets != nullptr) return in.sets->bKind[i];
  const LX5WordSymbInfo *info = in.handle->pState->pSymbInfo;
  int index = in.a + i;
  if (index >= info->symbCount || index >= LX5MaxSymbs) return LX5AWPositionCorrectable;
  return info->lookupModes[index];
}

bool isFixed(const Input &in, int i) { return (unsigned)i < 64 && ((in.fixed >> i) & 1) != 0; }

void markFixed(Input &in) {
  static_assert(LX5MaxSymbs <= 64, "a bit for every input position");
  in.fixed = 0;
  for (int i = 0; i < in.v; ++i) {
    if (classAt(in, i) != LX5AWPositionCorrectable) in.fixed |= 1ull << i;
  }
}

// Where the database's hit scoring keeps rules of its own: the strict rule holds for both
// halves of a transposition on every diagonal, the second chance of the first-unit filter
// is the second letter at the second position, the active range regrows only while the word
// position is below the band's top, and the strict pass starts from |d| on every diagonal.
bool hitRules(const Input &in) { return in.sets != nullptr; }

// Under the strict rule only the certain alternative counts on the cell itself; the two
// halves of a transposition are strict only off diagonal 0.
bool cellMatches(const Lookup &l, bool strict) {
  return strict ? l.match == LX5AWCertainMatch : l.match != LX5AWNoMatch;
}

// Unit k (inside the word) at position i (at least -kReach): whether the cell itself
// matches, and whether the certain alternative does, from the masks where there are sets.
// The passes below come in two forms, kSets telling whether the input has sets.
template <bool kSets>
inline bool cellHits(const Input &in, int k, int i, int d) {
  if (kSets) return ((in.hit[k] >> (i + kReach)) & 1) != 0;
  return cellMatches(lookUp(in, k, i, in.strict && d != 0), in.strict);
}
template <bool kSets>
inline bool certainAt(const Input &in, int k, int i) {
  if (kSets) return ((in.sure[k] >> (i + kReach)) & 1) != 0;
  return lookUp(in, k, i, true).match == LX5AWCertainMatch;
}

bool halfMatches(const Input &in, int k, int i, int cellDiagonal) {
  // With sets the strict rule holds on every diagonal: the cell test itself.
  if (hitRules(in)) return cellHits<true>(in, k, i, cellDiagonal);
  bool strict = in.strict && cellDiagonal != 0;
  return lookUp(in, k, i, strict).match != LX5AWNoMatch;
}

template <bool kSets>
inline bool isTransposition(const Input &in, int k, int d) {
  int i = k - d;
  if (k <= 0 || i <= 0) return false;
  if (kSets) {
    // Both halves by the cell test (the strict rule holds for them on every diagonal):
    // letter k one position back, letter k - 1 at position i.
    return ((in.hit[k] >> (i - 1 + kReach)) & (in.hit[k - 1] >> (i + kReach)) & 1) != 0;
  }
  return halfMatches(in, k, i - 1, d + 1) && halfMatches(in, k - 1, i, d - 1);
}

int absolute(int x) { return x < 0 ? -x : x; }

struct Band {
  int lower;
  int upper;
};

// After each word position the top of the active range grows towards the band's top, and
// for a word longer than the input the bottom leaves the diagonals that ran past its end.
template <bool kSets>
void moveActiveRange(const Input &in, const Band &band, int k, int *highest, int *lowest) {
  if (kSets ? k < band.upper : *highest < band.upper) ++*highest;
  if (in.len > in.v && in.v + *lowest < k + 2) ++*lowest;
}

// Screening pass: only costs, each diagonal with a budget of charges; false when the
// diagonal of the whole word runs out of budget.
template <bool kSets>
bool screen(const Input &in, const Band &band, int edits, int diff) {
  int cost[kDiagonals];
  int budget[kDiagonals];
  int lastCharged[kDiagonals];
  for (int d = -kReach; d <= kReach; ++d) {
    bool inBand = d >= band.lower && d <= band.upper;
    cost[d + kReach] = inBand ? absolute(d) : kUnreachable;
    budget[d + kReach] = edits + 1 - absolute(d - diff) - absolute(d);
    lastCharged[d + kReach] = kNoCharge;
  }
  int highest = 0;
  int lowest = band.lower;
  for (int k = 0; k < in.len; ++k) {
    for (int d = highest; d >= lowest; --d) {
      int c = cost[d + kReach];
      if (cost[d - 1 + kReach] < c || cost[d + 1 + kReach] < c) continue;
      if (cellHits<kSets>(in, k, k - d, d)) continue;
      // The second half of a swap charged at k - 1 on this diagonal is already paid.
      if (isTransposition<kSets>(in, k, d) && lastCharged[d + kReach] == k - 1) continue;
      ++cost[d + kReach];
      lastCharged[d + kReach] = k;
      if (--budget[d + kReach] > 0) continue;
      if (d == diff) return false;
      if (d > diff) {
        highest = d - 1;
      } else {
        lowest = d + 1;
      }
    }
    moveActiveRange<kSets>(in, band, k, &highest, &lowest);
  }
  return true;
}

// Free states of a detail diagonal.
enum { kNoEditYet = 0, kOtherEdits = 1, kFreeInsertionsOnly = 2 };

// A path's edits by kind and its flagged matches, a byte each (a path takes fewer than 256
// steps), and its free state: one word, so that a path moves in two loads.
enum {
  kSubstitutions = 0,
  kTranspositions = 8,
  kInsertions = 16,
  kDeletions = 24,
  kFlagged = 32,
  kFreeState = 40
};

struct Path {
  int cost;
  f32 weight;
  uint64_t tally;
  u8 count(int kind) const { return (u8)(tally >> kind); }
  u8 freeState() const { return (u8)(tally >> kFreeState); }
  void add(int kind) { tally += 1ull << kind; }
  void setFreeState(u8 state) {
    tally = (tally & ~(0xFFull << kFreeState)) | ((uint64_t)state << kFreeState);
  }
};

bool replaces(const Path &candidate, int addedCost, const Path &current) {
  int cost = candidate.cost + addedCost;
  return cost < current.cost || (cost == current.cost && candidate.weight > current.weight);
}

void startDetail(const Input &in, const Band &band, Path *paths) {
  for (int d = -kReach; d <= kReach; ++d) {
    Path &p = paths[d + kReach];
    p = Path{};
    p.weight = 1.0f;
    if (d < band.lower || d > band.upper) {
      p.cost = kUnreachable;
    } else if (d >= 1) {
      p.cost = d;
      bool allFree = true;
      for (int k = 0; k < d && k < in.len; ++k) allFree = allFree && _LX5_IsFreeChar(in.units[k]);
      p.tally = ((uint64_t)d << kInsertions) |
                ((uint64_t)(allFree ? kFreeInsertionsOnly : kOtherEdits) << kFreeState);
    } else {
      p.cost = -d;
      p.tally = (uint64_t)-d << kDeletions;  // free state kNoEditYet
      for (int i = 0; i < -d; ++i) {
        if (isFixed(in, i)) p.cost = kFixedPositionCost;
      }
    }
  }
}

// The deletion from the diagonal above (its cell already on word position n) and then the
// insertion from the diagonal below (still on n - 1) where either is the better path.
inline void takeNeighbours(const Path &above, const Path &below, bool fixed, bool freeUnit,
                           Path *cell) {
  if (!fixed && replaces(above, 1, *cell)) {
    *cell = above;
    ++cell->cost;
    cell->add(kDeletions);
    cell->setFreeState(kOtherEdits);
  }
  if (replaces(below, 1, *cell)) {
    u8 freeState = below.freeState() == kOtherEdits ? kOtherEdits
                   : freeUnit                       ? kFreeInsertionsOnly
                                                    : kOtherEdits;
    *cell = below;
    ++cell->cost;
    cell->add(kInsertions);
    cell->setFreeState(freeState);
  }
}

// The cell of word position n on diagonal d from the same diagonal (match, transposition,
// substitution), then a deletion from the diagonal above, then an insertion from below.
Path symbolsCell(const Input &in, int n, int d, const Path *now, const Path *twoBack) {
  int i = n - d;
  const Path &one = now[d + kReach];
  Path cell;
  Lookup l = lookUp(in, n, i, in.strict && d != 0);
  if (cellMatches(l, in.strict)) {
    cell = one;
    if (n < kScoredPositions) cell.weight = _LX5AWScoreTimes(cell.weight, l.weight);
    if (l.flag) cell.add(kFlagged);
  } else if (isTransposition<false>(in, n, d)) {
    Lookup first = lookUp(in, n, i - 1, in.strict && d + 1 != 0);
    Lookup second = lookUp(in, n - 1, i, in.strict && d - 1 != 0);
    cell = twoBack[d + kReach];
    ++cell.cost;
    cell.add(kTranspositions);
    if (n < kScoredPositions) cell.weight = _LX5AWScoreTimes(cell.weight, first.weight);
    if (n < kScoredPositions + 1) cell.weight = _LX5AWScoreTimes(cell.weight, second.weight);
    if (first.flag || second.flag) cell.add(kFlagged);
    cell.setFreeState(kOtherEdits);
  } else {
    cell = one;
    if (isFixed(in, i)) {
      cell.cost = kFixedPositionCost;
    } else {
      ++cell.cost;
      cell.add(kSubstitutions);
    }
    if (n < kScoredPositions) cell.weight = _LX5AWScoreTimes(cell.weight, kSubstitutionFactor);
    cell.setFreeState(kOtherEdits);
  }
  takeNeighbours(now[d + 1 + kReach], now[d - 1 + kReach], isFixed(in, i),
                 _LX5_IsFreeChar(in.units[n]), &cell);
  return cell;
}

// Word position n of a database word: its letter's cell test by input position (bit i:
// position i; the passes never reach below 0), the swaps' test, its flags and weights. The
// moved masks hold a clear bit below position 0, so that a swap needs no test of i > 0.
struct SetsRow {
  uint64_t hit;
  uint64_t hitSwap;  // letter n at i - 1 and letter n - 1 at i, both by the cell test
  uint64_t flagged;
  uint64_t flaggedBefore;  // letter n - 1's
  u16 index;               // the letters' character indices, for their weights
  u16 indexBefore;
  bool freeUnit;
};

SetsRow setsRow(const Input &in, int n) {
  SetsRow r;
  const int before = n > 0 ? n - 1 : 0;
  r.hit = in.hit[n] >> kReach;
  r.hitSwap = n > 0 ? (in.hit[n] >> (kReach - 1)) & (in.hit[before] >> kReach) : 0;
  r.flagged = in.flagged[n];
  r.flaggedBefore = in.flagged[before];
  r.index = in.indices[n];
  r.indexBefore = in.indices[before];
  r.freeUnit = _LX5_IsFreeChar(in.units[n]);
  return r;
}

// The same cell from the masks: the weight is read only for a letter on its position. A path
// takes at most one weight of at most 255 for each of the first 15 positions (a swap takes
// two for its two positions), so that its product stays far below the float range: the
// products need no clamp.
inline Path setsCell(const Input &in, const SetsRow &r, int n, int d, const Path *now,
                     const Path *twoBack) {
  const int i = n - d;
  const Path &one = now[d + kReach];
  const bool fixed = ((in.fixed >> i) & 1) != 0;
  Path cell;
  if (((r.hit >> i) & 1) != 0) {
    cell = one;
    if (n < kScoredPositions) cell.weight *= in.sets->bWeight[i][r.index];
    cell.tally += ((r.flagged >> i) & 1) << kFlagged;
  } else if (((r.hitSwap >> i) & 1) != 0) {
    cell = twoBack[d + kReach];
    ++cell.cost;
    cell.add(kTranspositions);
    if (n < kScoredPositions) cell.weight *= in.sets->bWeight[i - 1][r.index];
    if (n < kScoredPositions + 1) cell.weight *= in.sets->bWeight[i][r.indexBefore];
    if ((((r.flagged >> (i - 1)) | (r.flaggedBefore >> i)) & 1) != 0) cell.add(kFlagged);
    cell.setFreeState(kOtherEdits);
  } else {
    cell = one;
    if (fixed) {
      cell.cost = kFixedPositionCost;
    } else {
      ++cell.cost;
      cell.add(kSubstitutions);
    }
    if (n < kScoredPositions) cell.weight *= kSubstitutionFactor;
    cell.setFreeState(kOtherEdits);
  }
  takeNeighbours(now[d + 1 + kReach], now[d - 1 + kReach], fixed, r.freeUnit, &cell);
  return cell;
}

// Detail pass: the best path on every diagonal with its counts and weight; the result is
// the path on the diagonal of the whole word.
template <bool kSets>
Path detail(const Input &in, const Band &band, int diff) {
  Path now[kDiagonals];
  Path twoBack[kDiagonals];
  startDetail(in, band, now);
  for (int d = 0; d < kDiagonals; ++d) twoBack[d] = now[d];
  int highest = 0;
  int lowest = band.lower;
  for (int n = 0; n < in.len; ++n) {
    // From the highest diagonal down: the one above already holds position n, the one
    // below still holds position n - 1.
    const SetsRow row = kSets ? setsRow(in, n) : SetsRow{};
    for (int d = highest; d >= lowest; --d) {
      Path cell = kSets ? setsCell(in, row, n, d, now, twoBack)
                        : symbolsCell(in, n, d, now, twoBack);
      twoBack[d + kReach] = now[d + kReach];
      now[d + kReach] = cell;
    }
    moveActiveRange<kSets>(in, band, n, &highest, &lowest);
  }
  return now[diff + kReach];
}

// Strict pass: costs only, on the certain alternatives, with free characters inserted at
// no cost; the lowest cost of a cell on the last input position, 255 when there is none.
template <bool kSets>
int strictCost(const Input &in) {
  int now[kDiagonals];
  int twoBack[kDiagonals];
  for (int d = -kReach; d <= kReach; ++d) {
    int &c = now[d + kReach];
    if (d < -kStrictReach || d > kStrictReach) {
      c = kUnreachable;
    } else if (d >= 1) {
      c = 0;
      for (int k = 0; k < d && k < in.len; ++k) {
        c += _LX5_IsFreeChar(in.units[k]) && !kSets ? 0 : 1;
      }
    } else {
      c = -d;
      for (int i = 0; i < -d; ++i) {
        if (isFixed(in, i)) c = kFixedPositionCost;
      }
    }
    twoBack[d + kReach] = c;
  }
  int best = kUnreachable;
  int highest = 0;
  for (int n = 0; n < in.len; ++n) {
    const int insertionCost = _LX5_IsFreeChar(in.units[n]) ? 0 : 1;
    // A cell past the last input position feeds only cells past it (a path never moves back
    // over the input): none of them reaches the result.
    const int low = n - in.v + 1 > -kStrictReach ? n - in.v + 1 : -kStrictReach;
    if (kSets) {
      // Position by position from the highest diagonal down, the masks moved along (the
      // passes never reach below position 0, and the moved masks hold a clear bit there, so
      // that a swap needs no test of i > 0); the cell just made is the next one's above.
      const int from = n - highest;
      uint64_t sure = in.sure[n] >> (kReach + from);
      uint64_t swap =
          n > 0 ? (in.sure[n] >> (kReach - 1 + from)) & (in.sure[n - 1] >> (kReach + from)) : 0;
      uint64_t fixed = in.fixed >> from;
      int above = now[highest + 1 + kReach];
      int one = now[highest + kReach];
      for (int d = highest; d >= low; --d) {
        const int below = now[d - 1 + kReach];
        int cell = (sure & 1) != 0   ? one
                   : (swap & 1) != 0 ? twoBack[d + kReach] + 1
                   : (fixed & 1) != 0 ? kFixedPositionCost
                                      : one + 1;
        if ((fixed & 1) == 0 && above + 1 < cell) cell = above + 1;
        if (below + insertionCost < cell) cell = below + insertionCost;
        twoBack[d + kReach] = one;
        now[d + kReach] = cell;
        above = cell;
        one = below;
        sure >>= 1;
        swap >>= 1;
        fixed >>= 1;
      }
    } else {
      for (int d = highest; d >= low; --d) {
        int i = n - d;
        int one = now[d + kReach];
        const bool fixed = isFixed(in, i);
        int cell;
        if (certainAt<kSets>(in, n, i)) {
          cell = one;
        } else if (n > 0 && i > 0 && certainAt<kSets>(in, n, i - 1) &&
                   certainAt<kSets>(in, n - 1, i)) {
          cell = twoBack[d + kReach] + 1;
        } else {
          cell = fixed ? kFixedPositionCost : one + 1;
        }
        if (!fixed && now[d + 1 + kReach] + 1 < cell) cell = now[d + 1 + kReach] + 1;
        int insertion = now[d - 1 + kReach] + insertionCost;
        if (insertion < cell) cell = insertion;
        twoBack[d + kReach] = one;
        now[d + kReach] = cell;
      }
    }
    // The cell on the last input position, on the one diagonal that holds it.
    const int last = n - (in.v - 1);
    if (last >= -kStrictReach && last <= highest && now[last + kReach] < best) {
      best = now[last + kReach];
    }
    if (highest < kStrictReach) ++highest;
  }
  return best < kUnreachable ? best : kUnreachable;
}

// The exact pass over positions 0..v-1 of a word at least that long: true when every unit
// matches, with the fields of an exact match written.
bool matchesExactly(const Input &in, SelLstWord *word) {
  int uncertain = 0;
  int flagged = 0;
  f32 product = 1.0f;
  if (in.sets != nullptr) {
    // Unit i at position i, read from the letter masks (the word is at least as long); at
    // most 15 weights of at most 255 need no clamp.
    const LdbAllowedSets &sets = *in.sets;
    for (int i = 0; i < in.v; ++i) {
      const u16 index = in.indices[i];
      const uint64_t bit = 1ull << i;
      if (index >= LdbMaxChars || (sets.qwPositionsOf[index] & bit) == 0) return false;
      if ((sets.qwExactOf[index] & bit) == 0) ++uncertain;
      if ((sets.qwFlaggedOf[index] & bit) != 0) ++flagged;
      if (i < kScoredPositions) product *= sets.bWeight[i][index];
    }
  } else {
    for (int i = 0; i < in.v; ++i) {
      Lookup l = lookUp(in, i, i, false);
      if (l.match == LX5AWNoMatch) return false;
      if (l.match == LX5AWUncertainMatch) ++uncertain;
      if (l.flag) ++flagged;
      if (i < kScoredPositions) product = _LX5AWScoreTimes(product, l.weight);
    }
  }
  word->bEditCount = 0;
  word->bStrictEditCount = (u8)uncertain;
  word->bFreeMatchCount = 0;
  word->bSubstitutionCount = 0;
  word->bTranspositionCount = 0;
  word->bInsertionCount = 0;
  word->bDeletionCount = 0;
  word->bFlaggedMatchCount = (u8)flagged;
  word->info.wCompletionLen = (u16)(in.len - in.v);
  word->fMatchScore = product / _LX5AWScoreNormaliser((u32)in.v);
  return true;
}

// Filter 2 wants the first unit at the first position, 3 its certain alternative there, 4 a
// match at the first or second position, 5 the certain alternative at one of them.
bool passesFirstUnitFilter(const Input &in, u8 filter) {
  if (filter == 0) return true;
  bool certainOnly = (filter & 1) != 0;
  auto fits = [certainOnly](const Lookup &l) {
    return certainOnly ? l.match == LX5AWCertainMatch : l.match != LX5AWNoMatch;
  };
  if (fits(lookUp(in, 0, 0, false))) return true;
  if ((filter & 2) != 0) return false;
  if (hitRules(in)) return in.v > 1 && fits(lookUp(in, 1, 1, false));
  return in.v > 1 && fits(lookUp(in, 0, 1, in.strict));
}

bool leadingLockedUnitsMatch(const Input &in) {
  for (int l = 0; l < in.v && classAt(in, l) == LX5AWPositionLocked; ++l) {
    if (l >= in.len || lookUp(in, l, l, false).match == LX5AWNoMatch) return false;
  }
  return true;
}

LX5STATUS tapMatch(Input &in, SelLstWord *word) {
  const LX5AWEngineState *state = in.handle->pState;
  if (in.len > LX5AWWordCapacity || in.a + in.v > LX5MaxSymbs) return LX5_ERR_PHRASE_INVALID;
  const int edits = state->bAllowedEdits <= kMaxEdits ? state->bAllowedEdits : kMaxEdits;
  const int diff = in.len - in.v;
  LX5STATUS result = LX5_ERR_PHRASE_INVALID;

  if (in.len + edits < in.v) return result;
  if (in.v == 1 && in.len > 1) {
    if (in.sets != nullptr) maskLetters(in, 1);
    if (lookUp(in, 0, 0, false).match != LX5AWCertainMatch) return result;
  }
  if (in.len >= in.v) {
    if (matchesExactly(in, word)) {
      bool completes = state->bDBCompletion && in.v >= state->wWordCompletionPoint;
      if (completes || state->bEditAllowance == 0 || in.len <= in.v || in.len > in.v + edits) {
        return LX5_OK;
      }
      // Too long for a completion here: the edit search may still read it as insertions.
      result = LX5_OK;
    } else if (in.len > in.v + edits) {
      return result;
    }
  }

  if (state->bEditAllowance == 0) return result;
  if (in.sets != nullptr) maskLetters(in, in.len);
  word->info.wCompletionLen = 0;
  if (!passesFirstUnitFilter(in, _LX5AWGetSpellCorrectionSearchFilter(state))) return result;

  const int half = (edits - absolute(diff)) / 2;
  Band band;
  band.upper = half + (diff > 0 ? diff : 0);
  band.lower = -half + (diff < 0 ? diff : 0);
  const bool sets = in.sets != nullptr;
  if (!(sets ? screen<true>(in, band, edits, diff) : screen<false>(in, band, edits, diff))) {
    return result;
  }
  if (!leadingLockedUnitsMatch(in)) return result;

  markFixed(in);
  Path best = sets ? detail<true>(in, band, diff) : detail<false>(in, band, diff);
  if (best.cost > edits) return result;
  word->bEditCount = (u8)best.cost;
  word->bFreeMatchCount = 0;
  word->bSubstitutionCount = best.count(kSubstitutions);
  word->bTranspositionCount = best.count(kTranspositions);
  word->bInsertionCount = best.count(kInsertions);
  word->bDeletionCount = best.count(kDeletions);
  word->bFlaggedMatchCount = best.count(kFlagged);
  word->fMatchScore = best.weight / _LX5AWScoreNormaliser((u32)in.v);

  int strict = sets ? strictCost<true>(in) : strictCost<false>(in);
  // A word whose only extra units are free characters is not a correction.
  if (best.freeState() == kFreeInsertionsOnly && in.len >= in.v && word->bEditCount != 0) {
    word->bFreeMatchCount = word->bEditCount;
    word->bEditCount = 0;
    word->bSubstitutionCount = 0;
    word->bTranspositionCount = 0;
    word->bInsertionCount = 0;
    word->bDeletionCount = 0;
    word->info.wCompletionLen = LX5AWFreeUnitsNotCompletion;
  }
  word->bStrictEditCount = (u8)strict;
  return LX5_OK;
}

Input inputOf(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  Input in;
  in.handle = handle;
  in.units = word->info.wUnits;
  in.len = word->info.wWordLen;
  in.v = length;
  in.a = first;
  in.strict = handle->pState->bEditAllowance == 1;
  in.sets = nullptr;
  in.indices = nullptr;
  in.masked = 0;
  return in;
}

}  // namespace

LX5STATUS _LX5AWWordTapMatch(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  Input in = inputOf(handle, word, first, length);
  return tapMatch(in, word);
}

LX5STATUS _LX5AWWordTapMatchOnSets(LX5AWHandle *handle, SelLstWord *word, const u8 *indices,
                                   u16 first, u16 length) {
  Input in = inputOf(handle, word, first, length);
  if (in.len > LdbMaxStreams || length > LdbMaxSegment) return LX5_ERR_PHRASE_INVALID;
  LdbAllowedSets &sets = handle->pState->ldb.sets;
  if (sets.bLetterMaskRows < length) _LX5AWLdbPrepareLetterMasks(sets, length);
  in.sets = &sets;
  in.indices = indices;
  return tapMatch(in, word);
}
