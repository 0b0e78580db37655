// Engine-internal side of word matching: the search session every word source opens over an
// input segment, the per-position lookup, and the tap and spell-correction matchers.
#ifndef KV4_AW_SEARCH_H
#define KV4_AW_SEARCH_H

#include <float.h>

#include "aw/lx5_aw.h"

// Session kinds (bSessionKind).
enum {
  LX5AWSessionNone = 0,
  LX5AWSessionTap = 1,
  LX5AWSessionSpell = 2,
};

// Bits of the search flags (bBuildSearchFlags and the flags argument of the start).
enum {
  LX5AWSearchSpell = 0x01,               // spell-correction kind
  LX5AWSearchDoubleLetters = 0x02,       // a doubled letter typed once costs nothing
  LX5AWSearchFreeCharacters = 0x04,      // free characters cost nothing
  LX5AWSearchCompleteAfterEdits = 0x08,  // completion after corrections, no longest-word limit
  LX5AWSearchLdbTapToo = 0x10,           // the database runs its tap search as well
};

// Position classes of the session (and lookup classes of the symbol buffer).
enum {
  LX5AWPositionCorrectable = 0,
  LX5AWPositionExact = 1,
  LX5AWPositionLocked = 2,
};

// Match answers of the position lookup.
enum {
  LX5AWNoMatch = 0,
  LX5AWUncertainMatch = 1,
  LX5AWCertainMatch = 2,
};

// Out of reach in the edit tables.
constexpr u8 LX5AWOutOfReach = 10;
// Weight of a lookup outside the input.
constexpr u8 LX5AWOutsideWeight = 204;

// Opens the session over positions first .. first + length - 1 (first + length at most 64).
// Flags 0 open the tap kind, any other value the spell-correction kind. Always 0.
// The 65 x 65 tables are indexed [input position][word position].
LX5STATUS _LX5AWSearchSessionStart(LX5AWHandle *handle, u16 first, u16 length, u8 editAllowance,
                                   u8 flags);
void _LX5AWSearchSessionEnd(LX5AWHandle *handle);

// The effective spell-correction search filter: 5 under nice latency unless the setting is 3.
u8 _LX5AWGetSpellCorrectionSearchFilter(const LX5AWEngineState *state);

// The rules the start applies.
u8 _LX5AWSearchAllowedEdits(const LX5AWEngineState *state, bool editsWanted, u32 countedLength);
u16 _LX5AWSearchMinWordLength(bool hcActive, u32 countedLength, u8 edits);
u16 _LX5AWSearchMaxWordLength(bool hcActive, u8 flags, u32 countedLength, u8 edits);

// 10 raised to min(n, 15) in single precision: the divisor that turns a product of at most
// 15 alternative weights into a match score.
f32 _LX5AWScoreNormaliser(u32 n);

// One more factor of a match score. The products stay far below the float range (at most
// 15 weights of 255 and a few factors of 10); the clamp keeps them finite whatever comes.
inline f32 _LX5AWScoreTimes(f32 product, f32 factor) {
  f32 p = product * factor;
  return p <= FLT_MAX ? p : FLT_MAX;
}

// Match fields: a completion length of 0xFFFF marks a word whose extra units are free units.
constexpr u16 LX5AWFreeUnitsNotCompletion = 0xFFFF;

// How the unit matches at input index: match (LX5AWNoMatch, LX5AWUncertainMatch,
// LX5AWCertainMatch; strict reads an uncertain match as none), the alternative's weight
// (204 outside the input), the position class and the alternative's flag byte.
void _LX5AWGetPositionMatch(LX5AWHandle *handle, i32 index, u16 unit, bool strict, u8 *match,
                            u8 *weight, u8 *positionClass, u8 *flag);

// Matches a candidate against positions first .. first + length - 1 and fills its match
// fields: 0 fits, 21 does not fit. The dispatch answers 1 for a segment past index 63 and
// otherwise runs the spell-correction matcher when bBuildSearchFlags is non-zero, else the
// tap matcher.
LX5STATUS _LX5AWWordMatchDispatch(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length);
LX5STATUS _LX5AWWordTapMatch(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length);
LX5STATUS _LX5AWWordSpellMatch(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length);

// The same matchers for a word of the language database being searched: its letters are
// given as character indices (indices[k] for letter k, at most 32; the tap matcher takes the
// walk's own bytes) and looked up in the allowed-character sets of the segment instead of
// the symbol buffer; the key search's hit scoring and the spelling-correction scoring keep a
// few rules of their own.
LX5STATUS _LX5AWWordTapMatchOnSets(LX5AWHandle *handle, SelLstWord *word, const u8 *indices,
                                   u16 first, u16 length);
// A caller that knows the word holds no character the spelling scorer may pass over says so
// by freeLetters = false, and spares it the look at every letter.
LX5STATUS _LX5AWWordSpellMatchOnSets(LX5AWHandle *handle, SelLstWord *word, const u16 *indices,
                                     u16 first, u16 length, bool freeLetters = true);
// The first pass of the spelling-correction scoring alone, for a word of count units: 0 when
// it may fit, the first column (1 .. count) out of reach, which rules out every word that
// begins with the same units up to that column, or count + 1 when only the whole word is out
// of reach.
// It leaves the session's reused columns as the scoring itself would.
u16 _LX5AWWordSpellScreenOnSets(LX5AWHandle *handle, const u16 *units, const u16 *indices,
                                u16 count, u16 length);
// The spell-correction matcher as the stem-and-suffix search scores: `letters` letters
// given as units and their character indices, no completion, a locked position matching any
// word position with its character; with bestLength the word is judged at the input length
// it covers best, which goes to the covered input length.
LX5STATUS _LX5AWWordHCMatchOnSets(LX5AWHandle *handle, SelLstWord *word, const u16 *units,
                                  const u16 *indices, u16 letters, u16 length, u8 bestLength);

// Before a build step: clears each changed symbol's mark and, under spell-correction search
// flags, gives its alternatives distinct weights.
void _LX5AWPrepareSymbols(LX5AWEngineState *state);
void _LX5AWSpreadSymbWeights(LX5Symb *symb);

#endif
