// Attachment of the learned-data image: the size query, attach and detach with the header
// check and the repair of a stored image, and the reset to an empty image.
#include <string.h>

#include "userdata/dlm_context_filter.h"
#include "userdata/dlm_source.h"

namespace {

// An image of another layout version carries the marker with a version byte of its own.
bool isOtherVersion(const u8 *image, u32 size) {
  if (size < DlmOffMarker + 2) return false;
  u8 version = image[DlmOffVersion];
  return version != 0 && version != DlmVersion && _LX5AWDLMGet16(image, DlmOffMarker) == LX5InitMarker;
}

void writeFreeChunk(u8 *image, u32 table, u32 chunk) {
  u32 at = _LX5AWDLMChunkAt(table, chunk);
  _LX5AWDLMClearSuccessorEntries(image, at, 0);
  _LX5AWDLMPut16(image, at + DlmChunkNext, DlmFree);
}

}  // namespace

u32 LX5AWDLMGetDataSize(void) { return LX5AWDLMImageSize; }

void _LX5AWDLMRaiseChangeCounter(u8 *image) {
  _LX5AWDLMPut32(image, DlmOffChangeCounter, _LX5AWDLMGet32(image, DlmOffChangeCounter) + 1);
}

void _LX5AWDLMResetRuntime(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  for (LX5AWDLMContextCache &cache : state->dlm.contextCache) cache = {DlmNone, 0, 0, 1};
  _LX5AWDLMForgetContextFilter(handle);
  // Another image's count says nothing of this one.
  _LX5AWDLMForgetContextCount(handle);
  state->wDlmNegativeCount = 0;
  state->dlm.dwExplicitNewest = 0;
  state->dlm.dwExplicitKeyCounter = 0;
  memset(state->dlm.explicitList, 0, sizeof(state->dlm.explicitList));
  for (LX5AWDLMExplicitRecord &record : state->dlm.explicitList) record.bDone = 1;
}

void _LX5AWDLMResetImage(LX5AWHandle *handle) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  u32 counter = _LX5AWDLMGet16(image, DlmOffMarker) != 0
                    ? _LX5AWDLMGet32(image, DlmOffChangeCounter) + 1
                    : 0;
  memset(image, 0, LX5AWDLMImageSize);
  _LX5AWDLMPut8(image, DlmOffVersion, DlmVersion);
  _LX5AWDLMPut16(image, DlmOffMarker, LX5InitMarker);
  _LX5AWDLMPut32(image, DlmOffSize, LX5AWDLMImageSize);
  _LX5AWDLMPut16(image, DlmOffCategoryCapacity, DlmCategoryCapacity);
  _LX5AWDLMPut16(image, DlmOffWordCapacity, DlmWordCapacity);
  _LX5AWDLMPut16(image, DlmOffPoolCapacity, DlmPoolUnits);
  _LX5AWDLMPut16(image, DlmOffContextCapacity, DlmContextCapacity);
  _LX5AWDLMPut16(image, DlmOffChunkCapacity, DlmChunkCapacity);
  _LX5AWDLMPut32(image, DlmOffChangeCounter, counter);
  _LX5AWDLMPut16(image, DlmOffFreeUnits, DlmPoolUnits);
  for (u32 i = 0; i < DlmWordCapacity; ++i) {
    _LX5AWDLMPut16(image, _LX5AWDLMSlotMapAt(i), DlmFree);
    _LX5AWDLMPut16(image, _LX5AWDLMWordAt(i) + DlmWordPoolOffset, DlmFree);
  }
  for (u32 table = 0; table < 2; ++table) {
    for (u32 i = 0; i < DlmContextCapacity; ++i) {
      _LX5AWDLMPut16(image, _LX5AWDLMContextAt(table, i) + DlmContextLink, DlmFree);
    }
    for (u32 chunk = 0; chunk < DlmChunkCapacity; ++chunk) writeFreeChunk(image, table, chunk);
  }
  _LX5AWDLMResetRuntime(handle);
  _LX5AWDLMEnsureUserCategory(handle);
}

LX5STATUS LX5AWDLMInit(LX5AWHandle *handle, u8 *image, u32 size) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  if ((image != nullptr) != (size != 0)) return LX5_ERR_NULL;
  if (image != nullptr) {
    if (state->pDLMImage != nullptr) return LX5_ERR_ALREADY_ATTACHED;
    if (state->pRUDB != nullptr || state->pCDB != nullptr) return LX5_ERR_CONFLICT;
    if (isOtherVersion(image, size)) return LX5_ERR_DLM_VERSION;
    if (size != LX5AWDLMImageSize) return LX5_ERR_BUFFER_SIZE;
  }

  state->pDLMImage = reinterpret_cast<LX5AWDLMImage *>(image);
  state->bDLMEnabled = image != nullptr ? 1 : 0;
  if (image == nullptr) return LX5_OK;

  if (!_LX5AWDLMHeaderMatches(image, size)) {
    _LX5AWDLMResetImage(handle);
    return LX5_OK;
  }
  // Nothing stored is trusted: counters and links out of range are beyond the word repair,
  // and such an image starts again empty, with a status the host can log.
  if (_LX5AWDLMFindLinkFault(image) != DlmFaultNone) {
    _LX5AWDLMResetImage(handle);
    return LX5_ERR_CORRUPT;
  }
  _LX5AWDLMResetRuntime(handle);
  _LX5AWDLMEnsureUserCategory(handle);
  _LX5AWDLMRepairWords(handle);
  if (_LX5AWDLMFindStoreFault(image) != DlmFaultNone) {
    _LX5AWDLMResetImage(handle);
    return LX5_ERR_CORRUPT;
  }
  return LX5_OK;
}

LX5STATUS LX5AWDLMReset(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (handle->pState->pDLMImage == nullptr) return LX5_ERR_NO_DLM;
  _LX5AWDLMResetImage(handle);
  return LX5_OK;
}
