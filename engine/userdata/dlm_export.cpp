// The export calls: the attached image written as a version-3 interchange text, and an image
// of an older layout (or the current one) that is handed in without being attached.
#include <string.h>

#include "userdata/dlm_learn.h"
#include "userdata/dlm_text.h"

namespace {

// Writes the text, zero-fills the rest of the buffer and gives the text's length.
void writeText(const u8 *image, const DlmLayout &layout, u8 *buffer, u32 bufferSize,
               u32 *length) {
  u32 written = _LX5AWDLMWriteText(image, layout, buffer);
  memset(buffer + written, 0, bufferSize - written);
  *length = written;
}

// The layout of an image handed in: 9, 26, 93 or 22 when it cannot be exported.
LX5STATUS layoutOfImage(const u8 *image, u32 imageSize, const DlmLayout **layout) {
  if (image == nullptr) return LX5_ERR_NULL;
  if (imageSize == 0) return LX5_ERR_BUFFER_SIZE;
  *layout = _LX5AWDLMLayoutOf(image[DlmOffVersion]);
  if (*layout == nullptr) return LX5_ERR_DLM_VERSION;
  if (imageSize != (*layout)->imageSize) return LX5_ERR_BUFFER_SIZE;
  if (!_LX5AWDLMLayoutHeaderMatches(image, **layout)) return LX5_ERR_CORRUPT;
  return LX5_OK;
}

}  // namespace

u32 LX5AWDLMGetExportMaxDataSize(LX5AWHandle *handle) {
  if (_LX5AWDLMCheckWordCall(handle) != LX5_OK) return 0;
  return _LX5AWDLMTextBufferSize(
      _LX5AWDLMTextEstimate(_LX5AWDLMImageBytes(handle), *_LX5AWDLMLayoutOf(DlmVersion)));
}

LX5STATUS LX5AWDLMExport(LX5AWHandle *handle, u8 *buffer, u32 bufferSize, u32 *length) {
  if (length != nullptr) *length = 0;
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (buffer == nullptr || length == nullptr) return LX5_ERR_NULL;
  if (bufferSize < LX5AWDLMGetExportMaxDataSize(handle)) return LX5_ERR_PARAM;
  writeText(_LX5AWDLMImageBytes(handle), *_LX5AWDLMLayoutOf(DlmVersion), buffer, bufferSize,
            length);
  return LX5_OK;
}

u32 LX5AWDLMGetExportMaxDataSizeOldVersion(const u8 *image, u32 imageSize) {
  const DlmLayout *layout = nullptr;
  if (layoutOfImage(image, imageSize, &layout) != LX5_OK) return 0;
  return _LX5AWDLMTextBufferSize(_LX5AWDLMTextEstimate(image, *layout));
}

LX5STATUS LX5AWDLMExportOldVersion(const u8 *image, u32 imageSize, u8 *buffer, u32 bufferSize,
                                   u32 *length) {
  const DlmLayout *layout = nullptr;
  LX5STATUS status = layoutOfImage(image, imageSize, &layout);
  if (status != LX5_OK) return status;
  // A version-1 image's length is cleared before its buffer tests.
  if (layout->version == 1 && length != nullptr) *length = 0;
  if (buffer == nullptr || length == nullptr) return LX5_ERR_NULL;
  if (bufferSize < _LX5AWDLMTextBufferSize(_LX5AWDLMTextEstimate(image, *layout))) {
    return LX5_ERR_PARAM;
  }
  writeText(image, *layout, buffer, bufferSize, length);
  return LX5_OK;
}
