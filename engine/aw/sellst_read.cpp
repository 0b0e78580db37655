// Reading the built list: the host's pointer to the word at a list position, refused while
// a rebuild is pending.
#include "aw/aw_internal.h"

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
