// The per-position stem state: stems of the typed positions in one shared text pool, split
// marks with the word before each boundary, and the six-slot stem ring with its undo records.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_codes.h"
#include "aw/stem_state.h"
#include "core/lx5_char_services.h"

namespace {

// Can serve as the empty mark because real offsets stay below the 512 units of the pool.
const u16 kNoStem = 0xFFFF;
const u16 kPositions = 64;
const u16 kPoolUnits = 512;
const u8 kRingSlots = 6;

LX5AWEngineState *st(LX5AWHandle *handle) { return handle->pState; }
u16 inputLength(LX5AWHandle *handle) { return handle->pState->pSymbInfo->symbCount; }

void freshWord(SelLstWord *word) {
  memset(word, 0, sizeof(*word));
  word->info.bNoCompletion = LX5AWFreshNoCompletion;
  word->info.bWordLanguage = LX5AWUnclassifiedLanguage;
}

// Caps the length at the array capacity, so copies sized by it stay inside wUnits even if the word
// claims more.
u16 wordLength(const SelLstWord *word) {
  return word->info.wWordLen < LX5AWWordCapacity ? word->info.wWordLen : LX5AWWordCapacity;
}

bool holdsStem(const LX5AWEngineState *state, u16 index) {
  return state->wStemOffset[index] != kNoStem;
}

// The pool offset for a stem of length L at index d, and the range other stems give up.
u16 placeStem(LX5AWEngineState *state, const SelLstWord *word, u16 d, u16 L, u32 *releaseFrom,
              u32 *releaseTo) {
  *releaseFrom = 0;
  *releaseTo = 0;
  // The first position has no earlier stem to share with, so its text goes to the pool start.
  if (d == 0) return 0;

  u16 j = 0;
  // Looks back for the nearest earlier position with a stem. The loop stops at 1 and leaves j at 0
  // when nothing is found, so position 0 is the fallback checked below; going down to 0 would wrap
  // the unsigned counter.
  for (u16 k = d - 1; k >= 1; --k) {
    if (holdsStem(state, k)) {
      j = k;
      break;
    }
  }
  // Several positions may share one offset with different lengths. An earlier one with a longer
  // text is preferred, so that the end computed below lies behind that text.
  if (holdsStem(state, j)) {
    for (u16 k = 0; k < j; ++k) {
      if (state->wStemOffset[k] == state->wStemOffset[j] && state->bStemLen[k] > state->bStemLen[j]) {
        j = k;
        break;
      }
    }
  }
  if (!holdsStem(state, j)) {
    *releaseTo = L;
    return 0;
  }
  u16 jOffset = state->wStemOffset[j];
  u16 jLength = state->bStemLen[j];
  u16 shared = L < jLength ? L : jLength;
  bool samePrefix = (u32)jOffset + shared <= kPoolUnits &&
                    memcmp(word->info.wUnits, &state->wStemPool[jOffset], shared * sizeof(u16)) == 0;
  // With the same beginning the stems share one offset and no second copy is needed. A longer stem
  // also claims the units behind the old end: offset 10, length 3 and a new length of 5 release
  // offsets 13 and 14.
  if (samePrefix) {
    if (jLength < L) {
      *releaseFrom = (u32)jOffset + jLength;
      *releaseTo = (u32)jOffset + L;
    }
    return jOffset;
  }
  // Different text goes directly behind the earlier stem: offset 10 and length 3 put a stem of 5
  // units at 13, releasing 13 to 17.
  u32 offset = (u32)jOffset + jLength;
  *releaseFrom = offset;
  *releaseTo = offset + L;
  return offset < kNoStem ? (u16)offset : kNoStem;
}

}  // namespace

// Forgets all that is stored for positions first to last, both zero-based and inclusive. The
// closing call also drops split marks at earlier positions if they were set at an input length
// above first.
void _LX5AWStemClearPositions(LX5AWHandle *handle, u16 first, u16 last) {
  LX5AWEngineState *state = st(handle);
  if (last >= kPositions) last = kPositions - 1;
  for (u32 p = first; p <= last; ++p) {
    memset(&state->stemUndo[p], 0, sizeof(state->stemUndo[p]));
    state->bSplitMark[p] = 0;
    state->bSplitLen[p] = 0;
    state->wStemOffset[p] = kNoStem;
    state->bStemLen[p] = 0;
    state->bStemComplLen[p] = 0;
  }
  _LX5AWStemDropMarks(handle, first, last);
}

// A split mark holds the input length at which it was set. Marks above the limit belong to input
// that no longer exists: with a limit of 3, a mark of 4 goes and a mark of 3 stays.
void _LX5AWStemDropMarks(LX5AWHandle *handle, u16 above, u16 last) {
  LX5AWEngineState *state = st(handle);
  if (last >= kPositions) last = kPositions - 1;
  for (u32 p = 0; p <= last; ++p) {
    if (state->bSplitMark[p] > above) state->bSplitMark[p] = 0;
  }
}

void _LX5AWStemResetAll(LX5AWHandle *handle) {
  LX5AWEngineState *state = st(handle);
  state->bStemRingIndex = 0;
  memset(state->stemRing, 0, sizeof(state->stemRing));
  u16 n = inputLength(handle);
  // Without this test an empty input would turn n - 1 into 65535 and clear all 64 positions.
  if (n != 0) _LX5AWStemClearPositions(handle, 0, (u16)(n - 1));
  state->bStemResetPending = 0;
}

// Brings the stored positions in line with the input since the last built list. Growing from 3 to
// 5 clears indexes 3 and 4; shrinking from 5 to 3 drops marks above 2. An unchanged length takes
// the second branch as well.
void _LX5AWStemSyncLength(LX5AWHandle *handle) {
  u16 built = st(handle)->bBuiltLength;
  u16 n = inputLength(handle);
  if (built < n) {
    _LX5AWStemClearPositions(handle, built, (u16)(n - 1));
  } else if (n > 0) {
    _LX5AWStemDropMarks(handle, (u16)(n - 1), (u16)(built - 1));
  }
}

void _LX5AWStemSetWord(LX5AWHandle *handle, const SelLstWord *word, u16 position,
                       u16 builtLength) {
  LX5AWEngineState *state = st(handle);
  if (position < 1 || position > kPositions) return;
  u16 d = (u16)(position - 1);
  // A stem already held for a position within the built length is left alone; new positions and
  // those whose stem was released are filled.
  if (!(builtLength < position || !holdsStem(state, d))) return;

  u32 L = word->info.wWordLen;
  u32 C = word->info.wCompletionLen;
  u32 S = state->bStemLen[d];
  u32 K = state->bStemComplLen[d];
  // No usable lengths are stored, so the word's own are taken. Inside the built length the stem is
  // cut to the symbols before this position: position 4 and a word of 7 give length 3 without
  // completion.
  if (S == 0 || S < K) {
    if (position <= builtLength && position <= L) {
      L = position - 1u;
      C = 0;
    }
  } else if (L < S) {
    // The word is shorter than the stored stem, so the completion is what reaches past the typed
    // part: S = 8, K = 3 and L = 6 give 6 - 5 = 1, while L = 4 gives 0.
    C = L < S - K ? 0 : L - (S - K);
  } else {
    // The word is at least as long as the stored stem, so the stored lengths hold and the word is
    // cut to them: S = 5 and K = 2 keep five units of a word of nine.
    L = S;
    C = K;
  }
  if (L == 0 || L > kPositions) {
    state->wStemOffset[d] = kNoStem;
    state->bStemLen[d] = 0;
    state->bStemComplLen[d] = 0;
    return;
  }

  u32 releaseFrom;
  u32 releaseTo;
  u32 offset = placeStem(state, word, d, (u16)L, &releaseFrom, &releaseTo);
  // A stem that would run past the pool wraps to its start: offset 480 and length 40 would end at
  // 520. It fits there, as L is at most 64.
  if (offset + L > kPoolUnits) {
    offset = 0;
    releaseFrom = 0;
    releaseTo = L;
  }
  // Stems that begin in the range about to be overwritten lose their offset but keep their
  // lengths, which the length choice above uses when the position is filled again.
  for (u16 k = 0; k < d; ++k) {
    u16 held = state->wStemOffset[k];
    if (held != kNoStem && held >= releaseFrom && held < releaseTo) state->wStemOffset[k] = kNoStem;
  }
  state->wStemOffset[d] = (u16)offset;
  state->bStemLen[d] = (u8)L;
  state->bStemComplLen[d] = (u8)C;
  memcpy(&state->wStemPool[offset], word->info.wUnits, L * sizeof(u16));
}

// Position is one-based, and the word returned stands for the symbols before it. The output is
// reset first, so it is an empty word when 0 is returned.
u8 _LX5AWStemGetWord(LX5AWHandle *handle, SelLstWord *out, u16 position) {
  LX5AWEngineState *state = st(handle);
  freshWord(out);
  if (position == 0 || position > kPositions) return 0;
  u16 d = (u16)(position - 1);
  if (!holdsStem(state, d)) return 0;

  u16 locked = state->wLockedPrefixLen;
  // The stored stem is used if it reaches past the locked prefix, whose characters then replace
  // its beginning. Otherwise the word is made of locked characters alone: position 3 with 4 locked
  // gives the first two.
  if (locked < d && locked < state->bStemLen[d]) {
    u16 length = state->bStemLen[d];
    u16 offset = state->wStemOffset[d];
    out->info.wWordLen = length;
    out->info.wCompletionLen = state->bStemComplLen[d];
    memcpy(out->info.wUnits, &state->wStemPool[offset], length * sizeof(u16));
    if (locked != 0) _LX5AWStemCopyLockedChars(handle, out, 0);
  } else {
    u16 count = d < locked ? d : locked;
    const LX5WordSymbInfo *info = state->pSymbInfo;
    for (u16 k = 0; k < count; ++k) out->info.wUnits[k] = info->symbs[k].lockedChar;
    out->info.wWordLen = count;
  }
  out->bLanguageSlot = 3;
  _LX5AWStemApplyShift(handle, out);
  return 1;
}

// Gives the typed part of the stem, without completion: a stem of 8 with 3 completed gives 5.
// Where the locked prefix decides, or no stem is held, it is the number of symbols before the
// position.
u16 _LX5AWStemWordLength(LX5AWHandle *handle, u16 position) {
  const LX5AWEngineState *state = st(handle);
  if (position == 0 || position > kPositions) return 0;
  u16 d = (u16)(position - 1);
  u16 locked = state->wLockedPrefixLen;
  if (!holdsStem(state, d) || locked >= d) return d;
  if (locked < state->bStemLen[d]) return (u16)(state->bStemLen[d] - state->bStemComplLen[d]);
  return d;
}

void _LX5AWStemClampToWord(LX5AWHandle *handle, const SelLstWord *word) {
  LX5AWEngineState *state = st(handle);
  u16 n = inputLength(handle);
  // Applies to a position the list has not been built for, and can shorten the stored stem but not
  // lengthen it.
  if (n == 0 || state->bBuiltLength >= n || word->info.wWordLen > state->bStemLen[n - 1]) return;
  state->bSplitLen[n - 1] = 0;
  state->bStemLen[n - 1] = (u8)word->info.wWordLen;
  state->bStemComplLen[n - 1] = (u8)word->info.wCompletionLen;
}

void _LX5AWStemSaveSplitText(LX5AWHandle *handle, u16 position, const SelLstWord *word) {
  LX5AWEngineState *state = st(handle);
  if (position == 0 || position > kPositions) return;
  u16 length = wordLength(word);
  // The mark is the input length at this moment, and 0 means no mark. All positions share the one
  // wSplitText, so each save replaces the text of the one before.
  state->bSplitMark[position - 1] = (u8)inputLength(handle);
  state->bSplitLen[position - 1] = (u8)length;
  memcpy(state->wSplitText, word->info.wUnits, length * sizeof(u16));
}

bool _LX5AWStemIsInside(LX5AWHandle *handle, u16 position) {
  const LX5AWEngineState *state = st(handle);
  u16 n = inputLength(handle);
  if (n == 0 || position == 0 || position > kPositions) return false;
  u8 mark = state->bSplitMark[position - 1];
  // The input must have grown past the length at which the mark was set: a mark of 4 is not inside
  // at length 4 but is at length 5.
  return mark != 0 && mark < n;
}

u16 _LX5AWStemStartFor(LX5AWHandle *handle, u16 position) {
  if (!_LX5AWStemIsInside(handle, position)) return 0;
  const LX5AWEngineState *state = st(handle);
  return state->wLockedPrefixLen < position ? state->bSplitLen[position - 1] : position;
}

u16 _LX5AWStemFindSegmentStart(LX5AWHandle *handle, i32 offset) {
  const LX5AWEngineState *state = st(handle);
  i32 n = inputLength(handle);
  if (n == 0) return 0;
  i32 bound = n + offset;
  // Searches downwards, so the latest boundary wins. The result is one-based, which leaves 0 free
  // to mean that there is none.
  for (i32 m = bound - 1; m >= 1; --m) {
    if (m > kPositions) continue;
    u8 mark = state->bSplitMark[m - 1];
    if (mark != 0 && mark < bound) return (u16)m;
  }
  return 0;
}

u16 _LX5AWStemSegmentStart(LX5AWHandle *handle) { return _LX5AWStemFindSegmentStart(handle, 0); }

u16 _LX5AWStemLockedLength(LX5AWHandle *handle, u8 strict) {
  const LX5AWEngineState *state = st(handle);
  u16 start = _LX5AWStemSegmentStart(handle);
  if (start == 0) return 0;
  u16 split = state->bSplitLen[start - 1];
  // The loose form answers with the boundary itself when the locked prefix covers it.
  // _LX5AWStemRingGetRest calls both forms and gives up when they differ.
  if (!strict && start <= state->wLockedPrefixLen && split != start) return start;
  return split;
}

void _LX5AWStemCopyLockedChars(LX5AWHandle *handle, SelLstWord *word, u16 first) {
  const LX5AWEngineState *state = st(handle);
  const LX5WordSymbInfo *info = state->pSymbInfo;
  u16 locked = state->wLockedPrefixLen;
  // Limited by both the word and the locked prefix, so completed units behind the prefix keep
  // their text.
  u16 count = wordLength(word) < locked ? wordLength(word) : locked;
  for (u16 k = 0; k < count && first + k < LX5MaxSymbs; ++k) {
    word->info.wUnits[k] = info->symbs[first + k].lockedChar;
  }
}

void _LX5AWStemApplyShift(LX5AWHandle *handle, SelLstWord *word) {
  const LX5AWEngineState *state = st(handle);
  const LX5WordSymbInfo *info = state->pSymbInfo;
  u32 language = word->bLanguageSlot == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb;
  // Works from the last unit down to the locked prefix, whose characters keep their case. Units
  // past the typed symbols are skipped, as they have no symbol to take a shift state from.
  for (u32 p = wordLength(word); p > state->wLockedPrefixLen; --p) {
    if (p > info->symbCount) continue;
    const LX5Symb &symb = info->symbs[p - 1];
    u16 *unit = &word->info.wUnits[p - 1];
    if (symb.shiftState != LX5ShiftNone) {
      *unit = _LX5_SymToUpperLocale(*unit, language);
    } else if (symb.lowerCaseRequested) {
      *unit = _LX5_SymToLowerLocale(*unit, language);
    }
  }
}

// Adds the word to the current ring record or starts another, then notes at the current input
// length what changed, so that _LX5AWStemRingRewind can take it back. A longer or equal word with
// the same typed beginning extends the record; a shorter or different one takes a new slot.
void _LX5AWStemRingPush(LX5AWHandle *handle, const SelLstWord *word, u16 inputLengthArg) {
  LX5AWEngineState *state = st(handle);
  if (inputLengthArg == 0) return;
  enum class Mode { Replace, NewSlot, Extend } mode;
  LX5AWStemRingRecord *ring = &state->stemRing[state->bStemRingIndex];
  const u16 length = wordLength(word);
  const u16 completion = word->info.wCompletionLen;
  // The part of the record without its completion. A completion longer than the word gives 0
  // instead of wrapping around.
  u16 ringPrefix = ring->wLength >= ring->wCompletionLen ? ring->wLength - ring->wCompletionLen : 0;
  if (!ring->bUsed || ring->wLength == 0) {
    mode = Mode::Replace;
  } else if (length < ring->wLength) {
    mode = Mode::NewSlot;
  } else if (memcmp(ring->wUnits, word->info.wUnits, ringPrefix * sizeof(u16)) == 0) {
    mode = Mode::Extend;
  } else {
    mode = Mode::NewSlot;
  }

  // For a new or reused record the whole values count as the change, so subtracting them brings
  // the record back to zero.
  i32 lengthChange = length;
  i32 completionChange = completion;
  i32 inputChange = inputLengthArg;
  if (mode == Mode::Extend) {
    lengthChange = length - ring->wLength;
    completionChange = completion - ring->wCompletionLen;
    inputChange = inputLengthArg - ring->wInputLength;
    // Nothing changed, so the undo record already stored for this position must not be overwritten
    // with zeros.
    if (lengthChange == 0 && completionChange == 0 && inputChange == 0) return;
  } else if (mode == Mode::NewSlot) {
    // After slot 5 comes slot 0, so a seventh word replaces the oldest one.
    state->bStemRingIndex = (u8)((state->bStemRingIndex + 1) % kRingSlots);
    ring = &state->stemRing[state->bStemRingIndex];
    memset(ring, 0, sizeof(*ring));
    ringPrefix = 0;
  }

  // When extending, the first ringPrefix units are known to match; copying starts behind them and
  // so overwrites the old completion.
  if (ringPrefix < length) {
    memcpy(&ring->wUnits[ringPrefix], &word->info.wUnits[ringPrefix],
           (length - ringPrefix) * sizeof(u16));
  }
  ring->bUsed = 1;
  ring->wLength = length;
  ring->wCompletionLen = completion;
  ring->wInputLength = inputLengthArg;

  u16 n = inputLength(handle);
  if (n == 0 || n > kPositions) return;
  LX5AWStemUndoRecord &undo = state->stemUndo[n - 1];
  undo.bNewSlot = mode == Mode::NewSlot ? 1 : 0;
  undo.iLengthChange = (i8)lengthChange;
  undo.iCompletionChange = (i8)completionChange;
  undo.bInputLengthChange = (u8)inputChange;
}

void _LX5AWStemRingRewind(LX5AWHandle *handle) {
  LX5AWEngineState *state = st(handle);
  u16 built = state->bBuiltLength;
  u16 n = inputLength(handle);
  // Without a built length there is nothing to count back from, and a pending reset makes the
  // history void, so both start afresh.
  if (built == 0 || state->bStemResetPending) {
    _LX5AWStemResetAll(handle);
    return;
  }
  if (n >= built) return;
  // Undo runs from the newest position backwards, as each record is relative to the state left by
  // the one before: built 5 and input 3 undo position 5, then 4.
  for (u16 p = built; p > n; --p) {
    if (p > kPositions) continue;
    const LX5AWStemUndoRecord &undo = state->stemUndo[p - 1];
    LX5AWStemRingRecord *ring = &state->stemRing[state->bStemRingIndex];
    if (undo.bNewSlot) {
      ring->bUsed = 0;
      // Returns to the slot in use before the push; below 0 it wraps to 5, mirroring the step
      // forward.
      state->bStemRingIndex = state->bStemRingIndex == 0 ? kRingSlots - 1 : state->bStemRingIndex - 1;
    } else if (ring->bUsed) {
      // Subtracting the stored change restores the earlier lengths: a record grown from 4 to 6
      // holds a change of 2 and returns to 4. A length of 0 frees the slot.
      ring->wLength = (u16)(ring->wLength - undo.iLengthChange);
      ring->wCompletionLen = (u16)(ring->wCompletionLen - undo.iCompletionChange);
      ring->wInputLength = (u16)(ring->wInputLength - undo.bInputLengthChange);
      if (ring->wLength == 0) ring->bUsed = 0;
    }
  }
}

u8 _LX5AWStemRingGetRest(LX5AWHandle *handle, SelLstWord *out, u16 first, u16 count,
                         u8 completionAllowed) {
  LX5AWEngineState *state = st(handle);
  freshWord(out);
  const LX5AWStemRingRecord &ring = state->stemRing[state->bStemRingIndex];
  u16 start = _LX5AWStemSegmentStart(handle);
  u16 loose = _LX5AWStemLockedLength(handle, 0);
  if (!ring.bUsed || (ring.wCompletionLen != 0 && !completionAllowed)) return 0;
  if (_LX5AWStemLockedLength(handle, 1) != loose || first < start) return 0;
  // The record must end exactly where the requested range ends, or its text belongs to a different
  // amount of input.
  if ((u32)first + count != ring.wInputLength) return 0;
  // Units of the record that come before the request: the part up to the segment start plus the
  // symbols from there to first. With loose 5, start 3 and first 4 that is 6, so a record of 10
  // with 1 completed leaves 3 units.
  u32 skipped = (u32)loose + (first - start);
  // Compared by addition, because the subtraction below would wrap if the record were shorter; an
  // empty rest is refused too.
  if (ring.wLength <= ring.wCompletionLen + skipped) return 0;
  u32 rest = ring.wLength - ring.wCompletionLen - skipped;
  if (skipped + rest > LX5AWWordCapacity) return 0;
  memcpy(out->info.wUnits, &ring.wUnits[skipped], rest * sizeof(u16));
  out->info.wWordLen = (u16)rest;
  out->fMatchScore = 1.0f;
  out->fBaseScore = 1.0f;
  out->bSourceCode = LX5AWSrcLockedPrefix;
  return 1;
}
