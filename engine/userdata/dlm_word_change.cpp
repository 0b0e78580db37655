// Word-change notes: a word replaced in written text is unlearned with its neighbours and
// the new word learned in the same window of two words on either side.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "core/lx5_history.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_text_classify.h"
#include "userdata/dlm_learn.h"
#include "userdata/ud_internal.h"

namespace {

const u32 kCentre = 2;  // window index of the changed word; 0 and 1 before it, 3 and 4 after
const u32 kWindow = 5;
const i32 kUnlearn = -1;

LX5AWContextWord *window(LX5AWHandle *handle) { return handle->pState->dlm.changeWindow; }

void fill(LX5AWContextWord *record, const u16 *units, u16 length) {
  record->wLength = length;
  if (length != 0) memcpy(record->wUnits, units, sizeof(u16) * length);
}

bool isBlank(u16 unit) { return _LX5_IsBlankSymb(unit) != 0; }

// The words before the position, nearest first (records 1 and 0): at most one blank before
// each; a word above 64 units ends the scan.
void fillBefore(LX5AWHandle *handle, const u16 *text, u32 position) {
  u32 end = position;
  for (u32 r = kCentre; r-- > 0;) {
    u32 i = end;
    u32 blanks = 0;
    while (i > 0 && isBlank(text[i - 1])) {
      --i;
      ++blanks;
    }
    if (i == 0 || blanks > 1) return;
    u32 start = i;
    while (start > 0 && !isBlank(text[start - 1])) --start;
    if (i - start > DlmMaxWordLength) return;
    fill(&window(handle)[r], text + start, (u16)(i - start));
    end = start;
  }
}

// The words after the span, nearest first (records 3 and 4), by the same rule.
void fillAfter(LX5AWHandle *handle, const u16 *text, u32 length, u32 from) {
  u32 start = from;
  for (u32 r = kCentre + 1; r < kWindow; ++r) {
    u32 i = start;
    u32 blanks = 0;
    while (i < length && isBlank(text[i])) {
      ++i;
      ++blanks;
    }
    if (i == length || blanks > 1) return;
    u32 end = i;
    while (end < length && !isBlank(text[end])) ++end;
    if (end - i > DlmMaxWordLength) return;
    fill(&window(handle)[r], text + i, (u16)(end - i));
    start = end;
  }
}

// The n-gram of n records from window index s (record 2 skipped while empty) into the
// n-gram list, last word first; false when there is none.
bool gatherNgram(LX5AWHandle *handle, u32 n, u32 s) {
  const LX5AWContextWord *records = window(handle);
  LX5AWContextWord *ngram = handle->pState->dlm.changeNgram;
  const bool centreEmpty = records[kCentre].wLength == 0;
  if (s == kCentre && centreEmpty) return false;
  u32 taken = 0;
  for (u32 r = s; taken < n; ++r) {
    if (r == kCentre && centreEmpty) continue;
    if (r >= kWindow) {
      ngram[n - 1 - taken] = {};
    } else {
      ngram[n - 1 - taken] = records[r];
    }
    ++taken;
  }
  return ngram[0].wLength != 0;
}

// Applies the n-gram in the list: its last word learned (only looked up for a neighbour),
// then, for two or three words, the amount added to it as successor of the words before.
void relearnNgram(LX5AWHandle *handle, u32 n, i32 amount, u8 neighbour) {
  LX5AWEngineState *state = handle->pState;
  LX5AWContextWord *ngram = state->dlm.changeNgram;
  _LX5AWDLMMakeRoom(handle, 1);
  (void)LX5AWFillContextBuffer(handle, nullptr, 0);
  const u8 sentence = n == 1 ? 1
                             : _LX5IsAtSentenceBoundary(ngram[1].wUnits, ngram[1].wLength,
                                                        (LX5LanguageId)state->dwPrimaryLdb);
  u32 language = 0;
  i8 wordClass = 0;
  u16 leading = 0;
  u16 trailing = 0;
  const u16 slot = _LX5AWDLMLearnWord(handle, ngram[0].wUnits, ngram[0].wLength,
                                      n == 1 ? amount : 0, DlmLearnChanged, neighbour, 0, sentence,
                                      &language, &wordClass, &leading, &trailing);
  if (n < 2 || slot == DlmNone || amount == 0) return;
  _LX5AWDLMLearnNgramOfOrder(handle, n, slot, language, amount, 1, &ngram[1], n - 1);
}

// Every n-gram of the window that holds record 2: the learning or the unlearning pass.
void applyWindow(LX5AWHandle *handle, bool unlearn) {
  const LX5WordSymbInfo *info = handle->pState->pSymbInfo;
  for (u32 n = 1; n <= 3; ++n) {
    for (u32 s = kCentre + 1 - n; s <= kCentre; ++s) {
      if (!gatherNgram(handle, n, s)) continue;
      const LX5AWContextWord &last = handle->pState->dlm.changeNgram[0];
      // The n-gram ends beside the changed word.
      const bool neighbour = unlearn || s + n - 1 != kCentre ||
                             window(handle)[kCentre].wLength == 0;
      u8 flags = 0;
      i32 amount = unlearn ? kUnlearn
                   : neighbour || !_LX5FindSavedWord(info, last.wUnits, last.wLength, &flags)
                       ? 1
                       : 0;
      relearnNgram(handle, n, amount, neighbour ? 1 : 0);
    }
  }
}

LX5STATUS checkCall(LX5AWHandle *handle, const u16 *text, u32 textLength, u32 position,
                    u16 spanLength, const u16 *oldWord, const u16 *newWord, u16 wordLength) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (text == nullptr) return LX5_ERR_NULL;
  if (newWord == nullptr && (textLength == 0 || position >= textLength)) return LX5_ERR_RANGE;
  if (position > textLength || spanLength > textLength - position) return LX5_ERR_RANGE;
  if (oldWord == nullptr && newWord == nullptr) return LX5_ERR_NULL;
  if (oldWord != nullptr && newWord != nullptr) return LX5_ERR_PARAM;
  if (wordLength == 0 && spanLength == 0) return LX5_ERR_PARAM;
  // A window record holds 64 units.
  if (wordLength > DlmMaxWordLength || spanLength > DlmMaxWordLength) return LX5_ERR_PARAM;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return LX5_ERR_NO_DLM;
  if (spanLength == 0 && position < textLength && !isBlank(text[position])) return LX5_ERR_PARAM;
  if (_LX5AWDLMGet16(image, DlmOffMarker) != LX5InitMarker) return LX5_ERR_CORRUPT;
  const u16 *word = oldWord != nullptr ? oldWord : newWord;
  if ((spanLength != 0 && _LX5_WordHasInvalidSymb(text + position, spanLength)) ||
      (wordLength != 0 && _LX5_WordHasInvalidSymb(word, wordLength))) {
    return LX5_ERR_INVALID_CHAR;
  }
  return LX5_OK;
}

}  // namespace

LX5STATUS LX5AWNoteWordChanged(LX5AWHandle *handle, const u16 *text, u32 textLength, u32 position,
                               u16 spanLength, const u16 *oldWord, const u16 *newWord,
                               u16 wordLength) {
  LX5STATUS status = checkCall(handle, text, textLength, position, spanLength, oldWord, newWord,
                               wordLength);
  if (status != LX5_OK) return status;
  _LX5AWDLMRaiseChangeCounter(_LX5AWDLMImageBytes(handle));

  LX5AWContextWord *records = window(handle);
  for (u32 r = 0; r < kWindow; ++r) {
    records[r] = {};
    records[r].wReserved = r == kCentre ? 1 : 0;
  }
  const u16 *span = text + position;
  if (newWord != nullptr) {
    fill(&records[kCentre], newWord, wordLength);
  } else {
    fill(&records[kCentre], span, spanLength);
  }
  fillBefore(handle, text, position);
  fillAfter(handle, text, textLength, position + spanLength);
  applyWindow(handle, false);

  if (oldWord != nullptr) {
    fill(&records[kCentre], oldWord, wordLength);
  } else {
    fill(&records[kCentre], span, spanLength);
  }
  applyWindow(handle, true);

  if (newWord == nullptr) return LX5AWFillContextBuffer(handle, text, position + spanLength);
  (void)LX5AWFillContextBuffer(handle, text, position);
  if (wordLength != 0) {
    LX5CountedWord counted = {};
    counted.length = wordLength;
    memcpy(counted.units, newWord, sizeof(u16) * wordLength);
    SelLstWord entry;
    _LX5AWInitSelLstWord(&counted, &entry);
    (void)_LX5AWCDBNoteWordDone(handle, &entry);
  }
  return LX5_OK;
}
