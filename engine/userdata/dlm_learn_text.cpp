// Text learning: every word of a short text is learned in turn, each with the words learned
// before it in the same text as its nearest n-gram context.
#include "core/lx5_char_services.h"
#include "userdata/dlm_learn.h"
#include "userdata/ud_internal.h"

namespace {

bool separatesWords(u16 unit) { return unit == 0 || _LX5_IsBlankSymb(unit); }

}  // namespace

LX5STATUS _LX5AWDLMLearnText(LX5AWHandle *handle, const u16 *units, u16 length, i32 learnMode,
                             u8 type, u8 updateOnly, u8 punctuation) {
  if (_LX5AWDLMImageBytes(handle) == nullptr) return LX5_OK;
  if (units == nullptr) return LX5_ERR_NULL;
  if (length == 0 || length > DlmMaxWordLength || learnMode < -1 || learnMode > 1) {
    return LX5_ERR_PARAM;
  }
  LX5AWContextWord local[DlmLocalContextSize] = {};
  u32 localCount = 0;
  u16 i = 0;
  while (i < length) {
    while (i < length && separatesWords(units[i])) ++i;
    u16 start = i;
    while (i < length && !separatesWords(units[i])) ++i;
    if (i == start) break;
    LX5STATUS status = _LX5AWDLMLearnWordInContext(handle, units + start, (u16)(i - start),
                                                   learnMode, type, updateOnly, punctuation,
                                                   local, &localCount);
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}
