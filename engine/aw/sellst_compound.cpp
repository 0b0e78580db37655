// Compound candidates and the small word builders of the build step: a fixed word scored
// against an input segment, a word cut to the stem of a position, and the locked-stem word.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "aw/stem_state.h"
#include "ldb/ldb_internal.h"

namespace {

// Builds compound candidates out of two parts of the input: a first part that is already fixed and
// a rest that the databases are searched for. The first part comes from the locked characters, the
// stem ring or the caller's stem word, and it is scored over the symbols up to the rest before the
// searches run. Where no rest is left, the first part may be offered on its own. The helpers score
// a fixed word against a segment, cut a word to a stem's length and build the word of the locked
// units.
const u8 kNoFitCount = 50;

// A full word drops the unit without any sign, so a caller that must not lose it has to test the
// length first.
void appendUnit(SelLstWord *word, u16 unit) {
  if (word->info.wWordLen < LX5AWWordCapacity) word->info.wUnits[word->info.wWordLen++] = unit;
}

}  // namespace

u8 _LX5AWSelLstCompound(LX5AWHandle *handle, u16 segmentStart, u16 distance, u32 kind,
                        SelLstWord *work, const SelLstWord *stem, u32 type, u16 unit,
                        u8 editAllowance) {
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const u16 n = info->symbCount;
  const u16 s = segmentStart;
  const u16 k = distance;
  if (!_LX5AWPrimaryLangIsNot17Alt(handle) || n == 0 || state->wLockedPrefixLen == n) return 0;
  // With k at least 1, k - 1 cannot wrap below zero, and with s + k at most n the rest length
  // cannot either.
  if (k == 0 || (u32)s + k > n) return 0;

  // First-part length, rest length and rest start of the type.
  const bool shortened = type == 1 || type == 2;
  // For s = 0, k = 4 and n = 9, type 1 gives a first part of 3 and a rest of 6 from symbol 3. Type
  // 2 gives 3 and a rest of 5 from symbol 4, with unit standing in for symbol 3. Type 3 gives 4
  // and a rest of 5.
  const u16 f = shortened ? (u16)(k - 1) : k;
  const u16 r0 = type == 1 ? (u16)(s + k - 1) : (u16)(s + k);
  const u16 r = (u16)(n - r0);
  const u16 t = r0;

  const u8 slot = work->bLanguageSlot;
  _LX5AWInitEmptySelLstWord(work);
  work->bLanguageSlot = slot;
  bool fixed = false;
  if (f > 0) {
    bool found = false;
    if (kind == LX5AWBoundaryLocked) {
      const u16 count = (u16)(s + f);
      // The copy runs from symbol 0, not from s, so the word already holds the text before the
      // segment and must not get the stem in front again.
      for (u16 i = 0; i < count; ++i) work->info.wUnits[i] = info->symbs[i].lockedChar;
      work->info.wWordLen = count;
      found = true;
      fixed = true;
    } else {
      found = _LX5AWStemRingGetRest(handle, work, s, f, shortened ? 1 : 0) != 0;
      // The caller's slot wins over whatever the ring lookup left in the word.
      work->bLanguageSlot = slot;
      if (!found && shortened) {
        if (f == 1 && info->symbs[s].kind == LX5SymbKindSymbol) {
          work->info.wUnits[0] = _LX5AWDefaultEmbeddedPunct(handle, state->dwActiveLanguage);
          work->info.wWordLen = 1;
          found = true;
        } else {
          const u16 e = _LX5AWStemLockedLength(handle, 0);
          const u16 c = s > 0 ? f : _LX5AWStemWordLength(handle, (u16)(f + 1));
          // The stem word must hold c units behind its e locked ones: with e = 2 and c = 3 it
          // needs 5, and units 2 to 4 are copied.
          const u32 needed = (u32)c + e;
          if (stem->info.wWordLen >= needed && needed <= LX5AWWordCapacity) {
            for (u16 i = 0; i < c; ++i) work->info.wUnits[i] = stem->info.wUnits[e + i];
            work->info.wWordLen = c;
            found = true;
          }
        }
      }
    }
    if (!found) return 0;
    work->info.wCompletionLen = 0;
  }

  const u16 lockedLength = _LX5AWStemLockedLength(handle, 0);
  const bool needsStem = s > 0 && !fixed;
  if (r > 0) {
    if (type == 2) appendUnit(work, unit);
    // Scoring starts at symbol 0, so the text before s must be in the word by then.
    if (needsStem && !_LX5AWSelLstPrefixStem(work, stem, lockedLength)) return 0;
    _LX5AWSetSegmentLimits(handle, r);
    _LX5AWStemCopyLockedChars(handle, work, 0);
    _LX5AWSelLstScoreSegment(handle, work, 0, t, editAllowance);

    const u32 compoundType = type == 3 ? 3 : 2;
    u8 userAdded = 0;
    u8 ldbAdded = 0;
    u8 substitutionsAdded = 0;
    _LX5AWSearchUserDBs(handle, r0, r, &userAdded, compoundType, LX5AWSourceUserAndLearned,
                        editAllowance);
    _LX5AWLdbSearch(handle, _LX5AWActiveKeyboardLanguage(state), r0, r, &ldbAdded, (u8)compoundType,
                    editAllowance, 0);
    _LX5AWSearchUserDBs(handle, r0, r, &substitutionsAdded, compoundType,
                        LX5AWSourceAutoSubstitutions, editAllowance);
    return userAdded != 0 || ldbAdded != 0 || substitutionsAdded != 0 ? 1 : 0;
  }

  // Nothing after the boundary: the first part itself is offered, through an empty word
  // that the insertion puts behind the locked-stem word.
  if (type != 2 && type != 3) return 0;
  const bool stemPut = !needsStem || _LX5AWSelLstPrefixStem(work, stem, lockedLength) != 0;
  SelLstWord empty;
  _LX5AWInitEmptySelLstWord(&empty);
  empty.info.bNoCompletion = 1;
  // Code 13 lies in the range 6 to 17 that the insertion shifts, so it becomes 26 for type 2 and
  // 39 for type 3.
  empty.bSourceCode = LX5AWSrcLdb;
  if (type == 2) {
    if (!stemPut || work->info.wWordLen >= LX5AWWordCapacity) return 0;
    appendUnit(work, unit);
  }
  _LX5AWSelLstScoreSegment(handle, work, 0, t, editAllowance);
  state->bStemsAllowed = 1;
  state->wCompletionLimit = LX5AWWordCapacity;
  (void)_LX5AWSelLstInsertWord(handle, &empty, type == 2 ? 2 : 3, 0);
  // The result says that the part was offered, not that the list took it.
  return 1;
}

void _LX5AWSelLstScoreSegment(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length,
                              u8 editAllowance) {
  LX5AWEngineState *state = handle->pState;
  const u8 code = word->bSourceCode;
  word->bSourceCode = 0;
  LX5STATUS status =
      _LX5AWSearchSessionStart(handle, first, length, editAllowance, state->bBuildSearchFlags);
  if (status != LX5_OK || _LX5AWWordMatchDispatch(handle, word, first, length) != LX5_OK) {
    // A word that does not fit keeps edit counts that rank it behind every word that does.
    word->fMatchScore = 1.0f;
    word->fBaseScore = 1.0f;
    word->dwLdbWordNumber = 0;
    word->bEditCount = kNoFitCount;
    word->bStrictEditCount = kNoFitCount;
    word->bFreeMatchCount = kNoFitCount;
  }
  _LX5AWSearchSessionEnd(handle);
  // The list compares these scores: they stay finite numbers whatever the match made of them.
  word->fMatchScore = _LX5AWFiniteScore(word->fMatchScore);
  word->fBaseScore = _LX5AWFiniteScore(word->fBaseScore);
  if (word->info.wCompletionLen > word->info.wWordLen) word->info.wCompletionLen = 0;
  word->bSourceCode = code;
  // Until the state has seen edits, the edit count is cleared even after a failed match; the
  // strict and free counts keep their values.
  if (!state->bEditsSeen) word->bEditCount = 0;
}

u8 _LX5AWStemClipWord(LX5AWHandle *handle, u8 position, SelLstWord *out, const SelLstWord *word) {
  const u16 c = _LX5AWStemWordLength(handle, position);
  if (word->info.wWordLen < c) return 0;
  *out = *word;
  if (out->info.wWordLen > c) {
    // The units cut off come out of the completion first: a word of 10 with a completion of 4, cut
    // to 8, keeps a completion of 2, and cut to 5 it keeps none.
    const u16 cut = (u16)(out->info.wWordLen - c);
    out->info.wWordLen = c;
    out->info.wCompletionLen =
        out->info.wCompletionLen > cut ? (u16)(out->info.wCompletionLen - cut) : 0;
  }
  out->bEditCount = 0;
  out->bStrictEditCount = 0;
  return 1;
}

void _LX5AWStemMakeLockedWord(LX5AWHandle *handle, SelLstWord *out) {
  const LX5AWEngineState *state = handle->pState;
  _LX5AWInitEmptySelLstWord(out);
  const u16 a = _LX5AWStemLockedLength(handle, 0);
  if (a == 0) return;
  const u16 length = a <= LX5AWWordCapacity ? a : (u16)LX5AWWordCapacity;
  for (u16 i = 0; i < length; ++i) out->info.wUnits[i] = state->wSplitText[i];
  out->info.wWordLen = length;
  out->bSourceCode = LX5AWSrcLockedPrefix;
  out->bLanguageSlot = 3;
  _LX5AWStemCopyLockedChars(handle, out, 0);
  _LX5AWStemApplyShift(handle, out);
}
