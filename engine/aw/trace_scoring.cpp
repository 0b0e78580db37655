// The scoring pass of every build step: mixing weights, rank scores from match scores and
// rank counters with the trace shape check, and the hook into the trace matcher.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_base.h"
#include "core/lx5_symb_lookup.h"
#include "trace/lx5_trace_int.h"
#include "userdata/ud_internal.h"

namespace {

// Turns match scores and rank counters into the rank scores of the active list.
// _LX5AWTraceScoreList scales the raw match scores, lets _LX5AWTraceShapePenalty lower the
// counters of words whose key path resembles the trace, then combines both in a power formula and
// scales the result. The order matters, as the formula reads what the two earlier steps wrote.
// _LX5AWSelLstTraceRescore is separate: it clears the trace results and runs the trace matcher
// only on input that is one single trace.
const f32 kScoreFloor = 1e-32f;
const f32 kRawScale = 1000.0f;
const f32 kRankScale = 1e9f;
const f32 kMatchExponent = 2.4f;
const f32 kTraceBase = 1.6f;
const f32 kTypedBase = 1.4f;
const f32 kExponentStart = 24.0f;
const f32 kExponentPerCount = 0.8f;
const f32 kExponentLimit = 64.0f;
// Taken off the rank counter, where lower is better. Three counts raise the exponent by 2.4, which
// for a trace multiplies the rank score by about 3.1 (1.6 to the power 2.4).
const i32 kShapeBonus = 3;
const f32 kShapeMatchFactor = 10.0f;
const f32 kLengthLowest = -6.0f;
const f32 kLengthHighest = 9.0f;
const u32 kPunctKeyKind = 2;
const i32 kLowestCachedCounter = -16;
const u32 kCachedCounters = 64;

// NaN fails every comparison, so it is floored too.
f32 floored(f32 value) { return value >= kScoreFloor ? value : kScoreFloor; }

// Tracks one axis. The first movement counts as a turn too: x values 10, 20, 30, 15 give 2 turns
// and a first direction of 1. Equal values change nothing.
void stepDirection(i32 *first, i32 *direction, u32 *turns, u32 now, u32 before) {
  if (now == before) return;
  const i32 towards = now > before ? 1 : -1;
  if (*direction == 0) *first = towards;
  if (*direction != towards) {
    *direction = towards;
    ++*turns;
  }
}

// Turns of a key path and, for the words, its length in layout units.
struct KeyPath {
  TraceTrend trend;
  u32 last[2];
  bool started;
  f32 length;
};

// last stays unset here; extendPath reads it only once started is true.
void startPath(KeyPath *path) {
  _LX5AWTraceTrendReset(&path->trend);
  path->started = false;
  path->length = 0.0f;
}

// The first key only sets the starting point. Keys centred at (10, 10) and then (40, 50) add a
// length of 50.
void extendPath(KeyPath *path, const LX5KDBKey *key) {
  const u32 point[2] = {key->centreX, key->centreY};
  if (path->started) {
    _LX5AWTraceTrendStep(&path->trend, point, path->last);
    // Converted before subtracting, because the coordinates are unsigned and a step to the left
    // would wrap around.
    const f32 dx = (f32)point[0] - (f32)path->last[0];
    const f32 dy = (f32)point[1] - (f32)path->last[1];
    path->length += _LX5_Sqrt(dx * dx + dy * dy);
  }
  path->last[0] = point[0];
  path->last[1] = point[1];
  path->started = true;
}

bool isAutoSubstitution(const SelLstWord &entry) {
  const u8 base = _LX5AWSourceBase(entry.bSourceCode);
  return base == LX5AWSrcUserAutoSubst || base == LX5AWSrcLdbAutoSubst;
}

// Every symbol carries the first symbol's non-zero trace id.
bool isOneTrace(const LX5WordSymbInfo *info) {
  if (info->symbCount == 0) return false;
  const u8 id = info->symbs[0].traceId;
  if (id == 0) return false;
  for (u8 i = 1; i < info->symbCount; ++i) {
    if (info->symbs[i].traceId != id) return false;
  }
  return true;
}

}  // namespace

void _LX5AWTraceTrendReset(TraceTrend *trend) { *trend = TraceTrend{}; }

void _LX5AWTraceTrendStep(TraceTrend *trend, const u32 newPoint[2], const u32 oldPoint[2]) {
  stepDirection(&trend->iFirstXDirection, &trend->iXDirection, &trend->dwXTurns, newPoint[0],
                oldPoint[0]);
  stepDirection(&trend->iFirstYDirection, &trend->iYDirection, &trend->dwYTurns, newPoint[1],
                oldPoint[1]);
}

void _LX5AWSetMixWeights(LX5AWHandle *handle, u8 inputEmpty) {
  LX5AWEngineState *state = handle->pState;
  state->fDlmMixWeight = _LX5AWDLMGetMixWeight(handle, inputEmpty);
  // The two weights always add up to 1, so a language model weight of 0.3 leaves 0.7 here.
  state->fLdbMixWeight = 1.0f - state->fDlmMixWeight;
}

void _LX5AWNormaliseScores(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  const u32 count = header->dwCount;
  if (count == 0) return;
  SelLstWord *entries = header->pEntries;
  if (state->pSymbInfo->symbCount == 0) {
    // Without symbols there is nothing to match against, so all words get the same score and no
    // scaling follows.
    for (u32 i = 0; i < count; ++i) entries[i].fMatchScoreRaw = 1.0f;
    return;
  }
  // Starting at the floor keeps the division below from ever dividing by zero.
  f32 largest = kScoreFloor;
  for (u32 i = 0; i < count; ++i) {
    entries[i].fMatchScoreRaw = floored(entries[i].fMatchScoreRaw);
    if (entries[i].fMatchScoreRaw > largest) largest = entries[i].fMatchScoreRaw;
  }
  for (u32 i = 0; i < count; ++i) {
    // Raw scores of 0.5 and 0.2 become 1000 and 400. The second floor is needed because a large
    // maximum can push a small score below it again.
    entries[i].fMatchScoreRaw = floored(entries[i].fMatchScoreRaw * kRawScale / largest);
  }
}

LX5STATUS _LX5AWTraceShapePenalty(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  SelLstHeader *header = state->pActiveHeader;
  if (info->symbCount == 0 || header->dwCount == 0 || !_LX5IsAllTraceInput(info)) return LX5_OK;

  // The path the trace crossed: its length and the turns of the keys it went through.
  f32 traceLength = 0.0f;
  KeyPath input;
  startPath(&input);
  bool inputUsedPunctKey = false;
  for (u8 i = 0; i < info->symbCount; ++i) {
    const LX5Symb &symb = info->symbs[i];
    traceLength += symb.traceMeasure;
    // Such a symbol has added its measure to the trace length but contributes no key to the path.
    if (symb.traceId == 0) continue;
    const LX5KDBKey *key = nullptr;
    u32 freeKind = 0;
    LX5STATUS status = _LX5FindKeyForSymb(info, symb.alts[0].lower[0], &key, &freeKind);
    // Returns before any entry has been changed. The scoring pass ignores the status and carries
    // on without the shape bonus.
    if (status != LX5_OK) return status;
    if (key->kind == kPunctKeyKind) inputUsedPunctKey = true;
    extendPath(&input, key);
  }

  for (u32 e = 0; e < header->dwCount; ++e) {
    SelLstWord &entry = header->pEntries[e];
    if (!entry.info.bNoCompletion) continue;
    // Only the units before the completion are compared with the trace; the difference is guarded
    // because it is unsigned.
    const u32 typed = entry.info.wWordLen > entry.info.wCompletionLen
                          ? (u32)(entry.info.wWordLen - entry.info.wCompletionLen)
                          : 0;
    KeyPath word;
    startPath(&word);
    for (u32 u = 0; u < typed && u < LX5AWWordCapacity; ++u) {
      const LX5KDBKey *key = nullptr;
      u32 freeKind = 0;
      // A unit without a key is left out, and the path runs straight from the key before it to the
      // key after it.
      if (_LX5FindKeyForSymb(info, entry.info.wUnits[u], &key, &freeKind) != LX5_OK) continue;
      // Punctuation keys count only if the trace crossed one too; otherwise they would lengthen
      // the word's path and add turns the trace cannot have.
      if (key->kind == kPunctKeyKind && !inputUsedPunctKey) continue;
      extendPath(&word, key);
    }
    // A trace of length 0 gives a NaN here, which no bound admits.
    const f32 d = (traceLength - word.length) / traceLength * 100.0f;
    // d is the difference in percent of the trace length. With a trace of 100, a word path of 95
    // gives 5 and earns the bonus, while 110 gives -10 and does not.
    if (d >= kLengthLowest && d <= kLengthHighest) entry.iRankCounter -= kShapeBonus;
    // Compares horizontal movement only, by number of turns and first direction. Together with the
    // length bonus a word can gain 6 counts.
    if (word.trend.dwXTurns == input.trend.dwXTurns &&
        word.trend.iFirstXDirection == input.trend.iFirstXDirection) {
      entry.fMatchScore *= kShapeMatchFactor;
      entry.iRankCounter -= kShapeBonus;
    }
  }
  return LX5_OK;
}

void _LX5AWTraceScoreList(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  _LX5AWNormaliseScores(handle);
  (void)_LX5AWTraceShapePenalty(handle);
  SelLstHeader *header = state->pActiveHeader;
  const u32 count = header->dwCount;
  if (count == 0) return;

  const f32 base = state->bTraceInput ? kTraceBase : kTypedBase;
  // The largest factor an exponent may give. Counters below -50 would exceed 64 and all share this
  // value.
  const f32 topFactor = _LX5_Pow(base, kExponentLimit);
  // A list holds few distinct rank counters and runs of equal match scores: each power is
  // worked out once and reused, the same value the call would give.
  f32 counterPower[kCachedCounters];
  bool counterKnown[kCachedCounters] = {};
  f32 lastRaw = 0.0f;
  f32 lastMatchPower = _LX5_Pow(lastRaw, kMatchExponent);
  f32 largest = 0.0f;
  for (u32 i = 0; i < count; ++i) {
    SelLstWord &entry = header->pEntries[i];
    // Compared bit by bit, so a power is reused only for the identical value. The starting pair of
    // 0 and its power is already valid for the first entry.
    if (memcmp(&entry.fMatchScoreRaw, &lastRaw, sizeof(lastRaw)) != 0) {
      lastRaw = entry.fMatchScoreRaw;
      lastMatchPower = _LX5_Pow(lastRaw, kMatchExponent);
    }
    const f32 c = lastMatchPower;
    // A lower counter gives a larger exponent: 0 gives 24, 5 gives 20 and -10 gives 32. Counters
    // above 110 fall below -64 and get the floor.
    const f32 e = kExponentStart - kExponentPerCount * (f32)entry.iRankCounter;
    f32 rank;
    if (e > kExponentLimit) {
      rank = topFactor * c;
    } else if (e < -kExponentLimit) {
      rank = kScoreFloor;
    } else {
      // The cache covers counters -16 to 47 as slots 0 to 63; others call the power function each
      // time.
      const i32 slot = entry.iRankCounter - kLowestCachedCounter;
      if (slot >= 0 && slot < (i32)kCachedCounters) {
        if (!counterKnown[slot]) {
          counterPower[slot] = _LX5_Pow(base, e);
          counterKnown[slot] = true;
        }
        rank = counterPower[slot] * c;
      } else {
        rank = _LX5_Pow(base, e) * c;
      }
    }
    entry.fRankScore = _LX5AWFiniteScore(rank);
    if (entry.fRankScore > largest) largest = entry.fRankScore;
  }
  // If every rank score is 0, dividing by 1 avoids 0 / 0.
  const f32 divisor = largest != 0.0f ? largest : 1.0f;
  for (u32 i = 0; i < count; ++i) {
    SelLstWord &entry = header->pEntries[i];
    // The best word ends at 1e9 and one with half its score at 5e8; tiny scores are raised to the
    // floor, so none becomes 0.
    entry.fRankScore = floored(entry.fRankScore * kRankScale / divisor);
  }
}

bool _LX5AWSelLstTraceRescore(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  // Cleared before the checks, so a list that is not rescored shows no results of an earlier one.
  state->bTraceRescored = 0;
  state->dwTraceReplacedWords = 0;
  state->dwTraceCompletedWords = 0;
  state->bTraceCapsGesture = 0;
  state->bTraceShapeFlag = 0;
  info->traceResultFlags[0] = 0;
  info->traceResultFlags[1] = 0;

  if (!state->bSpmScoring || !state->bTraceInput || info->symbCount == 0 ||
      info->traceStore.overflow || !isOneTrace(info)) {
    return false;
  }
  // While substitutions are expanded, a single such entry keeps the whole list from being
  // rescored.
  if (state->bExpandAutoSubstitutions) {
    const SelLstHeader *header = state->pActiveHeader;
    for (u32 i = 0; i < header->dwCount; ++i) {
      if (isAutoSubstitution(header->pEntries[i])) return false;
    }
  }
  const bool rescored = _LX5AWTraceRescoreSelLst(handle) != 0;
  state->bTraceRescored = rescored ? 1 : 0;
  if (rescored) {
    // Copied only after a successful rescore; in all other cases the flags in the symbol buffer
    // stay 0.
    info->traceResultFlags[0] = state->bTraceCapsGesture;
    info->traceResultFlags[1] = state->bTraceShapeFlag;
  }
  return rescored;
}
