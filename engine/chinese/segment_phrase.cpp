// Word segmentation of a phrase: at each position the shortest word of two or more
// characters the open databases hold, else one character, with "_" between the words.
#include "chinese/cp_search.h"

namespace {

const u16 kMaxSegmentedLength = 256;
const u16 kSeparator = '_';

u8 Window(u16 left) { return left < LX5CPMaxDbPhrase ? (u8)left : (u8)LX5CPMaxDbPhrase; }

}  // namespace

LX5STATUS LX5CPSegmentPhrase(LX5CPEngineRecord *record, const u16 *phrase, u16 length, u16 *output,
                             u16 *capacity) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (phrase == nullptr || output == nullptr || capacity == nullptr || length == 0) {
    return LX5_ERR_PARAM;
  }
  if (*capacity < length || length > kMaxSegmentedLength) return LX5_ERR_PARAM;

  u16 room = *capacity;
  u16 written = 0;
  bool previousUnknown = false;
  for (u16 position = 0; position < length;) {
    i32 frequencies[LX5CPMaxDbPhrase];
    status = LX5_CP_GetSubStrFreqs(record, phrase + position, Window((u16)(length - position)),
                                   frequencies, true, false);
    if (status != LX5_OK && status != LX5_ERR_CHANGED) return status;
    // A character no database holds joins the run of such characters before it.
    bool unknown = status == LX5_ERR_CHANGED;
    u16 segment = 1;
    if (!unknown) {
      for (u8 n = 2; n <= Window((u16)(length - position)); ++n) {
        if (frequencies[n - 1] >= 0) {
          segment = n;
          break;
        }
      }
    }
    bool separated = written != 0 && !(unknown && previousUnknown);
    if ((u32)written + separated + segment > room) return LX5_ERR_PARAM;
    if (separated) output[written++] = kSeparator;
    for (u16 i = 0; i < segment; ++i) output[written++] = phrase[position + i];
    position = (u16)(position + segment);
    previousUnknown = unknown;
  }
  *capacity = written;
  return LX5_OK;
}
