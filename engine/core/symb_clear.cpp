// Clearing the input and backspace: the end of a word resets the per-word state, and a
// backspace takes a whole key group (a string key's characters, a trace run) at once.
#include <string.h>

#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"
#include "kdb/lx5_tapmemo_int.h"

namespace {

const u32 kFinishedTraced = 2;
const u32 kFinishedTyped = 1;

void ClearSymb(LX5Symb *symb) { memset(symb, 0, sizeof(*symb)); }

// Steps 3 of a backspace on a loaded reselected word: it is turned back into its own
// explicit characters so that the backspace takes one of them.
void ReleaseReselectedWord(LX5WordSymbInfo *info) {
  // Copied first, so that the calls below read characters lying outside the record they change.
  const LX5CountedWord word = info->reselectedWord;
  bool released = false;
  if (_LX5HasAmbiguousInput(info) || _LX5HasTraceInput(info)) {
    _LX5SetInputFromWord(info, &word);
    released = true;
  } else if (_LX5IsUnambiguousInput(info) && word.length > info->symbCount) {
    // Only the missing tail is added: with 3 symbols typed of a 7-unit word, units 3 to 6 are
    // appended.
    const u16 length = word.length <= LX5MaxWordLength ? word.length : (u16)LX5MaxWordLength;
    _LX5AppendExplicitSymbs(info, word.units + info->symbCount, length - info->symbCount);
    released = true;
  }
  // An input that already covers the word keeps its reselection state here; _LX5MarkListRebuild
  // ends the loaded state later in the same backspace.
  if (!released) return;
  info->reselLoaded = 0;
  info->reselUnchanged = 0;
  info->reselReleased = 1;
  info->reselReleasedNoKey = 1;
  memset(&info->reselectedWord, 0, sizeof(info->reselectedWord));
}

// Needs a non-empty input. Group 0 means ungrouped, so groups 5,5,5 pass while 5,5,6 and 0,0 do
// not.
bool IsOneKeyGroup(const LX5WordSymbInfo *info) {
  const u16 group = info->symbs[0].keyGroup;
  if (group == 0) return false;
  for (u8 i = 1; i < info->symbCount; ++i) {
    if (info->symbs[i].keyGroup != group) return false;
  }
  return true;
}

}  // namespace

// Counts only turns from adding to erasing: add, erase, erase, add, erase gives 2.
void _LX5NoteInputSource(LX5WordSymbInfo *info, u32 source) {
  if (source == LX5InputSourceBackspace && info->lastInputSource == LX5InputSourceAdded) {
    ++info->sourceSwitches;
  }
  info->lastInputSource = source;
}

void _LX5ResetWordState(LX5WordSymbInfo *info, u8 dropReselection) {
  info->history.newEntry = 1;
  if (dropReselection) {
    if (info->reselectedWord.length != 0) {
      memset(&info->reselectedWord, 0, sizeof(info->reselectedWord));
    }
    info->reselLoaded = 0;
    info->reselUnchanged = 0;
    info->reselReleased = 0;
    info->reselReleasedNoKey = 0;
    info->reselInputAmbiguous = 0;
  }
  if (info->shiftState == 1) info->shiftState = 0;  // a one-shot shift ends with the word
  info->autoCapState = 0;
  info->lowerAfterContext = 0;
  info->lastInputSource = 0;
  info->sourceSwitches = 0;
  info->symbsEdited = 0;
  _LX5TapmemoClearHints(info);
}

// With dropReselection 0 the reselected word and its released marks survive, but
// _LX5MarkListRebuild still clears reselLoaded and reselUnchanged.
LX5STATUS _LX5ClearSymbs(LX5WordSymbInfo *info, u8 dropReselection) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  // Recorded while the symbols still exist, since the trace test needs them; clearing an empty
  // input adds no entry.
  if (info->symbCount != 0) {
    info->finishedRing[info->finishedRingIndex % LX5FinishedWordRing] =
        _LX5HasTraceInput(info) ? kFinishedTraced : kFinishedTyped;
    info->finishedRingIndex = (u8)((info->finishedRingIndex + 1) % LX5FinishedWordRing);
  }
  // Runs before the wipe so that the engines can still lock a word from the typed symbols; adding
  // is 0, so no erased tap is confirmed.
  _LX5BeginSymbChange(info, LX5NoLockIndex, 0, 0);
  for (LX5Symb &symb : info->symbs) ClearSymb(&symb);
  info->symbCount = 0;
  _LX5MarkContextChanged(info);
  _LX5MarkListRebuild(info);
  _LX5ResetWordState(info, dropReselection);
  return LX5_OK;
}

LX5STATUS LX5ClearAllSymbs(LX5WordSymbInfo *info) { return _LX5ClearSymbs(info, 1); }

// With byUser 0 the same symbols go, but no erased tap is noted and no source switch is counted.
LX5STATUS _LX5RemoveLastSymbs(LX5WordSymbInfo *info, u8 byUser) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (info->symbCount == 0) {
    _LX5ResetWordState(info, 1);
    return LX5_ERR_INPUT_EMPTY;
  }
  if (info->symbCount > 1 && info->reselLoaded && info->reselUnchanged) {
    return LX5_ERR_LIST_UNAVAILABLE;
  }
  if (info->reselLoaded) ReleaseReselectedWord(info);
  // Releasing the reselected word may have emptied the input (a character it could not add).
  if (info->symbCount == 0) return LX5_OK;
  if (IsOneKeyGroup(info)) return LX5ClearAllSymbs(info);
  // A grouped symbol was taken by the test above, so a tap noted here is ungrouped; it is noted
  // before the clear zeroes it.
  if (info->symbCount == 1) {
    if (byUser) _LX5TapmemoNoteErasedTap(info, &info->symbs[0]);
    return LX5ClearAllSymbs(info);
  }
  if (byUser) _LX5NoteInputSource(info, LX5InputSourceBackspace);
  _LX5BeginSymbChange(info, LX5NoLockIndex, 0, 0);
  // The count is read again because the preceding call lets the engines act on the input.
  if (info->symbCount == 0) return LX5_OK;
  LX5Symb *last = &info->symbs[info->symbCount - 1];
  // Saved before ClearSymb zeroes it, as the loop below compares against it: groups 0,4,4,4 shrink
  // to one symbol in a single backspace.
  const u16 group = last->keyGroup;
  if (group == 0 && byUser) _LX5TapmemoNoteErasedTap(info, last);
  ClearSymb(last);
  --info->symbCount;
  while (group != 0 && info->symbCount > 0 && info->symbs[info->symbCount - 1].keyGroup == group) {
    ClearSymb(&info->symbs[info->symbCount - 1]);
    --info->symbCount;
  }
  _LX5MarkListRebuild(info);
  return LX5_OK;
}

LX5STATUS LX5ClearOneSymb(LX5WordSymbInfo *info) { return _LX5RemoveLastSymbs(info, 1); }
