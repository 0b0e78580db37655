// Smart reselect: a word of a text reselected, its rebuilt list scored by how well each entry
// fits between the text before it and up to six words after it, the tail after the default
// reordered by that fit and the best entry named.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "aw/smart_edit.h"
#include "ldb/lm_internal.h"
#include "userdata/lx5_userdata.h"

namespace {

const u32 kRightContextWords = 6;

struct RightWord {
  u32 offset;
  u16 length;
  u32 ldbWord;  // place + 1, 0 when the database does not hold it
};

LX5STATUS setLeftContext(LX5AWHandle *handle, const u16 *text, u32 wordStart) {
  const LX5STATUS status = LX5AWFillContextBuffer(handle, text, wordStart);
  if (status != LX5_OK) return status;
  return _LX5AWSmartEditRebuildLMContext(handle);
}

// Up to six words after the word, each with its database number; stops before a word of
// more than 64 units.
u32 collectRightContext(LX5AWHandle *handle, const u16 *text, u32 length, u32 wordEnd,
                        RightWord *words) {
  SmartEditScanner &scanner = handle->pState->smartEdit.scanner;
  u32 count = 0;
  const u16 *from = text + wordEnd;
  while (count < kRightContextWords) {
    i32 offset = 0;
    i16 n = 0;
    if (_LX5AWSmartEditNextWord(handle, from, length - wordEnd, &scanner, &offset, &n) !=
        LX5_OK) {
      break;
    }
    from = nullptr;
    if (n > (i16)LX5AWWordCapacity) break;
    RightWord &w = words[count++];
    w.offset = wordEnd + (u32)offset;
    w.length = (u16)n;
    const u32 number = _LX5AWSmartEditFindLdbWord(handle, text + w.offset, w.length);
    w.ldbWord = number != SmartEditNotInLdb ? number : 0;
  }
  // The scanner must not go on over a text that is the caller's only for this call.
  _LX5AWSmartEditScannerReset(&scanner);
  return count;
}

}  // namespace

f32 _LX5AWSmartReselectTextScore(LX5AWHandle *handle, const u16 *units, u16 length,
                                 u32 ldbWord, u8 depth, u8 *multiWord) {
  SmartEditLMDetail detail;
  return _LX5AWSmartEditTextScore(handle, units, length, ldbWord, depth, &detail, multiWord);
}

void _LX5AWSmartReselectSortTail(LX5AWEngineState *state, u8 defaultIndex) {
  const u32 count = _LX5AWSelLstCount(state);
  if (defaultIndex == 255) return;
  u32 *order = state->pActiveHeader->pOrder;
  SelLstWord *entries = state->pActiveHeader->pEntries;
  for (u32 i = defaultIndex + 2u; i < count; ++i) {
    const u32 moving = order[i];
    u32 at = i;
    while (at > defaultIndex + 1u && entries[order[at - 1]].fScore < entries[moving].fScore) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = moving;
  }
}

u8 _LX5AWSmartReselectBestIndex(LX5AWEngineState *state) {
  const u32 count = _LX5AWSelLstCount(state);
  u32 best = 0;
  for (u32 p = 1; p < count && p < 255; ++p) {
    if (_LX5AWSelLstEntryAt(state, p)->fScore > _LX5AWSelLstEntryAt(state, best)->fScore) {
      best = p;
    }
  }
  return (u8)best;
}

LX5STATUS LX5AWSmartReselect(LX5AWHandle *handle, LX5KDBInfo *kdb, const u16 *text,
                             u32 textLength, u32 wordStart, u16 wordLength, u8 *listCount,
                             u8 *defaultIndex, u8 *bestIndex, u8 *shownAsChosen,
                             u8 *foundInHistory) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (kdb == nullptr || text == nullptr || listCount == nullptr || defaultIndex == nullptr ||
      bestIndex == nullptr) {
    return LX5_ERR_NULL;
  }
  if (wordStart > textLength || wordLength > textLength - wordStart) return LX5_ERR_RANGE;
  if (wordLength > LX5AWWordCapacity) return LX5_ERR_FAIL;
  LX5AWEngineState *state = handle->pState;

  if ((status = setLeftContext(handle, text, wordStart)) != LX5_OK) return status;
  _LX5AWSetMixWeights(handle, 0);
  status = LX5AWReselectWord(handle, kdb, text + wordStart, wordLength, listCount, defaultIndex,
                             shownAsChosen, foundInHistory);
  if (status != LX5_OK) return status;
  if (_LX5AWSmartEditUnavailable(handle)) {
    *bestIndex = *defaultIndex;
    return LX5_OK;
  }

  // Left fit: each entry after the text before the word.
  const u32 count = _LX5AWSelLstCount(state);
  for (u32 p = 0; p < count; ++p) {
    SelLstWord *entry = _LX5AWSelLstEntryAt(state, p);
    u8 multiWord = 0;
    const f32 fit = _LX5AWSmartEditLog(
        _LX5AWSmartReselectTextScore(handle, entry->info.wUnits, entry->info.wWordLen,
                                     entry->dwLdbWordNumber, p == 0 ? 3 : 0, &multiWord));
    entry->fBaseScore = fit;
    entry->fScore = fit + _LX5AWSmartEditLog(entry->fRankScore);
    // A phrase pushed its pieces into the context: the next entry needs it back.
    if (multiWord && (status = setLeftContext(handle, text, wordStart)) != LX5_OK) {
      return status;
    }
  }

  // Right fit: the words after it, after each entry.
  RightWord right[kRightContextWords];
  const u32 wordEnd = wordStart + wordLength;
  const u32 rightCount = collectRightContext(handle, text, textLength, wordEnd, right);
  for (u32 p = 0; p < count && rightCount != 0; ++p) {
    SelLstWord *entry = _LX5AWSelLstEntryAt(state, p);
    if (p > 0 && (status = setLeftContext(handle, text, wordStart)) != LX5_OK) return status;
    _LX5AWSmartEditPushListWord(handle, entry);
    if ((status = _LX5AWSmartEditRebuildLMContext(handle)) != LX5_OK) return status;
    for (u32 i = 0; i < rightCount; ++i) {
      const RightWord &w = right[i];
      u8 multiWord = 0;
      entry->fScore += _LX5AWSmartEditLog(_LX5AWSmartReselectTextScore(
          handle, text + w.offset, w.length, w.ldbWord, p == 0 ? 3 : (u8)(i + 1), &multiWord));
      if (i + 1 == rightCount) continue;
      _LX5AWSmartEditPushContextText(handle, text + w.offset, w.length);
      if ((status = _LX5AWSmartEditRebuildLMContext(handle)) != LX5_OK) return status;
    }
  }

  _LX5AWSmartReselectSortTail(state, *defaultIndex);
  *bestIndex = _LX5AWSmartReselectBestIndex(state);
  state->changeFlags.contextChanged = 0;
  state->changeFlags.listRebuild = 0;
  return LX5_OK;
}
