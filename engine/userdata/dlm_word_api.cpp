// The host's word functions of the learned model: adding, deleting, counting, walking and
// finding its user words, and the lookup of a learned word that the word sources share.
#include <string.h>

#include "core/lx5_text_classify.h"
#include "userdata/dlm_events.h"
#include "userdata/dlm_learn.h"
#include "userdata/ud_internal.h"

namespace {

// Lets the host add, delete, count, walk and look up the words of the learned model. The public
// functions first check the handle and the image and then change the model or scan its word table
// from end to end. Adding and deleting raise the change counter, and the walk compares that
// counter with its own snapshot to notice that positions may have moved. Count and walk share one
// test of what a user word is, while the lookup has a wider one that does not look at the
// category.
bool isCurrentLanguage(const LX5AWEngineState *state, u16 language) {
  return language == DlmAnyLanguage || language == state->dwPrimaryLdb ||
         ((state->dwSecondaryLdb & 0xFF) != 0 && language == state->dwSecondaryLdb);
}

// Confirmed learned words and user-added words of category 0 for a current language; words
// the database knows, tentative words and negative entries are not user words.
bool isUserWordAt(const LX5AWEngineState *state, const u8 *image, u32 position) {
  i8 wordClass = _LX5AWDLMWordClassAt(image, position);
  // Class values below 0 are the tentative and negative ones, so the sign test drops both.
  return _LX5AWDLMWordField16(image, position, DlmWordCategory) == 0 && wordClass >= 0 &&
         wordClass != DlmClassKnown && wordClass != DlmClassOtherCase &&
         isCurrentLanguage(state, _LX5AWDLMWordField16(image, position, DlmWordLanguage));
}

u32 boundedWordCount(const u8 *image) {
  // A damaged count is cut to the table's capacity, so the scans below stay inside it.
  u16 count = _LX5AWDLMWordCount(image);
  return count < DlmWordCapacity ? (u32)count : (u32)DlmWordCapacity;
}

}  // namespace

// The handle is tested first because the image is reached through it. The marker is read only once
// the image is known to exist.
LX5STATUS _LX5AWDLMCheckWordCall(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return LX5_ERR_NO_DLM;
  if (_LX5AWDLMGet16(image, DlmOffMarker) != LX5InitMarker) return LX5_ERR_CORRUPT;
  return LX5_OK;
}

LX5STATUS _LX5AWDLMAddUserWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  // Without a model there is nothing to teach and the call counts as done; the public function has
  // already answered LX5_ERR_NO_DLM in that case.
  if (image == nullptr) return LX5_OK;
  if (units == nullptr) return LX5_ERR_NULL;
  if (length < 2 || length > DlmMaxWordLength) return LX5_ERR_PARAM;
  if (_LX5_WordHasInvalidSymb(units, length)) return LX5_ERR_INVALID_CHAR;
  // Raised before the word is learned, so a running walk starts again even if nothing gets stored.
  // The slot that learning returns is ignored and the answer is LX5_OK either way.
  _LX5AWDLMRaiseChangeCounter(image);
  _LX5AWDLMMakeRoom(handle, 1);
  // Language and class go in as requests through pointers; what comes back in them is not used
  // here.
  u32 language = DlmAnyLanguage;
  i8 wordClass = DlmClassUserAdded;
  u16 leading = 0;
  u16 trailing = 0;
  _LX5AWDLMLearnWord(handle, units, length, 0, DlmLearnUserAdded, 0, 1, 0, &language, &wordClass,
                     &leading, &trailing);
  return LX5_OK;
}

LX5STATUS _LX5AWDLMForgetWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return LX5_OK;
  if (units == nullptr) return LX5_ERR_NULL;
  // A single unit can be deleted although adding needs at least two.
  if (length == 0 || length > DlmMaxWordLength) return LX5_ERR_PARAM;
  if (_LX5_WordHasInvalidSymb(units, length)) return LX5_ERR_INVALID_CHAR;
  _LX5AWDLMEmitDeleteEvent(handle, units, length);
  _LX5AWDLMRaiseChangeCounter(image);
  // The old records go before the negative entry is added, since the two must not stand side by
  // side. Their counts set its frequency: two removed with one known or negative give 1, while
  // equal counts, zero and zero included, give 5.
  DlmRemoval removal = _LX5AWDLMRemoveWordRecords(handle, units, length, DlmRemoveOrdinaryWords);
  _LX5AWDLMMakeRoom(handle, 1);
  // A word the user never taught stays out more firmly than one learned from use.
  u16 frequency = removal.knownOrNegative == removal.removed ? 5 : 1;
  // The entry is of category 0 and for any language, so it holds whichever language is current.
  _LX5AWDLMAddWordRecord(handle, units, length, 0, DlmAnyLanguage, frequency, 1, DlmClassNegative,
                         0);
  return LX5_OK;
}

u8 _LX5AWDLMContainsWord(LX5AWHandle *handle, const u16 *units, u16 length, u8 includeKnown,
                         u8 exact) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  const LX5AWEngineState *state = handle->pState;
  // The handle must have been checked by the caller, as its state is read before this line. A
  // model that is switched off contains no word, though its words can still be counted and walked.
  if (image == nullptr || !state->bDLMEnabled || length == 0 || length > DlmMaxWordLength) return 0;
  if (units == nullptr) return LX5_ERR_NULL;
  // Hashed once for the whole scan and handed to each record's comparison.
  u32 folded = _LX5AWDLMHashWordFolded(units, length);
  u32 count = boundedWordCount(image);
  for (u32 p = 0; p < count; ++p) {
    i8 wordClass = _LX5AWDLMWordClassAt(image, p);
    // Negative and tentative entries do not count as contained, even when known words are
    // included.
    if (wordClass < 0) continue;
    if (!includeKnown && (wordClass == DlmClassKnown || wordClass == DlmClassOtherCase)) continue;
    // Besides the any-language mark, the primary language counts, and the secondary one only if
    // its low byte is not 0.
    if (!isCurrentLanguage(state, _LX5AWDLMWordField16(image, p, DlmWordLanguage))) continue;
    if (_LX5AWDLMRecordHoldsWord(image, p, folded, units, length, exact, state->dwPrimaryLdb)) {
      return 1;
    }
  }
  return 0;
}

LX5STATUS LX5AWDLMAddWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  return _LX5AWDLMAddUserWord(handle, units, length);
}

LX5STATUS LX5AWDLMDeleteWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  return _LX5AWDLMForgetWord(handle, units, length);
}

LX5STATUS LX5AWDLMGetWordCount(LX5AWHandle *handle, u16 *count) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (count == nullptr) return LX5_ERR_NULL;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  u32 words = boundedWordCount(image);
  u16 users = 0;
  for (u32 p = 0; p < words; ++p) {
    // Nothing is cached: each call goes through the whole table.
    if (isUserWordAt(handle->pState, image, p)) ++users;
  }
  *count = users;
  return LX5_OK;
}

// The length is both input and output: 0 starts a walk, any other value goes on from the last word
// given. The position is kept in the engine state, so a handle has one walk at a time.
LX5STATUS LX5AWDLMGetWord(LX5AWHandle *handle, u16 *units, u16 capacity, u16 *length,
                          u8 forward) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (units == nullptr || length == nullptr) return LX5_ERR_NULL;
  // The copy below is not told the capacity, so the buffer must hold the longest possible word,
  // however short the next one is.
  if (capacity < DlmMaxWordLength) return LX5_ERR_OUTPUT_SMALL;
  if (*length > DlmMaxWordLength) return LX5_ERR_PARAM;

  LX5AWEngineState *state = handle->pState;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  u32 counter = _LX5AWDLMGet32(image, DlmOffChangeCounter);
  bool starting = *length == 0;
  LX5STATUS answer = LX5_OK;
  // The learned data changed under a walk: it starts again, and says so.
  if (!starting && counter != state->dwDlmIterSnapshot) {
    starting = true;
    // This status comes with a valid word, the first of the new walk, and the host should not take
    // it for a failed call.
    answer = LX5_ERR_CHANGED;
  }
  i32 count = (i32)boundedWordCount(image);
  if (count == 0) return LX5_ERR_NO_MORE_ENTRIES;
  i32 step = forward ? 1 : -1;
  i32 position;
  if (starting) {
    // The snapshot is renewed with every start, so a change is reported once and the following
    // calls go on normally.
    state->dwDlmIterSnapshot = counter;
    position = forward ? 0 : count - 1;
  } else {
    // The direction may change between calls: after position 4 a forward call looks from 5 and a
    // backward one from 3. An unchanged counter means the stored position still names the same
    // record.
    position = (i32)state->dwDlmIterPosition + step;
  }
  // The position is signed so that a backward walk can step to -1 and end.
  for (; position >= 0 && position < count; position += step) {
    if (!isUserWordAt(state, image, (u32)position)) continue;
    u16 found = _LX5AWDLMCopyWordText(image, (u32)position, units);
    // A record without usable text is passed over, not returned as an empty word, because a length
    // of 0 would restart the walk.
    if (found == 0) continue;
    *length = found;
    // Stored only when a word is found. After the end is reached, turning round gives the
    // neighbour of the last word returned.
    state->dwDlmIterPosition = (u32)position;
    return answer;
  }
  return LX5_ERR_NO_MORE_ENTRIES;
}

LX5STATUS LX5AWDLMFindWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (units == nullptr) return LX5_ERR_NULL;
  // The same length limits as for adding, so a single unit is refused, not reported as missing.
  if (length < 2 || length > DlmMaxWordLength) return LX5_ERR_PARAM;
  // Known words are left out and the spelling must match exactly. A missing word gives the same
  // status as the end of a walk.
  return _LX5AWDLMContainsWord(handle, units, length, 0, 1) == 1 ? LX5_OK
                                                                 : LX5_ERR_NO_MORE_ENTRIES;
}
