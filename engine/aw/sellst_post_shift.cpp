// Post-shift: the case of every list word changed at once (all lower, first letter upper,
// all upper, or as typed again), the duplicates it makes removed and the mode recorded.
#include "aw/sellst_post_shift.h"

#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "core/lx5_char_services.h"
#include "core/lx5_hash_step.h"

namespace {

const LX5STATUS kConvertRefused = 40;
const u32 kModeCount = 4;  // modes 0..3 take turns under mode 4
const u32 kNextMode = 4;
// The reader takes a u8 position, so 255 is the last one that the cast can pass on unchanged.
const u32 kReadableEntries = 256;  // positions the list reader takes

// Keeps a recorded length above the array's capacity from driving a loop past the units.
u16 BoundedLength(u16 length) { return length <= LX5AWWordCapacity ? length : LX5AWWordCapacity; }

// Any slot value other than 2, an unclassified one included, falls back to the primary language.
u32 WordLanguage(const LX5AWEngineState *state, const LX5AWWordInfo &word) {
  return word.bWordLanguage == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb;
}

// Maps unit by unit, so the length stays the same. First-upper also lowers the rest: "mcDONALD"
// becomes "Mcdonald".
void Recase(u16 *units, u16 length, u32 mode, u32 language) {
  for (u16 i = 0; i < BoundedLength(length); ++i) {
    const bool upper = mode == LX5PostShiftUpper || (mode == LX5PostShiftFirstUpper && i == 0);
    units[i] = upper ? _LX5_SymToUpperLocale(units[i], language)
                     : _LX5_SymToLowerLocale(units[i], language);
  }
}

// Same length and the same units lower-cased, each word in its own language.
bool SameWordIgnoringCase(const LX5AWEngineState *state, const LX5AWWordInfo &a,
                          const LX5AWWordInfo &b) {
  if (a.wWordLen != b.wWordLen) return false;
  const u32 languageA = WordLanguage(state, a);
  const u32 languageB = WordLanguage(state, b);
  for (u16 i = 0; i < BoundedLength(a.wWordLen); ++i) {
    if (_LX5_SymToLowerLocale(a.wUnits[i], languageA) !=
        _LX5_SymToLowerLocale(b.wUnits[i], languageB)) {
      return false;
    }
  }
  return true;
}

// Saturates instead of wrapping: a full list of 256 entries is reported as 255, not 0.
u8 CountByte(u32 count) { return (u8)(count < 255 ? count : 255); }

}  // namespace

// The hash depends on list order, so a removed or moved entry normally changes it as well as a new
// case does. An empty list gives 0.
u32 _LX5AWSelLstChecksum(LX5AWHandle *handle) {
  const u32 count = _LX5AWSelLstCount(handle->pState);
  u32 h = 0;
  for (u32 p = 0; p < count && p < kReadableEntries; ++p) {
    LX5AWWordInfo *word = nullptr;
    if (LX5AWSelLstGetWord(handle, &word, (u8)p) != LX5_OK) continue;
    for (u16 i = 0; i < BoundedLength(word->wWordLen); ++i) h = lx5HashStep(h, word->wUnits[i]);
    for (u16 i = 0; i < BoundedLength(word->wSubstitutionLen); ++i) {
      h = lx5HashStep(h, word->wSubstitutionUnits[i]);
    }
  }
  return h;
}

LX5STATUS _LX5AWWordApplyPostShift(LX5AWHandle *handle, u32 mode, SelLstWord *word) {
  LX5AWWordInfo &info = word->info;
  const u32 language = WordLanguage(handle->pState, info);
  Recase(info.wUnits, info.wWordLen, mode, language);
  Recase(info.wSubstitutionUnits, info.wSubstitutionLen, mode, language);
  const LX5STATUS status = _LX5AWApplyConvertSymb(handle, word);
  // Length 0 only marks the entry. The caller is still walking the list by position, so the
  // removal waits for _LX5AWSelLstRemoveDuplicates.
  if (status == LX5_ERR_FAIL || status == kConvertRefused) info.wWordLen = 0;
  return status;
}

void _LX5AWSelLstRemoveDuplicates(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  // The main loop drops empty entries only behind the kept one, so those at the front must go
  // first.
  while (_LX5AWSelLstCount(state) != 0 && _LX5AWSelLstEntryAt(state, 0)->info.wWordLen == 0) {
    _LX5AWSelLstRemoveAt(state, 0);
  }
  for (u32 i = 0; i < _LX5AWSelLstCount(state); ++i) {
    SelLstWord *kept = _LX5AWSelLstEntryAt(state, i);
    u32 j = i + 1;
    // j stays put after a removal, because the next entry has moved into its position, and the
    // count is read again each time.
    while (j < _LX5AWSelLstCount(state)) {
      const SelLstWord *later = _LX5AWSelLstEntryAt(state, j);
      if (later->info.wWordLen == 0) {
        _LX5AWSelLstRemoveAt(state, j);
        continue;
      }
      if (!_LX5AWIsSameWord(kept, later)) {
        ++j;
        continue;
      }
      // A substitution the first copy already has wins; only an empty one is filled from the later
      // copy.
      if (!_LX5AWHasSubstitution(kept) && _LX5AWHasSubstitution(later)) {
        const u16 length = BoundedLength(later->info.wSubstitutionLen);
        memcpy(kept->info.wSubstitutionUnits, later->info.wSubstitutionUnits, length * sizeof(u16));
        kept->info.wSubstitutionLen = length;
      }
      _LX5AWSelLstRemoveAt(state, j);
    }
  }
}

// Needs a readable *selectedIndex on entry. Changes the list, clamps the index to the new count,
// then looks for the selected word again and records the mode.
LX5STATUS _LX5AWSelLstApplyPostShift(LX5AWHandle *handle, u32 mode, u8 *listCount,
                                     u8 *selectedIndex) {
  LX5AWEngineState *state = handle->pState;
  LX5AWWordInfo *selected = nullptr;
  LX5STATUS status = LX5AWSelLstGetWord(handle, &selected, *selectedIndex);
  if (status != LX5_OK) return status;
  // A copy by value, since the steps below rewrite or remove the entry that selected points to.
  const LX5AWWordInfo kept = *selected;

  // Re-casing overwrites the units, so the typed case can be had back only by building the list
  // again.
  if (mode == LX5PostShiftNone) {
    u16 gdbValue = 0;
    status = _LX5AWSelLstBuildStep(handle, listCount, 0, &gdbValue);
    if (status != LX5_OK) return status;
  } else {
    const u32 count = _LX5AWSelLstCount(state);
    for (u32 p = 0; p < count; ++p) {
      LX5AWWordInfo *word = nullptr;
      status = LX5AWSelLstGetWord(handle, &word, (u8)p);  // p < 256, the pool size
      if (status != LX5_OK) return status;
      (void)_LX5AWWordApplyPostShift(handle, mode, _LX5AWSelLstEntryAt(state, p));
    }
    // Runs after the whole list is re-cased: "Polish" and "polish" become the same word only then,
    // and a removal inside the loop would shift the positions still to come.
    _LX5AWSelLstRemoveDuplicates(handle);
    *listCount = CountByte(_LX5AWSelLstCount(state));
  }

  const u8 count = *listCount;
  // An index of 5 in a list cut to 4 entries becomes 3; an empty list gives 0.
  if (*selectedIndex >= count) *selectedIndex = count != 0 ? (u8)(count - 1) : 0;
  // The last position is not searched: a word found nowhere earlier keeps the clamped index.
  for (u32 i = 0; i + 1 < count; ++i) {
    // Case is ignored because the mode has just changed it.
    if (SameWordIgnoringCase(state, _LX5AWSelLstEntryAt(state, i)->info, kept)) {
      *selectedIndex = (u8)i;
      break;
    }
  }
  // Recorded only on success; mode 4 continues from this value.
  state->pSymbInfo->postShiftMode = mode;
  return LX5_OK;
}

// Modes 0 to 3 are applied directly, while mode 4 steps to the next mode that visibly changes the
// list. The two case settings are dropped before the arguments are checked, so a refused call
// drops them too.
LX5STATUS LX5AWSelLstPostShift(LX5AWHandle *handle, u32 mode, u8 *listCount, u8 *selectedIndex) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  // A post-shift is the user's own choice of case: the context's and auto-cap's are dropped.
  info->lowerAfterContext = 0;
  info->autoCapState = LX5AutoCapNone;
  if (listCount == nullptr || selectedIndex == nullptr) return LX5_ERR_NULL;
  if (state->changeFlags.listRebuild || _LX5AWSelLstCount(state) == 0) {
    return LX5_ERR_LIST_UNAVAILABLE;
  }
  if (mode > kNextMode) return LX5_ERR_PARAM;
  if (mode != kNextMode) return _LX5AWSelLstApplyPostShift(handle, mode, listCount, selectedIndex);

  const u32 before = _LX5AWSelLstChecksum(handle);
  // A recorded value outside 0..3 counts as the typed case, which keeps the cycle in range.
  u32 next = info->postShiftMode < kModeCount ? info->postShiftMode : (u32)LX5PostShiftNone;
  // With mode 1 recorded, the tries are 2, 3, 0 and 1. Modes that leave the checksum as it was are
  // passed over, as the user would see no change. If none changes it, the cycle ends on the mode
  // it began with.
  for (u32 step = 0; step < kModeCount; ++step) {
    next = (next + 1) % kModeCount;
    status = _LX5AWSelLstApplyPostShift(handle, next, listCount, selectedIndex);
    if (status != LX5_OK) return status;
    if (_LX5AWSelLstChecksum(handle) != before) break;
  }
  return LX5_OK;
}

LX5STATUS LX5AWGetPostShiftMode(LX5AWHandle *handle, u32 *mode) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (mode == nullptr) return LX5_ERR_NULL;
  const LX5AWEngineState *state = handle->pState;
  *mode = state->pSymbInfo->postShiftMode;
  // The mode has already been stored, so the caller gets it even with this status.
  if (state->changeFlags.listRebuild || _LX5AWSelLstCount(state) == 0) {
    return LX5_ERR_LIST_UNAVAILABLE;
  }
  return LX5_OK;
}
