// The spell-correction search filter in effect: the setting, or filter 5 while nice
// latency is on (unless the setting is 3).
#include "aw/aw_internal.h"

namespace {

const u32 kKeptUnderNiceLatency = 3;
const u8 kNiceLatencyFilter = 5;

}  // namespace

u8 _LX5AWGetSpellCorrectionSearchFilter(const LX5AWEngineState *state) {
  u32 filter = state->eSpellCorrectionSearchFilter;
  if (state->bNiceLatency && filter != kKeptUnderNiceLatency) return kNiceLatencyFilter;
  return (u8)filter;
}
