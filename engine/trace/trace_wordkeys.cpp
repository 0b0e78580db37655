// One list word against the trace: its trace word record (units, key groups) as spelled or
// without its free characters, the better of the two matches, and the matched letters.
#include <string.h>

#include "core/lx5_char_services.h"
#include "trace/trace_run.h"

namespace {

const u8 kStartValue = 3;
const u8 kSecondaryLanguage = 2;

bool isFree(u16 unit) { return _LX5_IsFreeChar(unit); }

bool match(TraceContext *c, KQWordKeys *keys) {
  return _KQCSearchDB_MatchWord(c->pSearchDB, keys) > 0;
}

}  // namespace

void _KQWordKeys_Clear(KQWordKeys *word) { memset(word, 0, sizeof(*word)); }

// Drops free characters if asked, then folds neighbouring units on one key into groups. On a 0
// return the record may be partly filled and must not be matched.
u8 _LX5AWTraceWordKeys(LX5AWEngineState *state, SelLstWord *word, KQWordKeys *keys, u8 skipFree) {
  const TraceContext *c = _KQContextOf(state);
  const u32 length = word->info.wWordLen;
  // At most 63 units pass, which leaves room in the 65-unit array for the terminating 0.
  if (length >= KQMaxWordUnits - 1 || length > LX5AWWordCapacity) return 0;
  u32 n = 0;
  for (u32 i = 0; i < length; ++i) {
    const u16 unit = word->info.wUnits[i];
    if (skipFree && i > 0 && isFree(unit)) continue;
    keys->units[n++] = unit;
  }
  keys->unitCount = n;
  keys->units[n] = 0;
  keys->pWord = word;

  u32 groups = 0;
  u8 previous = 0;
  for (u32 i = 0; i < n; ++i) {
    const u8 key = _KQCKeyboard_FindSymbolKey(state, keys->units[i]);
    if (key >= c->wKeyCount) return 0;
    // Units are compared by key, not by character. If h, e, l and o lie on separate keys, "hello"
    // gives four groups with repeats 0, 0, 1, 0. The groups test is needed because previous starts
    // at 0, which is also a valid key index.
    if (groups > 0 && key == previous) {
      ++keys->repeats[groups - 1];
    } else {
      keys->keys[groups] = key;
      keys->repeats[groups] = 0;
      ++groups;
    }
    previous = key;
  }
  keys->keyCount = groups;
  keys->pairSum = 0;
  keys->startValue1 = kStartValue;
  keys->startValue2 = kStartValue;
  keys->startValue3 = 0;
  keys->wordStatus = 0;
  keys->dwWordLanguage =
      word->bLanguageSlot == kSecondaryLanguage ? state->dwSecondaryLdb : state->dwPrimaryLdb;
  return 1;
}

void _LX5AWTraceScoreWord(LX5AWEngineState *state, SelLstWord *word) {
  TraceContext *c = _KQContextOf(state);
  KQWordKeys spelled, bare;
  _KQWordKeys_Clear(&spelled);
  _KQWordKeys_Clear(&bare);
  const u16 *units = word->info.wUnits;
  const u32 length =
      word->info.wWordLen < LX5AWWordCapacity ? word->info.wWordLen : LX5AWWordCapacity;
  bool hasFree = false;
  if (state->session.bFreeCharacters) {
    // Starts at the second unit because _LX5AWTraceWordKeys keeps the first one even when it is
    // free; without a later free character both records would be the same.
    for (u32 i = 1; i < length && !hasFree; ++i) hasFree = isFree(units[i]);
  }

  const u8 ok1 = _LX5AWTraceWordKeys(state, word, &spelled, 0);
  if (!ok1 && !hasFree) return;
  bool first = ok1 != 0;
  f32 d1 = 0.0f, d2 = 0.0f;
  if (ok1) {
    if (match(c, &spelled)) {
      d1 = spelled.matchDistance;
    } else {
      first = false;
    }
  }
  u8 ok2 = 0;
  if (hasFree) {
    ok2 = _LX5AWTraceWordKeys(state, word, &bare, 1);
    if (ok2 && match(c, &bare)) {
      // A distance of 0 means no match, so it must not win as the smaller one: d1 = 12 and d2 = 9
      // choose the bare form, d1 = 12 and d2 = 0 keep the spelled one.
      d2 = bare.matchDistance;
      // Equal distances keep the spelling with its free characters.
      if (d2 != 0.0f && (d2 < d1 || d1 == 0.0f)) first = false;
    }
  }
  word->fTraceScore = first ? d1 : d2;

  // The match may have capitalised letters (a shift or caps gesture): the list word takes
  // the letters as matched.
  if (!state->bTraceCapsGesture && !state->bTraceShapeFlag) return;
  bool changed = false;
  u16 *out = word->info.wUnits;
  if (first && ok1) {
    // The spelled record dropped no units, so both arrays share the same index.
    for (u32 i = 0; i < length && i < spelled.unitCount; ++i) {
      if (out[i] != spelled.units[i]) {
        out[i] = spelled.units[i];
        changed = true;
      }
    }
  } else if (ok2) {
    // The loop skips free units of the list word, but the bare record still holds a free first
    // unit, so from has to step over it. If the apostrophe is free and "don't" was matched as
    // "DONT", the apostrophe is skipped and the last T comes from bare index 3, giving "DON'T".
    u32 from = isFree(bare.units[0]) ? 1 : 0;
    for (u32 i = 0; i < length && from < bare.unitCount; ++i) {
      if (isFree(out[i])) continue;
      if (out[i] != bare.units[from]) {
        out[i] = bare.units[from];
        changed = true;
      }
      ++from;
    }
  }
  // Counts the word once, however many of its letters changed.
  if (changed) ++state->dwTraceReplacedWords;
}
