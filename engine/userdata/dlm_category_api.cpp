// The integrator's interface to the learned model's categories: counting and reading them,
// switching them on and off, creating or updating one, and adding its words and predictions.
#include <string.h>

#include "userdata/dlm_learn.h"

namespace {

// The engine's context words and raw context, put back after a call that borrows them.
struct SavedContext {
  // How much of the raw array counts as context; the array itself is saved whole.
  u16 rawLength;
  u16 raw[LX5AWRawContextCapacity];
  LX5AWContextWord words[LX5AWContextWordCount];

  // Both arrays are copied in full and not just up to the length in use, so restoring brings back
  // the exact earlier state.
  explicit SavedContext(const LX5AWEngineState *state) : rawLength(state->wRawContextLen) {
    memcpy(raw, state->wRawContext, sizeof(raw));
    memcpy(words, state->contextWords, sizeof(words));
  }
  // Nothing restores on destruction: each path that leaves after the context was borrowed has to
  // call this itself.
  void restore(LX5AWHandle *handle) const {
    LX5AWEngineState *state = handle->pState;
    state->wRawContextLen = rawLength;
    memcpy(state->wRawContext, raw, sizeof(raw));
    memcpy(state->contextWords, words, sizeof(words));
  }
};

// Flags bit 0 restricts a category to ordinary (mode-100) words.
const u32 kOrdinaryWordsOnly = 1;
// The record keeps each text length in one byte, so 255 is the largest it can hold. A text within
// this limit but above the record's own maximum is cut when it is written.
const u32 kMostTextLength = 255;

// Counts the built-in record too, so callers that speak of the integrator's categories allow for
// one more.
u32 recordCount(const u8 *image) {
  u16 count = _LX5AWDLMCategoryCount(image);
  return count < DlmCategoryCapacity ? (u32)count : (u32)DlmCategoryCapacity;
}

// Copies the least of the stored length, the record's maximum and the caller's room, without a
// terminator. A stored text of 12 units read into room for 8 gives 8 units and a length of 8.
void copyText(const u8 *image, u32 at, u32 storedLength, u32 most, u16 *out, u16 size,
              u16 *length) {
  u32 n = storedLength < most ? storedLength : most;
  if (n > size) n = size;
  for (u32 i = 0; i < n; ++i) out[i] = _LX5AWDLMGet16(image, at + 2 * i);
  *length = (u16)n;
}

// The caller has checked the range of the mode, so the default branch serves the remaining
// accepted modes and not stray values.
i8 classOfMode(u32 mode) {
  switch (mode) {
    case LX5AWDLMCategoryWordOrdinary:
      return DlmClassKnown;
    case LX5AWDLMCategoryWordTentative:
      return -1;
    default:
      return DlmClassScanned;
  }
}

}  // namespace

LX5STATUS LX5AWDLMGetCategoryCount(LX5AWHandle *handle, u16 *count) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (count == nullptr) return LX5_ERR_NULL;
  // The built-in record is left out of the result: 4 records are reported as 3. The test for 0
  // keeps an empty table from giving 65535.
  u32 records = recordCount(_LX5AWDLMImageBytes(handle));
  *count = records > 0 ? (u16)(records - 1) : 0;
  return LX5_OK;
}

// Indexes run from 0 to one below the result of LX5AWDLMGetCategoryCount. They are positions and
// not ids, and deleting a category moves the later ones down by one.
LX5STATUS LX5AWDLMGetCategory(LX5AWHandle *handle, u16 index, u16 *id, u16 *name, u16 nameSize,
                              u16 *nameLength, u16 *description, u16 descriptionSize,
                              u16 *descriptionLength) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (id == nullptr || name == nullptr || nameLength == nullptr || description == nullptr ||
      descriptionLength == nullptr) {
    return LX5_ERR_NULL;
  }
  const u8 *image = _LX5AWDLMImageBytes(handle);
  // Record 0 is the built-in category; the integrator's are numbered after it.
  if (nameSize == 0 || descriptionSize == 0 || (u32)index + 1 >= recordCount(image)) {
    // With 4 records, indexes 0 to 2 are accepted and 3 is refused, because 3 + 1 reaches the
    // record count.
    return LX5_ERR_PARAM;
  }
  u32 at = _LX5AWDLMCategoryAt(index + 1u);
  *id = _LX5AWDLMGet16(image, at + DlmCategoryId);
  // The stored length byte is held to the field's maximum, so a damaged one cannot make the copy
  // run into the next field.
  copyText(image, at + DlmCategoryName, _LX5AWDLMGet8(image, at + DlmCategoryNameLength),
           DlmMaxCategoryName, name, nameSize, nameLength);
  copyText(image, at + DlmCategoryDescription,
           _LX5AWDLMGet8(image, at + DlmCategoryDescriptionLength), DlmMaxCategoryDescription,
           description, descriptionSize, descriptionLength);
  return LX5_OK;
}

// An unknown id also sets the state to 0, while the earlier refusals leave the output untouched.
// The built-in id 0 can be asked for too.
LX5STATUS LX5AWDLMGetCategoryState(LX5AWHandle *handle, u16 id, u8 *state) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (state == nullptr) return LX5_ERR_NULL;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  u32 index = _LX5AWDLMFindCategory(handle, id);
  if (index >= recordCount(image)) {
    *state = 0;
    return LX5_ERR_NO_CATEGORY;
  }
  *state = _LX5AWDLMGet8(image, _LX5AWDLMCategoryAt(index) + DlmCategoryState);
  return LX5_OK;
}

// Changes the state byte alone and accepts id 0 as well. Unlike _LX5AWDLMSetCategoryRecord, it
// neither raises the change counter nor emits an event.
LX5STATUS LX5AWDLMSetCategoryState(LX5AWHandle *handle, u16 id, u8 state) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  u8 *image = _LX5AWDLMImageBytes(handle);
  u32 index = _LX5AWDLMFindCategory(handle, id);
  if (index >= recordCount(image)) return LX5_ERR_NO_CATEGORY;
  _LX5AWDLMPut8(image, _LX5AWDLMCategoryAt(index) + DlmCategoryState, state);
  return LX5_OK;
}

// The record's general fields take on meaning here: smoothingOff is stored as its first value,
// flags as its second value and backOffFactor as its second weight. LX5AWDLMAddCategoryPrediction
// reads the flags back from that second value.
LX5STATUS LX5AWDLMAddCategoryInfoFull(LX5AWHandle *handle, u16 id, f32 weight, u32 smoothingOff,
                                      f32 backOffFactor, u32 flags, u8 state, const u16 *name,
                                      u16 nameLength, const u16 *description,
                                      u16 descriptionLength) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (nameLength > kMostTextLength || descriptionLength > kMostTextLength ||
      flags > kOrdinaryWordsOnly) {
    return LX5_ERR_PARAM;
  }
  // The id range, null texts and the weight are checked in this call, before anything is written.
  return _LX5AWDLMSetCategoryRecord(handle, id, smoothingOff, flags, weight, backOffFactor, state,
                                    name, nameLength, description, descriptionLength);
}

// Since the record is rewritten whole, updating a category this way also puts its smoothing value
// back to 0 and its back-off factor back to 1.0.
LX5STATUS LX5AWDLMAddCategoryInfo(LX5AWHandle *handle, u16 id, f32 weight, u32 flags, u8 state,
                                  const u16 *name, u16 nameLength, const u16 *description,
                                  u16 descriptionLength) {
  return LX5AWDLMAddCategoryInfoFull(handle, id, weight, 0, 1.0f, flags, state, name,
                                     nameLength, description, descriptionLength);
}

// Stores the word under the category first, then learns the n-gram that leads to it if a context
// was given. The n-gram needs the slot that storing the word returns.
LX5STATUS LX5AWDLMAddCategoryPrediction(LX5AWHandle *handle, u16 id, u16 language, u8 order,
                                        const u16 *context, u16 contextLength, const u16 *word,
                                        u16 wordLength, u16 count, u32 mode) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  u8 *image = _LX5AWDLMImageBytes(handle);
  u32 index = _LX5AWDLMFindCategory(handle, id);
  if (id < DlmFirstIntegratorCategory || index >= recordCount(image)) return LX5_ERR_NO_CATEGORY;
  // A category word belongs to one definite language, so neither 0 nor the any-language number
  // will do.
  if (language == 0 || language == DlmAnyLanguage) return LX5_ERR_PARAM;
  if (word == nullptr) return LX5_ERR_NULL;
  if (wordLength == 0) return LX5_ERR_PARAM;
  if (context == nullptr && contextLength != 0) return LX5_ERR_NULL;
  if (order >= 2 && contextLength == 0) return LX5_ERR_PARAM;
  if (mode < LX5AWDLMCategoryWordOrdinary || mode > LX5AWDLMCategoryWordPending) {
    return LX5_ERR_PARAM;
  }
  // The category's own flags decide which modes it takes, so the same mode can be accepted for one
  // category and refused for another.
  u32 flags = _LX5AWDLMGet32(image, _LX5AWDLMCategoryAt(index) + DlmCategorySecondValue);
  if ((flags & kOrdinaryWordsOnly) != 0 && mode != LX5AWDLMCategoryWordOrdinary) {
    return LX5_ERR_PARAM;
  }
  bool withContext = contextLength != 0;
  // The given context stands in for the engine's only while the n-gram is learned.
  SavedContext saved(handle->pState);
  if (withContext) {
    status = LX5AWFillContextBuffer(handle, context, contextLength);
    if (status != LX5_OK) {
      // The failed fill may have begun to change the buffers, so the engine's context is put back
      // on this path as well.
      saved.restore(handle);
      return status;
    }
  }
  // From order 2 upwards the count belongs to the n-gram and the word itself counts once. A count
  // of 40 with order 3 stores the word with 1 and the n-gram with 40; with order 0 the word gets
  // the 40.
  u16 frequency = order >= 2 ? 1 : count;
  // A bare language number is given the 0x100 bit: 0x09 becomes 0x109, while 0x209 stays.
  // LX5AWDLMDeleteCategoryLanguage maps the same way, so it finds the words stored here.
  u32 ldbNumber = language < 0x100 ? 0x100u + language : language;
  u16 slot = _LX5AWDLMStoreWord(handle, word, wordLength, id, ldbNumber, frequency, 0,
                                classOfMode(mode));
  // Without a slot there is no word for the n-gram to point to, so that step is left out and the
  // call still returns LX5_OK.
  if (withContext && slot != DlmNone) {
    _LX5AWDLMLearnNgramOfOrder(handle, order, slot, ldbNumber, count, 1, nullptr, 0);
  }
  if (withContext) saved.restore(handle);
  return LX5_OK;
}

// Order 0 and no context mean that the count becomes the word's frequency and the engine's context
// is not borrowed.
LX5STATUS LX5AWDLMAddCategoryWord(LX5AWHandle *handle, u16 id, u16 language, const u16 *word,
                                  u16 wordLength, u16 count, u32 mode) {
  return LX5AWDLMAddCategoryPrediction(handle, id, language, 0, nullptr, 0, word, wordLength,
                                       count, mode);
}
