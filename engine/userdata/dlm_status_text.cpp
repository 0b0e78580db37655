// The learned model's one-line status text: the self-check's verdict with a mark per fault
// class, the change counter, the word count and the bigram and trigram context counts.
#include "core/lx5_base.h"
#include "userdata/dlm_store.h"

namespace {

// The text so far; a part is written only when the units written plus its allowance stay
// below the buffer size, and a part that does not fit leaves room for smaller later ones.
struct StatusText {
  u16 *buffer;
  u32 size;
  u32 length;

  bool fits(u32 allowance) const { return length + allowance < size; }
  void put(u16 unit) { buffer[length++] = unit; }
  void put(const char *text) {
    while (*text != '\0') put((u16)*text++);
  }
  void putNumber(u32 value) {
    u16 digits[10];
    u32 count = 0;
    _LX5_NumberToDigits(value, digits, &count);
    for (u32 i = 0; i < count; ++i) put(digits[i]);
  }
};

// One mark per fault class: the count itself up to 9, then its order of magnitude.
u16 faultMark(u32 count) {
  if (count <= 9) return (u16)('0' + count);
  if (count <= 100) return 'H';
  if (count <= 1000) return 'T';
  return 'M';
}

void putCountPart(StatusText &text, const char *label, u32 value, u32 allowance) {
  if (!text.fits(allowance)) return;
  text.put(label);
  text.putNumber(value);
  text.put(' ');
}

}  // namespace

void _LX5AW_DLM_GetMagicString(LX5AWHandle *handle, u16 *buffer, u16 bufferSize, u16 *length) {
  if (length == nullptr) return;
  *length = 0;
  if (handle == nullptr || handle->pState == nullptr || buffer == nullptr) return;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || !handle->pState->bDLMEnabled) return;

  StatusText text = {buffer, bufferSize, 0};
  if (text.fits(4)) text.put("DLM ");
  if (text.fits(26)) {
    LX5AWDLMFaultCounts counts;
    if (_LX5AW_DLM_ValidateAllContent(handle, &counts, 0, nullptr) == 0) {
      text.put("V+");
    } else {
      text.put("V-");
      for (u32 n : counts.dwCount) text.put(faultMark(n));
    }
    text.put(' ');
  }
  putCountPart(text, "UC.", _LX5AWDLMGet32(image, DlmOffChangeCounter), 14);
  putCountPart(text, "WC.", _LX5AWDLMWordCount(image), 14);
  putCountPart(text, "PC2.", _LX5AWDLMContextCount(image, 0), 15);
  putCountPart(text, "PC3.", _LX5AWDLMContextCount(image, 1), 15);
  *length = (u16)text.length;
}
