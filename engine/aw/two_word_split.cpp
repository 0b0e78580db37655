// The missing-space split: the best cut of the exact input into two words that the language
// database knows (or close variants) and the language models accept as a pair, offered as
// one candidate with a space between the words.
#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_rules.h"
#include "aw/sellst_store.h"
#include "core/lx5_base.h"
#include "core/lx5_char_services.h"
#include "core/lx5_chars.h"
#include "core/lx5_symb_lookup.h"
#include "ldb/lm_internal.h"
#include "userdata/ud_internal.h"

namespace {

const u16 kSpace = 0x0020;

// The close words of one part: counted records of LdbCloseWordUnits units (length, unused,
// letters), their word numbers + 1, and which of them spell the typed part.
struct CloseList {
  u16 records[LdbMaxCloseWords * LdbCloseWordUnits];
  u32 numbers[LdbMaxCloseWords];
  u8 count;
  u8 exactFound;
  u8 exactIndex;
  bool marked[LdbMaxCloseWords];

  LMContextSlot word(u8 i) const {
    LMContextSlot slot = {};
    const u16 *record = records + i * LdbCloseWordUnits;
    slot.wLength = record[0] <= LMSlotUnits ? record[0] : (u16)LMSlotUnits;
    for (u16 u = 0; u < slot.wLength; ++u) slot.wUnits[u] = record[2 + u];
    return slot;
  }
};

// One pair's language-model verdict.
struct PairScore {
  f32 score;
  u8 order;
  u8 code;
};

struct BestSplit {
  bool found;
  f32 score;
  u16 cut;
  LMContextSlot first;
  LMContextSlot second;
  u8 order;
  u8 code;
};

struct SplitRun {
  LX5AWHandle *handle;
  LX5AWEngineState *state;
  u32 language;
  LX5CountedWord exact;
  BestSplit best;
};

LMContextSlot typedPart(const LX5CountedWord &exact, u16 from, u16 to) {
  LMContextSlot slot = {};
  for (u16 u = from; u < to; ++u) slot.wUnits[slot.wLength++] = exact.units[u];
  return slot;
}

// A one-unit word that the language does not write alone.
bool badSingle(const SplitRun &run, const LMContextSlot &word) {
  return word.wLength == 1 && !_LX5AWIsOneLetterWord(run.handle, run.language, word.wUnits[0]);
}

bool spaceObjects(const SplitRun &run, const LMContextSlot &first, const LMContextSlot &second) {
  return _LX5AWShouldRemoveSpaceForSplit(run.handle, first.wUnits, first.wLength, second.wUnits,
                                         second.wLength) != 0;
}

// The mix of the two models' scores: weighted while both the learned model and context
// prediction are on, else the learned model's when it knows the pair. A score that is not a
// finite positive number counts as none.
PairScore pairScore(const SplitRun &run, f32 ldbScore, u8 ldbOrder, f32 dlmScore, u8 dlmOrder) {
  const LX5AWEngineState *state = run.state;
  f32 score = 0.0f;
  if (state->bDLMEnabled && state->bContextBasedPrediction) {
    score = state->fLdbMixWeight * ldbScore + state->fDlmMixWeight * dlmScore;
  } else {
    score = dlmOrder != 0 ? dlmScore : ldbScore;
  }
  PairScore pair;
  pair.score = _LX5AWFiniteScore(score);
  pair.order = dlmOrder > ldbOrder ? dlmOrder : ldbOrder;
  pair.code = dlmOrder > ldbOrder ? (u8)LX5AWSrcDlm : (u8)LX5AWSrcLdb;
  return pair;
}

void keep(SplitRun &run, const PairScore &pair, u16 cut, const LMContextSlot &first,
          const LMContextSlot &second) {
  run.best.score = pair.score;
  run.best.cut = cut;
  run.best.first = first;
  run.best.second = second;
  run.best.order = pair.order;
  run.best.code = pair.code;
}

f32 dlmPair(const SplitRun &run, const LMContextSlot &first, const LMContextSlot &second,
            u8 *order, bool *known, LMContextSlot *variant) {
  f32 score = 0.0f;
  *order = 0;
  LMContextSlot unused = {};
  LMContextSlot *out = variant != nullptr ? variant : &unused;
  out->wLength = 0;
  *known = _LX5AWDLMGetNgramScore(run.handle, &first, &second, &score, order,
                                  variant != nullptr ? 1 : 0, out) != 0;
  if (!*known) *order = 0;
  return score;
}

// A pair of close words scored through their database word numbers; false when neither
// model knows it or the space rules join the words.
bool scoreByNumbers(const SplitRun &run, const CloseList &list1, u8 a, const CloseList &list2,
                    u8 b, PairScore *pair) {
  if (list1.numbers[a] == 0 || list2.numbers[b] == 0) return false;
  const LMContextSlot w1 = list1.word(a);
  const LMContextSlot w2 = list2.word(b);
  f32 ldbScore = 0.0f;
  u8 ldbOrder = 0;
  const bool ldbKnown = _LX5AWLdbIsLMEntriesByIndex(run.handle, run.language, &w1,
                                                    list1.numbers[a] - 1, list2.numbers[b] - 1,
                                                    &ldbScore, &ldbOrder) != 0;
  u8 dlmOrder = 0;
  bool dlmKnown = false;
  const f32 dlmScore = dlmPair(run, w1, w2, &dlmOrder, &dlmKnown, nullptr);
  if (!ldbKnown && !dlmKnown) return false;
  if (spaceObjects(run, w1, w2)) return false;
  *pair = pairScore(run, ldbScore, ldbOrder, dlmScore, dlmOrder);
  return true;
}

void findClose(const SplitRun &run, const LMContextSlot &part, u16 position, CloseList *list) {
  list->count = 0;
  list->exactFound = 0;
  list->exactIndex = 0;
  for (bool &m : list->marked) m = false;
  (void)_LX5AWLdbFindCloseWords(run.handle, run.language, part.wUnits, part.wLength, position,
                                list->records, &list->exactFound, list->numbers, &list->count,
                                &list->exactIndex);
  if (list->count > LdbMaxCloseWords) list->count = LdbMaxCloseWords;
  if (list->exactIndex >= list->count) list->exactFound = 0;
}

// Marks the words that spell the typed part, case aside.
void markTyped(const SplitRun &run, CloseList *list, const LMContextSlot &typed) {
  for (u8 i = 0; i < list->count; ++i) {
    const u16 *record = list->records + i * LdbCloseWordUnits;
    bool same = record[0] >= typed.wLength;
    for (u16 u = 0; same && u < typed.wLength; ++u) {
      same = LX5SymToLower(record[2 + u], run.language) ==
             LX5SymToLower(typed.wUnits[u], run.language);
    }
    list->marked[i] = same;
  }
  list->marked[list->exactIndex] = true;
}

// Steps through the close words of both parts: the exact pair, then, while nothing has been
// found, the other pairs.
void tryClosePairs(SplitRun &run, u16 cut, CloseList *list1, CloseList *list2,
                   const LMContextSlot &typed1, const LMContextSlot &typed2) {
  const bool bothExact = list1->exactFound && list2->exactFound;
  if (bothExact) {
    const u8 a = list1->exactIndex;
    const u8 b = list2->exactIndex;
    PairScore pair;
    if (!badSingle(run, list1->word(a)) && !badSingle(run, list2->word(b)) &&
        scoreByNumbers(run, *list1, a, *list2, b, &pair) &&
        (pair.score > run.best.score || !run.best.found)) {
      keep(run, pair, cut, list1->word(a), list2->word(b));
      run.best.found = true;
    }
    if (!run.best.found) {
      markTyped(run, list1, typed1);
      markTyped(run, list2, typed2);
    }
  }
  if (run.best.found) return;
  for (u8 a = 0; a < list1->count; ++a) {
    for (u8 b = 0; b < list2->count; ++b) {
      if (bothExact && (!list1->marked[a] || !list2->marked[b] ||
                        (a == list1->exactIndex && b == list2->exactIndex))) {
        continue;
      }
      const LMContextSlot w1 = list1->word(a);
      const LMContextSlot w2 = list2->word(b);
      if (badSingle(run, w1) || badSingle(run, w2)) continue;
      PairScore pair;
      if (scoreByNumbers(run, *list1, a, *list2, b, &pair) && pair.score > run.best.score) {
        keep(run, pair, cut, w1, w2);
        run.best.found = true;
      }
    }
  }
}

// The typed parts as the learned model knows them, with its best case of the second part.
void tryTypedPair(SplitRun &run, u16 cut, const LMContextSlot &typed1,
                  const LMContextSlot &typed2) {
  LMContextSlot variant = {};
  u8 dlmOrder = 0;
  bool dlmKnown = false;
  const f32 dlmScore = dlmPair(run, typed1, typed2, &dlmOrder, &dlmKnown, &variant);
  if (!dlmKnown) return;
  const bool typedSecond = variant.wLength == 0;
  const LMContextSlot &second = typedSecond ? typed2 : variant;
  if (spaceObjects(run, typed1, second)) return;
  f32 ldbScore = 0.0f;
  u8 ldbOrder = 0;
  (void)_LX5AWLdbIsLMEntriesByWord(run.handle, &typed1, &second, &ldbScore, &ldbOrder);
  const PairScore pair = pairScore(run, ldbScore, ldbOrder, dlmScore, dlmOrder);
  if (pair.score > run.best.score || !run.best.found) {
    keep(run, pair, cut, typed1, second);
    if (typedSecond) run.best.found = true;
  }
}

// A key that also carries a space: the typed units before and after it as the pair.
void trySpaceKey(SplitRun &run, u16 cut) {
  const u16 length = run.exact.length;
  const LX5WordSymbInfo *info = run.state->pSymbInfo;
  if (cut + 1 >= length || run.best.found || !_LX5SymbHasSpace(info, (u8)cut)) return;
  const LMContextSlot first = typedPart(run.exact, 0, cut);
  const LMContextSlot typedSecond = typedPart(run.exact, (u16)(cut + 1), length);
  if (badSingle(run, first) || badSingle(run, typedSecond)) return;
  LMContextSlot variant = {};
  u8 dlmOrder = 0;
  bool dlmKnown = false;
  const f32 dlmScore = dlmPair(run, first, typedSecond, &dlmOrder, &dlmKnown, &variant);
  const LMContextSlot &second = variant.wLength != 0 ? variant : typedSecond;
  f32 ldbScore = 0.0f;
  u8 ldbOrder = 0;
  const bool ldbKnown =
      _LX5AWLdbIsLMEntriesByWord(run.handle, &first, &second, &ldbScore, &ldbOrder) != 0;
  if ((!dlmKnown && !ldbKnown) || spaceObjects(run, first, second)) return;
  const PairScore pair = pairScore(run, ldbScore, ldbOrder, dlmScore, dlmOrder);
  if (pair.score > run.best.score) keep(run, pair, cut, first, second);
}

void tryCut(SplitRun &run, u16 cut) {
  const LMContextSlot typed1 = typedPart(run.exact, 0, cut);
  const LMContextSlot typed2 = typedPart(run.exact, cut, run.exact.length);
  CloseList list1;
  CloseList list2;
  findClose(run, typed1, 0, &list1);
  if (list1.count != 0 ||
      _LX5AWDLMContainsWord(run.handle, typed1.wUnits, typed1.wLength, 0, 0) != 0) {
    if (run.state->ldb.lm.bLowerCase) {
      for (u8 i = 0; i < list1.count; ++i) {
        u16 *record = list1.records + i * LdbCloseWordUnits;
        _LX5_WordToLowerLocale(record + 2, record[0], run.language);
      }
    }
    // The second part's close words only pair with first words that may stand alone: a
    // first part of one letter may leave none, and the search would go unused.
    bool pairs = cut >= 2 && list1.count != 0;
    for (u8 i = 0; !pairs && i < list1.count; ++i) pairs = !badSingle(run, list1.word(i));
    if (pairs) {
      findClose(run, typed2, cut, &list2);
    } else {
      list2.count = 0;
      list2.exactFound = 0;
      list2.exactIndex = 0;
    }
    tryClosePairs(run, cut, &list1, &list2, typed1, typed2);
    tryTypedPair(run, cut, typed1, typed2);
  }
  trySpaceKey(run, cut);
}

// The exact input is a known word of its own, unless it stands in the list as a deleted,
// doubtful or pending word.
bool exactIsPlainWord(LX5AWEngineState *state) {
  if (state->dwExactEntryIndex >= _LX5AWSelLstCount(state)) return true;
  const SelLstWord *e = _LX5AWSelLstEntryAt(state, state->dwExactEntryIndex);
  return !(e->bDeleted || e->bDlmOtherLanguage || e->bDlmTentative ||
           e->bSourceCode == LX5AWSrcPendingUser);
}

void addCandidate(SplitRun &run, u8 spellMode) {
  LX5AWHandle *handle = run.handle;
  LX5AWEngineState *state = run.state;
  const BestSplit &best = run.best;
  const u32 length = (u32)best.first.wLength + 1 + best.second.wLength;
  if (length > LX5AWWordCapacity) return;

  SelLstWord word;
  _LX5AWInitEmptySelLstWord(&word);
  LX5AWWordInfo &w = word.info;
  for (u16 u = 0; u < best.first.wLength; ++u) w.wUnits[w.wWordLen++] = best.first.wUnits[u];
  w.wUnits[w.wWordLen++] = kSpace;
  for (u16 u = 0; u < best.second.wLength; ++u) w.wUnits[w.wWordLen++] = best.second.wUnits[u];
  w.bNoCompletion = 1;
  word.bFreeMatchCount = 1;
  word.bSplitWord = 1;
  const bool secondary =
      _LX5AWSecondaryIsSet(state->dwSecondaryLdb) && run.language == state->dwSecondaryLdb;
  word.bLanguageSlot = secondary ? 2 : 1;
  word.bLMOrder = best.order;
  word.bSourceCode = best.code;
  word.fBaseScore = best.score;

  const u16 n = state->pSymbInfo->symbCount;
  _LX5AWSelLstScoreSegment(handle, &word, 0, n, spellMode);
  if (state->bDownshiftAllLDBWords && state->ldb.charTable.bUpperCount > 0 &&
      _LX5AWWordLangHasCase(handle, nullptr)) {
    for (u16 u = 0; u < w.wWordLen; ++u) w.wUnits[u] = _LX5_SymToLowerLocale(w.wUnits[u], run.language);
  }
  (void)_LX5AWWordApplyInputCase(handle, &word, 0, (u8)w.wWordLen, (u8)best.cut);
  (void)_LX5AWSelLstAddWord(handle, &word, w.wWordLen, 0);
}

}  // namespace

void _LX5AWSelLstTwoWordSplit(LX5AWHandle *handle, u8 spellMode, u16 segmentStart) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  if (!state->bSpaceSegmentation || info->symbCount < 3 || !state->bAmbiguousInput ||
      state->bTraceInput || state->wLockedPrefixLen != 0 ||
      _LX5AWActiveLangSkipsSpaceRules(handle)) {
    return;
  }
  SplitRun run = {};
  run.handle = handle;
  run.state = state;
  if (LX5GetExactWord(info, &run.exact, handle->pConvertSymb, handle->pConvertSymbInfo) !=
          LX5_OK ||
      run.exact.length < 2) {
    return;
  }
  state->wCompletionLimit = LX5AWWordCapacity;
  _LX5AWInitEmptySelLstWord(&state->pActiveHeader->bLockedStemWord);
  if (segmentStart == 0 && (state->pActiveHeader->dwFlags & LX5AWHeaderKnownWord) != 0 &&
      exactIsPlainWord(state)) {
    return;
  }

  run.language = _LX5AWActiveKeyboardLanguage(state);
  (void)_LX5AWLdbSetLMContext(handle, run.language, nullptr);
  const u16 length = run.exact.length <= LX5AWWordCapacity ? run.exact.length : LX5AWWordCapacity;
  run.exact.length = length;
  for (u16 cut = 1; cut < length; ++cut) tryCut(run, cut);
  if (run.best.score > 0.0f) addCandidate(run, spellMode);
}
