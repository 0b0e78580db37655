// The allowed-character sets of an input segment: per position from the symbol records,
// then the shifted sets of the spelling-tolerant key search or the first-letter tables.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_symb_lookup.h"

namespace {

const u8 kMaxShiftedPositions = 32;

// Puts one character into the sets of a position. Set bits accumulate, but weight and aux are
// overwritten, so when two alternatives offer the same character the later one's values stand.
void addChar(LX5AWEngineState *state, u16 position, u16 character, bool exact, bool flagged,
             u8 weight, u8 aux) {
  u16 index = _LX5AWLdbCharIndex(state, character);
  // Also catches 0xFFFF, the index of a character the table does not have.
  if (index >= LdbMaxChars) return;
  LdbAllowedSets &sets = state->ldb.sets;
  _LX5AWLdbSetAdd(sets.bPosition[position], index);
  if (exact) _LX5AWLdbSetAdd(sets.bExact[position], index);
  if (flagged) _LX5AWLdbSetAdd(sets.bFlagged[position], index);
  sets.bWeight[position][index] = weight;
  sets.bAux[position][index] = aux;
}

void unite(u8 *into, const u8 *from) {
  for (u32 i = 0; i < LdbSetBytes; ++i) into[i] = (u8)(into[i] | from[i]);
}

}  // namespace

void _LX5AWLdbAddPositionChars(LX5AWEngineState *state, u16 symbPosition, u8 *lock,
                               u16 segmentPosition) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const LX5Symb &symb = info->symbs[symbPosition];
  LdbAllowedSets &sets = state->ldb.sets;
  u32 language = state->dwLdbNumberLoading;

  *lock = (u8)(*lock | symb.lockEnd);
  // The lock carries over from call to call. As the caller walks from the last position to the
  // first, a symbol with lockEnd locks itself and every position before it to one character in its
  // two case forms.
  if (*lock) {
    sets.bKind[segmentPosition] = 2;
    u16 locked = symb.lockedChar;
    addChar(state, segmentPosition, locked, true, false, 1, 0);
    addChar(state, segmentPosition, _LX5_SymToOtherLocale(locked, language), true, false, 1, 0);
    return;
  }

  // For these symbols every alternative counts as exact and lookupAltLimit does not apply. For
  // others the first alternative alone is exact.
  bool everyExact = symb.inputMode == LX5InputModeKey || symb.inputMode == LX5InputModeMultitap ||
                    symb.kind == LX5SymbKindSymbol;
  bool punctOrDigit = _LX5_GetSymbolClass(symb.alts[0].lower[0]) == LX5_SYMB_PUNCT ||
                      _LX5_GetSymbolClass(symb.alts[0].lower[0]) == LX5_SYMB_DIGIT;
  u8 before = symbPosition > 0 ? state->bPerPosition[symbPosition - 1] : 0;
  bool dropFlaggedHere =
      symbPosition > 0 && before >= 1 && before <= info->symbCount && punctOrDigit;
  u8 count = symb.altCount <= LX5MaxAlts ? symb.altCount : (u8)LX5MaxAlts;
  for (u8 i = 0; i < count; ++i) {
    if (!everyExact && i >= info->lookupAltLimit) break;
    const LX5SymbAlt &alt = symb.alts[i];
    bool flagged = alt.flag != 0;
    // Flagged alternatives are left out altogether when the lookup excludes them, or at a
    // punctuation mark or digit whose predecessor has a per-position value from 1 to symbCount.
    if (flagged && (info->lookupExcludeFlagged || dropFlaggedHere)) continue;
    bool exact = everyExact || i == 0;
    u8 weight = alt.weight == 0 ? 1 : alt.weight;
    u8 chars = alt.charCount <= LX5MaxAltChars ? alt.charCount : (u8)LX5MaxAltChars;
    for (u8 c = 0; c < chars; ++c) {
      addChar(state, segmentPosition, alt.lower[c], exact, flagged, weight, alt.aux);
      addChar(state, segmentPosition, alt.upper[c], exact, flagged, weight, alt.aux);
    }
  }
  sets.bKind[segmentPosition] = _LX5IsExactSymb(symb) ? 1 : 0;
}

void _LX5AWLdbBuildPositionSets(LX5AWEngineState *state, u16 first, u16 count) {
  u8 lock = 0;
  // Runs backwards because the lock spreads from a symbol to those before it. Positions past the
  // symbol array are passed over and keep empty sets.
  for (int p = (int)count - 1; p >= 0; --p) {
    u32 symbPosition = first + (u32)p;
    if (symbPosition >= LX5MaxSymbs) continue;
    _LX5AWLdbAddPositionChars(state, (u16)symbPosition, &lock, (u16)p);
  }
}

// Makes two copies, table 0 from the full sets and table 1 from the exact ones. Just the first
// position of each also accepts the free characters. The position sets must be complete before
// this, as later additions would not reach the copies.
void _LX5AWLdbBuildFirstLetterSets(LX5AWEngineState *state) {
  LdbAllowedSets &sets = state->ldb.sets;
  memcpy(sets.bFirstLetter[0], sets.bPosition, sizeof(sets.bFirstLetter[0]));
  memcpy(sets.bFirstLetter[1], sets.bExact, sizeof(sets.bFirstLetter[1]));
  const u8 *freeMask = state->ldb.charTable.bFreeMask;
  unite(sets.bFirstLetter[0][0], freeMask);
  unite(sets.bFirstLetter[1][0], freeMask);
}

// Builds, for each word length the edits allow, which segment positions each letter may match.
// Variant v stands for words of b - c + v letters, and a letter's set is the union of the sets of
// the positions in its window. Correction 1 takes the exact sets, other values the full ones;
// *differs then tells whether an exact set that was used is narrower than its full one.
void _LX5AWLdbBuildShiftedSets(LX5AWEngineState *state, u8 correction, u8 *differs) {
  LdbAllowedSets &sets = state->ldb.sets;
  *differs = 0;
  int b = sets.wSegmentLength;
  int c = state->bAllowedEdits;
  u8 f = _LX5AWGetSpellCorrectionSearchFilter(state);
  int streams = state->ldb.charTable.bStreamCount;

  sets.bAllowedEdits = (u8)c;
  sets.bMinWordLength = (u8)state->wMinWordLength;
  int lowest = b - c > 0 ? b - c : 0;
  // With a segment of 5, two edits and 20 streams the band runs from 3 to 6. It is clipped to the
  // streams the image has and to zero.
  int highest = b + c - 1 < streams - 1 ? b + c - 1 : streams - 1;
  sets.bBandLowest = (u8)lowest;
  sets.bBandHighest = (u8)(highest > 0 ? highest : 0);
  memset(sets.bShifted, 0, sizeof(sets.bShifted));

  for (int v = 0; v <= 2 * c && v < LdbShiftedVariants; ++v) {
    int length = b - c + v;
    int filled = length < kMaxShiftedPositions ? length : kMaxShiftedPositions;
    // The window of letter j starts h positions back. With two edits, variant 0 (two letters
    // fewer) covers j to j + 2, variant 2 (same length) j - 1 to j + 1, and variant 4 (two more) j
    // - 2 to j.
    int h = (v + 1) / 2;
    int width = c + (v % 2) + 1;
    // Some windows are wider than the edits can pay for at the word's end. With two edits and
    // variant 1, matching the last letter to position b - 3 costs one edit before it and two for
    // the positions left over, three in all.
    bool skipFirstForLast = (c == 2 && v == 1) || (c == 3 && (v == 1 || v == 3));
    // The mirror case: in variant 3 with two edits, matching letter b - 2 to the last position
    // costs one edit before it and two for the letters left over.
    bool skipLastAtEnd = (c == 2 && v == 3) || (c == 3 && (v == 3 || v == 5));
    for (int j = 0; j < filled; ++j) {
      // The filter acts on the first letter of the shortest variant. Bit 1 holds it to position 0,
      // bit 2 to positions 0 and 1, and with either set bit 0 picks exact or full sets in place of
      // correction.
      bool exactFirst = v == 0 && j == 0 && (f & 6) != 0;
      bool useExact = exactFirst ? (f & 1) != 0 : correction == 1;
      for (int k = 0; k < width; ++k) {
        int e = j - h + k;
        if (e >= b) break;
        if (e < 0) continue;
        // A locked position matches in place, without any shift.
        if (sets.bKind[j] == 2 && e != j) continue;
        if (v == 0 && j == 0 && (f & 2) && e != 0) continue;
        if (v == 0 && j == 0 && (f & 4) && e > 1) continue;
        if (skipFirstForLast && k == 0 && j == length - 1) continue;
        if (skipLastAtEnd && k == width - 1 && e == b - 1) continue;
        if (useExact) {
          unite(sets.bShifted[v][j], sets.bExact[e]);
          if (memcmp(sets.bExact[e], sets.bPosition[e], LdbSetBytes) != 0) *differs = 1;
        } else {
          unite(sets.bShifted[v][j], sets.bPosition[e]);
        }
      }
    }
  }
}

// Rebuilds the sets for a segment of at most LdbMaxSegment positions. Clearing must come before
// filling, and the first-letter or shifted sets come last, being derived from the filled rows.
void _LX5AWLdbPrepareAllowedSets(LX5AWEngineState *state, u16 first, u16 length, u8 spell) {
  LdbAllowedSets &sets = state->ldb.sets;
  u16 segment = length < LdbMaxSegment ? length : (u16)LdbMaxSegment;
  sets.wSegmentLength = segment;
  sets.bCorrection = state->bEditAllowance;
  // The segment's completion limit: the length up to which list words keep their letters.
  u16 stemLimit = state->wCompletionLimit < 32 ? state->wCompletionLimit : 32;
  sets.bStemCapOne = stemLimit == 1;
  u8 filter = _LX5AWGetSpellCorrectionSearchFilter(state);
  sets.bFirstLetterFilter = sets.bCorrection && filter != 0;
  sets.bFirstLetterExact = sets.bCorrection && (filter & 1) != 0;
  sets.bTraceFilter = sets.bCorrection && (state->eSpellCorrectionTraceSearchFilter & 1) != 0;
  sets.bTableSwitched = 0;
  sets.pFirstLetterTable = sets.bFirstLetter[0];

  // Marks the per-letter masks as out of date, since the sets they were made from are about to
  // change.
  sets.bLetterMaskRows = 0;
  memset(sets.bPosition, 0, sizeof(sets.bPosition));
  // Positions past the segment accept every character, so a word may run on beyond the input.
  for (u16 p = segment; p < LdbMaxSegment; ++p) memset(sets.bPosition[p], 0xFF, LdbSetBytes);
  _LX5AWLdbClearSetRows(sets, segment);

  _LX5AWLdbBuildPositionSets(state, first, segment);
  sets.bPrepared = (u8)segment;
  if (spell) {
    _LX5AWLdbBuildFirstLetterSets(state);
  } else if (sets.bCorrection) {
    _LX5AWLdbBuildShiftedSets(state, sets.bCorrection, &sets.bDiffer);
  } else {
    sets.bDiffer = 0;
  }
}

// Clears just the rows the previous segment could have written, then records how many the next may
// write. Anything that fills more rows than it announced here would leave stale entries behind.
void _LX5AWLdbClearSetRows(LdbAllowedSets &sets, u16 rows) {
  const u32 written = sets.bRowsWritten < LdbMaxSegment ? sets.bRowsWritten : (u32)LdbMaxSegment;
  memset(sets.bExact, 0, written * sizeof(sets.bExact[0]));
  memset(sets.bFlagged, 0, written * sizeof(sets.bFlagged[0]));
  memset(sets.bKind, 0, written * sizeof(sets.bKind[0]));
  memset(sets.bWeight, 0, written * sizeof(sets.bWeight[0]));
  memset(sets.bAux, 0, written * sizeof(sets.bAux[0]));
  sets.bRowsWritten = (u8)(rows < LdbMaxSegment ? rows : (u16)LdbMaxSegment);
}

// Turns the sets round: instead of the characters of a position, each mask gives the positions of
// a character, with bit p for position p. The sets must be final, since later changes do not reach
// the masks.
void _LX5AWLdbPrepareLetterMasks(LdbAllowedSets &sets, u16 rows) {
  if (rows > LdbMaxSegment) rows = LdbMaxSegment;
  memset(sets.qwPositionsOf, 0, sizeof(sets.qwPositionsOf));
  memset(sets.qwExactOf, 0, sizeof(sets.qwExactOf));
  memset(sets.qwFlaggedOf, 0, sizeof(sets.qwFlaggedOf));
  const struct {
    const u8 (*set)[LdbSetBytes];
    uint64_t *masks;
  } kinds[] = {{sets.bPosition, sets.qwPositionsOf},
               {sets.bExact, sets.qwExactOf},
               {sets.bFlagged, sets.qwFlaggedOf}};
  for (const auto &kind : kinds) {
    for (u16 p = 0; p < rows; ++p) {
      // A mask has 64 bits, so rows, and with it LdbMaxSegment, must not exceed 64.
      const uint64_t bit = 1ull << p;
      for (u16 b = 0; b < LdbSetBytes; ++b) {
        // Each round takes the lowest set bit and then clears it. Byte 3 with value 0x12 yields
        // the indices 25 and 28.
        for (u32 byte = kind.set[p][b]; byte != 0; byte &= byte - 1) {
          const u32 x = b * 8u + (u32)__builtin_ctz(byte);
          if (x < LdbMaxChars) kind.masks[x] |= bit;
        }
      }
    }
  }
  sets.bLetterMaskRows = (u8)rows;
}
