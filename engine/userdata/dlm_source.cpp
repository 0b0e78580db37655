// The learned model as a word source of the list build: the words of every active category
// scored by their n-gram and word counts, the words the user deleted, and the search set-up.
#include <stdint.h>
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/aw_lang_rules.h"
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_lookup.h"
#include "userdata/dlm_learn.h"
#include "userdata/dlm_source.h"
#include "userdata/tap_screen.h"
#include "userdata/ud_internal.h"

namespace {

const f32 kNgramPseudoTotal = 50.0f;
const f32 kWordPseudoTotal = 500.0f;

bool secondaryIsSet(u32 secondary) { return (secondary & 0xFF) != 0; }

bool dlmOffers(const LX5AWEngineState *state, u16 length) {
  return state->pDLMImage != nullptr && state->bDLMEnabled &&
         (length != 0 || state->bNextWordPrediction);
}

// Units that never end a sentence as a predicted word, whatever the language's list says.
bool neverTerminating(u16 unit) {
  switch (unit) {
    case 0x20: case 0x22: case 0x27: case 0x2D: case 0x2F: case 0x3A: case 0x3B: case 0x40:
    case 0xB7:
      return true;
    default:
      return false;
  }
}

bool isTerminatingFor(LX5AWHandle *handle, u8 slot, u16 unit) {
  if (neverTerminating(unit)) return false;
  const LX5AWEngineState *state = handle->pState;
  if (slot == 1) return _LX5AWIsTermPunct(handle, state->dwPrimaryLdb, unit);
  if (slot == 2) return _LX5AWIsTermPunct(handle, state->dwSecondaryLdb, unit);
  return _LX5AWIsTermPunct(handle, state->dwPrimaryLdb, unit) ||
         _LX5AWIsTermPunct(handle, state->dwSecondaryLdb, unit);
}

// Matches one candidate against the segment, which rewrites it, and adds it; the list's
// answers are not looked at.
void matchAndAdd(LX5AWHandle *handle, LX5AWDLMSearch *search, SelLstWord *word) {
  if (search->wLength != 0) {
    ++search->dwTried;
    bool fits = false;
    LX5STATUS status = _LX5AWWordMatchInput(handle, word, search->wStart, (u8)search->wLength,
                                            &fits, search->dwPartKind);
    if (status != LX5_OK || !fits) return;
  }
  ++search->dwOffered;
  (void)_LX5AWSelLstAddWord(handle, word, search->wLength, search->dwPartKind);
}

// The list slot of a word of the language and class, and whether it is offered from another
// language; false when the search does not offer it.
inline bool languageTaken(const LX5AWDLMSearch *search, u16 language, i8 wordClass, u8 *slot,
                          u8 *otherLanguage) {
  if (language == DlmAnyLanguage) {
    *slot = search->bSharedSlot;
  } else if (language == search->wPrimary) {
    *slot = 1;
  } else if (language == search->wSecond) {
    *slot = 2;
  } else if (wordClass == DlmClassConfirmed && search->bOtherLanguages) {
    *slot = search->bSharedSlot;
    *otherLanguage = 1;
  } else {
    return false;
  }
  return true;
}

// Builds the entry of the word at the position (of its slot, DlmNone when the slot holds
// none) and hands it over; p is its probability. The text is read in the pool: only a word
// that passes every screen is copied into the entry.
void offerWord(LX5AWHandle *handle, LX5AWDLMSearch *search, u16 position, u8 order, f32 p) {
  const LX5AWEngineState *state = handle->pState;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (position == DlmNone) return;
  const u32 at = _LX5AWDLMWordAt(position);
  const i8 wordClass = _LX5AWDLMWordClassAt(image, position);
  const u16 language = _LX5AWDLMGet16(image, at + DlmWordLanguage);

  u8 languageSlot;
  u8 otherLanguage = 0;
  if (!languageTaken(search, language, wordClass, &languageSlot, &otherLanguage)) return;

  u32 poolOffset;
  const u16 length = _LX5AWDLMWordText(image, position, &poolOffset);
  auto unitAt = [image, poolOffset](u16 i) {
    return _LX5AWDLMGet16(image, _LX5AWDLMPoolAt(poolOffset + i));
  };
  if (length == 0) return;
  if (search->wLength != 0 && length < state->wMinWordLength) return;
  if (length == 1) {
    if (search->wLength != 0) return;
    const u16 unit = unitAt(0);
    if (_LX5_IsPunctSymb(unit) &&
        (!state->bNextWordPunctuation || order < 3 || !isTerminatingFor(handle, languageSlot, unit))) {
      return;
    }
  }
  if (order == 0 && search->bUnshiftedStart && _LX5AWDLMGet8(image, at + DlmWordCapital) != 0 &&
      wordClass == DlmClassOtherCase) {
    return;
  }

  // A word the tap matcher is sure to refuse is not built (a deleted word is matched in
  // lower case as well).
  if (search->wLength != 0 && wordClass >= DlmClassScanned &&
      _LX5AWTapWordScreenRefuses(search->screen, length, unitAt)) {
    return;
  }
  static const LX5CountedWord kNoText = {};
  SelLstWord &word = search->candidate;
  _LX5AWInitSelLstWord(&kNoText, &word);
  for (u16 i = 0; i < length; ++i) word.info.wUnits[i] = unitAt(i);
  word.info.wWordLen = length;
  word.bSourceCode = LX5AWSrcDlm;
  word.wCategory = _LX5AWDLMGet16(image, at + DlmWordCategory);
  word.bLMOrder = order;
  word.bBestLMOrder = order;
  word.bNextWordRank = order;
  word.bLanguageSlot = languageSlot;
  word.bDlmOtherLanguage = otherLanguage;
  word.bDeleted = wordClass < DlmClassScanned ? 1 : 0;
  word.bDlmSourceFlag = search->bCategoryFlag;
  word.bDlmTentativeTyped = wordClass == DlmClassScanned || wordClass == DlmClassCapitalised;
  word.bDlmTentative = wordClass >= -12 && wordClass <= -1;
  const f32 weight = _LX5AWDLMGetFloat(image, search->dwCategoryAt + DlmCategoryWeight);
  const bool plain = !word.bDeleted && !word.bDlmOtherLanguage && !word.bDlmTentativeTyped &&
                     !word.bDlmTentative;
  word.fBaseScore = weight * (plain ? p * kLMFullProbability : 1.0f);

  if (!word.bDeleted) {
    matchAndAdd(handle, search, &word);
    return;
  }
  // A deleted word typed in another case is suppressed in lower case too.
  SelLstWord lower = word;
  matchAndAdd(handle, search, &word);
  bool changed = false;
  for (u16 i = 0; i < lower.info.wWordLen; ++i) {
    u16 unit = _LX5_SymToLowerLocale(lower.info.wUnits[i], state->dwPrimaryLdb);
    if (unit != lower.info.wUnits[i]) changed = true;
    lower.info.wUnits[i] = unit;
  }
  if (changed) matchAndAdd(handle, search, &lower);
}

// What the segment says of a word by its first unit: one of the input's characters where
// the word may start, and refused by the tap matcher when the word has two or more units.
enum : u8 { kUnitFits = 1, kUnitRefusesLonger = 2 };

u8 judgeFirstUnit(LX5AWHandle *handle, const LX5AWDLMSearch *search, u16 first) {
  const LX5AWEngineState *state = handle->pState;
  u8 answer = _LX5AWTapMatchRefusesFirstUnit(state, search->wStart, search->wLength, 2, first)
                  ? kUnitRefusesLonger
                  : 0;
  if (_LX5_IsFreeChar(first)) return (u8)(answer | kUnitFits);
  const LX5WordSymbInfo *info = state->pSymbInfo;
  if (state->bTraceInput) {
    if (_LX5GetSymbCharWeight(info, search->wStart, first, nullptr, nullptr, nullptr) != 0) {
      answer |= kUnitFits;
    }
    return answer;
  }
  for (u32 p = search->wStart; p <= (u32)search->wStart + state->bAllowedEdits; ++p) {
    if (_LX5GetSymbCharWeight(info, p, first, nullptr, nullptr, nullptr) != 0) {
      return (u8)(answer | kUnitFits);
    }
  }
  return answer;
}

// The input is the same for every word of a search: each first unit is judged once.
u8 firstUnitAnswer(LX5AWHandle *handle, LX5AWDLMSearch *search, u16 first) {
  const u32 place = first % LX5AWDLMFirstUnitPlaces;
  const u32 tag = (u32)first + 1;
  if (search->dwFirstUnitTag[place] != tag) {
    search->bFirstUnitAnswer[place] = judgeFirstUnit(handle, search, first);
    search->dwFirstUnitTag[place] = tag;
  }
  return search->bFirstUnitAnswer[place];
}

// The length and first unit of a word that is not deleted, against the segment.
bool wordStartFits(LX5AWHandle *handle, LX5AWDLMSearch *search, const u8 *image, u16 position) {
  const u8 length = _LX5AWDLMWordLengthAt(image, position);
  if (length < handle->pState->wMinWordLength) return false;
  u32 poolOffset;
  if (_LX5AWDLMWordText(image, position, &poolOffset) == 0) return false;
  const u8 answer =
      firstUnitAnswer(handle, search, _LX5AWDLMGet16(image, _LX5AWDLMPoolAt(poolOffset)));
  // Not deleted: offerWord matches the stored text as it is.
  if ((answer & kUnitRefusesLonger) != 0 && length >= 2) return false;
  return (answer & kUnitFits) != 0;
}

bool firstCharFits(LX5AWHandle *handle, LX5AWDLMSearch *search, u16 position) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (position == DlmNone) return false;
  if (_LX5AWDLMWordClassAt(image, position) < DlmClassScanned) return true;
  return wordStartFits(handle, search, image, position);
}

// Record p (below the word count) is its slot's own: the slot map leads back to it, and
// _LX5AWDLMSlotPosition answers p.
inline bool ownsSlot(const u8 *image, u16 slot, u32 p) {
  return slot < DlmWordCapacity && _LX5AWDLMGet16(image, _LX5AWDLMSlotMapAt(slot)) == p;
}

// What offerWord refuses of the category word whose record r is its slot's own, from the
// record's fields in the order they lie and its first unit, the cheapest tests first.
inline bool ownWordRefused(LX5AWHandle *handle, LX5AWDLMSearch *search, const u8 *image,
                           const u8 *r, i8 wordClass, u16 language, u16 minLength) {
  u8 slot;
  u8 other = 0;
  if (!languageTaken(search, language, wordClass, &slot, &other)) return true;
  // With input a word of one unit is never offered.
  const u16 length = r[DlmWordLength];
  if (length < 2 || length < minLength || length > DlmMaxWordLength) return true;
  const u32 poolOffset = _LX5AWDLMGet16(r, DlmWordPoolOffset);
  if (poolOffset + length > DlmPoolUnits) return true;
  if (search->bUnshiftedStart && r[DlmWordCapital] != 0 && wordClass == DlmClassOtherCase) {
    return true;
  }
  const u16 first = _LX5AWDLMGet16(image, _LX5AWDLMPoolAt(poolOffset));
  const u32 place = first % LX5AWDLMFirstUnitPlaces;
  const u8 answer = search->dwFirstUnitTag[place] == (u32)first + 1
                        ? search->bFirstUnitAnswer[place]
                        : firstUnitAnswer(handle, search, first);
  return (answer & kUnitRefusesLonger) != 0 || (answer & kUnitFits) == 0;
}

// The unigram stage: one pass over the records counts the stage's total and marks the
// category's words that firstCharFits and offerWord take (a record whose slot leads back to
// it is judged by its own fields), then the marked ones are offered in record order.
void addWordCandidates(LX5AWHandle *handle, LX5AWDLMSearch *search, f32 m, u32 smoothingOff) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  const u16 id = _LX5AWDLMSearchCategoryId(image, search);
  const u16 minLength = handle->pState->wMinWordLength;
  const u32 words = _LX5AWDLMWordCount(image) < DlmWordCapacity ? _LX5AWDLMWordCount(image)
                                                                  : (u32)DlmWordCapacity;
  uint64_t marked[(DlmWordCapacity + 63) / 64];
  memset(marked, 0, sizeof(uint64_t) * ((words + 63) / 64));
  u32 total = 0;
  for (u32 p = 0; p < words; ++p) {
    const u8 *r = image + _LX5AWDLMWordAt(p);
    if (_LX5AWDLMGet16(r, DlmWordCategory) != id) continue;
    const i8 wordClass = (i8)r[DlmWordClass];
    if (wordClass < DlmClassScanned) continue;
    const u16 language = _LX5AWDLMGet16(r, DlmWordLanguage);
    if (_LX5AWDLMSearchTakesLanguage(search, language)) {
      total += _LX5AWDLMGet16(r, DlmWordFrequency);
    }
    const u16 slot = _LX5AWDLMGet16(r, DlmWordSlot);
    const bool own = ownsSlot(image, slot, p);
    const bool fits = own ? !ownWordRefused(handle, search, image, r, wordClass, language, minLength)
                          : firstCharFits(handle, search, _LX5AWDLMSlotPosition(image, slot));
    if (fits) marked[p / 64] |= 1ull << (p % 64);
  }

  const f32 t = (f32)total;
  const f32 w = t >= kWordPseudoTotal || smoothingOff != 0 ? 0.0f : kWordPseudoTotal - t;
  const f32 d = t + w;
  for (u32 block = 0; block < (words + 63) / 64; ++block) {
    for (uint64_t bits = marked[block]; bits != 0; bits &= bits - 1) {
      const u32 p = block * 64 + (u32)__builtin_ctzll(bits);
      const u16 slot = _LX5AWDLMWordField16(image, p, DlmWordSlot);
      const u16 position = ownsSlot(image, slot, p) ? (u16)p : _LX5AWDLMSlotPosition(image, slot);
      const f32 f = (f32)_LX5AWDLMWordField16(image, p, DlmWordFrequency);
      const f32 probability = d == 0.0f ? 0.0f : f / (f + 1.0f) * (f / d) * m;
      offerWord(handle, search, position, 0, probability);
    }
  }
}

void addCategoryCandidates(LX5AWHandle *handle, LX5AWDLMSearch *search) {
  const LX5AWEngineState *state = handle->pState;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  const u32 at = search->dwCategoryAt;
  const u32 smoothingOff = _LX5AWDLMGet32(image, at + DlmCategoryValue);
  const f32 backOff = _LX5AWDLMGetFloat(image, at + DlmCategorySecondWeight);
  f32 m = 1.0f;

  if (search->wStart == 0 && state->bContextBasedPrediction) {
    const u32 tokens =
        _LX5AWDLMTokenizeContext(handle, _LX5AWDLMActiveLanguage(handle), 1, nullptr, 0);
    // Both keys before any word is offered: the list may tokenise on its own.
    const u32 keys[2] = {_LX5AWDLMContextKey(handle, 1), _LX5AWDLMContextKey(handle, 2)};
    for (u32 o = LX5AWDLMTrigramOrder; o >= 1; --o) {
      LX5AWDLMSuccessor successors[DlmMaxSuccessors];
      u32 count = 0;
      u32 total = 0;
      if (o <= tokens) {
        count = _LX5AWDLMKeySuccessors(handle, o - 1, keys[o - 1], search, successors, &total);
      }
      const f32 t = (f32)total;
      f32 w = 0.0f;
      if (!(state->bFastAdaptation && o == LX5AWDLMTrigramOrder) && t < kNgramPseudoTotal &&
          smoothingOff == 0) {
        w = kNgramPseudoTotal - t;
      }
      const f32 d = t + w;
      // Counts of 0 in a damaged image leave nothing to divide by.
      if (count == 0 || d == 0.0f) {
        m = m * backOff;
        continue;
      }
      f32 s = 0.0f;
      for (u32 k = 0; k < count; ++k) {
        const f32 a = (f32)successors[k].wCount;
        const f32 p = a / (a + 1.0f) * (a / d) * m;
        s = s + 1.0f / (a + 1.0f) * (a / d);
        const u16 position = _LX5AWDLMSlotPosition(image, successors[k].wSlot);
        if (search->wLength != 0 && !firstCharFits(handle, search, position)) continue;
        offerWord(handle, search, position, (u8)(o + 1), p);
      }
      if (w != 0.0f) s = s + w * 0.5f * (1.0f / d);
      m = t < kNgramPseudoTotal ? m * backOff : m * s;
    }
  }

  if (search->wLength == 0) return;
  addWordCandidates(handle, search, m, smoothingOff);
}

}  // namespace

void _LX5AWDLMInitSearch(LX5AWHandle *handle, LX5AWDLMSearch *search, u16 start, u16 length,
                         u32 partKind) {
  const LX5AWEngineState *state = handle->pState;
  search->dwOffered = 0;
  search->dwTried = 0;
  search->wStart = start;
  search->wLength = length;
  search->dwPartKind = partKind;
  search->wPrimary = (u16)state->dwPrimaryLdb;
  const bool secondary = secondaryIsSet(state->dwSecondaryLdb);
  search->wSecond = secondary ? (u16)state->dwSecondaryLdb : search->wPrimary;
  search->bSharedSlot = secondary ? 3 : 1;
  search->dwCategoryAt = _LX5AWDLMCategoryAt(0);
  search->bCategoryFlag = 0;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  search->bUnshiftedStart =
      length != 0 && start < LX5MaxSymbs && info->symbs[start].shiftState == 0 ? 1 : 0;
  search->bOtherLanguages = _LX5AWActiveLangIsNot18(handle) ? 1 : 0;
  _LX5AWInitEmptySelLstWord(&search->candidate);
  memset(search->dwFirstUnitTag, 0, sizeof(search->dwFirstUnitTag));
  search->screen = _LX5AWTapWordScreenFor(state, start, length);
}

void _LX5AWDLMSetSearchCategory(LX5AWHandle *handle, LX5AWDLMSearch *search, u32 index) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  search->dwCategoryAt = _LX5AWDLMCategoryAt(index);
  search->bCategoryFlag =
      (u8)(_LX5AWDLMGet32(image, search->dwCategoryAt + DlmCategorySecondValue) & 1);
}

void _LX5AWDLMCollectSuccessors(LX5AWHandle *handle, u32 table, u16 context, u32 *count,
                                LX5AWDLMSuccessor *successors, u32 *total,
                                const LX5AWDLMSearch *search) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  *count = 0;
  *total = 0;
  const u16 id = _LX5AWDLMSearchCategoryId(image, search);
  auto take = [&](u16 slot, u16 successorCount) {
    u16 position = _LX5AWDLMSlotPosition(image, slot);
    if (position == DlmNone || *count >= DlmMaxSuccessors) return;
    if (_LX5AWDLMWordField16(image, position, DlmWordCategory) != id) return;
    const i8 wordClass = _LX5AWDLMWordClassAt(image, position);
    // Tentative and pending words are not predicted without input.
    if (search->wLength == 0 && wordClass >= DlmClassScanned && wordClass < 0) return;
    if (!_LX5AWDLMSearchTakesLanguage(search, _LX5AWDLMWordField16(image, position, DlmWordLanguage))) {
      return;
    }
    successors[*count] = {slot, successorCount};
    ++*count;
    *total += successorCount;
  };
  const u32 at = _LX5AWDLMContextAt(table, context);
  if (_LX5AWDLMGet8(image, at + DlmContextCount) == 0) {
    take(_LX5AWDLMGet16(image, at + DlmContextLink), 1);
    return;
  }
  DlmSuccessorCursor cursor;
  _LX5AWDLMStartSuccessors(image, table, context, &cursor);
  for (u32 entry = _LX5AWDLMNextSuccessor(image, &cursor); entry != 0;
       entry = _LX5AWDLMNextSuccessor(image, &cursor)) {
    take(_LX5AWDLMGet16(image, entry), _LX5AWDLMGet16(image, entry + 2));
  }
}

u32 _LX5AWDLMKeySuccessors(LX5AWHandle *handle, u32 table, u32 key, const LX5AWDLMSearch *search,
                           LX5AWDLMSuccessor *successors, u32 *total) {
  *total = 0;
  u16 context = _LX5AWDLMFindContext(handle, table, key);
  if (context == DlmNone) return 0;
  u32 count = 0;
  _LX5AWDLMCollectSuccessors(handle, table, context, &count, successors, total, search);
  return count;
}

u32 _LX5AWDLMCategoryTotal(LX5AWHandle *handle, const LX5AWDLMSearch *search) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  const u16 id = _LX5AWDLMSearchCategoryId(image, search);
  const u32 words = _LX5AWDLMWordCount(image) < DlmWordCapacity ? _LX5AWDLMWordCount(image)
                                                                  : (u32)DlmWordCapacity;
  u32 total = 0;
  for (u32 p = 0; p < words; ++p) {
    if (_LX5AWDLMWordField16(image, p, DlmWordCategory) == id &&
        _LX5AWDLMWordClassAt(image, p) >= DlmClassScanned &&
        _LX5AWDLMSearchTakesLanguage(search, _LX5AWDLMWordField16(image, p, DlmWordLanguage))) {
      total += _LX5AWDLMWordField16(image, p, DlmWordFrequency);
    }
  }
  return total;
}

LX5STATUS _LX5AWDLMAddCandidates(LX5AWHandle *handle, u16 start, u16 length, u32 partKind) {
  if (!dlmOffers(handle->pState, length)) return LX5_OK;
  _LX5AWDLMEnsureUserCategory(handle);
  const u8 *image = _LX5AWDLMImageBytes(handle);
  LX5AWDLMSearch search;
  _LX5AWDLMInitSearch(handle, &search, start, length, partKind);
  const u32 categories = _LX5AWDLMCategoryCount(image) < DlmCategoryCapacity
                             ? _LX5AWDLMCategoryCount(image)
                             : (u32)DlmCategoryCapacity;
  for (u32 index = 0; index < categories; ++index) {
    _LX5AWDLMSetSearchCategory(handle, &search, index);
    if (_LX5AWDLMGet8(image, search.dwCategoryAt + DlmCategoryState) == 0) continue;
    addCategoryCandidates(handle, &search);
  }
  return LX5_OK;
}

LX5STATUS _LX5AWDLMAddDeletedWords(LX5AWHandle *handle, u16 start, u16 length, u32 partKind) {
  if (!dlmOffers(handle->pState, length)) return LX5_OK;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (_LX5AWDLMGet8(image, _LX5AWDLMCategoryAt(0) + DlmCategoryState) == 0 ||
      _LX5AWDLMGet8(image, DlmOffNegativeFlag) == 0) {
    return LX5_OK;
  }
  LX5AWDLMSearch search;
  _LX5AWDLMInitSearch(handle, &search, start, length, partKind);
  _LX5AWDLMSetSearchCategory(handle, &search, 0);
  for (u32 p = 0; p < _LX5AWDLMWordCount(image) && p < DlmWordCapacity; ++p) {
    if (_LX5AWDLMWordClassAt(image, p) > DlmClassNegative) continue;
    offerWord(handle, &search,
              _LX5AWDLMSlotPosition(image, _LX5AWDLMWordField16(image, p, DlmWordSlot)), 0, 0.0f);
  }
  return LX5_OK;
}
