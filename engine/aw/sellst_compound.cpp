// Compound candidates and the small word builders of the build step: a fixed word scored
// against an input segment, a word cut to the stem of a position, and the locked-stem word.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/stem_state.h"

namespace {

const u8 kNoFitCount = 50;

}  // namespace

// TODO(kv4): the first part fixed before the boundary and the rest searched by the sources.
u8 _LX5AWSelLstCompound(LX5AWHandle *handle, u16 segmentStart, u16 distance, u32 kind,
                        SelLstWord *work, const SelLstWord *stem, u32 type, u16 unit,
                        u8 editAllowance) {
  (void)handle;
  (void)segmentStart;
  (void)distance;
  (void)kind;
  (void)work;
  (void)stem;
  (void)type;
  (void)unit;
  (void)editAllowance;
  return 0;
}

void _LX5AWSelLstScoreSegment(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length,
                              u8 editAllowance) {
  LX5AWEngineState *state = handle->pState;
  const u8 code = word->bSourceCode;
  word->bSourceCode = 0;
  LX5STATUS status =
      _LX5AWSearchSessionStart(handle, first, length, editAllowance, state->bBuildSearchFlags);
  if (status != LX5_OK || _LX5AWWordMatchDispatch(handle, word, first, length) != LX5_OK) {
    // A word that does not fit keeps edit counts that rank it behind every word that does.
    word->fMatchScore = 1.0f;
    word->fBaseScore = 1.0f;
    word->dwLdbWordNumber = 0;
    word->bEditCount = kNoFitCount;
    word->bStrictEditCount = kNoFitCount;
    word->bFreeMatchCount = kNoFitCount;
  }
  _LX5AWSearchSessionEnd(handle);
  if (word->info.wCompletionLen > word->info.wWordLen) word->info.wCompletionLen = 0;
  word->bSourceCode = code;
  if (!state->bEditsSeen) word->bEditCount = 0;
}

u8 _LX5AWStemClipWord(LX5AWHandle *handle, u8 position, SelLstWord *out, const SelLstWord *word) {
  const u16 c = _LX5AWStemWordLength(handle, position);
  if (word->info.wWordLen < c) return 0;
  *out = *word;
  if (out->info.wWordLen > c) {
    const u16 cut = (u16)(out->info.wWordLen - c);
    out->info.wWordLen = c;
    out->info.wCompletionLen =
        out->info.wCompletionLen > cut ? (u16)(out->info.wCompletionLen - cut) : 0;
  }
  out->bEditCount = 0;
  out->bStrictEditCount = 0;
  return 1;
}

void _LX5AWStemMakeLockedWord(LX5AWHandle *handle, SelLstWord *out) {
  const LX5AWEngineState *state = handle->pState;
  _LX5AWInitEmptySelLstWord(out);
  const u16 a = _LX5AWStemLockedLength(handle, 0);
  if (a == 0) return;
  const u16 length = a <= LX5AWWordCapacity ? a : (u16)LX5AWWordCapacity;
  for (u16 i = 0; i < length; ++i) out->info.wUnits[i] = state->wSplitText[i];
  out->info.wWordLen = length;
  out->bSourceCode = LX5AWSrcLockedPrefix;
  out->bLanguageSlot = 3;
  _LX5AWStemCopyLockedChars(handle, out, 0);
  _LX5AWStemApplyShift(handle, out);
}
