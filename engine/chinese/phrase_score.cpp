// The common score of database phrases and the scaling of a frequency by the priority of
// the database slot it comes from.
#include "chinese/cp_internal.h"

namespace {

typedef int64_t i64;

const i64 kUserBonus = 224;
const i64 kContextCharReward = 256;
const i64 kContextPhrasePenalty = 128;
const i64 kFitReward = 4096;
const u32 kShiftLimit = 32;
const i64 kMaxScore = 65535;

}  // namespace

i32 LX5_CP_AdjustFreq(i32 frequency, u32 priorityType) {
  if (frequency < 0) return 0;
  i64 percent = 100;
  switch (priorityType) {
    case 1:
      percent = 140;
      break;
    case 2:
      percent = 120;
      break;
    case 4:
      percent = 80;
      break;
    case 5:
      percent = 60;
      break;
    default:
      return frequency;
  }
  i64 scaled = (i64)frequency * percent / 100;
  return scaled > INT32_MAX ? INT32_MAX : (i32)scaled;
}

u16 LX5_CP_ScorePhrase(u16 frequency, u8 shift, bool bonus, u8 contextLength, u8 phraseLength,
                       u8 expectedLength, u32 priorityType) {
  // Wide enough that no shift or sum wraps before the clamp.
  i64 score = frequency;
  if (phraseLength > 1) score = LX5_CP_AdjustFreq((i32)score, priorityType);
  if (bonus) score += kUserBonus;
  if (contextLength != 0) {
    score += contextLength * kContextCharReward - phraseLength * kContextPhrasePenalty;
  } else if (expectedLength != 0) {
    if (phraseLength == expectedLength) {
      if (shift < kShiftLimit) score += kFitReward << shift;
    } else if (phraseLength > expectedLength) {
      u32 longer = (u32)(phraseLength - expectedLength);
      if (longer < kShiftLimit) score += kFitReward >> longer;
    }
  }
  if (score < 0) return 0;
  return (u16)(score > kMaxScore ? kMaxScore : score);
}
