// Reading the built list: the host's pointer to the word at a list position and the word
// shown inline in the text, both refused while a rebuild is pending.
#include "aw/aw_internal.h"
#include "aw/sellst_rules.h"
#include "core/lx5_text_classify.h"

// Gives the host access to the finished list. Both calls check the handle and clear their outputs
// before reading the change flags, so a refused call leaves no stale word behind. One returns a
// pointer into the entry pool itself, which a later rebuild can overwrite; the other copies the
// word out.
LX5STATUS LX5AWSelLstGetWord(LX5AWHandle *handle, LX5AWWordInfo **word, u8 position) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (word == nullptr) return LX5_ERR_NULL;
  *word = nullptr;
  const LX5AWEngineState *state = handle->pState;
  if (state->changeFlags.contextChanged || state->changeFlags.listRebuild) {
    return LX5_ERR_LIST_UNAVAILABLE;
  }
  const SelLstHeader *header = state->pActiveHeader;
  if (position >= header->dwCount) return LX5_ERR_RANGE;
  *word = &header->pEntries[header->pOrder[position]].info;
  return LX5_OK;
}

LX5STATUS LX5AWSelLstGetInlineWord(LX5AWHandle *handle, LX5CountedWord *word, u8 *notDefault) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (word == nullptr || notDefault == nullptr) return LX5_ERR_NULL;
  *word = LX5CountedWord{};
  *notDefault = 0;
  LX5AWEngineState *state = handle->pState;
  if (state->changeFlags.listRebuild) return LX5_ERR_LIST_UNAVAILABLE;
  const u32 count = _LX5AWSelLstCount(state);
  if (count == 0) return LX5_OK;
  const SelLstWord *first = _LX5AWSelLstEntryAt(state, 0);
  const bool number = _LX5_IsNumberWord(first->info.wUnits, first->info.wWordLen);
  // A reselected word or a list headed by a number shows the default entry, anything else the
  // first. With default index 2 and an ordinary first word, position is 0 and notDefault becomes
  // 1.
  u32 position = state->bReselectedInList || number ? state->dwDefaultIndex : 0;
  if (position >= count) position = 0;
  _LX5AWCopyWordInfoToWord(&_LX5AWSelLstEntryAt(state, position)->info, word);
  *notDefault = position != state->dwDefaultIndex ? 1 : 0;
  return LX5_OK;
}
