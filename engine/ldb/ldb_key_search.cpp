// The key search and the spelling-correction search of an input segment: the walk over the
// words the segment allows, each scored (plain or tolerant hit, or weighted edit distance),
// completed with the input's case, its scores and the language-model marks, and handed to
// the selection list.
#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"

namespace {

const u16 kMaxTapSegment = 32;
const u16 kMaxSpellSegment = 64;
const u8 kUnweightedFactor = 10;  // the spelling scorer's factor of an unweighted position
const u16 kMaxTapEdits = 3;       // and allows at most so many edits

u8 sourceCodeOf(int compoundKind) {
  if (compoundKind == 2) return LX5AWSrcLdb + LX5AWCompound2Offset;
  if (compoundKind == 3) return LX5AWSrcLdb + LX5AWCompound3Offset;
  return LX5AWSrcLdb;
}

// The next-word mark of word number w: the order the cursors give it, the list's over it,
// 0 for neither.
inline u8 nextWordRank(LX5AWHandle *handle, u32 w) {
  const LdbNextWordMarks &marks = handle->pState->ldb.nextWordMarks;
  if (marks.bStale) _LX5AWLdbMakeNextWordMarks(handle);
  if (w < marks.dwWords) {
    if (((marks.qwMarked[w / 64] >> (w % 64)) & 1) == 0) return 0;
    const u8 rank = marks.bRank[w];
    return marks.bLive || rank == LdbListWordOrder ? rank : 0;
  }
  return _LX5AWLdbListHoldsWord(handle->pState, w) ? LdbListWordOrder : 0;
}

// The next-word mark of a database word (inline: every match offered is marked).
inline void markNextWord(LX5AWHandle *handle, SelLstWord *word) {
  if (word->dwLdbWordNumber == 0) return;
  const u8 rank = nextWordRank(handle, word->dwLdbWordNumber - 1);
  if (rank != 0) word->bNextWordRank = rank;
}

// The language slot, source code and lower-casing of the hits of one search.
struct HitSearch {
  u32 ldbNumber;
  u8 languageSlot;
  u8 sourceCode;
  bool lowerCasing;
  bool resetAuxCount;
};

void beginHitSearch(LX5AWHandle *handle, u16 first, int compoundKind, bool resetAuxCount,
                    HitSearch *search, SelLstWord *record) {
  LX5AWEngineState *state = handle->pState;
  search->ldbNumber = state->dwLdbNumberLoading;
  search->languageSlot = search->ldbNumber == state->dwPrimaryLdb ? 1 : 2;
  search->sourceCode = sourceCodeOf(compoundKind);
  search->lowerCasing = (state->bDownshiftAllLDBWords || first != 0) &&
                        state->ldb.charTable.bUpperCount > 0 &&
                        _LX5AWWordLangHasCase(handle, nullptr);
  search->resetAuxCount = resetAuxCount;
  LX5CountedWord empty = {};
  _LX5AWInitSelLstWord(&empty, record);
  record->bLanguageSlot = search->languageSlot;
}

// The database's own fields of the current match: its number, its frequency score, whether
// it is a common word, and the language model's marks.
void markDatabaseWord(LX5AWHandle *handle, SelLstWord *word) {
  LX5AWEngineState *state = handle->pState;
  const u32 w = state->ldb.output.dwWordNumber;
  word->dwLdbWordNumber = w + 1;
  word->fBaseScore = kLMFullProbability / (f32)(w + 1);
  word->wLMValueA = 0;
  word->wLMValueB = 0;
  word->bLdbCommonWord = w < state->ldb.charTable.dwCommonWordLimit ? 1 : 0;
  markNextWord(handle, word);
}

void addHit(LX5AWHandle *handle, const HitSearch &search, const SelLstWord &record, u16 first,
            u16 length, int compoundKind) {
  SelLstWord hit = record;
  LX5AWWordInfo &info = hit.info;
  // Past its letters the record holds what earlier matches left, and the hand-out does not
  // write the ones it refuses: the entry keeps nothing of them.
  for (u16 i = info.wWordLen; i < LX5AWWordCapacity; ++i) info.wUnits[i] = 0;
  if (search.lowerCasing) {
    for (u16 i = 0; i < info.wWordLen && i < LX5AWWordCapacity; ++i) {
      info.wUnits[i] = _LX5_SymToLowerLocale(info.wUnits[i], search.ldbNumber);
    }
  }
  _LX5AWWordApplyInputCase(handle, &hit, first, (u8)length, 0);
  if (search.resetAuxCount) hit.wAuxCount = 0;
  info.wCompletionLen = record.info.wCompletionLen;
  markDatabaseWord(handle, &hit);
  (void)_LX5AWSelLstAddWord(handle, &hit, length, (u32)compoundKind);
}

// A full list refuses most matches of a search: those it refuses whatever the input's case
// and the rest of the insertion make of them are left out before they are offered in full
// (the list's own test, _LX5AWSelLstRefusesPlainWord, decides). A match is tested once
// scored: a test before, by a record that ranks no lower than its scored form can, costs a
// spelling match about as much as its scoring and refuses too few to pay for itself.
//
// The tap matcher keeps every match from some length on as a plain hit (no edits): in a
// plain key search every completion, in a tolerant one every word longer than the input and
// its edits (the walk gives those only when the keys hold their letters). The list stays as
// it is while it refuses: once it refuses one, a ceiling record that ranks at least as high
// as every later such hit the language model does not mark (the highest match score the
// segment's keys can give, no non-exact or flagged letter, the shortest such completion,
// this word's number) shows whether it refuses all of them; while it does, each one whose
// key the list does not hold is counted as refused without being scored. A spelling search
// without edits scores every completion without a character it may pass over as such a
// plain hit too (the scorer takes every word the walk screened, and its only path is the
// input's positions and then the completion), so the same holds there (its ceiling with the
// spelling scorer's highest match score).
struct EarlyRefusal {
  bool scored;  // matches once scored
  f32 normaliser;
  // The input's case goes to the symbols with the first match that reaches every position;
  // a match left out before that would leave it to a later one.
  bool caseApplied;
  u16 plainFrom;         // the length from which the matches are plain hits, 0 when none
  bool laterRefused;     // the later ones are refused, as above
  // And so are those the model marks up to this next-word rank: a marked word ranks as its
  // mark and the model's full probability, whatever its number, so the ceiling with the mark
  // ranks at least as high as every later one marked no higher.
  u8 laterRank;
  f32 highestMatch;      // the ceiling's match score, 0 until worked out
  // Where that ceiling is not refused, a key search over the word index keeps groups of
  // records refused: each the records sharing a refused plain hit's letters at the segment's
  // positions, whose later plain hits score as that hit does (the walk holds their ranges).
  u8 groups;
};

void clearEditCounts(SelLstWord &word) {
  word.bEditCount = 0;
  word.bStrictEditCount = 0;
  word.bFreeMatchCount = 0;
  word.bSubstitutionCount = 0;
  word.bTranspositionCount = 0;
  word.bInsertionCount = 0;
  word.bDeletionCount = 0;
  word.bFlaggedMatchCount = 0;
}

// The spelling scorer's factor for the letter of weight `weight` at input position p: the
// weight itself at the first counting positions, else the unweighted factor at most.
f32 spellWeight(const LX5AWSearchSession &session, u16 p, u8 weight) {
  return session.bWithinFirst15[p + 1] ? (f32)weight : (f32)kUnweightedFactor;
}

EarlyRefusal startEarlyRefusal(LX5AWHandle *handle, const HitSearch &search, u16 first,
                               u16 length, int compoundKind, bool spell) {
  LX5AWEngineState *state = handle->pState;
  const LdbReaderState &ldb = state->ldb;
  const LX5AWSearchSession &session = state->session;
  EarlyRefusal r = {};
  r.scored = !state->bNoEarlyRefusal && first == 0 && compoundKind == 0 &&
             !state->bTraceInput && search.languageSlot != state->bOtherSlot &&
             state->pActiveHeader != nullptr && !ldb.bModule8Active;
  if (!r.scored) return r;
  if (!spell) {
    const bool tolerant = ldb.sets.bCorrection && ldb.sets.wSegmentLength >= 3;
    const u16 edits = state->bAllowedEdits;
    if ((u32)first + length > LX5MaxSymbs || edits > kMaxTapEdits) return r;
    if (!tolerant) {
      r.plainFrom = (u16)(length + (state->bEditAllowance == 0 ? 1 : edits + 1));
    } else if (state->wMaxWordLength == length + edits) {
      r.plainFrom = (u16)(length + edits + 1);
    }
    return r;
  }
  if (!ldb.wordIndex.walk.bActive || state->bAllowedEdits != 0 || length < 2 ||
      length > LdbMaxSegment || session.dwInputLength != length ||
      ldb.sets.wSegmentLength != length || session.bDoubleLetters) {
    return r;
  }
  for (u16 row = 1; row <= length; ++row) {
    if (session.bTraceKeyByte[row] == 0) return r;  // a skippable key takes a free unit
  }
  r.normaliser = session.fScoreNormaliser >= 1.0f ? session.fScoreNormaliser : 1.0f;
  if (length + 1 >= state->wMinWordLength) r.plainFrom = (u16)(length + 1);
  return r;
}

// The scored match as the list tests it. A list with room refuses nothing: its record is
// not made up.
bool refusedEarly(LX5AWHandle *handle, const EarlyRefusal &r, const SelLstWord &record,
                  u16 length) {
  const SelLstHeader *header = handle->pState->pActiveHeader;
  if (!r.caseApplied || header->dwCount < header->dwCapacity) return false;
  SelLstWord ceiling = record;
  markDatabaseWord(handle, &ceiling);
  // The index walk keeps the key of the word it handed out, the letters as written.
  const LdbReaderState &ldb = handle->pState->ldb;
  u32 key = LX5AWNoWordKey;
  (void)_LX5AWLdbIndexWordKey(ldb, ldb.output.dwWordNumber, ceiling.info.wWordLen, &key);
  return _LX5AWSelLstRefusesPlainWord(handle, &ceiling, length, key);
}

// The highest match score a plain hit of the segment can have: the highest weight of each
// position's set, multiplied as the tap matcher multiplies them; never below 1, the score
// that the list ranks a hit of score 0 by.
f32 highestPlainMatch(const LX5AWEngineState *state, u16 length) {
  const LdbAllowedSets &sets = state->ldb.sets;
  const u16 chars = state->ldb.charTable.wCharCount;
  f32 product = 1.0f;
  for (u16 p = 0; p < length && p < kScoredPositions; ++p) {
    u8 highest = 0;
    for (u16 x = 0; x < chars; ++x) {
      if (_LX5AWLdbSetHas(sets.bPosition[p], x) && sets.bWeight[p][x] > highest) {
        highest = sets.bWeight[p][x];
      }
    }
    product = _LX5AWScoreTimes(product, (f32)highest);
  }
  const f32 score = product / _LX5AWScoreNormaliser(length);
  return score > 1.0f ? score : 1.0f;
}

// The highest match score the spelling scorer gives a plain completion of the segment: the
// factor of the highest weight of each position's set, over the normaliser; never below 1.
f32 highestSpellMatch(const LX5AWEngineState *state, const EarlyRefusal &r, u16 length) {
  const LdbAllowedSets &sets = state->ldb.sets;
  const u16 chars = state->ldb.charTable.wCharCount;
  f32 product = 1.0f;
  for (u16 p = 0; p < length; ++p) {
    u8 highest = 0;
    for (u16 x = 0; x < chars; ++x) {
      if (_LX5AWLdbSetHas(sets.bPosition[p], x) && sets.bWeight[p][x] > highest) {
        highest = sets.bWeight[p][x];
      }
    }
    product = _LX5AWScoreTimes(product, spellWeight(state->session, p, highest));
  }
  product /= r.normaliser;
  return product > 1.0f ? product : 1.0f;
}

// Whether the list refuses the ceiling of the later plain hits after the current match
// whose match score is at most `matchScore` (see EarlyRefusal).
bool ceilingRefused(LX5AWHandle *handle, const EarlyRefusal &r, const SelLstWord &record,
                    u16 length, bool spell, f32 matchScore, u8 rank = 0) {
  LX5AWEngineState *state = handle->pState;
  const u32 w = state->ldb.output.dwWordNumber;
  SelLstWord ceiling = record;
  ceiling.fMatchScore = matchScore;
  ceiling.bStrictEditCount = 0;
  ceiling.bFlaggedMatchCount = 0;
  if (spell) {
    // The record holds the counts the scorer left for the match: the ceiling has none.
    clearEditCounts(ceiling);
    ceiling.fMatchExtra = 0.0f;
  }
  ceiling.info.wWordLen = r.plainFrom;
  ceiling.info.wCompletionLen = (u16)(r.plainFrom - length);
  ceiling.dwLdbWordNumber = w + 1;
  ceiling.fBaseScore = kLMFullProbability / (f32)(w + 1);
  ceiling.wLMValueA = 0;
  ceiling.wLMValueB = 0;
  ceiling.bNextWordRank = rank;
  ceiling.bLdbCommonWord = w < state->ldb.charTable.dwCommonWordLimit ? 1 : 0;
  _LX5AWSelLstScoreWord(state, &ceiling, length);
  return _LX5AWSelLstCompareWords(state, state->pActiveHeader->pWeakest, &ceiling,
                                  LX5AWCompareTree) >= 1;
}

// After the list refused the current plain hit: whether it refuses every later completion
// the language model does not mark (see EarlyRefusal).
bool laterCompletionsRefused(LX5AWHandle *handle, EarlyRefusal &r, const SelLstWord &record,
                             u16 length, bool spell) {
  if (r.highestMatch == 0.0f) {
    r.highestMatch = spell ? highestSpellMatch(handle->pState, r, length)
                           : highestPlainMatch(handle->pState, length);
  }
  return ceilingRefused(handle, r, record, length, spell, r.highestMatch);
}

// While every later unmarked plain hit is refused and the list refused the current one,
// marked with next-word rank `rank`: whether it refuses every later one marked no higher
// too.
void raiseLaterRank(LX5AWHandle *handle, EarlyRefusal &r, const SelLstWord &record, u16 length,
                    bool spell, u8 rank) {
  if (rank <= r.laterRank || rank >= LdbListWordOrder) return;
  if (ceilingRefused(handle, r, record, length, spell, r.highestMatch, rank)) r.laterRank = rank;
}

// After the list refused the current plain hit but not the ceiling of all later ones: the
// later plain hits that share its letters at the segment's positions score as it does (at
// most `matchScore`, its own score), so the ceiling with that score may refuse them. Then
// the records sharing those letters join the refused groups (unless a group holds them
// already).
void refuseSharingHits(LX5AWHandle *handle, EarlyRefusal &r, const SelLstWord &record,
                       u16 length, bool spell, f32 matchScore) {
  LX5AWEngineState *state = handle->pState;
  const LdbReaderState &ldb = state->ldb;
  const LX5AWWordInfo &info = record.info;
  if (r.groups == LdbRefusedGroups || info.wWordLen < r.plainFrom ||
      info.wWordLen > state->wCompletionLimit || record.bEditCount != 0 ||
      record.bFreeMatchCount != 0 || info.wSubstitutionLen != 0) {
    return;
  }
  const u32 w = ldb.output.dwWordNumber;
  u32 found;
  if (!_LX5AWLdbIndexFoundRecord(ldb, w, &found)) return;
  if (_LX5AWLdbIndexRecordRefused(ldb, found)) return;
  u32 first;
  u32 end;
  if (!_LX5AWLdbIndexSharingRecords(ldb, w, length, &first, &end) ||
      !ceilingRefused(handle, r, record, length, spell, matchScore)) {
    return;
  }
  _LX5AWLdbIndexAddRefusedGroup(state->ldb, r.groups, first, end);
  ++r.groups;
}

// Whether the refusals that stand may outlast a match entering the list: the list refuses a
// ceiling while its weakest entry outranks it, and the weakest entry as the list will use it
// next ranks no lower than the one it used before (`before`). The ranking is an order by
// each entry's own fields but for one rule: a lone symbol typed ranks punctuation by the
// other entry's code; then they are given up.
bool refusalsOutlastChange(LX5AWHandle *handle, const SelLstWord &before) {
  const LX5WordSymbInfo *info = handle->pState->pSymbInfo;
  if (info->symbCount == 1 && info->symbs[0].kind == LX5SymbKindSymbol) return false;
  return _LX5AWSelLstWeakestRanksNoLower(handle, &before);
}

// Adds the current match to the list, the refusals that stand kept only where they outlast
// the change.
void addHitKeepingRefusals(LX5AWHandle *handle, EarlyRefusal &r, const HitSearch &search,
                           const SelLstWord &record, u16 first, u16 length, int compoundKind) {
  if (!r.laterRefused && r.groups == 0) {
    addHit(handle, search, record, first, length, compoundKind);
    return;
  }
  SelLstWord before;
  const bool known = _LX5AWSelLstCopyWeakest(handle, &before);
  addHit(handle, search, record, first, length, compoundKind);
  if (!known || !refusalsOutlastChange(handle, before)) {
    r.laterRefused = false;
    r.laterRank = 0;
    _LX5AWLdbIndexDropRefusedGroups(handle->pState->ldb, r.groups);
    r.groups = 0;
  }
}

// A later match that the refusal of every later plain hit covers: one long enough to be a
// plain hit, within the completion limit, that the tap matcher keeps (one key takes a longer
// word only by its exact letter), unmarked by the language model, whose key the list does
// not hold. The match is word w of `letters` letters, its first the character index
// `first` (none: the walk took it only with an exact first letter); keyOf() gives its word
// key. (The index's hand-out makes the same test of words the model cannot mark itself.)
template <typename KeyOf>
bool coveredByLaterRefusal(LX5AWHandle *handle, u16 plainFrom, u16 length, u8 highestRank,
                           u32 w, u32 letters, const u8 *first, KeyOf keyOf) {
  LX5AWEngineState *state = handle->pState;
  if (letters < plainFrom || letters > state->wCompletionLimit) return false;
  if (length == 1 && first != nullptr && !_LX5AWLdbSetHas(state->ldb.sets.bExact[0], *first)) {
    return false;
  }
  if (nextWordRank(handle, w) > highestRank) return false;
  return !_LX5AWSelLstMayHoldKey(state, keyOf());
}

// In a spelling search, a word with a character it may pass over is never covered.
bool passesOverNothing(const LdbReaderState &ldb, u16 count) {
  for (u16 i = 0; i < count && i < LdbMaxStreams; ++i) {
    if (_LX5AWLdbSetHas(ldb.charTable.bFreeMask, ldb.output.bMatchIndices[i])) return false;
  }
  return true;
}

// While the walk is over the word index, its hand-out asks before it writes a match's
// letters (_LX5AWLdbRefusedUndecoded); the stream walk's matches are asked once written.
// What the refusals cover is told once a search, which of them stand after every match.
void startHandOutRefusing(LX5AWEngineState *state, const EarlyRefusal &r, u16 length,
                          bool spell) {
  LdbIndexWalk &walk = state->ldb.wordIndex.walk;
  walk.bRefusedFrom = (u8)r.plainFrom;
  walk.bRefusingKeys = (u8)length;
  walk.bRefusingSpelling = spell ? 1 : 0;
}

void handOutRefusing(LX5AWEngineState *state, const EarlyRefusal &r) {
  LdbIndexWalk &walk = state->ldb.wordIndex.walk;
  walk.bRefusing = walk.bActive && r.laterRefused ? 1 : 0;
  walk.bRefusedGroups = walk.bActive ? r.groups : 0;
  walk.bRefusedRank = r.laterRank;
}

void nextMatch(LX5AWHandle *handle, bool spell) {
  if (spell) {
    _LX5AWLdbNextSpellMatch(handle);
  } else {
    _LX5AWLdbNextMatch(handle);
  }
}

// Scores the current match, its letters' character indices as the walk found them. Where
// the scorer passes over free characters, the index's key tells whether the word holds one.
LX5STATUS scoreSpelling(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  const LdbReaderState &ldb = handle->pState->ldb;
  u16 letters = word->info.wWordLen;
  if (letters > ldb.charTable.bStreamCount) return LX5_ERR_PHRASE_INVALID;
  // All the places, not only the word's: a copy of fixed length takes a few wide moves.
  u16 indices[LdbMaxStreams];
  for (u16 s = 0; s < LdbMaxStreams; ++s) indices[s] = ldb.output.bMatchIndices[s];
  const bool free = !handle->pState->session.bFreeCharacters ||
                    _LX5AWLdbIndexMayHoldFree(ldb, ldb.output.dwWordNumber, letters);
  return _LX5AWWordSpellMatchOnSets(handle, word, indices, first, length, free);
}

// Scores the current match of a key search (inline: every match is scored).
inline LX5STATUS scoreHit(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  // The tap matcher reads the walk's indices where they are.
  const LdbReaderState &ldb = handle->pState->ldb;
  if (word->info.wWordLen > ldb.charTable.bStreamCount) return LX5_ERR_PHRASE_INVALID;
  return _LX5AWWordTapMatchOnSets(handle, word, ldb.output.bMatchIndices, first, length);
}

void searchSegment(LX5AWHandle *handle, u16 first, u16 length, int compoundKind, u8 correction,
                   bool spell) {
  LX5AWEngineState *state = handle->pState;
  HitSearch search;
  SelLstWord record;
  // The spelling-correction search keeps the auxiliary count the scorer leaves.
  beginHitSearch(handle, first, compoundKind, !spell, &search, &record);
  if (length == 0 || length > (spell ? kMaxSpellSegment : kMaxTapSegment)) return;
  u8 flags = 0;
  if (spell) {
    // The session is of the spelling-correction kind whatever flags the build left.
    flags = state->bBuildSearchFlags != 0 ? state->bBuildSearchFlags : (u8)LX5AWSearchSpell;
  }
  _LX5AWSearchSessionStart(handle, first, length, correction, flags);

  _LX5AWLdbPrepareAllowedSets(state, first, length, spell ? 1 : 0);
  // Every match is scored, so the walk may leave out those the scorer turns away.
  _LX5AWLdbStartStreamSearch(handle, record.info.wUnits, &record.info.wWordLen,
                             LX5AWWordCapacity, (u8)((spell ? 1 : 0) | LdbWalkScored));
  EarlyRefusal early = startEarlyRefusal(handle, search, first, length, compoundKind, spell);
  startHandOutRefusing(state, early, length, spell);
  const LdbReaderState &ldb = state->ldb;
  bool askedInHandOut = false;  // the current match is one the hand-out did not refuse
  while (!ldb.output.bEnd) {
    record.bSourceCode = search.sourceCode;
    const u16 letters = record.info.wWordLen;
    if (early.laterRefused && !askedInHandOut &&
        (!spell || passesOverNothing(ldb, letters)) &&
        coveredByLaterRefusal(handle, early.plainFrom, length, early.laterRank,
                              ldb.output.dwWordNumber, letters, &ldb.output.bMatchIndices[0],
                              [&] { return _LX5AWSelLstWordKey(record.info.wUnits, letters); })) {
      _LX5AWSelLstCountRefusedWord(state);
      nextMatch(handle, spell);
      continue;
    }
    // A word the refusals do not cover leaves them standing when the list refuses it as well
    // (the list stays as it was), and where they outlast its entry.
    LX5STATUS kept = spell ? _LX5AWLdbSpellScore(handle, &record, first, length)
                           : scoreHit(handle, &record, first, length);
    const bool refused =
        kept == LX5_OK && early.scored && refusedEarly(handle, early, record, length);
    if (kept == LX5_OK && !refused) {
      addHitKeepingRefusals(handle, early, search, record, first, length, compoundKind);
      if (record.info.wWordLen >= length) early.caseApplied = true;
    }
    if (refused && early.plainFrom != 0) {
      early.laterRefused =
          early.laterRefused || laterCompletionsRefused(handle, early, record, length, spell);
      if (early.laterRefused) {
        raiseLaterRank(handle, early, record, length, spell,
                       nextWordRank(handle, ldb.output.dwWordNumber));
      } else {
        refuseSharingHits(handle, early, record, length, spell, record.fMatchScore);
      }
    }
    handOutRefusing(state, early);
    askedInHandOut = state->ldb.wordIndex.walk.bRefusing != 0;
    nextMatch(handle, spell);
  }
  state->ldb.wordIndex.walk.bRefusing = 0;
  state->ldb.wordIndex.walk.bRefusedGroups = 0;
  _LX5AWLdbIndexDropRefusedGroups(state->ldb, early.groups);
  _LX5AWSearchSessionEnd(handle);
}

}  // namespace

LX5STATUS _LX5AWLdbScoreHit(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  return scoreHit(handle, word, first, length);
}

LX5STATUS _LX5AWLdbSpellScore(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  return scoreSpelling(handle, word, first, length);
}

void _LX5AWLdbTapSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                        u8 correction) {
  searchSegment(handle, first, length, compoundKind, correction, false);
}

void _LX5AWLdbSpellSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                          u8 correction) {
  searchSegment(handle, first, length, compoundKind, correction, true);
}

bool _LX5AWLdbRefusedUndecoded(LX5AWHandle *handle, u32 w, u32 count, u32 key,
                               const u8 *letters) {
  LX5AWEngineState *state = handle->pState;
  const LdbIndexWalk &walk = state->ldb.wordIndex.walk;
  if (walk.bRefusingSpelling && (key & LdbKeyFreeBit) != 0) return false;
  // A group's ceiling is unmarked: only the refusal of every later hit reaches marked ones.
  const u8 highestRank = walk.bRefusing ? walk.bRefusedRank : 0;
  if (!coveredByLaterRefusal(handle, walk.bRefusedFrom, walk.bRefusingKeys, highestRank, w,
                             count, letters,
                             [key] { return key & (LdbKeyFreeBit - 1); })) {
    return false;
  }
  _LX5AWSelLstCountRefusedWord(state);
  return true;
}

void _LX5AWLdbMarkLMHit(LX5AWHandle *handle, SelLstWord *word) { markNextWord(handle, word); }
