// Classification of a word about to be learned: the language and class it takes from the
// learned records, the language databases and the host's word lists, and a new word's class.
#include "userdata/dlm_learn.h"
#include "userdata/ud_internal.h"

namespace {

// The best class among the records of one kind, with its record.
struct Best {
  // Starting from DlmClassNone with no slot lets an untouched Best stand for "no record found".
  i8 wordClass = DlmClassNone;
  u16 slot = DlmNone;
  u16 language = 0;

  // Only a strictly higher class replaces the held one, so among equals the record met first
  // stays.
  void offer(i8 candidate, u16 candidateSlot, u16 candidateLanguage) {
    if (candidate <= wordClass) return;
    wordClass = candidate;
    slot = candidateSlot;
    language = candidateLanguage;
  }
};

// 3 when the language's database holds the word as it is, 2 in another case, 0 not at all.
i8 databaseClass(LX5AWHandle *handle, u32 language, const u16 *units, u16 length) {
  // A missing second language, number 0, ends here, so the caller can ask for it without a test of
  // its own.
  if ((language & 0xFF) == 0) return 0;
  u32 wordNumber = 0;
  u8 exact = 0;
  u8 lowerCase = 0;
  if (_LX5AWLdbFindWord(handle, language, 1, units, length, &wordNumber, &exact, &lowerCase) !=
      LX5_FOUND) {
    return 0;
  }
  return exact ? DlmClassKnown : DlmClassOtherCase;
}

bool isTentativeOrLearned(i8 wordClass) {
  return wordClass >= DlmClassNone + 1 && wordClass <= DlmClassUserAdded - 1;
}

}  // namespace

// The language is both input and output: DlmAnyLanguage coming in ends the call with an empty
// result, and otherwise it is replaced by the language chosen. The records are gathered first and
// then weighed against the databases.
void _LX5AWDLMClassifyWord(LX5AWHandle *handle, const u16 *units, u16 length, u16 category,
                           u8 otherLanguages, u32 *language, DlmClassification *result) {
  *result = {DlmClassNone, DlmNone, 0, 0, 0};
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || *language == DlmAnyLanguage) return;
  u32 first = _LX5AWDLMActiveLanguage(handle);
  u32 second = _LX5AWDLMOtherLanguage(handle);
  if ((first & 0xFF) == 0) {
    *language = 0;
    return;
  }

  Best inFirst, inSecond, inOther, elsewhere;
  u32 folded = _LX5AWDLMHashWordFolded(units, length);
  u16 count = _LX5AWDLMWordCount(image);
  for (u32 p = 0; p < count && p < DlmWordCapacity; ++p) {
    if (!_LX5AWDLMRecordHoldsWord(image, p, folded, units, length, 1, first)) continue;
    u32 at = _LX5AWDLMWordAt(p);
    u16 recordCategory = _LX5AWDLMGet16(image, at + DlmWordCategory);
    u16 recordLanguage = _LX5AWDLMGet16(image, at + DlmWordLanguage);
    u16 slot = _LX5AWDLMGet16(image, at + DlmWordSlot);
    i8 wordClass = _LX5AWDLMWordClassAt(image, p);
    if (recordCategory > result->highestCategory) result->highestCategory = recordCategory;
    // User-added and negative records set only their flag and are offered to no Best, so their
    // class cannot decide the result. They do count towards the highest category above.
    if (wordClass >= DlmClassUserAdded) {
      result->userAdded = 1;
    } else if (wordClass <= DlmClassNegative) {
      result->negative = 1;
    } else if (recordCategory == category && recordLanguage == first) {
      inFirst.offer(wordClass, slot, recordLanguage);
    } else if (recordCategory == category && second != 0 && recordLanguage == second) {
      inSecond.offer(wordClass, slot, recordLanguage);
    } else {
      // A record of the right category in a third language is offered twice: with its slot for
      // callers that allow other languages, and without it for the general fallback.
      if (recordCategory == category) inOther.offer(wordClass, slot, recordLanguage);
      elsewhere.offer(wordClass, DlmNone, recordLanguage);
    }
  }

  i8 known = 0;
  // Records of class 1 or more come before the databases, weaker ones after them. The active
  // language wins a tie, but with class 1 there and 3 in the second language the second is chosen.
  if (inFirst.wordClass >= inSecond.wordClass && inFirst.wordClass >= 1) {
    *language = first;
    result->wordClass = inFirst.wordClass;
    result->slot = inFirst.slot;
  } else if (inSecond.wordClass >= 1) {
    *language = second;
    result->wordClass = inSecond.wordClass;
    result->slot = inSecond.slot;
  } else if ((known = databaseClass(handle, first, units, length)) != 0) {
    *language = first;
    result->wordClass = known;
    // The class comes from the database, but the slot of a weaker record of this language is
    // passed on, so that record can be used again. Without one it is DlmNone.
    result->slot = inFirst.slot;
  } else if ((known = databaseClass(handle, second, units, length)) != 0) {
    *language = second;
    result->wordClass = known;
    result->slot = inSecond.slot;
  } else if (inFirst.wordClass >= inSecond.wordClass && inFirst.wordClass > DlmClassNone) {
    *language = first;
    // Reached only when neither database holds the word, so a weak learned record is the best
    // evidence left.
    result->wordClass = inFirst.wordClass;
    result->slot = inFirst.slot;
  } else if (inSecond.wordClass > DlmClassNone) {
    *language = second;
    result->wordClass = inSecond.wordClass;
    result->slot = inSecond.slot;
  } else if (otherLanguages && isTentativeOrLearned(inOther.wordClass)) {
    *language = inOther.language;
    result->wordClass = inOther.wordClass;
    result->slot = inOther.slot;
  } else if (isTentativeOrLearned(elsewhere.wordClass)) {
    *language = first;
    // Only the class is taken over. The slot stays DlmNone, because the record belongs to another
    // category or language.
    result->wordClass = elsewhere.wordClass;
  } else {
    *language = first;
    // The host's word lists come last. A word found nowhere keeps DlmClassNone with the active
    // language.
    if (_LX5AWMDBFindWord(handle, units, length, 0) == LX5_FOUND) {
      result->wordClass = DlmClassOtherCase;
    }
  }
}

// The first matching branch gives the new class, with verbatim before userAdded and both before
// the type. The class found earlier then acts as a lower bound.
i8 _LX5AWDLMNewWordClass(LX5AWHandle *handle, u8 verbatim, u8 userAdded, u8 type,
                         i8 classFound) {
  const LX5AWEngineState *state = handle->pState;
  i8 wordClass;
  if (verbatim) {
    wordClass = DlmClassUserAdded;
  } else if (userAdded) {
    wordClass = DlmClassConfirmed;
  } else if (type == DlmLearnScanned && state->bDelayedReorderOther != 0) {
    wordClass = DlmClassScanned;
  } else if (type < DlmLearnAccepted) {
    // The setting becomes a class at or below zero: bDelayedReorderInput of 3 gives -3. Plain
    // scanned words get here only with bDelayedReorderOther at 0 and so receive 0.
    bool scanned = type == DlmLearnScanned || type == DlmLearnScannedRelaxed;
    wordClass = (i8)-(scanned ? state->bDelayedReorderOther : state->bDelayedReorderInput);
  } else {
    wordClass = DlmClassConfirmed;
  }
  // Learning a word again does not lower it: a new class of -3 against a found class of 3 gives 3.
  return wordClass > classFound ? wordClass : classFound;
}
