// The smart editor's text check: windows of up to 30 words rebuilt from the reselection
// history, searched for their best path, and the changed words reported in text order.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_rules.h"
#include "aw/smart_edit.h"
#include "core/lx5_char_services.h"
#include "kdb/lx5_kdb.h"

namespace {

// The handle is checked first because the second test reads the engine state through it. The
// separate LX5_ERR_CONFLICT lets a caller tell a bad handle from a valid one on which the editor
// cannot run at the moment.
LX5STATUS checkAvailable(LX5AWHandle *handle) {
  const LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  return _LX5AWSmartEditUnavailable(handle) ? LX5_ERR_CONFLICT : LX5_OK;
}

void copyUnits(const u16 *units, u16 length, SmartEditCandidate *to) {
  // Longer input is cut without an error, and wLength holds the cut length, so later reads of
  // wUnits stay inside the array.
  to->wLength = length <= LX5AWWordCapacity ? length : LX5AWWordCapacity;
  memcpy(to->wUnits, units, to->wLength * sizeof(u16));
}

// Leaves the record empty with the identity order, entry i naming candidate i. The candidates keep
// their old contents, which a bCount of 0 puts out of reach.
void clearRecord(SmartEditWordRecord *record) {
  record->bCount = 0;
  record->bChanged = 0;
  record->dwConfidence = 0;
  for (u8 i = 0; i < SmartEditMaxCandidates; ++i) record->bOrder[i] = i;
}

void swapFirstTwo(SelLstHeader *header) {
  const u32 first = header->pOrder[0];
  header->pOrder[0] = header->pOrder[1];
  header->pOrder[1] = first;
}

// The first changed record after the last reported word, -1 when none is left.
int nextChanged(const SmartEditWindow &edit) {
  // iLastReported counts from the start of the text, so the window's first index is taken off.
  // With wFirstIndex 30 and word 31 reported last, the search starts at record 2; a freshly filled
  // window starts at 0.
  int j = edit.iLastReported - (i32)edit.wFirstIndex + 1;
  if (j < 0) j = 0;
  for (; j < edit.window.bCount; ++j) {
    if (edit.window.records[j].bChanged) return j;
  }
  return -1;
}

// Fills the window with the next words of the text, each with the list it had when typed.
LX5STATUS refill(LX5AWHandle *handle, LX5KDBInfo *kdb, bool first) {
  SmartEditWindow &edit = handle->pState->smartEdit;
  // A non-null text makes the scanner start over at offset 0, so only the first scanner call of a
  // new text gets the pointer. Null goes on from the stored position.
  const u16 *text = first ? edit.pText : nullptr;
  while (edit.window.bCount < SmartEditMaxWindowWords) {
    const u8 j = edit.window.bCount;
    i32 offset = 0;
    i16 length = 0;
    // A scanner failure ends the filling, not the call, so the last window of a text may hold
    // fewer words or none.
    if (_LX5AWSmartEditNextWord(handle, text, edit.dwTextLength, &edit.scanner, &offset,
                                &length) != LX5_OK) {
      break;
    }
    text = nullptr;
    edit.iOffsets[j] = offset;
    edit.iLengths[j] = length;
    // Passing the offset as the length makes the context end just before this word.
    LX5STATUS status = LX5AWFillContextBuffer(handle, edit.pText, (u32)offset);
    if (status != LX5_OK) return status;
    u8 count = 0;
    u8 defaultIndex = 0;
    u8 shownAsChosen = 0;
    u8 foundInHistory = 0;
    status = LX5AWReselectWord(handle, kdb, edit.pText + offset, (u16)length, &count,
                               &defaultIndex, &shownAsChosen, &foundInHistory);
    if (status != LX5_OK) return status;
    SmartEditWordRecord *record = &edit.window.records[j];
    if (foundInHistory) {
      // With shownAsChosen 0 only the first candidate is taken. The path search then has nothing
      // to exchange, so such a word is never reported as changed.
      _LX5AWSmartEditPopulateSelLstFromCore(handle, record, shownAsChosen == 0 ? 1 : 0);
    } else {
      (void)_LX5AWSmartEditPopulateSelLstFromWord(handle, edit.pText + offset, (u16)length, 1,
                                                  record);
    }
    // The count grows only once the record is filled, so an error return above leaves this word
    // out of the window, although the scanner has already moved past it.
    ++edit.window.bCount;
  }
  return LX5_OK;
}

}  // namespace

void _LX5AWSmartEditInitTypedCandidate(const u16 *units, u16 length, SmartEditCandidate *to) {
  memset(to, 0, sizeof(*to));
  to->bKind = SmartEditTypedWord;
  // A prior of 1 leaves the language model score as it is when the two are multiplied. The word
  // number stays 0, which the scoring treats as no database word.
  to->fPrior = 1.0f;
  copyUnits(units, length, to);
}

// Copies the engine's current selection list, so the reselection of the same word must come just
// before. An empty list leaves bCount at 0.
void _LX5AWSmartEditPopulateSelLstFromCore(LX5AWHandle *handle, SmartEditWordRecord *record,
                                           u8 onlyFirst) {
  LX5AWEngineState *state = handle->pState;
  clearRecord(record);
  const u32 count = _LX5AWSelLstCount(state);
  // The default word is the one the text holds: it becomes candidate 0.
  const u32 def = state->dwDefaultIndex;
  const bool swapped = def != 0 && def < 255 && count > 1;
  // The swap changes the engine's own list and is undone after the loop. The early exits are
  // breaks for that reason: a return in between would leave the shared order reversed.
  if (swapped) swapFirstTwo(state->pActiveHeader);
  for (u32 b = 0; b < SmartEditMaxCandidates && b < count; ++b) {
    const SelLstWord *entry = _LX5AWSelLstEntryAt(state, b);
    SmartEditCandidate &c = record->candidates[b];
    memset(&c, 0, sizeof(c));
    // A completion outranks a spelling correction when an entry is both, and the scoring treats
    // the prior of completed words differently.
    c.bKind = entry->info.wCompletionLen != 0
                  ? SmartEditCompletedWord
                  : (entry->info.bSpellCorrected ? SmartEditCorrectedWord : SmartEditPlainWord);
    c.bSourceCode = entry->bSourceCode & LX5AWSourceCodeBits;
    c.bPublicSource = entry->info.bPublicSource;
    c.fPrior = state->bTraceRescored ? entry->fTraceScore : entry->fRankScore;
    c.dwLdbWordNumber = entry->dwLdbWordNumber;
    // A non-empty substitution becomes the candidate's text in place of the entry's own word,
    // while the database number still comes from the entry.
    if (entry->info.wSubstitutionLen != 0) {
      copyUnits(entry->info.wSubstitutionUnits, entry->info.wSubstitutionLen, &c);
    } else {
      copyUnits(entry->info.wUnits, entry->info.wWordLen, &c);
    }
    record->bOrder[b] = (u8)b;
    // The count is raised before the exits below, so a list cut short still includes the candidate
    // just written.
    record->bCount = (u8)(b + 1);
    if (onlyFirst) break;
    // When the first candidate is a single punctuation mark, the rest of the list is dropped and
    // the mark cannot be exchanged for another entry.
    if (b == 0 && c.wLength == 1 && _LX5_IsPunctSymb(c.wUnits[0])) break;
  }
  if (swapped) swapFirstTwo(state->pActiveHeader);
}

// The result is the status of the lookup, or LX5_OK when lookUp is 0. The record is filled either
// way, so a word missing from the database is no reason for refill to stop.
LX5STATUS _LX5AWSmartEditPopulateSelLstFromWord(LX5AWHandle *handle, const u16 *units,
                                                u16 length, u8 lookUp,
                                                SmartEditWordRecord *record) {
  clearRecord(record);
  record->bCount = 1;
  SmartEditCandidate &c = record->candidates[0];
  _LX5AWSmartEditInitTypedCandidate(units, length, &c);
  if (!lookUp) return LX5_OK;
  u32 place = 0;
  u8 exact = 0;
  u8 lowerCase = 0;
  const LX5STATUS status =
      _LX5AWLdbFindWord(handle, _LX5AWSmartEditLdb(handle->pState), 1, c.wUnits, c.wLength,
                        &place, &exact, &lowerCase);
  // Numbers are stored one above the database place: place 0 becomes 1, and 0 stays free for a
  // word that was not looked up. The scoring takes the 1 off again.
  c.dwLdbWordNumber = status == LX5_FOUND ? place + 1 : SmartEditNotInLdb;
  return status;
}

void _LX5AWSmartEditPopulateWordInfo(const SmartEditCandidate *candidate, LX5AWWordInfo *info) {
  memset(info, 0, sizeof(*info));
  info->wWordLen = candidate->wLength <= LX5AWWordCapacity ? candidate->wLength
                                                           : LX5AWWordCapacity;
  memcpy(info->wUnits, candidate->wUnits, info->wWordLen * sizeof(u16));
  info->bNoCompletion = 1;
  info->bSpellCorrected = candidate->bKind == SmartEditCorrectedWord ? 1 : 0;
  info->bLearnable = 1;
}

// Only prepares the check; the searching happens in the find-next calls. The text is kept by
// pointer and not copied, so it must stay alive and unchanged until the last of those calls.
LX5STATUS LX5AWSmartEditorCheckText(LX5AWHandle *handle, LX5KDBInfo *kdb, const u16 *text,
                                    u32 length) {
  const LX5STATUS status = checkAvailable(handle);
  if (status != LX5_OK) return status;
  if (kdb == nullptr || text == nullptr) return LX5_ERR_NULL;
  SmartEditWindow &edit = handle->pState->smartEdit;
  edit.window.bCount = 0;
  edit.iLastReported = -1;
  edit.wFirstIndex = 0;
  edit.pText = text;
  edit.dwTextLength = length;
  // This also clears the scanner's text pointer, so checking the same buffer a second time still
  // counts as a new start.
  _LX5AWSmartEditScannerReset(&edit.scanner);
  return LX5_OK;
}

LX5STATUS _LX5AWSmartEditorFindNextError(LX5AWHandle *handle, LX5KDBInfo *kdb, i32 *offset,
                                         i16 *length, u8 *candidateCount, u32 *confidence,
                                         u8 *replaced) {
  LX5STATUS status = checkAvailable(handle);
  if (status != LX5_OK) return status;
  SmartEditWindow &edit = handle->pState->smartEdit;
  if (edit.pText == nullptr) return LX5_ERR_NOT_INITIALISED;
  if (kdb == nullptr || offset == nullptr || length == nullptr || candidateCount == nullptr ||
      confidence == nullptr || replaced == nullptr) {
    return LX5_ERR_NULL;
  }

  // Each turn either reports a changed word of the current window or moves on to the following
  // one. Windows without changes are passed over until the scanner has no words left, which gives
  // LX5_ERR_RANGE.
  for (;;) {
    // No window searched yet: the first takes "." as its left context. Only a scanner that
    // has not started on this text starts it, so that a check stopped on a word goes on
    // after that word.
    const bool first = edit.iLastReported == -1 && edit.window.bCount == 0;
    const bool startScan = first && edit.scanner.pText != edit.pText;
    const int j = nextChanged(edit);
    if (j >= 0) {
      const SmartEditWordRecord &record = edit.window.records[j];
      // Stored before returning, so that the next call resumes after this word and the list getter
      // knows which record to read.
      edit.iLastReported = (i32)edit.wFirstIndex + j;
      *offset = edit.iOffsets[j];
      *length = edit.iLengths[j];
      *candidateCount = record.bCount;
      *confidence = record.dwConfidence;
      *replaced = record.bOrder[0] != 0 ? 1 : 0;
      return LX5_OK;
    }

    // The whole window now counts as reported. With wFirstIndex 0 and 30 words this gives 29, and
    // the first index then becomes 30, so the next search starts at record 0.
    edit.iLastReported = (i32)edit.wFirstIndex + edit.window.bCount - 1;
    const SmartEditCandidate *left = nullptr;
    if (!first) {
      // An empty window (the text ended before) keeps the left context it had.
      if (edit.window.bCount != 0) {
        // This must run before the count is reset: the last word of the old window, in its chosen
        // form, becomes the left context of the new one.
        _LX5AWSmartEditCopyChosenCandidate(&edit.window.records[edit.window.bCount - 1],
                                           &edit.leftContext);
      }
      left = &edit.leftContext;
    }
    edit.wFirstIndex = (u16)(edit.wFirstIndex + edit.window.bCount);
    edit.window.bCount = 0;

    status = refill(handle, kdb, startScan);
    if (status != LX5_OK) return status;
    (void)LX5ClearAllSymbs(kdb->buffer);
    if (edit.window.bCount == 0) return LX5_ERR_RANGE;
    u8 changes = 0;
    // With a null right context the window is closed by a full stop, even when more text follows.
    // The counter is not read here, since the next turn finds the changes through bChanged.
    status = _LX5AWSmartEditFindBestPath(handle, left, nullptr, &edit.window, &changes);
    if (status != LX5_OK) return status;
  }
}

LX5STATUS LX5AWSmartEditorFindNextError(LX5AWHandle *handle, LX5KDBInfo *kdb, i32 *offset,
                                        i16 *length, u8 *candidateCount, u8 *replaced) {
  u32 confidence = 0;
  return _LX5AWSmartEditorFindNextError(handle, kdb, offset, length, candidateCount,
                                        &confidence, replaced);
}

LX5STATUS LX5AWSmartEditorSelListGetWord(LX5AWHandle *handle, u8 index, LX5AWWordInfo *word) {
  const LX5STATUS status = checkAvailable(handle);
  if (status != LX5_OK) return status;
  const SmartEditWindow &edit = handle->pState->smartEdit;
  if (edit.pText == nullptr) return LX5_ERR_NOT_INITIALISED;
  if (word == nullptr) return LX5_ERR_NULL;
  const i32 j = edit.iLastReported - (i32)edit.wFirstIndex;
  // Before the first report, and after the end of the text was reached, the position lies outside
  // the window and there is no list to read.
  if (edit.iLastReported < 0 || j < 0 || j >= edit.window.bCount) return LX5_ERR_FAIL;
  const SmartEditWordRecord &record = edit.window.records[j];
  if (index >= record.bCount) return LX5_ERR_RANGE;
  // The index follows the order and not the candidate slots. With bOrder 2, 0, 1, index 0 gives
  // candidate 2, the search's choice, and index 1 gives candidate 0.
  _LX5AWSmartEditPopulateWordInfo(&record.candidates[record.bOrder[index]], word);
  return LX5_OK;
}
