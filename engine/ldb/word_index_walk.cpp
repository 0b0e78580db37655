// The walks over the word index: when a walk starts, the records are visited in spelling
// order, every prefix the allowed sets rule out skipped with all words behind it, and the
// matches are marked; the walk then hands them out in word order, as the streams give them.
#include <string.h>

#include <algorithm>

#include "aw/aw_internal.h"
#include "aw/sellst_store.h"
#include "ldb/word_index.h"

namespace {

const u8 kNoFailure = LdbMaxSegment;  // first position outside its set, when there is none
const int kNeverSettled = 0xFF;       // a test for which every letter counts
const u32 kNoSwitch = 0xFFFFFFFFu;
const u8 kRejected = 0xFF;  // length classes of the tolerant walk
const u8 kTooLong = 0xFE;
const u8 kMaxClasses = 7;
const u8 kOutsidePosition = 0x80;
const uint64_t kLaneHighBits = 0x8080808080808080ull;
const uint64_t kGatherLanes = 0x0102040810204080ull;
const uint64_t kSpreadCopies = 0x0000040810204081ull;  // copies 7 bits apart
const uint64_t kLaneLowBits = 0x0101010101010101ull;
const int kMaxBoundEdits = 3;  // the tolerant scorer allows no more
const int kAnyEdits = -1;      // a tolerant walk reading its bound on edits at every letter
static_assert(LdbMaxStreams < 64, "a bit for every word length");

const u32 kRecordBits = LdbIndexRecordBits;

// The words a walk found, a bit by word number (the index keeps each word's record).
struct Found {
  const LdbWordIndex &index;
  uint64_t *bits;
  void add(u32 w, u32 /*record*/) { bits[w >> 6] |= 1ull << (w & 63); }
  // Records first .. last - 1 of the lengths `takes` keeps, through local copies of the
  // arrays, each word number read as four bytes short of the array's last.
  template <typename Takes>
  void addRange(u32 first, u32 last, Takes takes) {
    uint64_t *const found = bits;
    const u8(*const numbers)[3] = index.bWordNumber;
    const u8 *const shared = index.bShared;
    const u8 *const stored = index.bStored;
    const u32 wide = last < LdbIndexMaxWords - 1 ? last : LdbIndexMaxWords - 1;
    u32 k = first;
    for (; k < wide; ++k) {
      const u32 from = k % LdbIndexBlock == 0 ? 0 : shared[k];
      const u32 length = from + stored[k];
      if (!takes(length)) continue;
      u32 w;
      memcpy(&w, numbers[k], sizeof(w));
      w &= 0xFFFFFFu;
      found[w >> 6] |= 1ull << (w & 63);
    }
    for (; k < last; ++k) {
      if (takes(_LX5AWLdbIndexLength(index, k))) add(_LX5AWLdbIndexWord(index, k), k);
    }
  }
};

// Calls eval.enter(p, letter) for the letters of each record that the record before it does
// not share, until one rules the prefix out (and with it the records after it that share
// it), and eval.end(length) for a record entered whole. From eval.settled letters on nothing
// rules a record out: a record that long is taken after that many letters, and so are the
// records after it that share them. From eval.frozenAt letters on, a prefix eval.frozen()
// holds is one no later letter changes: its records are decided by their lengths alone,
// unread. Positions below `entered` are entered by the caller for every record of the range.
template <typename Eval>
void visitRecords(const LdbWordIndex &index, u32 triple, u32 triples, int entered, Eval &eval,
                  Found &found) {
  const u32 last = index.dwTripleStart[triple + triples];
  const int settled = eval.settled;
  u32 r = index.dwTripleStart[triple];
  u32 at = index.dwTripleLetters[triple];
  while (r < last) {
    const u32 from = _LX5AWLdbIndexStoredFrom(index, r);
    const int length = (int)(from + index.bStored[r]);
    const u32 start = at - from;  // letter p at bLetters[start + p]
    const int stop = length < settled ? length : settled;
    const int shared = index.bShared[r];
    int p = shared > entered ? shared : entered;
    int open = stop;
    if constexpr (Eval::kFreezes) open = stop < eval.frozenAt ? stop : eval.frozenAt;
    for (; p < open; ++p) {
      if (!eval.enter(p, index.bLetters[start + p])) break;
    }
    if (Eval::kFreezes && p >= open && open < stop) {
      if (eval.frozen()) {
        // The records sharing the frozen prefix (all longer than it).
        const u32 end = _LX5AWLdbIndexSkipSharing(index, r + 1, last, open - 1);
        // Each length decided once.
        uint64_t known = 0;
        uint64_t kept = 0;
        found.addRange(r, end, [&](u32 length) {
          const uint64_t bit = 1ull << length;
          if ((known & bit) == 0) {
            known |= bit;
            if (eval.end((int)length)) kept |= bit;
          }
          return (kept & bit) != 0;
        });
        if (end == r + 1) {
          at += index.bStored[r];
        } else if (end < last) {
          at = _LX5AWLdbIndexLettersAt(index, end);
        }
        r = end;
        continue;
      }
      for (; p < stop; ++p) {
        if (!eval.enter(p, index.bLetters[start + p])) break;
      }
    }
    u32 next = r + 1;
    if (p < stop) {
      next = _LX5AWLdbIndexSkipSharing(index, next, last, p);
    } else if (length >= settled) {
      next = _LX5AWLdbIndexSkipSharing(index, next, last, settled - 1);
      found.addRange(r, next, [](u32) { return true; });
    } else if (eval.end(length)) {
      found.add(_LX5AWLdbIndexWord(index, r), r);
    }
    if (next == r + 1) {
      at += index.bStored[r];
    } else if (next < last) {
      at = _LX5AWLdbIndexLettersAt(index, next);
    }
    r = next;
  }
}

// The whole index, the first three letters taken from its directory. Where the test settles
// within two letters, the records of a pair of letters it lets pass are all taken (each
// holds at least those two): the pair's records are one range, its triples unread.
template <typename Eval>
void visitIndex(const LdbWordIndex &index, Eval &eval, Found &found) {
  const bool pairsSettle = eval.settled <= 2;
  for (u32 k0 = 1; k0 < LdbIndexKeys; ++k0) {
    const u32 q0 = index.wFirstPair[k0];
    const u32 q1 = index.wFirstPair[k0 + 1];
    if (q0 == q1 || !eval.enter(0, (u8)(k0 - 1))) continue;
    for (u32 q = q0; q < q1; ++q) {
      const u8 k1 = index.bPairKey[q];
      const u32 t0 = index.wPairTriple[q];
      const u32 t1 = index.wPairTriple[q + 1];
      if (k1 == 0) {
        visitRecords(index, t0, t1 - t0, 1, eval, found);
        continue;
      }
      if (!eval.enter(1, (u8)(k1 - 1))) continue;
      if (pairsSettle) {
        found.addRange(index.dwTripleStart[t0], index.dwTripleStart[t1], [](u32) { return true; });
        continue;
      }
      for (u32 t = t0; t < t1; ++t) {
        const u8 k2 = index.bTripleKey[t];
        if (k2 != 0 && !eval.enter(2, (u8)(k2 - 1))) continue;
        visitRecords(index, t, 1, k2 == 0 ? 2 : 3, eval, found);
      }
    }
  }
}

// The first position at or after each word length whose position set lacks the terminator.
void terminatorFailures(const LdbAllowedSets &sets, u16 terminator, u8 streams, u8 *failure) {
  u8 next = kNoFailure;
  for (int p = LdbMaxSegment - 1; p >= 0; --p) {
    if (!_LX5AWLdbSetHas(sets.bPosition[p], terminator)) next = (u8)p;
    if (p <= streams) failure[p] = next;
  }
}

// The key walk: every tested stream's letter in its position set. Scored with one key, a
// longer word must begin with an exact letter of it.
struct PlainTest {
  const LdbAllowedSets &sets;
  int tested;
  bool exactFirstForLonger;
  int settled;
  static const bool kFreezes = false;
  u8 terminatorFailure[LdbMaxStreams + 1];
  bool firstExact;

  PlainTest(const LdbAllowedSets &allowed, int testedStreams, bool scoredOneKey)
      : sets(allowed),
        tested(testedStreams),
        exactFirstForLonger(scoredOneKey),
        settled(scoredOneKey && testedStreams < 2 ? 2 : testedStreams),
        terminatorFailure{},
        firstExact(false) {}

  bool enter(int p, u8 letter) {
    if (p == 0) firstExact = _LX5AWLdbSetHas(sets.bExact[0], letter);
    if (p == 1 && exactFirstForLonger && !firstExact) return false;
    return p >= tested || _LX5AWLdbSetHas(sets.bPosition[p], letter);
  }
  bool end(int length) const { return length >= tested || terminatorFailure[length] >= tested; }
  bool frozen() const { return false; }
};

// The tolerant key walk. Word lengths fall into classes by the length L the walk works out
// for them (its binary search over the band); a class keeps, lane by lane in one word, how
// many letters so far miss the shifted sets of its variant. A prefix stays alive while some
// class of a length still possible keeps within its edits, passes its sets position by
// position (the second chance), or a word too long for the band can still be a completion.
struct ToleranceTest {
  explicit ToleranceTest(const LdbAllowedSets &allowed) : sets(allowed) {}
  const LdbAllowedSets &sets;
  const int settled = kNeverSettled;
  // Where words too long for the band are kept, a plain start of frozenAt letters takes any
  // later letter, and no later letter changes what decides its words: only their lengths.
  static const bool kFreezes = true;
  int frozenAt;
  u16 terminator;
  int tested;
  int firstLetterBound;  // positions the exact first-letter rule tests
  bool firstLetterFilter;
  bool exactSecondChance;  // a first letter outside the shifted set may pass by the plain sets
  bool differ;
  bool hasTooLong;
  u8 classes;
  u8 classOf[LdbMaxStreams + 1];  // by word length: a class, kRejected or kTooLong
  u8 classLength[kMaxClasses];
  u8 classVariant[kMaxClasses];
  int classBudget[kMaxClasses];
  bool classShifted[kMaxClasses];  // the shifted test can pass at all
  uint64_t budgetLanes;
  u8 rangeMask[LdbMaxStreams + 2];      // by depth: the classes holding a length that deep
  u8 chanceMask[kNoFailure + 1];        // by first position outside its set
  u8 code[LdbMaxStreams][LdbMaxChars];  // class bits missing the shifted set, and kOutsidePosition
  uint64_t spread[kOutsidePosition];
  u8 terminatorFailure[LdbMaxStreams + 1];
  // By depth along the current prefix.
  uint64_t misses[LdbMaxStreams + 1];
  u8 failure[LdbMaxStreams + 1];
  bool firstLetterOutside;
  // Scored, a word that is no plain hit needs an alignment with the input of at most
  // `edits` edits, each of them costing at least one, its letters matching only inside
  // their position sets: reach[d + 1][k] holds, bit j, the input prefixes of j letters that
  // the first d letters of the prefix reach with at most k edits (unit costs, a
  // transposition of two letters one edit). A prefix that reaches none within `edits` and is
  // no plain start any longer leads to no word the scorer keeps. The rows keep bits past
  // `tested` (no step moves a bit down, so they never reach the ones read): read through
  // `inputs`.
  bool boundEdits;
  int edits;
  uint64_t inputs;                           // bits 0 .. tested
  const uint64_t *positionsOf;               // by letter, the input positions it matches
  // By depth + 1, so that the row before the empty prefix reaches nothing.
  uint64_t matchOf[LdbMaxStreams + 2];  // the letter's positions moved up one
  uint64_t reach[LdbMaxStreams + 2][kMaxBoundEdits + 1];

  // The input prefixes the prefix reaches with at most `edits` edits, after letter p.
  template <int kEdits>
  uint64_t reachWithin(int p, u8 letter) {
    const uint64_t m = (positionsOf[letter] << 1) & inputs;
    matchOf[p + 2] = m;
    const uint64_t swapped = matchOf[p + 1] & (m << 1);  // the letter before one further on
    const uint64_t *twoBefore = reach[p];
    const uint64_t *before = reach[p + 1];
    uint64_t *after = reach[p + 2];
    after[0] = (before[0] << 1) & m;
    for (int k = 1; k <= kEdits; ++k) {
      const uint64_t less = before[k - 1];
      after[k] = ((before[k] << 1) & m) | less | ((less | after[k - 1]) << 1) |
                 ((twoBefore[k - 1] << 2) & swapped);
    }
    return after[kEdits] & inputs;
  }

  uint64_t reachAfter(int p, u8 letter) {
    static_assert(kMaxBoundEdits == 3, "one walk for each number of edits");
    switch (edits) {
      case 0:
        return reachWithin<0>(p, letter);
      case 1:
        return reachWithin<1>(p, letter);
      case 2:
        return reachWithin<2>(p, letter);
      default:
        return reachWithin<3>(p, letter);
    }
  }

  u8 lanesWithinBudget(uint64_t counts) const {
    uint64_t t = ((budgetLanes - counts) & kLaneHighBits) >> 7;
    return (u8)((t * kGatherLanes) >> 56);
  }
  bool firstLetterPasses(u8 f) const {
    return !firstLetterOutside || (exactSecondChance && f >= firstLetterBound);
  }

  // Letter p entered, the reach rows bounded by kEdits edits (kAnyEdits: the bound the
  // test holds, if any).
  template <int kEdits>
  bool enterWithin(int p, u8 letter) {
    const u8 c = code[p][letter];
    misses[p + 1] = misses[p] + spread[c & (kOutsidePosition - 1)];
    u8 f = failure[p];
    if (f == kNoFailure && (c & kOutsidePosition)) f = (u8)p;
    failure[p + 1] = f;
    if (p == 0) {
      firstLetterOutside = firstLetterFilter && !_LX5AWLdbSetHas(sets.bShifted[0][0], letter);
    }
    // A plain start needs no alignment. Once all tested letters are in, every longer prefix
    // is one too, and nothing reads their reach rows.
    const bool plainStart = f >= tested;
    bool aligned = true;
    if constexpr (kEdits == kAnyEdits) {
      if (boundEdits && (!plainStart || p + 1 < tested)) {
        aligned = reachAfter(p, letter) != 0 || plainStart;
      }
    } else if (!plainStart || p + 1 < tested) {
      aligned = reachWithin<kEdits>(p, letter) != 0 || plainStart;
    }
    if (hasTooLong && plainStart) return true;
    if (!firstLetterPasses(f)) return false;
    return aligned &&
           ((lanesWithinBudget(misses[p + 1]) | chanceMask[f]) & rangeMask[p + 1]) != 0;
  }

  bool frozen() const { return failure[frozenAt] >= tested; }

  bool end(int length) const {
    const u8 cls = classOf[length];
    if (cls == kRejected) return false;
    // The state of a frozen prefix is the one at its depth.
    const int d = length > frozenAt && frozen() ? frozenAt : length;
    const u8 f = failure[d] != kNoFailure ? failure[d] : terminatorFailure[length];
    if (cls == kTooLong) return f >= tested;
    // No plain hit, and no alignment of the whole word with the whole input.
    if (boundEdits && !(length >= tested && failure[d] >= tested) &&
        (reach[length + 1][edits] & (1ull << tested)) == 0) {
      return false;
    }
    if (!firstLetterPasses(f)) return false;
    const int l = classLength[cls];
    if (classShifted[cls]) {
      int missed = (int)((misses[d] >> (8 * cls)) & 0xFF);
      const u8(*shifted)[LdbSetBytes] = sets.bShifted[classVariant[cls]];
      for (int p = length; p < l; ++p) {
        if (!_LX5AWLdbSetHas(shifted[p], terminator)) ++missed;
      }
      if (missed <= classBudget[cls]) return true;
    }
    return differ && l > 0 && f >= l;
  }
};

// The tolerant test with its bound on edits fixed for the whole walk.
template <int kEdits>
struct BoundToleranceTest {
  ToleranceTest &test;
  const int settled = kNeverSettled;
  static const bool kFreezes = true;
  int frozenAt;
  bool enter(int p, u8 letter) { return test.enterWithin<kEdits>(p, letter); }
  bool end(int length) const { return test.end(length); }
  bool frozen() const { return test.frozen(); }
};

template <int kEdits>
void visitBound(const LdbWordIndex &index, ToleranceTest &eval, Found &found) {
  BoundToleranceTest<kEdits> bound{eval, kNeverSettled, eval.frozenAt};
  visitIndex(index, bound, found);
}

// A walk kept out of line: inlined, every walk would crowd out the inlining of the others'
// callees and of the hand-out's.
template <int kEdits>
__attribute__((noinline)) void visitOutOfLine(const LdbWordIndex &index, ToleranceTest &eval,
                                              Found &found) {
  visitBound<kEdits>(index, eval, found);
}

// The tolerant walk: the number of edits decided once rather than at every letter; only the
// walk of two edits stays inside the start.
void visitIndex(const LdbWordIndex &index, ToleranceTest &eval, Found &found) {
  if (eval.boundEdits && eval.edits == 1) return visitOutOfLine<1>(index, eval, found);
  if (eval.boundEdits && eval.edits == 2) return visitBound<2>(index, eval, found);
  if (eval.boundEdits && eval.edits == 3) return visitOutOfLine<3>(index, eval, found);
  visitOutOfLine<kAnyEdits>(index, eval, found);
}

// The length L the tolerant walk finds for a word of the given length by its binary search
// over the band (whose streams hold the terminator from the word's length on).
int bandLength(const LdbAllowedSets &sets, int streams, int length) {
  int lo = sets.bBandLowest;
  int hi = sets.bBandHighest;
  if (lo > streams - 1) lo = streams - 1;
  if (hi > streams - 1) hi = streams - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (mid >= length) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (lo < 0) lo = 0;
  return lo >= length ? lo : lo + 1;
}

bool subsetOf(const u8 *a, const u8 *b) {
  for (u32 i = 0; i < LdbSetBytes; ++i) {
    if ((a[i] & ~b[i]) != 0) return false;
  }
  return true;
}

// Sets the tolerant test up; false where the stream walk's skips would depend on how the
// streams are cut into runs (then only the stream walk gives its answer).
bool prepareTolerance(const LX5AWEngineState *state, ToleranceTest &t, LdbIndexWalk &walk) {
  const LdbReaderState &ldb = state->ldb;
  const LdbAllowedSets &sets = ldb.sets;
  const LdbWalkState &ws = ldb.walk;
  const LdbCharTable &table = ldb.charTable;
  const int n = table.bStreamCount;
  const int m0 = ws.bMinLengthStream;
  const int maxStream = ws.bMaxLengthStream;
  int lo = sets.bBandLowest < n - 1 ? sets.bBandLowest : n - 1;
  int hi = sets.bBandHighest < n - 1 ? sets.bBandHighest : n - 1;
  // A word too long for the band could lie inside a run the walk skips by its length.
  if (maxStream != 0 && (maxStream < lo - 1 || maxStream > hi + 1)) return false;
  t.terminator = table.wTerminatorIndex;
  t.tested = ws.bTestedStreams;
  t.firstLetterFilter = sets.bFirstLetterFilter != 0;
  t.differ = sets.bDiffer != 0;
  t.exactSecondChance = sets.bFirstLetterExact && sets.bDiffer;
  // The walk skips the whole run of a first letter it turns away.
  if (t.firstLetterFilter && !t.exactSecondChance &&
      !subsetOf(sets.bPosition[0], sets.bShifted[0][0])) {
    return false;
  }
  t.firstLetterBound = sets.wSegmentLength < n ? sets.wSegmentLength : n;
  t.hasTooLong = false;
  t.classes = 0;
  t.budgetLanes = 0;
  int lastLength = -1;
  u8 maxLength[kMaxClasses] = {};
  t.classOf[0] = kRejected;
  for (int length = 1; length <= n; ++length) {
    u8 cls;
    int out = length;
    u8 written;
    if (length <= m0) {
      cls = kRejected;
    } else if (maxStream != 0 && length > maxStream) {
      cls = kTooLong;
      t.hasTooLong = true;
      out = length > t.tested ? length : t.tested;
    } else {
      int l = bandLength(sets, n, length);
      if (l != lastLength) {
        if (t.classes == kMaxClasses) return false;
        cls = t.classes++;
        lastLength = l;
        int variant = l - sets.bBandLowest;  // the variants are laid out from the band's lowest
        int budget = sets.bAllowedEdits;
        if (l < sets.wSegmentLength) budget -= sets.wSegmentLength - l;
        if (budget > LdbMaxStreams) budget = LdbMaxStreams;
        t.classLength[cls] = (u8)l;
        t.classVariant[cls] = (u8)(variant >= 0 && variant < LdbShiftedVariants ? variant : 0);
        t.classBudget[cls] = budget;
        t.classShifted[cls] = variant >= 0 && variant < LdbShiftedVariants && l > 0 && budget >= 0;
        uint64_t lane = t.classShifted[cls] ? 0x80u + (u32)budget : 0x40u;
        t.budgetLanes |= lane << (8 * cls);
      } else {
        cls = (u8)(t.classes - 1);
      }
      maxLength[cls] = (u8)length;
      out = length > lastLength ? length : lastLength;
    }
    t.classOf[length] = cls;
    if (cls == kTooLong) {
      written = (u8)(out + 1 > t.tested ? out + 1 : t.tested);
    } else {
      written = (u8)(out + 1);
    }
    walk.bOutLength[length] = (u8)out;
    walk.bWritten[length] = (u8)(written < n ? written : n);
  }
  for (u32 c = t.classes; c < 8; ++c) t.budgetLanes |= 0x40ull << (8 * c);
  for (int d = 0; d <= n + 1; ++d) {
    u8 mask = 0;
    for (u8 c = 0; c < t.classes; ++c) {
      if (maxLength[c] >= d) mask = (u8)(mask | (1u << c));
    }
    t.rangeMask[d] = mask;
  }
  for (int f = 0; f <= kNoFailure; ++f) {
    u8 mask = 0;
    for (u8 c = 0; c < t.classes; ++c) {
      if (t.differ && t.classLength[c] > 0 && t.classLength[c] <= f) mask = (u8)(mask | (1u << c));
    }
    t.chanceMask[f] = mask;
  }
  // Bit c of m to the low bit of lane c: the seven copies of m, 7 bits apart, do not overlap
  // and put bit c of copy c at bit 8c.
  static_assert(kMaxClasses == 7 && kOutsidePosition == 0x80, "seven classes, seven bits");
  for (u32 m = 0; m < kOutsidePosition; ++m) {
    t.spread[m] = (m * kSpreadCopies) & kLaneLowBits;
  }
  // Past the last position any test reads, a letter changes nothing.
  int tests = t.tested > t.firstLetterBound ? t.tested : t.firstLetterBound;
  for (u8 c = 0; c < t.classes; ++c) {
    if (t.classLength[c] > tests) tests = t.classLength[c];
  }
  // A plain start freezes once its tested letters are in where no first-letter rule reads
  // further and every class that reads further holds those letters in its shifted sets and
  // has room for a miss at each later position it reads: such a class keeps the start's
  // words whatever their later letters. Otherwise it freezes past every position read.
  t.frozenAt = kNeverSettled;
  if (t.hasTooLong) {
    bool early = !t.firstLetterFilter || t.firstLetterBound <= t.tested;
    for (u8 c = 0; c < t.classes && early; ++c) {
      const int l = t.classLength[c];
      if (l <= t.tested) continue;
      early = t.classShifted[c] && t.classBudget[c] >= l - t.tested;
      for (int p = 0; p < t.tested && early; ++p) {
        early = subsetOf(sets.bPosition[p], sets.bShifted[t.classVariant[c]][p]);
      }
    }
    t.frozenAt = early ? t.tested : tests;
  }
  // Row by row, a class at a time: the class's conditions are read once for all letters.
  // The rows past the tested ones, read up to the longest word, are clear.
  const int coded = n < tests ? n : tests;
  for (int p = 0; p < coded; ++p) {
    u8 *row = t.code[p];
    for (u16 x = 0; x < table.wCharCount; ++x) {
      row[x] = _LX5AWLdbSetHas(sets.bPosition[p], x) ? 0 : kOutsidePosition;
    }
    memset(row + table.wCharCount, 0, LdbMaxChars - table.wCharCount);
    for (u8 k = 0; k < t.classes; ++k) {
      if (!t.classShifted[k] || p >= t.classLength[k]) continue;
      const u8 *shifted = sets.bShifted[t.classVariant[k]][p];
      for (u16 x = 0; x < table.wCharCount; ++x) {
        if (!_LX5AWLdbSetHas(shifted, x)) row[x] = (u8)(row[x] | (1u << k));
      }
    }
  }
  if (n > coded) memset(t.code[coded], 0, (size_t)(n - coded) * LdbMaxChars);
  terminatorFailures(sets, t.terminator, (u8)n, t.terminatorFailure);
  t.misses[0] = 0;
  t.failure[0] = kNoFailure;
  t.firstLetterOutside = false;
  return true;
}

// The first word after the common words that the spelling walk takes with its first-letter
// table: from there on the walk uses the exact table. Read from the streams themselves.
u32 firstSpellMatchAfter(LX5AWHandle *handle, u32 limit, const u8 *firstLetters) {
  LX5AWEngineState *state = handle->pState;
  LdbReaderState &ldb = state->ldb;
  const LdbCharTable &table = ldb.charTable;
  LdbSearchOutput &out = ldb.output;
  u16 *letters = out.pLetters;
  out.pLetters = nullptr;
  const u16 streams[2] = {0, ldb.walk.bMinLengthStream};
  LdbStreamCursor cursors[2] = {};
  for (u32 k = 0; k < 2; ++k) {
    cursors[k].pNext = handle->pLdbData + table.dwStreamOffsets[streams[k]];
    cursors[k].pLimit = handle->pLdbData + table.dwStreamOffsets[streams[k] + 1];
  }
  u32 found = kNoSwitch;
  u32 w = limit + 1;
  while (!out.bEnd) {
    if (w >= cursors[0].dwRunEnd) _LX5AWLdbStreamSeek(handle, &cursors[0], 0, w);
    if (out.bEnd) break;
    if (!_LX5AWLdbSetHas(firstLetters, cursors[0].wCharIndex)) {
      w = cursors[0].dwRunEnd;
      continue;
    }
    if (w >= cursors[1].dwRunEnd) _LX5AWLdbStreamSeek(handle, &cursors[1], streams[1], w);
    if (out.bEnd) break;
    if (cursors[1].wCharIndex == table.wTerminatorIndex) {
      w = cursors[1].dwRunEnd;
      continue;
    }
    found = w;
    break;
  }
  out.bEnd = 0;
  out.bDamaged = 0;
  out.pLetters = letters;
  return found;
}

// The spelling scorer's first pass without edits, when no input position may be passed over
// or is locked and doubled letters cost their edit: a word's first j letters reach the set
// of input positions bit by bit (bit 0: none of them yet, which only characters the scorer
// passes over keep), and the pass turns the word away at the first letter that leaves the
// set empty, or at its end when the last position is not in the set.
struct ReachScreen {
  bool active;
  int rows;
  int counted;  // past so many letters the last position takes any letter (the completion)
  uint64_t last;
  uint64_t takenBy[LdbMaxChars];  // the positions a character's letter takes
  uint64_t passedOver[LdbMaxChars];    // all positions for a letter passed over, else none
  uint64_t completing[LdbMaxStreams];  // by letter: the last position past the counted ones
  uint64_t reach[LdbMaxStreams + 1];   // by depth along the current prefix

  // Whether the first pass comes down to the sets above for the current session.
  bool prepare(const LX5AWEngineState *state, u16 segment) {
    const LX5AWSearchSession &s = state->session;
    const LdbAllowedSets &sets = state->ldb.sets;
    const LdbCharTable &table = state->ldb.charTable;
    active = false;
    if (state->bAllowedEdits != 0 || segment == 0 || segment > 62 || s.bDoubleLetters ||
        s.dwFirstPosition + segment > LX5MaxSymbs) {
      return false;
    }
    for (int r = 1; r <= segment; ++r) {
      if (s.bTraceKeyByte[r] == 0 || s.bPositionClass[r] == LX5AWPositionLocked) return false;
    }
    for (u16 unit : s.wLockedUnit) {
      if (unit != 0) return false;
    }
    rows = segment;
    counted = (int)s.dwInputLength;
    last = 1ull << rows;
    for (u16 x = 0; x < table.wCharCount && x < LdbMaxChars; ++x) {
      uint64_t taken = 0;
      for (int r = 1; r <= rows; ++r) {
        if (_LX5AWLdbSetHas(sets.bPosition[r - 1], x) && sets.bWeight[r - 1][x] > 0) {
          taken |= 1ull << r;
        }
      }
      takenBy[x] = taken;
      passedOver[x] = s.bFreeCharacters && _LX5AWLdbSetHas(table.bFreeMask, x) ? ~0ull : 0;
    }
    for (int p = 0; p < LdbMaxStreams; ++p) completing[p] = p + 1 > counted ? last : 0;
    reach[0] = 1;
    active = true;
    return true;
  }
  // The positions reached after letter p (0-based) of the prefix.
  uint64_t enter(int p, u8 letter) {
    const uint64_t before = reach[p];
    const uint64_t after =
        ((before << 1) & takenBy[letter]) | (before & (passedOver[letter] | completing[p]));
    reach[p + 1] = after;
    return after;
  }
};

// The spelling walk: every word long enough whose first letter the table in use allows.
struct SpellingWalk {
  LX5AWHandle *handle;
  const LdbWordIndex &index;
  const LdbCharTable &table;
  Found &found;
  int minLengthStream;
  u32 switchAfter;  // words after it take the late table
  bool earlyTakes;  // the first letter of the current group in either table
  bool lateTakes;
  u16 segment;
  u16 units[LdbMaxStreams];
  u16 indices[LdbMaxStreams];
  ReachScreen reach;

  bool takes(int length, u32 w) const {
    return length > minLengthStream && (w <= switchAfter ? earlyTakes : lateTakes);
  }
  // The letters so far turned away by the scorer's first pass, ruling out all words after.
  bool ruledOut(int count) {
    if (reach.active) return reach.reach[count] == 0;
    u16 column = _LX5AWWordSpellScreenOnSets(handle, units, indices, (u16)count, segment);
    return column != 0 && column <= count;
  }
  // The reached sets stand in for the letters when they are kept.
  void setLetter(int p, u8 letter) {
    if (reach.active) {
      reach.enter(p, letter);
      return;
    }
    indices[p] = letter;
    units[p] = table.wChars[letter];
  }
  // The first pass over a whole word: 0 when it keeps the word, else the column (1-based)
  // at which it turns it away, one past the word when only its end fails. (A word not taken
  // was not screened, so its letters may fail before those the next word stores.) The
  // reached sets only shrink letter by letter, so an empty one is looked for only when the
  // last is empty, from the first letter the word stores when the set before it is not.
  u16 screen(int length, int stored) {
    if (!reach.active) {
      return _LX5AWWordSpellScreenOnSets(handle, units, indices, (u16)length, segment);
    }
    const uint64_t *reached = reach.reach;
    if (reached[length] != 0) return (reached[length] & reach.last) != 0 ? 0 : (u16)(length + 1);
    int p = stored < length && reached[stored] != 0 ? stored : 0;
    while (reached[p + 1] != 0) ++p;
    return (u16)(p + 1);
  }

  // The records of a range, each holding at least its first `entered` letters. Where that
  // makes every one long enough and the table of every word number takes their first letter,
  // none is asked: each word number read as four bytes short of the array's last.
  void addAll(u32 first, u32 last, int entered) {
    u32 r = first;
    if (entered > minLengthStream && (switchAfter == kNoSwitch || (earlyTakes && lateTakes))) {
      uint64_t *const bits = found.bits;
      const u8(*const numbers)[3] = index.bWordNumber;
      const u32 wide = last < LdbIndexMaxWords - 1 ? last : LdbIndexMaxWords - 1;
      for (; r < wide; ++r) {
        u32 w;
        memcpy(&w, numbers[r], sizeof(w));
        w &= 0xFFFFFFu;
        bits[w >> 6] |= 1ull << (w & 63);
      }
    }
    for (; r < last; ++r) {
      u32 w = _LX5AWLdbIndexWord(index, r);
      if (takes((int)_LX5AWLdbIndexLength(index, r), w)) found.add(w, r);
    }
  }

  // The records of a range whose first `entered` letters passed the screen: each word
  // taken is screened whole, and a word turned away by its first letters rules out those
  // after it that share them. Once the last input position is reached past the typed ones,
  // it stays reached whatever letters follow: every word taken is kept.
  void screenRecords(u32 triple, u32 triples, int entered) {
    const u32 last = index.dwTripleStart[triple + triples];
    u32 r = index.dwTripleStart[triple];
    if (reach.active && entered >= reach.counted && (reach.reach[entered] & reach.last) != 0) {
      addAll(r, last, entered);
      return;
    }
    u32 at = index.dwTripleLetters[triple];
    while (r < last) {
      const u32 from = _LX5AWLdbIndexStoredFrom(index, r);
      const int length = (int)(from + index.bStored[r]);
      const u32 start = at - from;
      const int shared = index.bShared[r];
      const int stored = shared > entered ? shared : entered;
      for (int p = stored; p < length; ++p) {
        setLetter(p, index.bLetters[start + p]);
      }
      u32 next = r + 1;
      u32 w = _LX5AWLdbIndexWord(index, r);
      if (takes(length, w)) {
        u16 column = screen(length, stored);
        if (column == 0) {
          found.add(w, r);
        } else if (column <= length) {
          next = _LX5AWLdbIndexSkipSharing(index, next, last, column - 1);
        }
      }
      if (next == r + 1) {
        at += index.bStored[r];
      } else if (next < last) {
        at = _LX5AWLdbIndexLettersAt(index, next);
      }
      r = next;
    }
  }

  // Screened, the first letters of each directory group are screened before its records.
  void walk(const u8 *early, const u8 *late, bool screened) {
    for (u32 k0 = 1; k0 < LdbIndexKeys; ++k0) {
      const u32 q0 = index.wFirstPair[k0];
      const u32 q1 = index.wFirstPair[k0 + 1];
      if (q0 == q1) continue;
      earlyTakes = _LX5AWLdbSetHas(early, (u16)(k0 - 1));
      lateTakes = switchAfter != kNoSwitch && _LX5AWLdbSetHas(late, (u16)(k0 - 1));
      if (!earlyTakes && !lateTakes) continue;
      if (!screened) {
        addAll(index.dwTripleStart[index.wPairTriple[q0]],
               index.dwTripleStart[index.wPairTriple[q1]], 1);
        continue;
      }
      setLetter(0, (u8)(k0 - 1));
      if (ruledOut(1)) continue;
      for (u32 q = q0; q < q1; ++q) {
        const u8 k1 = index.bPairKey[q];
        const u32 t0 = index.wPairTriple[q];
        const u32 t1 = index.wPairTriple[q + 1];
        if (k1 == 0) {
          screenRecords(t0, t1 - t0, 1);
          continue;
        }
        setLetter(1, (u8)(k1 - 1));
        if (ruledOut(2)) continue;
        for (u32 t = t0; t < t1; ++t) {
          const u8 k2 = index.bTripleKey[t];
          if (k2 != 0) {
            setLetter(2, (u8)(k2 - 1));
            if (ruledOut(3)) continue;
          }
          screenRecords(t, 1, k2 == 0 ? 2 : 3);
        }
      }
    }
  }
};

// Screened, a word the spelling scorer's first pass turns away is left out, and so is every
// word sharing the letters that turned it away.
void markSpelling(LX5AWHandle *handle, const LdbWordIndex &index, Found &found, bool screened) {
  LX5AWEngineState *state = handle->pState;
  const LdbReaderState &ldb = state->ldb;
  const LdbAllowedSets &sets = ldb.sets;
  const u8 *early = sets.pFirstLetterTable[0];
  const u8 *late = early;
  SpellingWalk walk{handle,
                    index,
                    ldb.charTable,
                    found,
                    ldb.walk.bMinLengthStream,
                    kNoSwitch,
                    false,
                    false,
                    sets.wSegmentLength,
                    {},
                    {},
                    {}};
  if (screened) walk.reach.prepare(state, sets.wSegmentLength);
  if (sets.bTraceFilter && !sets.bTableSwitched) {
    walk.switchAfter = firstSpellMatchAfter(handle, ldb.charTable.dwCommonWordLimit, early);
    late = sets.bFirstLetter[1][0];
  }
  walk.walk(early, late, screened);
}

const LdbWordIndex *activeIndex(const LX5AWHandle *handle) {
  const LdbReaderState &ldb = handle->pState->ldb;
  const LdbWordIndexes &indexes = ldb.wordIndex;
  if (indexes.bStreamWalkOnly || indexes.bActive == 0 || indexes.bActive > LdbIndexSlots) {
    return nullptr;
  }
  const LdbWordIndex &index = indexes.slot[indexes.bActive - 1];
  const LdbCharTable &table = ldb.charTable;
  // The word list of the active character table (not a suffix list switched to).
  if (index.dwLdbNumber == 0 || index.pImage != handle->pLdbData ||
      index.bStreamCount != table.bStreamCount || index.dwListStart != table.dwStreamOffsets[0] ||
      index.dwListEnd != table.dwStreamOffsets[table.bStreamCount] ||
      index.dwWordCount != table.dwWordCount) {
    return nullptr;
  }
  return &index;
}

// The letters of a record: each record of its block up to it writes its stored letters over
// the ones it does not share, so the last write leaves the record's own. Every write takes a
// whole stream count of bytes (the stored letters end in as many spare bytes), and letters
// has room for twice that.
void recordLetters(const LdbWordIndex &index, u32 record, u8 *letters) {
  const u32 first = record - record % LdbIndexBlock;
  u32 at = index.dwBlockStart[record / LdbIndexBlock];
  // The block's first record stores all its letters, the others those they do not share.
  memcpy(letters, index.bLetters + at, LdbMaxStreams);
  at += index.bStored[first];
  for (u32 r = first + 1; r <= record; ++r) {
    memcpy(letters + index.bShared[r], index.bLetters + at, LdbMaxStreams);
    at += index.bStored[r];
  }
}

// The list key of the letters of a match as the hand-out writes them, with the index's
// free-character bit.
u32 keyOf(const LdbCharTable &table, const u8 *letters, u32 count) {
  u32 h = count;
  u32 free = 0;
  for (u32 i = 0; i < count; ++i) {
    h = _LX5AWSelLstKeyStep(h, _LX5AWSelLstKeyUnit(table.wChars[letters[i]]));
    if (_LX5AWLdbSetHas(table.bFreeMask, letters[i])) free = LdbKeyFreeBit;
  }
  return _LX5AWSelLstKeyFinish(h) | free;
}

// From an empty word of found bits at `base`, past the runs of four empty words after it
// (most are empty once the input is long), within the words of `words` word numbers.
__attribute__((always_inline)) inline u32 skipEmptyFound(const uint64_t *found, u32 base,
                                                         u32 words) {
  while (base + 4 * 64 < words) {
    const uint64_t *next = found + (base >> 6) + 1;
    if ((next[0] | next[1] | next[2] | next[3]) != 0) break;
    base += 4 * 64;
  }
  return base;
}

// Found words lie some way apart, each on a line of its own in the keys and the records:
// after a pause in typing, when other work has taken the caches, the hand-out would wait on
// every one. The lines of the chunk of 64 words `kFetchAhead` chunks on are asked for early.
const u32 kFetchAhead = 8;
__attribute__((always_inline)) inline void fetchChunkAhead(const u16 *keys,
                                                           const u8 (*records)[3], u32 from,
                                                           u32 words) {
  const u32 ahead = from + kFetchAhead * 64;
  if (ahead >= words) return;
  const char *key = (const char *)(keys + ahead);
  const char *record = (const char *)records[ahead];
  __builtin_prefetch(key);
  __builtin_prefetch(key + 64);
  __builtin_prefetch(record);
  __builtin_prefetch(record + 64);
  __builtin_prefetch(record + 128);
}

// What the hand-out tests of every found word, read once a call.
struct HandOutTests {
  const LdbIndexWalk &walk;
  const LX5AWEngineState *state;
  // By length, bit L: a match of L letters is tested before its letters are read (reported
  // as long as it is, while a refusal stands), and one without a next-word mark is long
  // enough and short enough for the refusal as well.
  uint64_t undecodedLengths;
  uint64_t refusedLengths;
  u16 spellingFree;  // the key bit of a word the spelling refusal leaves alone
  const uint64_t *held;  // the list's word keys (nothing enters the list during a call)
  const uint64_t *refusedRecords;

  HandOutTests(const LX5AWEngineState *s, const LdbIndexWalk &w)
      : walk(w),
        state(s),
        undecodedLengths((w.bRefusing || w.bRefusedGroups != 0) && !w.bCheckFirst
                             ? w.qwLengthsAsFound
                             : 0),
        refusedLengths(undecodedLengths & lengthsWithin(w.bRefusedFrom, s->wCompletionLimit)),
        spellingFree(w.bRefusingSpelling ? LdbKeyFreeBit : 0),
        held(s->qwWordKeysHeld[s->pActiveHeader == &s->headerB ? 1 : 0]),
        refusedRecords(s->ldb.wordIndex.scratch.walk.qwRefusedRecords) {}
  static uint64_t lengthsWithin(u32 from, u32 to) {
    if (from > LdbMaxStreams) return 0;
    const uint64_t upTo = to >= LdbMaxStreams ? ~0ull : (2ull << to) - 1;
    return upTo & ~((1ull << from) - 1);
  }
  // Whether the refusal reaches the found record at all: every record, or those of its
  // groups.
  bool covers(const u8 *found) const {
    if (walk.bRefusing) return true;
    const u32 record = _LX5AWLdbGet24(found) & ((1u << kRecordBits) - 1);
    return walk.bRefusedGroups != 0 && ((refusedRecords[record / 64] >> (record % 64)) & 1) != 0;
  }
  bool undecoded(u32 length, const u8 *found) const {
    return ((undecodedLengths >> length) & 1) != 0 && covers(found);
  }
  // Of an undecoded match without a next-word mark.
  bool refusedUnmarked(u32 length, u16 key) const {
    const u32 listKey = key & (LdbKeyFreeBit - 1);
    return ((refusedLengths >> length) & 1) != 0 && (key & spellingFree) == 0 &&
           ((held[listKey / 64] >> (listKey % 64)) & 1) == 0;
  }
};

// Where the hand-out stands in the found bits: the current word w, and the found bits of
// the 64 words from base on with those up to w cleared.
struct FoundRun {
  u32 base;
  uint64_t bits;
  u32 w;
  // Moves on over the found words that the refusal takes by length and key alone, up to
  // the first one that may carry a next-word mark: a loop of its own, everything in
  // registers; how many it moved over. With `inGroups` the refusal reaches the records of
  // its groups only.
  // With `spelling` a word with the free-character bit in its key stays (the spelling
  // refusal leaves it alone).
  template <bool inGroups, bool byLength, bool spelling>
  u32 skipRefused(const uint64_t *found, const u8 (*records)[3], const u16 *keys, u32 words,
                  const LdbNextWordMarks &marks, const HandOutTests &tests) {
    const uint64_t *marked = marks.qwMarked;
    const u32 markedEnd = marks.dwWords;  // a word at or past it may be marked
    const uint64_t lengths = tests.refusedLengths;
    const uint64_t *held = tests.held;
    const uint64_t *refusedRecords = tests.refusedRecords;
    if (w >= words || w >= markedEnd) return 0;
    auto refused = [&](u32 at) {
      const u16 key = keys[at];
      if (spelling && (key & LdbKeyFreeBit) != 0) return false;
      const u32 listKey = key & (LdbKeyFreeBit - 1);
      if (((held[listKey / 64] >> (listKey % 64)) & 1) != 0) return false;
      if (inGroups) {
        const u32 record = _LX5AWLdbGet24(records[at]);
        if (byLength && ((lengths >> (record >> kRecordBits)) & 1) == 0) return false;
        const u32 r = record & ((1u << kRecordBits) - 1);
        return ((refusedRecords[r / 64] >> (r % 64)) & 1) != 0;
      }
      // The length lies in the record's high byte alone.
      return !byLength || ((lengths >> (records[at][2] >> (kRecordBits - 16))) & 1) != 0;
    };
    // A chunk at a time: the found words from w on among the 64 from `from`, those before
    // the first that may be marked tested in turn.
    u32 from = base;
    uint64_t pending = bits | (1ull << (w - from));
    u32 count = 0;
    for (;;) {
      uint64_t stop = pending & marked[from >> 6];
      if (from >= markedEnd) {
        stop = pending;
      } else if (markedEnd - from < 64) {
        stop |= pending & (~0ull << (markedEnd - from));
      }
      const uint64_t ahead = stop != 0 ? pending & ((stop & (0 - stop)) - 1) : pending;
      uint64_t end = stop;  // where the run ends: the first word kept or marked
      for (uint64_t left = ahead; left != 0; left &= left - 1) {
        if (!refused(from + (u32)__builtin_ctzll(left))) {
          end = left;
          break;
        }
        ++count;
      }
      if (end != 0) {
        const u32 i = (u32)__builtin_ctzll(end);
        w = from + i;
        base = from;
        bits = pending & ~((2ull << i) - 1);
        return count;
      }
      do {
        if (from + 64 >= words) {
          w = from + 64;
          base = from;
          bits = 0;
          return count;
        }
        from += 64;
        fetchChunkAhead(keys, records, from, words);
        pending = found[from >> 6];
        if (pending == 0) from = skipEmptyFound(found, from, words);
      } while (pending == 0);
    }
  }
  u32 skipRefusedAs(bool inGroups, bool byLength, bool spelling, const uint64_t *found,
                    const u8 (*records)[3], const u16 *keys, u32 words,
                    const LdbNextWordMarks &marks, const HandOutTests &tests) {
    if (spelling) return skipRefusedSpelling<true>(inGroups, byLength, found, records, keys,
                                                   words, marks, tests);
    return skipRefusedSpelling<false>(inGroups, byLength, found, records, keys, words, marks,
                                      tests);
  }
  template <bool spelling>
  u32 skipRefusedSpelling(bool inGroups, bool byLength, const uint64_t *found,
                          const u8 (*records)[3], const u16 *keys, u32 words,
                          const LdbNextWordMarks &marks, const HandOutTests &tests) {
    if (inGroups) {
      return byLength ? skipRefused<true, true, spelling>(found, records, keys, words, marks, tests)
                      : skipRefused<true, false, spelling>(found, records, keys, words, marks,
                                                           tests);
    }
    return byLength ? skipRefused<false, true, spelling>(found, records, keys, words, marks, tests)
                    : skipRefused<false, false, spelling>(found, records, keys, words, marks,
                                                          tests);
  }
};

// Counts `count` words refused as one by one, in one step.
void countRefused(LX5AWEngineState *state, u32 count) {
  if (count == 0) return;
  SelLstHeader *header = state->pActiveHeader;
  const i32 counter = header->iInsertionCounter;
  // Counting one by one stops at -1 (not counting).
  if (counter != -1) {
    const int64_t counted = (int64_t)counter + count;
    header->iInsertionCounter = counter < -1 && counted >= -1 ? -1 : (i32)counted;
  }
  header->bLdbWordInserted = 1;
  if (header->pWeakest == nullptr) _LX5AWSelLstKeepWeakest(state);
}

// The last place of an ascending table of starts at or below x (the table's first start
// lies at or below every x asked).
template <typename T>
u32 placeOf(const T *starts, u32 count, T x) {
  return (u32)(std::upper_bound(starts, starts + count, x) - starts) - 1;
}

}  // namespace

bool _LX5AWLdbIndexStart(LX5AWHandle *handle, u8 kind, bool scored) {
  LX5AWEngineState *state = handle->pState;
  LdbReaderState &ldb = state->ldb;
  LdbIndexWalk &walk = ldb.wordIndex.walk;
  walk.bActive = 0;
  const LdbWordIndex *index = activeIndex(handle);
  if (index == nullptr) return false;
  const int n = ldb.charTable.bStreamCount;
  const LdbAllowedSets &sets = ldb.sets;
  const int tested = ldb.walk.bTestedStreams;
  LdbIndexScratch &scratch = ldb.wordIndex.scratch;
  Found found{*index, scratch.walk.qwFound};
  const bool correction = sets.bCorrection && sets.wSegmentLength >= 3;

  if (kind == 0 && !correction) {
    // A walk that takes every word reads the streams as fast.
    if (tested == 0) return false;
    memset(found.bits, 0, (index->dwWordCount / 64 + 1) * sizeof(uint64_t));
    // The tap matcher turns a longer word away when one key has no exact letter for it.
    PlainTest test(sets, tested, scored && sets.wSegmentLength == 1);
    terminatorFailures(sets, ldb.charTable.wTerminatorIndex, (u8)n, test.terminatorFailure);
    visitIndex(*index, test, found);
    walk.bCheckFirst = sets.bStemCapOne;
    for (int length = 1; length <= n; ++length) {
      int out = length > tested ? length : tested;
      int written = out + 1 > tested ? out + 1 : tested;
      walk.bOutLength[length] = (u8)out;
      walk.bWritten[length] = (u8)(written < n ? written : n);
    }
  } else if (kind == 0) {
    ToleranceTest test(sets);
    if (!prepareTolerance(state, test, walk)) return false;
    // The tolerant scorer takes the input's length from the segment, its edits from the state.
    test.boundEdits = scored && state->bAllowedEdits <= kMaxBoundEdits &&
                      sets.wSegmentLength == tested && tested < 63;
    if (test.boundEdits) {
      if (sets.bLetterMaskRows < tested) _LX5AWLdbPrepareLetterMasks(ldb.sets, (u16)tested);
      test.edits = state->bAllowedEdits;
      test.inputs = (2ull << tested) - 1;
      test.positionsOf = sets.qwPositionsOf;
      for (int k = 0; k <= test.edits; ++k) {
        test.reach[0][k] = 0;
        test.reach[1][k] = ((2ull << k) - 1) & test.inputs;
      }
      test.matchOf[0] = test.matchOf[1] = 0;
    }
    memset(found.bits, 0, (index->dwWordCount / 64 + 1) * sizeof(uint64_t));
    visitIndex(*index, test, found);
    walk.bCheckFirst = 0;
  } else {
    memset(found.bits, 0, (index->dwWordCount / 64 + 1) * sizeof(uint64_t));
    markSpelling(handle, *index, found, scored);
    walk.bCheckFirst = 0;
    for (int length = 1; length <= n; ++length) {
      walk.bOutLength[length] = (u8)length;
      walk.bWritten[length] = (u8)(length + 1 < n ? length + 1 : n);
    }
  }
  walk.qwLengthsAsFound = 0;
  for (int length = 1; length <= n; ++length) {
    if (walk.bOutLength[length] == length) walk.qwLengthsAsFound |= 1ull << length;
  }
  walk.bActive = 1;
  return true;
}

bool _LX5AWLdbIndexWordKey(const LdbReaderState &ldb, u32 w, u32 count, u32 *key) {
  if (!ldb.wordIndex.walk.bActive) return false;
  const LdbWordIndex &index = ldb.wordIndex.slot[ldb.wordIndex.bActive - 1];
  if (w >= index.dwWordCount) return false;
  if (_LX5AWLdbIndexLengthOf(index, w) != count) return false;
  *key = index.wWordKey[w] & (LdbKeyFreeBit - 1);
  return true;
}

bool _LX5AWLdbIndexMayHoldFree(const LdbReaderState &ldb, u32 w, u32 count) {
  if (!ldb.wordIndex.walk.bActive) return true;
  const LdbWordIndex &index = ldb.wordIndex.slot[ldb.wordIndex.bActive - 1];
  if (w >= index.dwWordCount || _LX5AWLdbIndexLengthOf(index, w) != count) return true;
  return (index.wWordKey[w] & LdbKeyFreeBit) != 0;
}

bool _LX5AWLdbIndexFoundRecord(const LdbReaderState &ldb, u32 w, u32 *record) {
  if (!ldb.wordIndex.walk.bActive) return false;
  const LdbWordIndex &index = ldb.wordIndex.slot[ldb.wordIndex.bActive - 1];
  const LdbIndexScratch &scratch = ldb.wordIndex.scratch;
  if (w >= index.dwWordCount || ((scratch.walk.qwFound[w >> 6] >> (w & 63)) & 1) == 0) {
    return false;
  }
  *record = _LX5AWLdbIndexRecordOf(index, w);
  return true;
}

namespace {

// Sets or clears the bits first up to end.
void fillBits(uint64_t *bits, u32 first, u32 end, bool on) {
  while (first < end) {
    const u32 word = first / 64;
    const u32 to = end < (word + 1) * 64 ? end : (word + 1) * 64;
    const u32 span = to - first;
    const uint64_t mask = (span == 64 ? ~0ull : ((1ull << span) - 1)) << (first % 64);
    bits[word] = on ? bits[word] | mask : bits[word] & ~mask;
    first = to;
  }
}

}  // namespace

void _LX5AWLdbIndexAddRefusedGroup(LdbReaderState &ldb, u32 g, u32 first, u32 end) {
  LdbIndexWalk &walk = ldb.wordIndex.walk;
  walk.dwRefusedGroup[g][0] = first;
  walk.dwRefusedGroup[g][1] = end - first;
  fillBits(ldb.wordIndex.scratch.walk.qwRefusedRecords, first, end, true);
}

void _LX5AWLdbIndexDropRefusedGroups(LdbReaderState &ldb, u32 count) {
  const LdbIndexWalk &walk = ldb.wordIndex.walk;
  for (u32 g = 0; g < count; ++g) {
    const u32 first = walk.dwRefusedGroup[g][0];
    fillBits(ldb.wordIndex.scratch.walk.qwRefusedRecords, first, first + walk.dwRefusedGroup[g][1],
             false);
  }
}

bool _LX5AWLdbIndexRecordRefused(const LdbReaderState &ldb, u32 record) {
  const uint64_t *refused = ldb.wordIndex.scratch.walk.qwRefusedRecords;
  return record < LdbIndexMaxWords && ((refused[record / 64] >> (record % 64)) & 1) != 0;
}

bool _LX5AWLdbIndexSharingRecords(const LdbReaderState &ldb, u32 w, u32 count, u32 *first,
                                  u32 *end) {
  u32 record;
  if (count == 0 || !_LX5AWLdbIndexFoundRecord(ldb, w, &record)) return false;
  const LdbWordIndex &index = ldb.wordIndex.slot[ldb.wordIndex.bActive - 1];
  if (_LX5AWLdbIndexLength(index, record) < count) return false;
  // The directory's pair and triple holding the record.
  const u32 pairs = index.wFirstPair[LdbIndexKeys];
  const u32 triples = index.wPairTriple[pairs];
  const u32 *tripleStart = index.dwTripleStart;
  const u32 t = placeOf(tripleStart, triples + 1, record);
  const u16 *pairTriple = index.wPairTriple;
  const u32 q = placeOf(pairTriple, pairs + 1, (u16)t);
  if (count == 1) {
    const u16 *firstPair = index.wFirstPair;
    const u32 k = placeOf(firstPair, LdbIndexKeys + 1, (u16)q);
    *first = tripleStart[pairTriple[firstPair[k]]];
    *end = tripleStart[pairTriple[firstPair[k + 1]]];
  } else if (count == 2) {
    *first = tripleStart[pairTriple[q]];
    *end = tripleStart[pairTriple[q + 1]];
  } else {
    // Within the triple, the runs of records sharing `count` letters.
    u32 from = tripleStart[t];
    const u32 last = tripleStart[t + 1];
    u32 to = last;
    while (from <= record) {
      to = count == 3 ? last : _LX5AWLdbIndexSkipSharing(index, from + 1, last, (int)count - 1);
      if (record < to) break;
      from = to;
    }
    *first = from;
    *end = to;
  }
  return true;
}

void _LX5AWLdbIndexNextMatch(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  LdbReaderState &ldb = state->ldb;
  LdbSearchOutput &out = ldb.output;
  const LdbIndexWalk &walk = ldb.wordIndex.walk;
  const LdbWordIndex &index = ldb.wordIndex.slot[ldb.wordIndex.bActive - 1];
  const LdbCharTable &table = ldb.charTable;
  const LdbIndexScratch &scratch = ldb.wordIndex.scratch;
  const u32 words = index.dwWordCount;
  const u8 terminator = (u8)table.wTerminatorIndex;
  const HandOutTests tests(state, walk);
  const LdbNextWordMarks &marks = ldb.nextWordMarks;
  u8 letters[2 * LdbMaxStreams];
  u32 w = out.dwWordNumber + 1;
  // The found bits of the 64 words from `base` on, those below w cleared.
  u32 base = w & ~63u;
  uint64_t bits = w < words ? scratch.walk.qwFound[w >> 6] & (~0ull << (w & 63)) : 0;
  u32 reported = 0;
  u32 written = 0;
  u32 refused = 0;  // refused here and not yet counted by the list
  for (;;) {
    while (bits == 0 && base + 64 < words) {
      base += 64;
      bits = scratch.walk.qwFound[base >> 6];
      if (bits == 0) base = skipEmptyFound(scratch.walk.qwFound, base, words);
    }
    w = base + (bits != 0 ? (u32)__builtin_ctzll(bits) : 64);
    bits &= bits - 1;
    // Under a refusal most found words carry no next-word mark and are refused by their
    // length, key and record alone: a loop of their own.
    if (tests.refusedLengths != 0) {
      FoundRun run{base, bits, w};
      // Where the refusal takes every length a found word can have, lengths go unread.
      const uint64_t everyLength = (2ull << table.bStreamCount) - 2;
      const bool byLength = (tests.refusedLengths & everyLength) != everyLength;
      const uint64_t *found = scratch.walk.qwFound;
      const auto *records = index.bWordRecord;
      const u16 *keys = index.wWordKey;
      refused += run.skipRefusedAs(walk.bRefusing == 0, byLength, tests.spellingFree != 0,
                                   found, records, keys, words, marks, tests);
      base = run.base;
      bits = run.bits;
      w = run.w;
    }
    if (w >= words) {
      countRefused(state, refused);
      out.bEnd = 1;
      return;
    }
    // The record is read once it is needed.
    const u8 *found = index.bWordRecord[w];
    const u32 length = _LX5AWLdbIndexLengthOf(index, w);
    // A match reported as long as it is and tested before its letters are read (only where
    // the first letter needs no test of its own).
    const bool undecoded = tests.undecoded(length, found);
    if (undecoded && !_LX5AWLdbMayBeMarked(marks, w)) {
      // Of a word without a next-word mark the refusal comes down to its length and key,
      // tested here as _LX5AWLdbRefusedUndecoded tests them, without a call per word.
      if (tests.refusedUnmarked(length, index.wWordKey[w])) {
        ++refused;
        continue;
      }
    } else if (undecoded) {
      countRefused(state, refused);
      refused = 0;
      if (_LX5AWLdbRefusedUndecoded(handle, w, length, index.wWordKey[w], nullptr)) continue;
    }
    countRefused(state, refused);
    refused = 0;
    reported = walk.bOutLength[length];
    recordLetters(index, _LX5AWLdbGet24(found) & ((1u << kRecordBits) - 1), letters);
    // A letter the walk dropped from the first position since it started.
    if (walk.bCheckFirst && !_LX5AWLdbSetHas(ldb.sets.bPosition[0], letters[0])) continue;
    written = walk.bWritten[length];
    // Both end at most at the stream count, which letters has room for from any length on.
    memset(letters + length, terminator, LdbMaxStreams);
    if ((walk.bRefusing || walk.bRefusedGroups != 0) && !undecoded && tests.covers(found) &&
        _LX5AWLdbRefusedUndecoded(handle, w, reported, keyOf(table, letters, reported), letters)) {
      continue;
    }
    break;
  }
  if (out.pLetters != nullptr) {
    const u32 count = written < out.wCapacity ? written : out.wCapacity;
    u16 *to = out.pLetters;
    for (u32 s = 0; s < count; ++s) to[s] = table.wChars[letters[s]];
  }
  memcpy(out.bMatchIndices, letters, LdbMaxStreams);
  if (out.pLength != nullptr) *out.pLength = (u16)reported;
  out.dwWordNumber = w;
}
