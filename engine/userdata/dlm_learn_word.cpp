// Word learning: whether and how the learned model takes a word (cleaning, classes, counts,
// explicit learning, negative entries), and a word learned in context with its n-grams.
#include <string.h>

#include "core/lx5_symb_int.h"
#include "core/lx5_text_classify.h"
#include "userdata/dlm_events.h"
#include "userdata/dlm_learn.h"

namespace {

// A word is learned only while the pool holds the longest word.
const u16 kLeastFreeUnits = DlmMaxWordLength;
// Room made before a word is learned in context: the word and one unit on either side.
const u32 kWordsInContext = 3;

// The secondary language counts as active only when the symbol info says so and its code has a
// nonzero low byte; a zero low byte means that no secondary language is set, whatever the other
// bits hold.
bool secondaryActive(const LX5AWEngineState *state) {
  return state->pSymbInfo->secondaryLangCurrent != 0 && (state->dwSecondaryLdb & 0xFF) != 0;
}

bool hasZeroUnit(const u16 *units, u16 length) {
  for (u16 i = 0; i < length; ++i) {
    if (units[i] == 0) return true;
  }
  return false;
}

// The starting count of a new record, kept within 1 to 65535: a delta of 0 gives 1, and 70000
// gives 65535.
u16 clampedFrequency(i32 delta) { return delta <= 0 ? 1 : (u16)(delta < 0xFFFF ? delta : 0xFFFF); }

// Gives record p its new class and reports the change; false when the class stays.
bool changeClass(LX5AWHandle *handle, u8 *image, u32 position, i8 current, i8 updated) {
  // An unchanged class costs neither a write nor an event, and the false result lets the caller
  // skip repositioning the record.
  if (updated == current) return false;
  _LX5AWDLMPut8(image, _LX5AWDLMWordAt(position) + DlmWordClass, (u8)updated);
  if (_LX5AWDLMEventsEnabled(handle)) {
    _LX5AWDLMEmitClassEvent(handle, _LX5AWDLMWordHashAt(image, position),
                            _LX5AWDLMWordField16(image, position, DlmWordCategory),
                            _LX5AWDLMWordField16(image, position, DlmWordLanguage), updated);
  }
  return true;
}

// Class 0 of a word that also stands in an integrator's category counts as known.
i8 knownInCategory(i8 wordClass, u16 highestCategory) {
  return wordClass == DlmClassConfirmed && highestCategory >= DlmFirstIntegratorCategory
             ? (i8)DlmClassKnown
             : wordClass;
}

// The class of a word already learned after a use that changed its count.
i8 classAfterUse(LX5AWHandle *handle, i8 current, u8 type, u16 frequency, u8 capital) {
  // The tests run in order: the capitalised and negative classes are settled first, then classes
  // of 0 and above are left alone, so everything below the third test deals with a class under 0.
  const LX5AWEngineState *state = handle->pState;
  if (current == DlmClassCapitalised) return capital ? current : (i8)DlmClassScanned;
  // A negative entry ignores scanned text, but a use of a higher type lifts it straight to -1, one
  // step below class 0.
  if (current <= DlmClassNegative) return type > DlmLearnScanned ? (i8)-1 : current;
  if (current >= 0) return current;
  bool scanned = type == DlmLearnScanned || type == DlmLearnScannedRelaxed;
  if (type >= DlmLearnAccepted) return DlmClassConfirmed;
  // A delay setting of 0 for the kind of input at hand means that a single use confirms the word.
  if ((type == DlmLearnAcceptedDelayed && state->bDelayedReorderInput == 0) ||
      (scanned && state->bDelayedReorderOther == 0)) {
    return DlmClassConfirmed;
  }
  if (current == DlmClassScanned) {
    // The class restarts at minus the delay setting, so a setting of 3 gives -3. Relaxed scanning
    // alone gets here only once the count has reached 5.
    return type > DlmLearnScannedRelaxed || frequency >= 5 ? (i8)-state->bDelayedReorderOther
                                                           : current;
  }
  // The class is below 0 here, so one step reaches 0 at most: -3 becomes -2, and -1 becomes 0.
  return type > DlmLearnScannedRelaxed ? (i8)(current + 1) : current;
}

}  // namespace

u32 _LX5AWDLMActiveLanguage(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  return secondaryActive(state) ? state->dwSecondaryLdb : state->dwPrimaryLdb;
}

// The counterpart of the active language: the primary while the secondary is active, otherwise the
// secondary, or 0 when none is set.
u32 _LX5AWDLMOtherLanguage(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  if (secondaryActive(state)) return state->dwPrimaryLdb;
  return (state->dwSecondaryLdb & 0xFF) != 0 ? state->dwSecondaryLdb : 0;
}

// Scanned text and other input have separate settings. A true result does not yet mean that the
// host is asked; _LX5AWDLMLearnWord also looks at the word's class first.
bool _LX5AWDLMExplicitLearningApplies(LX5AWHandle *handle, u8 type) {
  const LX5AWEngineState *state = handle->pState;
  bool scanned = type == DlmLearnScanned || type == DlmLearnScannedRelaxed;
  return (state->bExplicitLearningInput && !scanned) || (state->bExplicitLearningOther && scanned);
}

bool _LX5AWDLMIsSentenceStart(const u16 *rawContext, u16 length, u32 language) {
  return _LX5IsAtSentenceBoundary(rawContext, length, language);
}

// Keeps the newest word at local[0] and the one before it at local[1]. The count stops at
// DlmLocalContextSize, after which the oldest word is dropped. Units past wLength may be left over
// from an earlier word, so readers must go by the length.
void _LX5AWDLMPushLocalContext(const u16 *units, u16 length, LX5AWContextWord *local,
                               u32 *count) {
  local[1] = local[0];
  u16 kept = length <= DlmMaxWordLength ? length : (u16)DlmMaxWordLength;
  local[0].wLength = kept;
  local[0].wReserved = 0;
  memcpy(local[0].wUnits, units, sizeof(u16) * kept);
  if (*count < DlmLocalContextSize) ++*count;
}

// Removes every record that holds the word and passes the filter: either negative entries only, or
// records of any class outside the integrators' categories. The result tells how many went and how
// many of those were known or negative.
DlmRemoval _LX5AWDLMRemoveWordRecords(LX5AWHandle *handle, const u16 *units, u16 length,
                                      DlmRemovalFilter filter) {
  DlmRemoval removal = {0, 0};
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return removal;
  u32 folded = _LX5AWDLMHashWordFolded(units, length);
  u32 primary = handle->pState->dwPrimaryLdb;
  // From the end, so that the records still to be visited stay in place.
  for (u32 p = _LX5AWDLMWordCount(image); p > 0; --p) {
    u32 position = p - 1;
    // The count is read afresh on each pass because removals shorten the table during the loop.
    if (position >= DlmWordCapacity || position >= _LX5AWDLMWordCount(image)) continue;
    i8 wordClass = _LX5AWDLMWordClassAt(image, position);
    bool wanted = filter == DlmRemoveNegativeEntries
                      ? wordClass <= DlmClassNegative
                      : _LX5AWDLMWordField16(image, position, DlmWordCategory) <
                            DlmFirstIntegratorCategory;
    if (!wanted || !_LX5AWDLMRecordHoldsWord(image, position, folded, units, length, 0, primary)) {
      continue;
    }
    u16 before = _LX5AWDLMWordCount(image);
    _LX5AWDLMRemoveWord(handle, _LX5AWDLMWordField16(image, position, DlmWordSlot));
    // Only a drop in the word count proves a removal, so a record that stayed is not reported.
    if (_LX5AWDLMWordCount(image) == before) continue;
    ++removal.removed;
    if (wordClass == DlmClassKnown || wordClass <= DlmClassNegative) ++removal.knownOrNegative;
  }
  // The contexts are checked once after the loop, not after each removal, as they may still name
  // slots of removed words.
  if (removal.removed > 0) _LX5AWDLMCheckAllContexts(handle);
  return removal;
}

// Returns the word's slot, or DlmNone when it is not in the model afterwards. A positive delta
// counts uses, a negative one lowers the count, and 0 registers the word without counting. With
// languageGiven set, language and wordClass are inputs and classification is skipped; otherwise
// both are filled in. The leading and trailing results tell how many units cleaning cut off.
u16 _LX5AWDLMLearnWord(LX5AWHandle *handle, const u16 *units, u16 length, i32 delta, u8 type,
                       u8 updateOnly, u8 languageGiven, u8 capital, u32 *language,
                       i8 *wordClass, u16 *leading, u16 *trailing) {
  *leading = 0;
  *trailing = 0;
  u8 *image = _LX5AWDLMImageBytes(handle);
  bool verbatim = type == DlmLearnUserAdded;
  u32 wordLanguage = languageGiven ? *language : _LX5AWDLMActiveLanguage(handle);
  // Set before any refusal, since _LX5AWDLMLearnWordInContext uses this language for the
  // punctuation beside the word even when the word itself is turned down.
  if (!languageGiven) *language = wordLanguage;
  if (image == nullptr || units == nullptr || length == 0 || length > DlmMaxWordLength ||
      _LX5AWDLMFreeUnits(image) < kLeastFreeUnits ||
      (!verbatim && !_LX5AWIsLangLearnable(wordLanguage))) {
    return DlmNone;
  }

  u16 word[DlmMaxWordLength];
  u16 wordLength = length;
  if (verbatim) {
    memcpy(word, units, sizeof(u16) * length);
  } else {
    _LX5AWDLMCleanWord(handle, wordLanguage, units, length, type, word, &wordLength, leading,
                       trailing);
  }
  bool explicitLearning = _LX5AWDLMExplicitLearningApplies(handle, type);
  // Compaction treats each 0 unit in the pool as a hole, so a word containing one would lose it
  // and no longer match its record's length.
  if (wordLength == 0 || hasZeroUnit(word, wordLength) ||
      _LX5AWDLMIsUnlearnable(handle, wordLanguage, word, wordLength, type, explicitLearning)) {
    return DlmNone;
  }

  DlmClassification found = {*wordClass, DlmNone, 0, 0, 0};
  if (!languageGiven) {
    bool otherLanguages = type == DlmLearnScanned || type == DlmLearnScannedRelaxed;
    _LX5AWDLMClassifyWord(handle, word, wordLength, 0, otherLanguages ? 1 : 0, &wordLanguage,
                          &found);
    if ((wordLanguage & 0xFF) == 0) return DlmNone;
    if (verbatim) found.wordClass = DlmClassUserAdded;
    *wordClass = found.wordClass;
    *language = wordLanguage;
  }

  u16 slot = found.slot;
  // A counted use or a user addition overrides an earlier negative entry. The slot found by
  // classification may belong to a record just removed, so it is dropped and looked up again
  // below.
  if (_LX5AWDLMGet8(image, DlmOffNegativeFlag) != 0 && (delta > 0 || verbatim) &&
      type > DlmLearnScanned) {
    _LX5AWDLMRemoveWordRecords(handle, word, wordLength, DlmRemoveNegativeEntries);
    slot = DlmNone;
  }
  if (_LX5AWDLMSlotPosition(image, slot) == DlmNone) {
    slot = _LX5AWDLMFindWordSlot(handle, word, wordLength, 0, (u16)wordLanguage, 1);
  }
  u16 position = _LX5AWDLMSlotPosition(image, slot);

  // The host is asked only if both the classification and the stored record are still below class
  // 0; a confirmed word raises no question, and a refusal leaves the record as it was.
  if (position != DlmNone && delta >= 0 && !updateOnly && explicitLearning &&
      found.wordClass < 0 && _LX5AWDLMWordClassAt(image, position) < 0) {
    if (!_LX5AWDLMAskExplicitLearning(handle, word, wordLength, wordLanguage)) return DlmNone;
    found.wordClass = DlmClassConfirmed;
    position = _LX5AWDLMSlotPosition(image, slot);  // the host may have changed the table
    if (position == DlmNone) return DlmNone;
  }

  if (position == DlmNone) {
    // A word without a record cannot be lowered or merely updated, and scanned text does not bring
    // back one marked negative.
    if (updateOnly || (found.negative && type <= DlmLearnScanned) || delta < 0) return DlmNone;
    i8 newClass = knownInCategory(
        _LX5AWDLMNewWordClass(handle, verbatim, found.userAdded, type, found.wordClass),
        found.highestCategory);
    if (explicitLearning && newClass >= DlmClassScanned && newClass <= DlmClassConfirmed) {
      if (!_LX5AWDLMAskExplicitLearning(handle, word, wordLength, wordLanguage)) return DlmNone;
      newClass = DlmClassConfirmed;
      capital = 0;
    }
    return _LX5AWDLMAddWordRecord(handle, word, wordLength, 0, (u16)wordLanguage,
                                  clampedFrequency(delta), 1, newClass, capital);
  }

  i8 current = _LX5AWDLMWordClassAt(image, position);
  // Registering without counting leaves the frequency alone. The classification may raise the
  // class but not lower it, and capitalised and negative entries keep theirs.
  if (delta == 0) {
    i8 raised = current;
    if (current != DlmClassCapitalised && current > DlmClassNegative && current < found.wordClass) {
      raised = found.wordClass;
    }
    raised = knownInCategory(raised, found.highestCategory);
    if (changeClass(handle, image, position, current, raised)) {
      _LX5AWDLMRepositionWord(handle, slot);
    }
    return slot;
  }

  u32 at = _LX5AWDLMWordAt(position);
  // The event goes out before the count changes, because a count that reaches 0 removes the record
  // with its hash, category and language. A delta of -3 is reported as a lowering by 3.
  if (_LX5AWDLMEventsEnabled(handle)) {
    u32 hash = _LX5AWDLMGet32(image, at + DlmWordHash);
    u16 category = _LX5AWDLMGet16(image, at + DlmWordCategory);
    u16 recordLanguage = _LX5AWDLMGet16(image, at + DlmWordLanguage);
    if (delta < 0) {
      _LX5AWDLMEmitLowerEvent(handle, 0, 0, hash, category, recordLanguage, (u16)(0 - delta), 1);
    } else {
      _LX5AWDLMEmitCountEvent(handle, 1, 0, 0, hash, category, recordLanguage, (u16)delta, 1);
    }
  }
  u8 reachedZero = 0;
  _LX5AWDLMAddToCount(handle, at + DlmWordFrequency, delta, &reachedZero);
  if (reachedZero) {
    _LX5AWDLMRemoveWord(handle, slot);
    _LX5AWDLMCheckAllContexts(handle);
    return DlmNone;
  }
  i8 classified = found.wordClass;
  // The capitalised class holds only for a use at a sentence start; anywhere else the word is
  // treated as scanned.
  if (!capital && classified == DlmClassCapitalised) classified = DlmClassScanned;
  // The frequency is read after the addition, so a fifth use already meets the threshold of 5 in
  // classAfterUse.
  i8 updated = classAfterUse(handle, current, type, _LX5AWDLMGet16(image, at + DlmWordFrequency),
                             capital);
  // Classification can only lift the result: -2 with a classification of 0 becomes 0, while a
  // class that is still negative stays.
  if (updated > DlmClassNegative && updated < classified) updated = classified;
  changeClass(handle, image, position, current,
              knownInCategory(updated, found.highestCategory));
  _LX5AWDLMRepositionWord(handle, slot);
  return slot;
}

// Learns the word, then any lone punctuation unit on either side, and finally their n-grams in
// text order. A word the model declines is no error: the result is still LX5_OK.
LX5STATUS _LX5AWDLMLearnWordInContext(LX5AWHandle *handle, const u16 *units, u16 length,
                                      i32 delta, u8 type, u8 updateOnly, u8 punctuation,
                                      LX5AWContextWord *local, u32 *localCount) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return LX5_OK;
  if (units == nullptr) return LX5_ERR_NULL;
  if (length == 0 || length > DlmMaxWordLength) return LX5_ERR_PARAM;
  if (_LX5_WordHasInvalidSymb(units, length)) return LX5_ERR_INVALID_CHAR;
  _LX5AWDLMRaiseChangeCounter(image);
  _LX5AWDLMMakeRoom(handle, kWordsInContext);

  const LX5AWEngineState *state = handle->pState;
  u8 capital = 0;
  // Only a word with no local context is tested for a sentence start. Declined words are not
  // pushed, so the test is repeated until one is learned.
  if (punctuation && *localCount == 0) {
    u16 rawLength = state->wRawContextLen <= LX5AWRawContextCapacity
                        ? state->wRawContextLen
                        : (u16)LX5AWRawContextCapacity;
    capital = _LX5AWDLMIsSentenceStart(state->wRawContext, rawLength, state->dwPrimaryLdb) ? 1 : 0;
  }

  u32 language = 0;
  i8 wordClass = DlmClassNone;
  u16 leading = 0;
  u16 trailing = 0;
  u16 slot = _LX5AWDLMLearnWord(handle, units, length, delta, type, updateOnly, 0, capital,
                                &language, &wordClass, &leading, &trailing);

  // The parts in text order: a lone leading unit, the word, a lone trailing unit.
  struct Part {
    const u16 *units;
    u16 length;
    u16 slot;
  } parts[3] = {{units, 1, DlmNone},
                {units + leading, (u16)(length - leading - trailing), slot},
                {units + length - 1, 1, DlmNone}};
  // Visits sides 0 and 2 and skips the word between them. Only a single cut-off unit is learned:
  // "(hello)" yields both brackets, whereas the three dots of "hello..." are ignored.
  for (u32 side = 0; punctuation && side < 3; side += 2) {
    if ((side == 0 ? leading : trailing) != 1) continue;
    u32 partLanguage = 0;
    i8 partClass = DlmClassNone;
    u16 partLeading = 0;
    u16 partTrailing = 0;
    parts[side].slot = _LX5AWDLMLearnWord(handle, parts[side].units, 1, delta, type, updateOnly,
                                          0, 0, &partLanguage, &partClass, &partLeading,
                                          &partTrailing);
  }
  for (const Part &part : parts) {
    if (part.slot == DlmNone) continue;
    // The n-grams come before the push, so a part never serves as its own context. In "hi!" the
    // mark is learned after "hi", and a part without a slot is no context for the next.
    _LX5AWDLMLearnWordNgrams(handle, part.slot, language, delta, punctuation, local, *localCount);
    _LX5AWDLMPushLocalContext(part.units, part.length, local, localCount);
  }
  return LX5_OK;
}
