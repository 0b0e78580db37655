// Explicit learning: the host is asked before a new or tentative word is learned, words it
// holds back wait in a list of 16 and their hashes in a ring of 256 until it learns them.
#include <string.h>

#include "userdata/dlm_learn.h"

namespace {

// A record still all zero matches key 0, but learnHeldWord refuses it for its zero length.
LX5AWDLMExplicitRecord *findPending(LX5AWDLMRuntime &dlm, u32 key) {
  for (LX5AWDLMExplicitRecord &record : dlm.explicitList) {
    if (record.dwKey == key) return &record;
  }
  return nullptr;
}

// Takes each record once: a missing, finished or empty one gives LX5_ERR_PARAM.
LX5STATUS learnHeldWord(LX5AWHandle *handle, LX5AWDLMExplicitRecord *record) {
  if (record == nullptr || record->bDone || record->wLength == 0 ||
      record->wLength > DlmMaxWordLength) {
    return LX5_ERR_PARAM;
  }
  record->bDone = 1;
  _LX5AWDLMStoreWord(handle, record->wUnits, record->wLength, record->wCategory,
                     record->wLanguage, 1, 1, DlmClassConfirmed);
  return LX5_OK;
}

}  // namespace

// Compares hashes only, so another word with the same hash counts as held too.
bool _LX5AWDLMIsRecentlyHeld(LX5AWHandle *handle, const u16 *units, u16 length) {
  u32 hash = _LX5AWDLMHashWord(units, length);
  for (u32 held : handle->pState->dlm.dwRecentHashes) {
    if (held == hash) return true;
  }
  return false;
}

// Steps the index before writing, so it stays on the newest hash; after the last cell it wraps to
// 0 and overwrites the oldest.
void _LX5AWDLMNoteHeld(LX5AWHandle *handle, const u16 *units, u16 length) {
  LX5AWDLMRuntime &dlm = handle->pState->dlm;
  dlm.dwRecentIndex = (dlm.dwRecentIndex + 1) % LX5AWDLMRecentWords;
  dlm.dwRecentHashes[dlm.dwRecentIndex] = _LX5AWDLMHashWord(units, length);
}

// Gives 0 without asking when no callback is set, the length is outside 1 to 64, or the word was
// held recently.
u8 _LX5AWDLMAskExplicitLearning(LX5AWHandle *handle, const u16 *units, u16 length,
                                u32 language) {
  LX5AWDLMRuntime &dlm = handle->pState->dlm;
  if (dlm.pRequestCallback == nullptr || length == 0 || length > DlmMaxWordLength ||
      _LX5AWDLMIsRecentlyHeld(handle, units, length)) {
    return 0;
  }
  u32 key = ++dlm.dwExplicitKeyCounter;
  LX5AWDLMRequest request;
  memset(&request, 0, sizeof(request));
  request.dwType = LX5AWDLMRequestExplicitLearning;
  request.wLanguage = (u16)language;
  request.wLength = length;
  memcpy(request.wUnits, units, sizeof(u16) * length);
  request.dwKey = key;

  // The record is filled before the callback runs, so its key can be found from then on. With 16
  // records, index 15 is followed by 0, and a key is lost after 16 further requests.
  dlm.dwExplicitNewest = (dlm.dwExplicitNewest + 1) % LX5AWDLMExplicitRecords;
  LX5AWDLMExplicitRecord &record = dlm.explicitList[dlm.dwExplicitNewest];
  memset(&record, 0, sizeof(record));
  record.wLanguage = (u16)language;
  record.dwKey = key;
  record.wLength = length;
  memcpy(record.wUnits, units, sizeof(u16) * length);

  // A failed callback leaves the record pending and its hash unnoted, so the word can be asked
  // about again.
  if (dlm.pRequestCallback(dlm.pRequestData, &request) != LX5_OK) return 0;
  if (request.bAnswer != 0) {
    // The caller learns the word on 1; the mark stops a later call by key from storing it again.
    record.bDone = 1;
    return 1;
  }
  _LX5AWDLMNoteHeld(handle, units, length);
  return 0;
}

LX5STATUS LX5AWDLMExplicitLearningAddRecentWord(LX5AWHandle *handle, u32 key) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  return learnHeldWord(handle, findPending(handle->pState->dlm, key));
}

// Looks at the newest request only: if that one is done, the result is LX5_ERR_PARAM even while
// older words wait.
LX5STATUS LX5AWDLMExplicitLearningAddLastWord(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  LX5AWDLMRuntime &dlm = handle->pState->dlm;
  return learnHeldWord(handle, &dlm.explicitList[dlm.dwExplicitNewest % LX5AWDLMExplicitRecords]);
}
