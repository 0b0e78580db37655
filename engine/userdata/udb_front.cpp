// The user-dictionary front: a word added to or removed from every learning store at once
// (the learned model, the context ring and the user dictionary).
#include "aw/aw_internal.h"
#include "userdata/rudb_calls.h"
#include "userdata/ud_internal.h"

namespace {

constexpr u16 kUserWordFrequency = 160;

bool learnedModelInUse(const LX5AWEngineState *state) {
  return state->pDLMImage != nullptr && state->bDLMEnabled;
}

}  // namespace

LX5STATUS LX5AWUDBAddWord(LX5AWHandle *handle, const u16 *word, u16 length) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  LX5STATUS learned = _LX5AWDLMAddUserWord(handle, word, length);
  LX5STATUS dictionary = _LX5AWRUDBAddUserWord(handle, word, length, kUserWordFrequency);
  return learnedModelInUse(handle->pState) ? learned : dictionary;
}

LX5STATUS LX5AWUDBDeleteWord(LX5AWHandle *handle, const u16 *word, u16 length) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  LX5STATUS learned = _LX5AWDLMForgetWord(handle, word, length);
  (void)_LX5AWCDBDeleteWord(handle, word, length);
  LX5STATUS dictionary = _LX5AWRUDBDeleteUserWord(handle, word, length);
  return learnedModelInUse(handle->pState) ? learned : dictionary;
}
