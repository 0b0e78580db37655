// The spell-correction matcher: a full alignment of a candidate with the input over the
// session's tables, a screening pass of edit counts, then a detail pass with its tie-breaks;
// the database's spelling-correction search and its stem-and-suffix search score their
// candidates with it over the allowed sets.
#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_lookup.h"

namespace {

const u16 kInvalidColumn = 0xFFFF;
const u8 kSkippableKeyByte = 0;
const u32 kWeightedColumns = 14;
const f32 kUnweightedFactor = 10.0f;
const u8 kCountCap = 255;

struct Matcher {
  LX5AWEngineState *state;
  LX5AWSearchSession *s;
  const u16 *units;  // units[j - 1] is word column j
  int len;
  int rows;     // input rows 1..rows
  int counted;  // counted input positions
  int edits;    // allowed edits
  // The database's spelling-correction scoring: the word's character indices are looked up
  // in the allowed sets of the segment.
  const LdbAllowedSets *sets;
  const u16 *indices;
  // The stem-and-suffix scoring: locked positions take any word position, no completion.
  bool stemSuffix;
  // The caller knows the word holds no character the scorer may pass over.
  bool noFreeLetters;
};

u16 unitAt(const Matcher &mt, int j) { return mt.units[j - 1]; }

struct Weight {
  u8 weight;
  u8 certain;
  u8 extra;
  u8 flag;
};

// The weight of word column j at input row r, with its certainty, extra byte and flag.
Weight weightAt(const Matcher &mt, int r, int j) {
  Weight w = {0, 0, 0, 0};
  if (mt.sets != nullptr) {
    const LdbAllowedSets &sets = *mt.sets;
    const u16 character = mt.indices[j - 1];
    const int p = r - 1;
    if (!_LX5AWLdbSetHas(sets.bPosition[p], character)) return w;
    w.weight = sets.bWeight[p][character];
    w.certain = _LX5AWLdbSetHas(sets.bExact[p], character) ? 1 : 0;
    w.extra = sets.bAux[p][character];
    w.flag = _LX5AWLdbSetHas(sets.bFlagged[p], character) ? 1 : 0;
    return w;
  }
  u32 index = mt.s->dwFirstPosition + (u32)r - 1;
  if (index >= LX5MaxSymbs) return w;
  w.weight = _LX5GetSymbCharWeight(mt.state->pSymbInfo, index, unitAt(mt, j), &w.extra,
                                   &w.certain, &w.flag);
  return w;
}

// Whether a column of the word may hold a free character.
bool mayHoldFreeUnit(const Matcher &mt) { return !mt.noFreeLetters && mt.s->bFreeCharacters; }

// A free character of the word costs nothing unless its column stands on a locked unit.
bool isFreeUnit(const Matcher &mt, int j) {
  return mayHoldFreeUnit(mt) && mt.s->wLockedUnit[j - 1] == 0 && _LX5_IsFreeChar(unitAt(mt, j));
}

bool isLockedRow(const Matcher &mt, int r) {
  return mt.s->bPositionClass[r] == LX5AWPositionLocked;
}

u8 capped(int value) { return (u8)(value < kCountCap ? value : kCountCap); }

// First column whose unit differs from the one the cached column was computed for.
int firstStaleColumn(const Matcher &mt, const u16 *cachedUnits) {
  int j = 1;
  while (j <= mt.len && cachedUnits[j] == unitAt(mt, j)) ++j;
  return j;
}

// Column len + 1 may hold a longer word's column; a 64-unit word has none behind it.
void invalidateColumnAfter(const Matcher &mt, u16 *cachedUnits) {
  if (mt.len + 1 < (int)LX5AWSessionTableSide) cachedUnits[mt.len + 1] = kInvalidColumn;
}

// Screening cell [r][j]: the fewest edits, and the weight the cell was matched with; the
// unit's weight is looked up only for a cell within reach.
void screenCell(const Matcher &mt, int r, int j, bool freeUnit) {
  LX5AWSearchSession &s = *mt.s;
  const int e = mt.edits;
  int value = LX5AWOutOfReach;
  u8 weight = 0;
  bool neighboursReachable =
      s.bEditTable[r - 1][j - 1] <= e || s.bEditTable[r - 1][j] <= e || s.bEditTable[r][j - 1] <= e;
  const u8 w = neighboursReachable ? weightAt(mt, r, j).weight : 0;
  // A locked position matches only its own word position, or in the stem-and-suffix scoring
  // any position with its character.
  const bool lockedOut = isLockedRow(mt, r) && (mt.stemSuffix ? w == 0 : r != j);
  if (neighboursReachable && !lockedOut) {
    const u8 key = s.bTraceKeyByte[r];
    const bool correctable = s.bPositionClass[r] == LX5AWPositionCorrectable;
    weight = w;
    if (w > 0) {
      value = s.bEditTable[r - 1][j - 1];
    } else if (correctable && key != kSkippableKeyByte && s.bEditTable[r - 1][j - 1] < e) {
      value = s.bEditTable[r - 1][j - 1] + 1;
    }

    int vertical = -1;
    if (key == kSkippableKeyByte) {
      vertical = s.bEditTable[r - 1][j];
    } else if (correctable && s.bEditTable[r - 1][j] < e) {
      vertical = s.bEditTable[r - 1][j] + 1;
    }
    if (vertical >= 0 && vertical < value) {
      value = vertical;
      weight = 0;
    }

    const int left = s.bEditTable[r][j - 1];
    int horizontal = -1;
    u8 horizontalWeight = 0;
    bool doubled = s.bDoubleLetters && w > 0 && s.bScreenWeights[r][j - 1] == w;
    if (doubled || freeUnit) {
      horizontal = left;
      horizontalWeight = s.bScreenWeights[r][j - 1];
    } else if (!mt.stemSuffix && r == mt.rows && j > mt.counted &&
               (left == 0 || s.bCompleteAfterEdits)) {
      horizontal = left;
    } else if (left < e) {
      horizontal = left + 1;
      horizontalWeight = w;
    }
    if (horizontal >= 0 && horizontal < value) {
      value = horizontal;
      weight = horizontalWeight;
    }
  }
  s.bEditTable[r][j] = (u8)value;
  s.bScreenWeights[r][j] = weight;
}

// Screening pass over columns from the first stale one: 0 while every column keeps a row
// within reach, else the first column out of reach in every row (the word is turned away
// with 21, and so is every word that begins with the same units up to that column).
int screenColumns(const Matcher &mt) {
  LX5AWSearchSession &s = *mt.s;
  for (int j = firstStaleColumn(mt, s.wScreenColumnUnits); j <= mt.len; ++j) {
    const u16 unit = unitAt(mt, j);
    const bool freeUnit = isFreeUnit(mt, j);
    s.bEditTable[0][j] = (u8)(s.bEditTable[0][j - 1] + (freeUnit ? 0 : 1));
    int lowest = s.bEditTable[0][j];
    for (int r = 1; r <= mt.rows; ++r) {
      screenCell(mt, r, j, freeUnit);
      if (s.bEditTable[r][j] < lowest) lowest = s.bEditTable[r][j];
    }
    if (lowest > mt.edits) {
      s.wScreenColumnUnits[j] = kInvalidColumn;
      return j;
    }
    s.wScreenColumnUnits[j] = unit;
  }
  invalidateColumnAfter(mt, s.wScreenColumnUnits);
  return 0;
}

// The screening pass; false (21) when a column or the whole word is out of reach.
bool screen(const Matcher &mt) {
  return screenColumns(mt) == 0 && mt.s->bEditTable[mt.rows][mt.len] <= mt.edits;
}

// The input row at which the whole word has the fewest edits (the first such row), the
// segment length when no row beats none of the input.
int coveredRow(const Matcher &mt) {
  const LX5AWSearchSession &s = *mt.s;
  int best = mt.rows;
  int fewest = s.bEditTable[0][mt.len];
  for (int r = 1; r <= mt.rows; ++r) {
    if (s.bEditTable[r][mt.len] < fewest) {
      best = r;
      fewest = s.bEditTable[r][mt.len];
    }
  }
  return best;
}

// One way into a detail cell: the counts it brings, and the source cell's weight and extra
// sum by which ties are broken.
struct Move {
  int edits;
  int free;
  int uncertain;
  int substitutions;
  int transpositions;
  int insertions;
  int deletions;
  int flagged;
  f32 weight;
  f32 extra;
  f32 sourceWeight;
  f32 sourceExtra;
  u8 cellWeight;
};

Move fromCell(const Matcher &mt, int r, int j) {
  const LX5AWSearchSession &s = *mt.s;
  Move m;
  m.edits = s.bEditTable[r][j];
  m.free = s.bFreeCount[r][j];
  m.uncertain = s.bUncertainCount[r][j];
  m.substitutions = s.bSubstitutionTable[r][j];
  m.transpositions = s.bTranspositionTable[r][j];
  m.insertions = s.bInsertionTable[r][j];
  m.deletions = s.bDeletionTable[r][j];
  m.flagged = s.bFlaggedTable[r][j];
  m.weight = s.fPathWeight[r][j];
  m.extra = s.fPathExtra[r][j];
  m.sourceWeight = m.weight;
  m.sourceExtra = m.extra;
  m.cellWeight = 0;
  return m;
}

Move outOfReach() {
  Move m;
  m.edits = m.free = m.uncertain = LX5AWOutOfReach;
  m.substitutions = m.transpositions = m.insertions = m.deletions = LX5AWOutOfReach;
  m.flagged = 0;
  m.weight = m.sourceWeight = 1.0f;
  m.extra = m.sourceExtra = 0.0f;
  m.cellWeight = 0;
  return m;
}

// Fewer edits, substitutions, insertions, uncertain matches, free units; then the higher
// weight and the lower extra sum of the source cells. Ties keep the earlier move.
bool isBetter(const Move &a, const Move &b) {
  if (a.edits != b.edits) return a.edits < b.edits;
  if (a.substitutions != b.substitutions) return a.substitutions < b.substitutions;
  if (a.insertions != b.insertions) return a.insertions < b.insertions;
  if (a.uncertain != b.uncertain) return a.uncertain < b.uncertain;
  if (a.free != b.free) return a.free < b.free;
  if (a.sourceWeight != b.sourceWeight) return a.sourceWeight > b.sourceWeight;
  return a.sourceExtra < b.sourceExtra;
}

void storeCell(const Matcher &mt, int r, int j, const Move &m) {
  LX5AWSearchSession &s = *mt.s;
  s.bFreeCount[r][j] = capped(m.free);
  s.bUncertainCount[r][j] = capped(m.uncertain);
  s.fPathWeight[r][j] = m.weight;
  s.fPathExtra[r][j] = m.extra;
  s.bSubstitutionTable[r][j] = capped(m.substitutions);
  s.bTranspositionTable[r][j] = capped(m.transpositions);
  s.bInsertionTable[r][j] = capped(m.insertions);
  s.bDeletionTable[r][j] = capped(m.deletions);
  s.bFlaggedTable[r][j] = capped(m.flagged);
  s.bDetailWeights[r][j] = m.cellWeight;
}

Move diagonalMove(const Matcher &mt, int r, int j, const Weight &w, f32 q) {
  const LX5AWSearchSession &s = *mt.s;
  const u8 key = s.bTraceKeyByte[r];
  if (w.weight > 0) {
    Move m = fromCell(mt, r - 1, j - 1);
    if (key == kSkippableKeyByte) ++m.free;
    if (!w.certain) ++m.uncertain;
    m.weight = _LX5AWScoreTimes(m.weight, s.bWithinFirst15[r] ? (f32)w.weight : q);
    m.extra += w.extra;
    if (w.flag) ++m.flagged;
    m.cellWeight = w.weight;
    return m;
  }
  // A locked row takes nothing but its own unit.
  if (s.bPositionClass[r] == LX5AWPositionCorrectable && key != kSkippableKeyByte &&
      s.bEditTable[r - 1][j - 1] < mt.edits) {
    Move m = fromCell(mt, r - 1, j - 1);
    ++m.edits;
    ++m.uncertain;
    ++m.substitutions;
    m.weight = _LX5AWScoreTimes(m.weight, q);
    return m;
  }
  return outOfReach();
}

enum HorizontalKind { kNoHorizontal, kFreeUnit, kCompletion, kInsertion };

HorizontalKind horizontalMove(const Matcher &mt, int r, int j, const Weight &w, Move *m) {
  const LX5AWSearchSession &s = *mt.s;
  const int left = s.bEditTable[r][j - 1];
  bool doubled = s.bDoubleLetters && w.weight > 0 && s.bDetailWeights[r][j - 1] == w.weight;
  if (doubled || isFreeUnit(mt, j)) {
    *m = fromCell(mt, r, j - 1);
    ++m->free;
    m->cellWeight = s.bDetailWeights[r][j - 1];
    return kFreeUnit;
  }
  if (!mt.stemSuffix && r == mt.rows && j > mt.counted && (left == 0 || s.bCompleteAfterEdits)) {
    *m = fromCell(mt, r, j - 1);
    return kCompletion;
  }
  if (left < mt.edits) {
    *m = fromCell(mt, r, j - 1);
    ++m->edits;
    ++m->uncertain;
    ++m->insertions;
    m->cellWeight = w.weight;
    return kInsertion;
  }
  return kNoHorizontal;
}

void detailCell(const Matcher &mt, int r, int j) {
  LX5AWSearchSession &s = *mt.s;
  if (s.bEditTable[r][j] > mt.edits || (!mt.stemSuffix && isLockedRow(mt, r) && r != j)) {
    Move unreachable = outOfReach();
    storeCell(mt, r, j, unreachable);
    return;
  }
  const Weight w = weightAt(mt, r, j);
  const u8 key = s.bTraceKeyByte[r];
  const f32 q = key != kSkippableKeyByte && (u32)j <= kWeightedColumns ? kUnweightedFactor : 1.0f;

  Move best = diagonalMove(mt, r, j, w, q);

  bool deletion = key != kSkippableKeyByte;
  if (!deletion ||
      (s.bEditTable[r - 1][j] < mt.edits && s.bPositionClass[r] == LX5AWPositionCorrectable)) {
    Move vertical = fromCell(mt, r - 1, j);
    if (deletion) {
      ++vertical.edits;
      ++vertical.uncertain;
      ++vertical.deletions;
    }
    if (isBetter(vertical, best)) {
      best = vertical;
      if (deletion) best.weight = _LX5AWScoreTimes(best.weight, q);
    }
  }

  Move horizontal;
  HorizontalKind kind = horizontalMove(mt, r, j, w, &horizontal);
  if (kind != kNoHorizontal && isBetter(horizontal, best)) {
    best = horizontal;
    if (r == mt.rows) {
      s.bCompletionRun[j] = (u8)(s.bCompletionRun[j - 1] + (kind == kCompletion ? 1 : 0));
    }
  }
  storeCell(mt, r, j, best);
}

void detail(const Matcher &mt) {
  LX5AWSearchSession &s = *mt.s;
  for (int j = firstStaleColumn(mt, s.wDetailColumnUnits); j <= mt.len; ++j) {
    s.bCompletionRun[j] = 0;
    s.bUncertainCount[0][j] = s.bEditTable[0][j];
    s.bFreeCount[0][j] = (u8)(j - s.bEditTable[0][j]);
    s.bInsertionTable[0][j] = s.bEditTable[0][j];
    for (int r = 1; r <= mt.rows; ++r) detailCell(mt, r, j);
    s.wDetailColumnUnits[j] = unitAt(mt, j);
  }
  invalidateColumnAfter(mt, s.wDetailColumnUnits);
}


// The word fits the tables, reaches the shortest length, and a one-position input takes a
// longer word only by an exact first letter.
bool passesFirstTests(const Matcher &mt) {
  if (mt.len > LX5AWWordCapacity || mt.s->dwFirstPosition + (u32)mt.rows > LX5MaxSymbs) {
    return false;
  }
  if (mt.len < mt.state->wMinWordLength) return false;
  if (mt.counted == 1 && mt.len > 1) {
    Weight w = weightAt(mt, 1, 1);
    if (w.weight == 0 || !w.certain) return false;
  }
  return true;
}

void readCounts(const Matcher &mt, SelLstWord *word, int m) {
  const LX5AWSearchSession &s = *mt.s;
  const int len = mt.len;
  word->bEditCount = s.bEditTable[m][len];
  word->bStrictEditCount = s.bUncertainCount[m][len];
  word->bFreeMatchCount = s.bFreeCount[m][len];
  word->bSubstitutionCount = s.bSubstitutionTable[m][len];
  word->bTranspositionCount = s.bTranspositionTable[m][len];
  word->bInsertionCount = s.bInsertionTable[m][len];
  word->bDeletionCount = s.bDeletionTable[m][len];
  word->bFlaggedMatchCount = s.bFlaggedTable[m][len];
}

void writeScore(const Matcher &mt, SelLstWord *word, f32 weight, f32 extra) {
  const LX5AWSearchSession &s = *mt.s;
  f32 normaliser = s.fScoreNormaliser >= 1.0f ? s.fScoreNormaliser : 1.0f;
  f32 score = weight / normaliser;
  word->fMatchScore = score != 0.0f ? score : 1.0f;
  word->fMatchExtra = extra;
}

void readScore(const Matcher &mt, SelLstWord *word, int m) {
  writeScore(mt, word, mt.s->fPathWeight[m][mt.len], mt.s->fPathExtra[m][mt.len]);
}

// A word without edits, when nothing may be passed over, no position is locked and doubled
// letters cost their edit: its only alignment takes input position r with its letter r and
// completes the input with the rest, so the tables are not needed (whether the weights come
// from the allowed sets or from the symbols). False when the tables decide; else *valid
// tells whether the word fits, and the counts, completion run, weight and extra sum are
// written.
bool plainAlignment(const Matcher &mt, SelLstWord *word, bool *valid, int *run, f32 *weight,
                    f32 *extra) {
  const LX5AWSearchSession &s = *mt.s;
  if (mt.stemSuffix || mt.edits != 0 || s.bDoubleLetters ||
      mt.rows < 1 || mt.counted > mt.rows || !passesFirstTests(mt)) {
    return false;
  }
  for (int r = 1; r <= mt.rows; ++r) {
    if (s.bTraceKeyByte[r] == kSkippableKeyByte || isLockedRow(mt, r)) return false;
  }
  for (int j = 1; j <= mt.len && mayHoldFreeUnit(mt); ++j) {
    if (isFreeUnit(mt, j)) return false;
  }
  *valid = false;
  if (mt.len < mt.rows) return true;
  int uncertain = 0;
  int flagged = 0;
  f32 product = 1.0f;
  f32 sum = 0.0f;
  for (int r = 1; r <= mt.rows; ++r) {
    const Weight w = weightAt(mt, r, r);
    if (w.weight == 0) return true;
    const f32 q = (u32)r <= kWeightedColumns ? kUnweightedFactor : 1.0f;
    product = _LX5AWScoreTimes(product, s.bWithinFirst15[r] ? (f32)w.weight : q);
    sum += w.extra;
    if (!w.certain) ++uncertain;
    if (w.flag) ++flagged;
  }
  *valid = true;
  word->bEditCount = 0;
  word->bStrictEditCount = capped(uncertain);
  word->bFreeMatchCount = 0;
  word->bSubstitutionCount = 0;
  word->bTranspositionCount = 0;
  word->bInsertionCount = 0;
  word->bDeletionCount = 0;
  word->bFlaggedMatchCount = capped(flagged);
  *run = mt.len - mt.rows;
  *weight = product;
  *extra = sum;
  return true;
}

LX5STATUS spellMatch(const Matcher &mt, SelLstWord *word, u16 first) {
  LX5AWEngineState *state = mt.state;
  LX5AWSearchSession &s = *mt.s;
  const int len = mt.len;
  bool valid = false;
  int run = 0;
  f32 pathWeight = 1.0f;
  f32 pathExtra = 0.0f;
  if (plainAlignment(mt, word, &valid, &run, &pathWeight, &pathExtra)) {
    if (!valid) return LX5_ERR_PHRASE_INVALID;
  } else {
    if (!passesFirstTests(mt) || !screen(mt)) return LX5_ERR_PHRASE_INVALID;
    detail(mt);
    readCounts(mt, word, mt.rows);
    run = s.bCompletionRun[len];
    pathWeight = s.fPathWeight[mt.rows][len];
    pathExtra = s.fPathExtra[mt.rows][len];
  }

  // Completing a corrected or traced input counts its run as insertions while they fit.
  if (run > 0 && word->bEditCount + run <= mt.edits &&
      (word->bEditCount > 0 || state->bTraceInput)) {
    word->bEditCount = capped(word->bEditCount + run);
    word->bStrictEditCount = capped(word->bStrictEditCount + run);
    word->bInsertionCount = capped(word->bInsertionCount + run);
    run = 0;
  }
  const bool traceOrLater = state->bTraceInput || first != 0;
  if (run > 0 && mt.counted < state->wWordCompletionPoint && traceOrLater) {
    return LX5_ERR_PHRASE_INVALID;
  }
  // The database's scoring also counts an exact completion of a short input as one edit.
  if (mt.sets != nullptr && run > 0 && word->bEditCount == 0 &&
      state->pSymbInfo->symbCount < state->wWordCompletionPoint && traceOrLater) {
    word->bEditCount = 1;
  }

  const int limit = state->wCompletionLimit;
  if (limit + word->bFreeMatchCount < len) {
    word->bFreeMatchCount = 0;
    word->info.wCompletionLen = 0;
  } else {
    word->info.wCompletionLen = (u16)run;
  }
  if (word->info.wCompletionLen == 0 && len > state->pSymbInfo->symbCount &&
      ((word->bEditCount == 0 && limit >= len) || len == limit + word->bFreeMatchCount)) {
    word->info.wCompletionLen = LX5AWFreeUnitsNotCompletion;
  }
  writeScore(mt, word, pathWeight, pathExtra);
  return LX5_OK;
}

// Stem-and-suffix scoring: no completion; the free-unit rules use the length of the record,
// the stem's while the suffix letters are not yet appended.
LX5STATUS stemSuffixMatch(const Matcher &mt, SelLstWord *word, bool bestLength) {
  LX5AWEngineState *state = mt.state;
  if (!passesFirstTests(mt) || screenColumns(mt) != 0) return LX5_ERR_PHRASE_INVALID;
  const int covered = coveredRow(mt);
  const int m = bestLength ? covered : mt.rows;
  if (mt.s->bEditTable[m][mt.len] > mt.edits) return LX5_ERR_PHRASE_INVALID;
  detail(mt);
  readCounts(mt, word, m);

  const int length = word->info.wWordLen;
  const int limit = state->wCompletionLimit;
  if (limit + word->bFreeMatchCount < length) word->bFreeMatchCount = 0;
  word->info.wCompletionLen = 0;
  if (length > state->pSymbInfo->symbCount &&
      ((word->bEditCount == 0 && limit >= length) || length == limit + word->bFreeMatchCount)) {
    word->info.wCompletionLen = LX5AWFreeUnitsNotCompletion;
  }
  readScore(mt, word, m);
  word->bCoveredInputLen = (u8)covered;
  return LX5_OK;
}

Matcher matcherOf(LX5AWHandle *handle, const u16 *units, u16 count, u16 length) {
  LX5AWEngineState *state = handle->pState;
  Matcher mt;
  mt.state = state;
  mt.s = &state->session;
  mt.units = units;
  mt.len = count;
  mt.rows = length;
  mt.counted = (int)state->session.dwInputLength;
  mt.edits = state->bAllowedEdits;
  mt.sets = nullptr;
  mt.indices = nullptr;
  mt.stemSuffix = false;
  mt.noFreeLetters = false;
  return mt;
}

Matcher matcherOf(LX5AWHandle *handle, const SelLstWord *word, u16 length) {
  return matcherOf(handle, word->info.wUnits, word->info.wWordLen, length);
}

}  // namespace

LX5STATUS _LX5AWWordSpellMatch(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  return spellMatch(matcherOf(handle, word, length), word, first);
}

LX5STATUS _LX5AWWordSpellMatchOnSets(LX5AWHandle *handle, SelLstWord *word, const u16 *indices,
                                     u16 first, u16 length, bool freeLetters) {
  Matcher mt = matcherOf(handle, word, length);
  if (mt.len > LdbMaxStreams || length > LdbMaxSegment) return LX5_ERR_PHRASE_INVALID;
  mt.sets = &handle->pState->ldb.sets;
  mt.indices = indices;
  mt.noFreeLetters = !freeLetters;
  return spellMatch(mt, word, first);
}

LX5STATUS _LX5AWWordHCMatchOnSets(LX5AWHandle *handle, SelLstWord *word, const u16 *units,
                                  const u16 *indices, u16 letters, u16 length, u8 bestLength) {
  Matcher mt = matcherOf(handle, word, length);
  if (letters > LdbMaxStreams || length > LdbMaxSegment) return LX5_ERR_PHRASE_INVALID;
  mt.units = units;
  mt.len = letters;
  mt.sets = &handle->pState->ldb.sets;
  mt.indices = indices;
  mt.stemSuffix = true;
  return stemSuffixMatch(mt, word, bestLength != 0);
}

u16 _LX5AWWordSpellScreenOnSets(LX5AWHandle *handle, const u16 *units, const u16 *indices,
                                u16 count, u16 length) {
  Matcher mt = matcherOf(handle, units, count, length);
  // Where the scorer would not screen the word, nothing is said about it.
  if (count == 0 || count > LdbMaxStreams || length > LdbMaxSegment ||
      mt.s->dwFirstPosition + (u32)length > LX5MaxSymbs) {
    return 0;
  }
  mt.sets = &handle->pState->ldb.sets;
  mt.indices = indices;
  int column = screenColumns(mt);
  if (column != 0) return (u16)column;
  return mt.s->bEditTable[length][count] <= mt.edits ? 0 : (u16)(count + 1);
}
